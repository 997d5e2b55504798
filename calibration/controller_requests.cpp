#include "calibration/controller_requests.h"

#include "link/comport.h"
#include "link/wait.h"
#include "protocol/servo_exchange.h"

namespace {

constexpr quint32 ModeSwitchMs = 50;

// Asked again only after a reply with a wrong checksum, 20 ms later, and only
// while the port stays open in the session the request started in.
ControllerReply askZeroPoints(ComPort &port, std::uint8_t type, std::uint8_t length, const PacketData &data)
{
    const quint64 session = port.session();
    return askController(port, type, length, data, false, [&port, session] {
        WaitMs(ControllerRetryGapMs);
        return port.isOpenIn(session);
    });
}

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
    WaitMs(ModeSwitchMs);
    return sent;
}

ControllerReply requestZeroPoints(ComPort &port)
{
    const PacketData data{0x01};
    return askZeroPoints(port, ControllerPacket::ReadZeroPoints, 1, data);
}

ControllerReply storeZeroPoints(ComPort &port, const ZeroPointRow &values)
{
    PacketData data{};
    std::copy(values.begin(), values.end(), data.begin());
    return askZeroPoints(port, ControllerPacket::WriteZeroPoints, static_cast<std::uint8_t>(values.size()), data);
}
