#pragma once
#include "sim/received_frame.h"
#include "sim/robot_config.h"
#include "sim/stored_zero_points.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

// What the robot does about one received frame.
struct Reaction {
    std::vector<std::uint8_t> reply; // bytes to send back (after the configured delay); empty: none
    bool hangUp = false;             // close the line instead of answering
    bool zeroPointsStored = false;   // the stored zero points were written (save the file)
    std::string note;                // human-readable account for the log
};

// The controller box and its sixteen servos, without any I/O: packet mode
// answers controller packets, direct mode passes servo frames to the servos.
class RobotBrain {
public:
    explicit RobotBrain(const ZeroPoints &zeroPoints);

    Reaction handle(const ReceivedFrame &frame, const RobotConfig &config);

    const ZeroPoints &zeroPoints() const { return zeroPoints_; }
    void setZeroPoints(const ZeroPoints &values) { zeroPoints_ = values; }
    const ZeroPoints &servoPositions() const { return positions_; }
    void setServoPositions(const ZeroPoints &values) { positions_ = values; }
    bool inDirectMode() const { return direct_; }
    // Restarts the counts behind the faults that hit only the first N frames.
    void resetCounts();

private:
    Reaction handlePacket(const ReceivedFrame &frame, const RobotConfig &config);
    Reaction handleServoFrame(const ReceivedFrame &frame, const RobotConfig &config);

    ZeroPoints zeroPoints_;
    ZeroPoints positions_;
    bool direct_ = false;
    int versionQueries_ = 0;
    std::array<int, 256> badChecksums_{};  // per packet type: replies sent with a wrong checksum
    std::array<int, ServoCount> noisyAnswers_{};   // per servo: answers sent with noise
    int corruptedReads_ = 0;               // read replies sent with a flipped bit
    int corruptedEchoes_ = 0;              // write echoes sent with a flipped bit
};

// A controller reply: header, type, parameter 0x01, big-endian length, payload, XOR of the payload.
std::vector<std::uint8_t> packetReply(std::uint8_t type, const std::vector<std::uint8_t> &payload);

} // namespace sim
