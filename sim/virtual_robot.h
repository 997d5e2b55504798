#pragma once
#include "sim/received_frame.h"
#include "sim/robot_config.h"
#include "sim/silent_line.h"
#include "sim/stored_zero_points.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sim {

// The robot's controller box and sixteen servos behind a pseudo-terminal.
// The tool opens portName() as a serial port. The robot runs on its own
// thread; every public method may be called from any thread.
class VirtualRobot {
public:
    // Called on the robot's thread for every received frame, with an account
    // of what the robot did about it. Must not call back into the robot except
    // for hangUp(), sendRaw() and the read-only getters.
    using FrameListener = std::function<void(const ReceivedFrame &frame, const std::string &note)>;

    // Loads the zero points from config.zeroPointFile when that file exists
    // and is sound; otherwise starts from the factory values.
    explicit VirtualRobot(RobotConfig config = {});
    ~VirtualRobot();                    // stops the thread, closes the pty
    VirtualRobot(const VirtualRobot &) = delete;
    VirtualRobot &operator=(const VirtualRobot &) = delete;

    bool start(std::string *error = nullptr); // openpty + worker thread; false with a message on failure
    std::string portName() const;       // slave device path, e.g. /dev/pts/7
    // The instant the frames' timeMs count from, so the logs of several
    // robots can be laid on one time line.
    std::chrono::steady_clock::time_point startTime() const;
    void stop();
    void hangUp();                      // close the master now (the far end vanishes)
    bool isHungUp() const;
    // Takes effect for the next frame; also restarts the counts of version
    // queries, wrong checksums and noisy answers.
    // A changed zeroPointFile is used for later saves, not loaded.
    void setConfig(const RobotConfig &config);
    RobotConfig config() const;
    void setFrameListener(FrameListener listener);

    std::vector<ReceivedFrame> frames() const;        // everything received so far, in order
    std::vector<std::uint8_t> receivedBytes() const;  // raw bytes in arrival order
    void clearLog();

    ZeroPoints zeroPoints() const;
    void setZeroPoints(const ZeroPoints &values); // also saved to the file when set
    std::array<std::uint8_t, ServoCount> servoPositions() const;
    void setServoPositions(const std::array<std::uint8_t, ServoCount> &values);
    bool inDirectMode() const;

    void sendRaw(const std::vector<std::uint8_t> &bytes); // write bytes to the tool as they are (benchmarks, fuzzing)
    // Blocks the calling thread until at least n frames satisfy pred, or timeoutMs passes.
    bool waitForFrames(const std::function<bool(const ReceivedFrame &)> &pred, std::size_t n, int timeoutMs) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace sim
