#pragma once
#include <array>
#include <cstdint>

// Direct servo frames: FF, a command byte (command field in bits 7..5, servo
// ID in bits 4..0), one or three data bytes, and a checksum that is the XOR of
// every byte after FF with bit 7 cleared. Pure functions on bytes.
namespace ServoFrame {

constexpr int NoServoReply = 444;
constexpr std::uint8_t MoveMode = 3;

std::uint8_t checksum(const std::uint8_t *bytes, std::size_t n);

std::array<std::uint8_t, 4> positionQuery(std::uint8_t id);
std::array<std::uint8_t, 4> move(std::uint8_t id, std::uint8_t position, std::uint8_t mode);
std::array<std::uint8_t, 6> setting(std::uint8_t id, std::uint8_t d1, std::uint8_t d2, std::uint8_t d3);

// Returns the controller from direct servo mode to packet mode.
constexpr std::array<std::uint8_t, 6> LeaveDirectModeFrame{0xFF, 0xE0, 0xFB, 0x01, 0x00, 0x1A};

} // namespace ServoFrame
