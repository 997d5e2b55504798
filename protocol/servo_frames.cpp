/*
 * Builds the direct servo frames, each closed by a checksum over everything after the leading FF.
 */
#include "protocol/servo_frames.h"

namespace ServoFrame {

std::uint8_t checksum(const std::uint8_t *bytes, std::size_t n)
{
    std::uint8_t x = 0;
    for (std::size_t i = 0; i < n; ++i)
        x ^= bytes[i];
    // With bit 7 clear the checksum can never equal FF, the byte that starts a frame.
    return x & 0x7F;
}

std::array<std::uint8_t, 4> positionQuery(std::uint8_t id)
{
    const std::uint8_t body[2] = {std::uint8_t(0xA0 | id), 0x00};
    return {0xFF, body[0], body[1], checksum(body, 2)};
}

std::array<std::uint8_t, 4> move(std::uint8_t id, std::uint8_t position, std::uint8_t mode)
{
    // Mode 3 and id 5 give 0x60 | 0x05 = 0x65.
    const std::uint8_t body[2] = {std::uint8_t(((mode * 32) | id) & 0xFF), position};
    return {0xFF, body[0], body[1], checksum(body, 2)};
}

std::array<std::uint8_t, 6> setting(std::uint8_t id, std::uint8_t d1, std::uint8_t d2, std::uint8_t d3)
{
    const std::uint8_t body[4] = {std::uint8_t(0xE0 | id), d1, d2, d3};
    return {0xFF, body[0], d1, d2, d3, checksum(body, 4)};
}

} // namespace ServoFrame
