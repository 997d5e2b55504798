#pragma once
#include "sim/robot_config.h"

#include <string>
#include <vector>

namespace sim {

struct ProgramOptions {
    RobotConfig config;
    bool help = false;
};

// Reads the switches of the virtual-robot program (arguments without the
// program name). False with a message naming the bad switch.
bool parseProgramOptions(const std::vector<std::string> &args, ProgramOptions &options, std::string &error);
std::string programUsage();

} // namespace sim
