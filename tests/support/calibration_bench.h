#pragma once
// A window connected to a virtual robot, for the zero-point and shutdown tests.
#include "calibration/pose_plan.h"
#include "sim/virtual_robot.h"
#include "support/robot_window.h"
#include "support/window_fixture.h"

#include <QString>
#include <memory>
#include <vector>

struct CalibrationBench {
    WindowFixture fx;
    std::unique_ptr<sim::VirtualRobot> robot;
    TForm1 *w = nullptr;
    QString problem; // why connect() failed
    std::vector<sim::ReceivedFrame> handshake; // what the robot received while connecting

    // Starts a robot holding `zeroPoints` (servos standing at `positions`),
    // creates the window, opens the port on the robot (the handshake runs
    // inside), lets the handshake's last frames reach the robot and clears the
    // robot's log. The window is shown, so it can be closed like a real one.
    bool connect(const ZeroPointRow &zeroPoints, const ZeroPointRow &positions, const sim::RobotConfig &config = {});
    bool connect(const ZeroPointRow &zeroPoints, const sim::RobotConfig &config = {})
    {
        return connect(zeroPoints, zeroPoints, config);
    }

    // Waits, with events running, until the robot's log has not grown for quietMs.
    void settle(int quietMs = 80) const;

    std::vector<sim::ReceivedFrame> frames() const { return robot->frames(); }
    std::vector<sim::ReceivedFrame> frames(sim::FrameKind kind) const;
    // The frames as short words: "P0B" (packet of type 0B), "L" (leave direct
    // mode), "Q7" (position query to servo 7), "M7:124" (move servo 7 to 124),
    // "S3" (setting frame), "G" (garbage).
    QStringList words() const;
};

// Waits, with events running, until the robot's log has not grown for quietMs.
void settleRobot(const sim::VirtualRobot &robot, int quietMs = 80);
