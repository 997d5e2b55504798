/*
 * Works out stepped servo moves as plain numbers, without touching a port. poseTarget gives a
 * servo's end position; planPose fixes the step count, the interval and the increments, and
 * position then computes any round from that plan. servoSteps runs the same arithmetic for a
 * single servo.
 */
#include "calibration/pose_plan.h"

#include "calibration/zero_point_tables.h"

#include <algorithm>
#include <climits>

namespace {

std::uint8_t modulo256(int value)
{
    // Going through unsigned makes the wrap well defined for negative values too: -1 gives 255,
    // 256 gives 0.
    return static_cast<std::uint8_t>(static_cast<unsigned>(value) & 0xFFu);
}

std::uint8_t stepPosition(int start, int target, float increment, int step, int steps)
{
    // The last round takes the target itself, since truncated or limited increments may stop short
    // of it.
    if (step >= steps)
        return modulo256(target);
    // The product is formed in single precision, then truncated toward zero.
    const float offset = static_cast<float>(step) * increment;
    // From 10 to 15 in 10 steps the increment is 0.5, so step 3 has offset 1.5 and sends 11.
    return modulo256(start + static_cast<int>(offset));
}

} // namespace

int poseTarget(Pose pose, int servo, int boxValue)
{
    if (pose == Pose::Zero)
        return boxValue;
    const auto i = static_cast<std::size_t>(servo);
    // In 64 bits and held within int: a box value near the ends of int lies
    // far outside 0..255 either way.
    const long long target = static_cast<long long>(boxValue) - BasicPoseZeroRef[i] + BasicPoseTable[i];
    return static_cast<int>(std::clamp<long long>(target, INT_MIN, INT_MAX));
}

float poseIncrement(int start, int target, int steps)
{
    if (target == start)
        return 0.0f;
    const float increment = static_cast<float>(target - start) / static_cast<float>(std::max(steps, 1));
    if (increment > 253.0f)
        return 254.0f;
    if (increment < -253.0f)
        return -254.0f;
    return increment;
}

std::uint8_t PosePlan::position(int servo, int step) const
{
    const auto i = static_cast<std::size_t>(servo);
    return stepPosition(start[i], target[i], increment[i], step, steps);
}

PosePlan planPose(const std::array<int, ServoCount> &start, const std::array<int, ServoCount> &target, int steps, int totalMs)
{
    PosePlan plan;
    plan.steps = std::max(steps, 1);
    // Whole milliseconds with the remainder dropped: 244 over 10 steps gives 24. Dividing by the
    // raised count rules out a zero divisor.
    plan.intervalMs = totalMs / plan.steps;
    plan.start = start;
    plan.target = target;
    for (std::size_t i = 0; i < start.size(); ++i)
        plan.increment[i] = poseIncrement(start[i], target[i], plan.steps);
    return plan;
}

std::vector<std::uint8_t> servoSteps(int start, int target, int steps)
{
    steps = std::max(steps, 1);
    const float increment = poseIncrement(start, target, steps);
    std::vector<std::uint8_t> out;
    for (int s = 0; s <= steps; ++s)
        out.push_back(stepPosition(start, target, increment, s, steps));
    return out;
}
