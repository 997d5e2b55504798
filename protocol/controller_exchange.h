#pragma once
#include "core/zero_point_row.h"
#include "protocol/controller_packet.h"

#include <array>
#include <cstdint>
#include <functional>

class ComPort;

// The data buffer of a controller request. Its first `length` bytes are sent
// and the reply payload is written back into it, so it is always large enough
// for the longest request and the longest reply (sixteen zero points).
using PacketData = std::array<std::uint8_t, 16>;

// Where a recognised reply is applied: the window implements it by updating
// RobotZeroPoints, the zero-point boxes and up/downs, and PlatformMode.
class ControllerReplySink {
public:
    virtual ~ControllerReplySink() = default;
    // A ReadZeroPoints reply: RobotZeroPoints, boxes (text, white) and up/down positions.
    virtual void zeroPointsRead(const ZeroPointRow &values) = 0;
    // A WriteZeroPoints echo equal to what was sent: boxes (text, white).
    virtual void zeroPointsEchoed(const ZeroPointRow &values) = 0;
    // A PlatformQuery reply: its second payload byte.
    virtual void platformModeReceived(std::uint8_t mode) = 0;
};

// How a controller request ended. Converts to true when the reply was
// applied (EnterDirectMode: when the request was handed to the port).
struct ControllerResult {
    bool applied = false;
    // A complete reply arrived (applied or not): for a write, an echo that
    // differs rather than none at all.
    bool replied = false;
    // A complete reply came whose checksum is wrong. Alone it means the reply
    // was not applied; with `applied` it was taken anyway (see ChecksumRule).
    bool checksumWrong = false;
    explicit operator bool() const { return applied; }
};

// Whether a complete reply with a wrong checksum is applied.
enum class ChecksumRule { Refuse, Accept };

// Sends one request and, for the types that have a reply, waits at most
// ReplyTimeoutMs for a complete reply starting at RxBuffer byte 0, then
// applies it, unless its checksum is wrong and `checksum` refuses it (then it
// ends at once, with checksumWrong). Not applied: the time limit passed, the
// port closed or vanished, or a WriteZeroPoints echo differs from what was
// sent (at once); then the sink and `data` are as they were.
constexpr int ReplyTimeoutMs = 500;
ControllerResult SendControllerCommand(ComPort &port, ControllerReplySink &sink, std::uint8_t type,
                                       std::uint8_t parameter, std::uint8_t length, PacketData &data,
                                       ChecksumRule checksum = ChecksumRule::Refuse);

// A request asked up to ControllerAttempts times, parameter 0x01. A reply
// with a wrong checksum is asked for again; on the last attempt it is taken
// anyway, so a controller that always computes the checksum differently
// keeps working, and the result carries checksumWrong for the caller to warn
// about. No reply at all (or a differing write echo) ends the request, unless
// askAgainOnSilence, where that attempt counts too. beforeRetry runs before
// each further attempt (a pause); it returns false to stop (the port went away).
constexpr int ControllerAttempts = 3;
constexpr int ControllerRetryGapMs = 20; // the usual pause before a further attempt
ControllerResult askController(ComPort &port, ControllerReplySink &sink, std::uint8_t type, std::uint8_t length,
                               PacketData &data, bool askAgainOnSilence, const std::function<bool()> &beforeRetry);

// Sends the 16-byte RemoteKey packet with the low 8 bits of keyCode. Waits for
// nothing. While a robot operation holds the port's output, the packet is sent
// right after that operation instead of in the middle of it.
void SendRemoteKey(ComPort &port, int keyCode);
