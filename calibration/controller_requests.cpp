#include "calibration/controller_requests.h"

#include "link/comport.h"
#include "link/wait.h"
#include "protocol/servo_exchange.h"

namespace {
constexpr quint32 ModeSwitchMs = 50;
}

void leaveDirectMode(ComPort &port)
{
    SendLeaveDirectModeFrame(port);
    WaitMs(ModeSwitchMs);
}

bool enterDirectMode(ComPort &port, ControllerReplySink &sink)
{
    PacketData data{0x01};
    const bool sent = SendControllerCommand(port, sink, ControllerPacket::EnterDirectMode, 0x01, 1, data);
    WaitMs(ModeSwitchMs);
    return sent;
}

bool requestZeroPoints(ComPort &port, ControllerReplySink &sink)
{
    PacketData data{0x01};
    return SendControllerCommand(port, sink, ControllerPacket::ReadZeroPoints, 0x01, 1, data);
}

bool storeZeroPoints(ComPort &port, ControllerReplySink &sink, const ZeroPointRow &values)
{
    PacketData data{};
    std::copy(values.begin(), values.end(), data.begin());
    return SendControllerCommand(port, sink, ControllerPacket::WriteZeroPoints, 0x01,
                                 static_cast<std::uint8_t>(values.size()), data);
}
