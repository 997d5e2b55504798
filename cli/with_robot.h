#pragma once
#include "cli/command_line.h"
#include "cli/command_report.h"
#include "cli/robot_session.h"

#include <functional>

// A robot command's step, run between connecting and closing the port.
using RobotAction = std::function<Outcome(RobotSession &, CommandReport &)>;

// Connects to the robot the options name (--port, --baud; --trace records the
// line), runs the action, closes the port; the report carries the port,
// firmware and mode, and the action's outcome.
CommandReport withRobot(const CommandLine &line, const RobotAction &action);
