#pragma once
#include "core/zero_point_row.h"

#include <array>
#include <cstdint>
#include <vector>

// The two poses a ticked pose box shows on the robot.
enum class Pose { Zero, Basic };

// Where servo `servo` stands in `pose` for a zero point given as the box's
// whole number v. Zero pose: v itself. Basic pose: v - BasicPoseZeroRef +
// BasicPoseTable. Neither is reduced to a byte; a target outside 0..255 is
// one the robot cannot be sent.
int poseTarget(Pose pose, int servo, int boxValue);

// The per-step change, in single precision: 0 for an unchanged position, else
// (target - start) / steps, limited to 254 in either direction (anything above
// 253 becomes 254, anything below -253 becomes -254).
float poseIncrement(int start, int target, int steps);

// A stepped move of all sixteen servos from where they stand to their targets.
struct PosePlan {
    int steps = 1;      // n; the move sends steps + 1 rounds of sixteen frames
    int intervalMs = 0; // T div n, waited after each round
    std::array<int, ServoCount> start{};
    std::array<int, ServoCount> target{};
    std::array<float, ServoCount> increment{};

    // The position sent to `servo` in round s (0..steps): start plus s times
    // the increment truncated toward zero, exactly the target in the last
    // round; taken modulo 256.
    std::uint8_t position(int servo, int step) const;
};

// steps below 1 count as 1.
PosePlan planPose(const std::array<int, ServoCount> &start, const std::array<int, ServoCount> &target, int steps, int totalMs);

// The positions one servo is sent in rounds 0..steps.
std::vector<std::uint8_t> servoSteps(int start, int target, int steps);
