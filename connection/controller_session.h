#pragma once
#include "connection/handshake.h"
#include "connection/robot_operations.h"
#include "core/zero_point_row.h"
#include "link/comport.h"

#include <QString>
#include <optional>

// One connection to a robot and what is known about it, owned by a front end
// (the window, or the command-line program for one command): the port, the
// guard that keeps robot operations from nesting, how the last handshake
// ended and what the controller told it, and the robot's zero points as last
// read or confirmed written. It holds state, no policy: the handshake, the
// exchanges and the backed-up write take its parts.
struct ControllerSession {
    ComPort port;
    RobotOperations operations{port};
    // None before the first handshake and while one runs.
    std::optional<HandshakeOutcome> handshake;
    // 0 = unset: not read yet, or the robot holds 0 there.
    ZeroPointRow zeroPoints{};
    // zeroPoints came from this robot (read, or confirmed written) since the
    // port opened; a write then checks that the robot still holds them.
    bool zeroPointsKnown = false;

    // "1.7" after a handshake that got the version; empty otherwise.
    QString firmware() const;
    // The mode the controller answered, when it was asked.
    std::optional<std::uint8_t> platformMode() const;
};
