#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The controller's framed packets: FF FF AA 55 AA 55 37 BA, type, parameter,
// a 32-bit big-endian data length, the data, and the XOR of the data bytes.
// Pure functions on bytes; no port, no window.
namespace ControllerPacket {

constexpr std::uint8_t ReadZeroPoints = 0x0B;
constexpr std::uint8_t WriteZeroPoints = 0x0E;
constexpr std::uint8_t EnterDirectMode = 0x10;
constexpr std::uint8_t PlatformQuery = 0x11;
constexpr std::uint8_t VersionQuery = 0x12;
constexpr std::uint8_t RemoteKey = 0x14;

constexpr std::size_t HeaderSize = 14;  // header, type, parameter, length
constexpr std::size_t FramingSize = 15; // header + checksum
constexpr std::array<std::uint8_t, 8> Header{0xFF, 0xFF, 0xAA, 0x55, 0xAA, 0x55, 0x37, 0xBA};

// XOR of the data bytes, starting from 0.
std::uint8_t checksum(const std::uint8_t *data, std::size_t n);

// The packet as sent: length + 15 bytes.
std::vector<std::uint8_t> build(std::uint8_t type, std::uint8_t parameter, const std::uint8_t *data,
                                std::uint8_t length);

// A remote key packet: framing, one data byte and its checksum. Only the low
// 8 bits of the code are sent.
constexpr std::size_t RemoteKeyPacketSize = FramingSize + 1;
std::array<std::uint8_t, RemoteKeyPacketSize> remoteKey(int keyCode);

// Payload length a reply of this type must carry; -1 when the type has no reply rule.
int expectedReplyLength(std::uint8_t type);

// Whether buf[0..count) holds a complete, acceptable reply to a request of
// this type. The reply must start at byte 0; header bytes 0, 1 and 7, the type
// and the length field are checked, the checksum is not.
bool isCompleteReply(const std::uint8_t *buf, std::int32_t count, std::uint8_t type);

// Whether the checksum byte of a complete reply (see isCompleteReply) equals
// the XOR of its payload.
bool replyChecksumOk(const std::uint8_t *buf, std::int32_t count);

} // namespace ControllerPacket
