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

// Applies a recognised reply; returns the exchange's result.
bool decode(const ReceiveBuffer &rx, ControllerReplySink &sink, std::uint8_t type, PacketData &data)
{
    const std::uint8_t *payload = rx.RxBuffer.data() + ControllerPacket::HeaderSize;
    switch (type) {
    case ControllerPacket::ReadZeroPoints: {
        const ZeroPointRow row = payloadRow(rx);
        std::copy(row.begin(), row.end(), data.begin());
        sink.zeroPointsRead(row);
        return true;
    }
    case ControllerPacket::WriteZeroPoints: {
        const ZeroPointRow row = payloadRow(rx);
        for (std::size_t i = 0; i < row.size(); ++i)
            if (row[i] != data[i])
                return false;
        sink.zeroPointsEchoed(row);
        return true;
    }
    case ControllerPacket::PlatformQuery:
        data[0] = payload[0];
        data[1] = payload[1];
        sink.platformModeReceived(payload[1]);
        return true;
    case ControllerPacket::VersionQuery:
        data[0] = payload[0];
        data[1] = payload[1];
        return true;
    default:
        return false;
    }
}

} // namespace

ControllerResult SendControllerCommand(ComPort &port, ControllerReplySink &sink, std::uint8_t type,
                                       std::uint8_t parameter, std::uint8_t length, PacketData &data,
                                       ChecksumRule checksum)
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

    ControllerResult result;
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
    result.applied = decode(rx, sink, type, data);
    return result;
}

ControllerResult askController(ComPort &port, ControllerReplySink &sink, std::uint8_t type, std::uint8_t length,
                               PacketData &data, bool askAgainOnSilence, const std::function<bool()> &beforeRetry)
{
    ControllerResult result;
    for (int attempt = 1; attempt <= ControllerAttempts; ++attempt) {
        if (attempt > 1 && !beforeRetry())
            break;
        const bool last = attempt == ControllerAttempts;
        // A refused reply changed nothing, so every attempt sends the same data.
        result = SendControllerCommand(port, sink, type, 0x01, length, data,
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
