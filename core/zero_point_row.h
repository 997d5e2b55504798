#pragma once
#include <array>
#include <cstdint>

// The robot has sixteen servos, IDs 0 to 15.
constexpr int ServoCount = 16;

// One zero point per servo, index = servo ID, as the controller stores them.
using ZeroPointRow = std::array<std::uint8_t, ServoCount>;
