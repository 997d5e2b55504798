#pragma once
#include "core/zero_point_row.h"

#include <array>
#include <cstdint>

// Built-in tables, indexed by servo ID.

// The zero points the default button restores; the centres of the up/down ranges.
constexpr std::array<std::uint8_t, ServoCount> DefaultZeroPoints{124, 202, 162, 65,  108, 125, 46,  88,
                                                         184, 142, 90,  40,  125, 161, 210, 126};

// The zero points for which BasicPoseTable holds the basic pose. A robot with
// zero point z stands in the basic pose at z - BasicPoseZeroRef[i] + BasicPoseTable[i].
constexpr std::array<std::uint8_t, ServoCount> BasicPoseZeroRef{125, 207, 162, 66,  108, 124, 45,  88,
                                                        184, 142, 90,  40,  125, 161, 210, 127};
constexpr std::array<std::uint8_t, ServoCount> BasicPoseTable{124, 168, 222, 95, 108, 125, 81,  28,
                                                      152, 142, 51,  47, 49,  199, 205, 205};

// How far an up/down may trim a zero point away from its default.
constexpr int TrimRange = 10;
