/*
 * Wraps the mode switches and the zero-point requests as single calls over an open port. The mode
 * switches send and then pause; the two requests fill a ControllerExchange::Request and hand back
 * askController's reply unjudged, so the caller decides what a failure means.
 */
#include "calibration/controller_requests.h"

#include "link/comport.h"
#include "link/wait.h"
#include "protocol/servo_exchange.h"

namespace {

constexpr quint32 ModeSwitchMs = 50;

} // namespace

void leaveDirectMode(ComPort &port)
{
    SendLeaveDirectModeFrame(port);
    WaitMs(ModeSwitchMs);
}

bool enterDirectMode(ComPort &port)
{
    const PacketData data{0x01};
    const bool sent = bool(SendControllerCommand(port, ControllerPacket::EnterDirectMode, 0x01, 1, data));
    // The wait follows even a failed send, so false is returned only after it.
    WaitMs(ModeSwitchMs);
    return sent;
}

ControllerReply requestZeroPoints(ComPort &port)
{
    ControllerExchange::Request request;
    request.type = ControllerPacket::ReadZeroPoints;
    request.length = 1;
    request.data = {0x01};
    request.attempts = ControllerAttempts;
    return askController(port, request);
}

ControllerReply storeZeroPoints(ComPort &port, const ZeroPointRow &values)
{
    ControllerExchange::Request request;
    request.type = ControllerPacket::WriteZeroPoints;
    request.length = static_cast<std::uint8_t>(values.size());
    // request.data must have room for the whole row, since std::copy checks no bounds.
    std::copy(values.begin(), values.end(), request.data.begin());
    return askController(port, request);
}
