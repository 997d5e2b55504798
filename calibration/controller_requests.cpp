#include "calibration/controller_requests.h"

#include "link/comport.h"
#include "link/wait.h"
#include "protocol/servo_exchange.h"

namespace {

constexpr quint32 ModeSwitchMs = 50;

// Asked again only after a reply with a wrong checksum, 20 ms later, and only
// while the port stays open in the session the request started in.
ControllerResult askZeroPoints(ComPort &port, ControllerReplySink &sink, std::uint8_t type, std::uint8_t length,
                               PacketData &data)
{
    const quint64 session = port.session();
    return askController(port, sink, type, length, data, false, [&port, session] {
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

bool enterDirectMode(ComPort &port, ControllerReplySink &sink)
{
    PacketData data{0x01};
    const bool sent = bool(SendControllerCommand(port, sink, ControllerPacket::EnterDirectMode, 0x01, 1, data));
    WaitMs(ModeSwitchMs);
    return sent;
}

ControllerResult requestZeroPoints(ComPort &port, ControllerReplySink &sink)
{
    PacketData data{0x01};
    return askZeroPoints(port, sink, ControllerPacket::ReadZeroPoints, 1, data);
}

ControllerResult storeZeroPoints(ComPort &port, ControllerReplySink &sink, const ZeroPointRow &values)
{
    PacketData data{};
    std::copy(values.begin(), values.end(), data.begin());
    return askZeroPoints(port, sink, ControllerPacket::WriteZeroPoints, static_cast<std::uint8_t>(values.size()),
                         data);
}
