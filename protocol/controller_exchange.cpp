#include "protocol/controller_exchange.h"

#include "link/comport.h"
#include "link/wait.h"

#include <QByteArray>
#include <stdexcept>

namespace {

ZeroPointRow payloadRow(const ReceiveBuffer &rx)
{
    ZeroPointRow row{};
    for (std::size_t i = 0; i < row.size(); ++i)
        row[i] = rx.RxBuffer[ControllerPacket::HeaderSize + i];
    return row;
}

// Takes a recognised reply into `reply`; false when it is not taken.
bool decode(const ReceiveBuffer &rx, std::uint8_t type, const PacketData &data, ControllerReply &reply)
{
    const std::uint8_t *payload = rx.RxBuffer.data() + ControllerPacket::HeaderSize;
    switch (type) {
    case ControllerPacket::ReadZeroPoints:
        reply.zeroPoints = payloadRow(rx);
        return true;
    case ControllerPacket::WriteZeroPoints: {
        const ZeroPointRow row = payloadRow(rx);
        for (std::size_t i = 0; i < row.size(); ++i)
            if (row[i] != data[i])
                return false;
        reply.zeroPoints = row;
        return true;
    }
    case ControllerPacket::PlatformQuery:
    case ControllerPacket::VersionQuery:
        reply.answer = std::array<std::uint8_t, 2>{payload[0], payload[1]};
        return true;
    default:
        return false;
    }
}

} // namespace

ControllerReply SendControllerCommand(ComPort &port, std::uint8_t type, std::uint8_t parameter, std::uint8_t length,
                                      const PacketData &data, ChecksumRule checksum)
{
    if (length > data.size())
        throw std::invalid_argument("controller request longer than its data buffer");

    const std::vector<std::uint8_t> packet = ControllerPacket::build(type, parameter, data.data(), length);
    OutputHold hold(port);
    port.waitForOutputRoom(50);
    // Everything received so far belongs to something earlier. It is dropped
    // before the request goes out: Qt hands the bytes to the line only later,
    // and a quick reply must not be mistaken for old input.
    port.drainInput();
    port.rx().reset();
    port.write(packet.data(), packet.size());

    ControllerReply result;
    if (type == ControllerPacket::EnterDirectMode) {
        result.applied = port.isOpen();
        return result;
    }

    bool complete = false;
    const ReceiveBuffer &rx = port.rx();
    // A WriteZeroPoints echo that differs ends the wait at once, so the decode
    // runs as soon as a complete reply is there.
    waitForCondition(port, ReplyTimeoutMs, [&] {
        complete = ControllerPacket::isCompleteReply(rx.RxBuffer.data(), rx.RxCount, type);
        return complete;
    });
    if (!complete)
        return result;
    result.replied = true;
    result.checksumWrong = !ControllerPacket::replyChecksumOk(rx.RxBuffer.data(), rx.RxCount);
    if (result.checksumWrong && checksum == ChecksumRule::Refuse)
        return result;
    result.applied = decode(rx, type, data, result);
    return result;
}

ControllerReply askController(ComPort &port, std::uint8_t type, std::uint8_t length, const PacketData &data,
                              bool askAgainOnSilence, const std::function<bool()> &beforeRetry)
{
    ControllerReply result;
    for (int attempt = 1; attempt <= ControllerAttempts; ++attempt) {
        if (attempt > 1 && !beforeRetry())
            break;
        const bool last = attempt == ControllerAttempts;
        result = SendControllerCommand(port, type, 0x01, length, data,
                                       last ? ChecksumRule::Accept : ChecksumRule::Refuse);
        if (result.applied || last)
            break;
        if (!result.checksumWrong && !askAgainOnSilence)
            break;
    }
    return result;
}

void SendRemoteKey(ComPort &port, int keyCode)
{
    const auto packet = ControllerPacket::remoteKey(keyCode);
    port.writeWhenFree(QByteArray(reinterpret_cast<const char *>(packet.data()), int(packet.size())));
}
