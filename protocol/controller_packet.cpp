/*
 * Builds request packets and examines replies as plain byte buffers. Completeness and checksum are
 * separate tests, so a reply with a wrong checksum still counts as complete and the caller decides
 * what to do with it.
 */
#include "protocol/controller_packet.h"

#include "core/zero_point_row.h"

namespace ControllerPacket {

std::uint8_t checksum(const std::uint8_t *data, std::size_t n)
{
    std::uint8_t x = 0;
    for (std::size_t i = 0; i < n; ++i)
        x ^= data[i];
    return x;
}

std::vector<std::uint8_t> build(std::uint8_t type, std::uint8_t parameter, const std::uint8_t *data,
                                std::uint8_t length)
{
    std::vector<std::uint8_t> packet(Header.begin(), Header.end());
    packet.reserve(FramingSize + length);
    packet.push_back(type);
    packet.push_back(parameter);
    // The length is a single byte here, so the upper three bytes of the big-endian field stay
    // zero.
    packet.push_back(0x00);
    packet.push_back(0x00);
    packet.push_back(0x00);
    packet.push_back(length);
    packet.insert(packet.end(), data, data + length);
    packet.push_back(checksum(data, length));
    return packet;
}

std::array<std::uint8_t, RemoteKeyPacketSize> remoteKey(int keyCode)
{
    const auto k = static_cast<std::uint8_t>(keyCode & 0xFF);
    // The XOR of a single data byte is that byte, so k serves as both data and checksum.
    return {0xFF, 0xFF, 0xAA, 0x55, 0xAA, 0x55, 0x37, 0xBA, RemoteKey, 0x01, 0x00, 0x00, 0x00, 0x01, k, k};
}

int expectedReplyLength(std::uint8_t type)
{
    switch (type) {
    case ReadZeroPoints:
    case WriteZeroPoints:
        return ServoCount;
    case PlatformQuery:
    case VersionQuery:
        return 2;
    default:
        return -1;
    }
}

namespace {

std::uint32_t lengthField(const std::uint8_t *buf)
{
    // Bytes 00 00 00 10 give 16.
    return (std::uint32_t(buf[10]) << 24) | (std::uint32_t(buf[11]) << 16) | (std::uint32_t(buf[12]) << 8)
           | std::uint32_t(buf[13]);
}

} // namespace

bool isCompleteReply(const std::uint8_t *buf, std::int32_t count, std::uint8_t type)
{
    const int expected = expectedReplyLength(type);
    // The count is tested before any byte is read, so the header and length field are known to be
    // present below.
    if (expected < 0 || count < static_cast<std::int32_t>(FramingSize))
        return false;
    if (buf[0] != 0xFF || buf[1] != 0xFF || buf[7] != 0xBA || buf[8] != type)
        return false;
    const std::uint32_t n = lengthField(buf);
    // Compare in 64 bits: a hostile length near 2^32 must not wrap.
    if (std::uint64_t(n) + FramingSize > std::uint64_t(count))
        return false;
    // Bytes after the reply are tolerated: a version reply needs 2 + 15 = 17 bytes, and a count of
    // 20 passes too.
    return n == std::uint32_t(expected);
}

bool replyChecksumOk(const std::uint8_t *buf, std::int32_t count)
{
    if (count < static_cast<std::int32_t>(FramingSize))
        return false;
    const std::uint32_t n = lengthField(buf);
    // The length comes from the buffer itself, so it is bounded before use: 16 data bytes need a
    // count of 31, which puts the checksum at index 30.
    if (std::uint64_t(n) + FramingSize > std::uint64_t(count))
        return false;
    return checksum(buf + HeaderSize, n) == buf[HeaderSize + n];
}

} // namespace ControllerPacket
