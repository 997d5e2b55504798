#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace sim {

// The robot's own count of servos, IDs 0 to 15 (not taken from the tool's headers).
constexpr int ServoCount = 16;

using ZeroPoints = std::array<std::uint8_t, ServoCount>;

// The zero points a fresh controller holds, servo ID 0 first.
constexpr ZeroPoints FactoryZeroPoints{124, 202, 162, 65, 108, 125, 46, 88,
                                       184, 142, 90, 40, 125, 161, 210, 126};

// The robot's zero-point file: one line of ServoCount decimal numbers (0..255)
// separated by blanks. Returns false for a missing or broken file and then
// leaves `values` alone.
bool loadZeroPoints(const std::string &path, ZeroPoints &values);

// Writes the file through a temporary file beside it and a rename, so a crash
// never leaves half a file. False with a message on failure.
bool saveZeroPoints(const std::string &path, const ZeroPoints &values, std::string *error = nullptr);

} // namespace sim
