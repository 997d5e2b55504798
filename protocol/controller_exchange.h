#pragma once
#include "core/zero_point_row.h"
#include "protocol/controller_packet.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class ComPort;

// The data buffer of a controller request: its first `length` bytes are sent.
using PacketData = std::array<std::uint8_t, 16>;

// What a controller request got back. Converts to true when the reply was
// taken (EnterDirectMode: when the request was handed to the port).
struct ControllerReply {
    bool applied = false;
    // A complete reply arrived (taken or not): for a write, an echo that
    // differs rather than none at all.
    bool replied = false;
    // A complete reply came whose checksum is wrong. Alone it means the reply
    // was not taken; with `applied` it was taken anyway (see ChecksumRule).
    bool checksumWrong = false;
    // A taken ReadZeroPoints reply, or a WriteZeroPoints echo equal to what was sent.
    std::optional<ZeroPointRow> zeroPoints;
    // A taken VersionQuery reply (major, minor) or PlatformQuery reply (the
    // second byte is the controller's mode): the first two payload bytes.
    std::optional<std::array<std::uint8_t, 2>> answer;
    explicit operator bool() const { return applied; }
};

// Whether a complete reply with a wrong checksum is taken.
enum class ChecksumRule { Refuse, Accept };

// Sends one request and, for the types that have a reply, waits at most
// ReplyTimeoutMs for a complete reply starting at RxBuffer byte 0, then takes
// it, unless its checksum is wrong and `checksum` refuses it (then it ends at
// once, with checksumWrong). Not taken: the time limit passed, the port closed
// or vanished, or a WriteZeroPoints echo differs from what was sent (at once).
constexpr int ReplyTimeoutMs = 500;
ControllerReply SendControllerCommand(ComPort &port, std::uint8_t type, std::uint8_t parameter, std::uint8_t length,
                                      const PacketData &data, ChecksumRule checksum = ChecksumRule::Refuse);

// A request asked up to ControllerAttempts times, parameter 0x01, the same
// data every time. A reply with a wrong checksum is asked for again; on the
// last attempt it is taken anyway, so a controller that always computes the
// checksum differently keeps working, and the reply carries checksumWrong for
// the caller to warn about. No reply at all (or a differing write echo) ends
// the request, unless askAgainOnSilence, where that attempt counts too.
// beforeRetry runs before each further attempt (a pause); it returns false to
// stop (the port went away).
constexpr int ControllerAttempts = 3;
constexpr int ControllerRetryGapMs = 20; // the usual pause before a further attempt
ControllerReply askController(ComPort &port, std::uint8_t type, std::uint8_t length, const PacketData &data,
                              bool askAgainOnSilence, const std::function<bool()> &beforeRetry);

// Sends the 16-byte RemoteKey packet with the low 8 bits of keyCode. Waits for
// nothing. While a robot operation holds the port's output, the packet is sent
// right after that operation instead of in the middle of it.
void SendRemoteKey(ComPort &port, int keyCode);
