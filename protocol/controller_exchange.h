#pragma once
#include "core/zero_point_row.h"
#include "protocol/controller_packet.h"

#include <array>
#include <cstdint>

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

// Sends one request and, for the types that have a reply, waits at most
// ReplyTimeoutMs for a complete reply starting at RxBuffer byte 0, then
// applies it. EnterDirectMode returns true once handed to the port. Returns
// false on timeout, on a closed or vanished port, or on a WriteZeroPoints
// echo that differs from what was sent (at once). On false nothing changed.
constexpr int ReplyTimeoutMs = 500;
bool SendControllerCommand(ComPort &port, ControllerReplySink &sink, std::uint8_t type,
                           std::uint8_t parameter, std::uint8_t length, PacketData &data);

// Sends the 16-byte RemoteKey packet with the low 8 bits of keyCode. Waits for
// nothing. While a robot operation holds the port's output, the packet is sent
// right after that operation instead of in the middle of it.
void SendRemoteKey(ComPort &port, int keyCode);
