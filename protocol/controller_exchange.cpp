#include "protocol/controller_exchange.h"

#include "link/comport.h"

#include <QByteArray>
#include <QEventLoop>
#include <algorithm>
#include <stdexcept>

namespace {

bool readOnly(std::uint8_t type)
{
    return type == ControllerPacket::ReadZeroPoints || type == ControllerPacket::PlatformQuery
        || type == ControllerPacket::VersionQuery;
}

// Takes a recognised reply's payload into `reply`; false when it is not taken.
bool decode(const std::uint8_t *payload, std::uint8_t type, const PacketData &data, ControllerReply &reply)
{
    ZeroPointRow row{};
    switch (type) {
    case ControllerPacket::ReadZeroPoints:
        std::copy(payload, payload + row.size(), row.begin());
        reply.zeroPoints = row;
        return true;
    case ControllerPacket::WriteZeroPoints:
        std::copy(payload, payload + row.size(), row.begin());
        for (std::size_t i = 0; i < row.size(); ++i)
            if (row[i] != data[i])
                return false;
        reply.zeroPoints = row;
        return true;
    case ControllerPacket::PlatformQuery:
    case ControllerPacket::VersionQuery:
        reply.answer = std::array<std::uint8_t, 2>{payload[0], payload[1]};
        return true;
    default:
        return false;
    }
}

// Whether a reply header starts anywhere after byte 0 of what was received:
// then the bytes at byte 0 are not the reply itself but something before it.
// The whole eight-byte header is looked for, which a reply's own payload
// practically never holds.
bool headerAfterStart(const ReceiveBuffer &rx)
{
    const auto &header = ControllerPacket::Header;
    const auto begin = rx.RxBuffer.begin() + 1;
    const auto end = rx.RxBuffer.begin() + rx.RxCount;
    return rx.RxCount > 1 && std::search(begin, end, header.begin(), header.end()) != end;
}

} // namespace

ControllerExchange::ControllerExchange(ComPort &port, const Request &request, QObject *parent)
    : QObject(parent)
    , port_(&port)
    , request_(request)
{
    if (request_.length > request_.data.size())
        throw std::invalid_argument("controller request longer than its data buffer");
    // Only a read-only request is ever asked again.
    if (!readOnly(request_.type) || request_.attempts < 1)
        request_.attempts = 1;
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &ControllerExchange::replyTimedOut);
    connect(&port, &ComPort::dataReceived, this, &ControllerExchange::received);
    connect(&port, &ComPort::portClosed, this, &ControllerExchange::finish);
    connect(&port, &QObject::destroyed, this, &ControllerExchange::finish);
}

ControllerExchange::~ControllerExchange()
{
    releaseOutput();
}

void ControllerExchange::start()
{
    if (done_ || reply_.attempts > 0)
        return;
    session_ = port_ ? port_->session() : 0;
    send();
}

void ControllerExchange::abandon()
{
    finish();
}

void ControllerExchange::send()
{
    if (!port_ || !port_->isOpenIn(session_)) {
        finish();
        return;
    }
    ComPort &port = *port_;
    const std::vector<std::uint8_t> packet =
        ControllerPacket::build(request_.type, request_.parameter, request_.data.data(), request_.length);
    port.hold();
    holding_ = true;
    port.waitForOutputRoom(50);
    // Everything received so far belongs to something earlier. It is dropped
    // before the request goes out: Qt hands the bytes to the line only later,
    // and a quick reply must not be mistaken for old input.
    port.drainInput();
    port.rx().reset();
    port.write(packet.data(), packet.size());
    ++reply_.attempts;

    if (request_.type == ControllerPacket::EnterDirectMode) {
        reply_.applied = port.isOpen();
        finish();
        return;
    }
    awaiting_ = true;
    timer_.start(ReplyTimeoutMs);
    received(); // a reply may be complete already
}

void ControllerExchange::received()
{
    if (!awaiting_ || !port_ || !port_->isOpenIn(session_))
        return;
    const ReceiveBuffer &rx = port_->rx();
    if (ControllerPacket::isCompleteReply(rx.RxBuffer.data(), rx.RxCount, request_.type))
        judgeReply();
}

void ControllerExchange::replyTimedOut()
{
    if (awaiting_) {
        awaiting_ = false;
        releaseOutput();
        // A reply that came behind other bytes never starts at byte 0; it
        // fails as silence does, and says why.
        if (port_ && port_->isOpenIn(session_) && headerAfterStart(port_->rx()))
            reply_.noiseBeforeReply = true;
        // Silence: asked again only where the caller counts it as an attempt.
        if (request_.askAgainOnSilence)
            endAttempt();
        else
            finish();
        return;
    }
    send(); // the pause before a further attempt is over
}

void ControllerExchange::judgeReply()
{
    awaiting_ = false;
    timer_.stop();
    releaseOutput();
    ComPort &port = *port_;
    const ReceiveBuffer &rx = port.rx();
    const std::uint8_t *payload = rx.RxBuffer.data() + ControllerPacket::HeaderSize;
    const int n = ControllerPacket::expectedReplyLength(request_.type);
    reply_.replied = true;
    reply_.checksumWrong = false;

    if (headerAfterStart(rx)) {
        // Reply-shaped noise, then the reply: neither is taken as values. A
        // write is still not sent again.
        reply_.noiseBeforeReply = true;
        if (readOnly(request_.type))
            endAttempt();
        else
            finish();
        return;
    }

    if (!readOnly(request_.type)) {
        // A write's echo is judged by its values, whatever its checksum.
        reply_.applied = decode(payload, request_.type, request_.data, reply_);
        finish();
        return;
    }

    const bool checksumRight = ControllerPacket::replyChecksumOk(rx.RxBuffer.data(), rx.RxCount);
    const ReplyChecksums known = port.replyChecksums();
    bool take = checksumRight || known == ReplyChecksums::Differ;
    if (checksumRight) {
        // One right checksum shows that this controller computes them.
        if (known == ReplyChecksums::Unknown || request_.showsChecksums)
            port.setReplyChecksums(ReplyChecksums::AsSpecified);
    } else if (known == ReplyChecksums::Unknown) {
        // Not known yet: a wrong checksum with the same data as an earlier
        // one is this controller's own way of computing it.
        std::vector<std::uint8_t> data(payload, payload + n);
        for (const std::vector<std::uint8_t> &earlier : wrongPayloads_)
            take = take || earlier == data;
        if (take)
            port.setReplyChecksums(ReplyChecksums::Differ);
        else
            wrongPayloads_.push_back(std::move(data));
    }
    if (take) {
        reply_.applied = decode(payload, request_.type, request_.data, reply_);
        finish();
        return;
    }
    reply_.checksumWrong = true;
    ++reply_.corruptedReplies;
    endAttempt();
}

void ControllerExchange::endAttempt()
{
    if (reply_.attempts >= request_.attempts || !port_ || !port_->isOpenIn(session_)) {
        finish();
        return;
    }
    timer_.start(ControllerRetryGapMs);
}

void ControllerExchange::finish()
{
    if (done_)
        return;
    done_ = true;
    awaiting_ = false;
    timer_.stop();
    releaseOutput();
    if (port_)
        disconnect(port_, nullptr, this, nullptr);
    emit finished();
}

void ControllerExchange::releaseOutput()
{
    if (holding_ && port_)
        port_->release();
    holding_ = false;
}

ControllerReply askController(ComPort &port, const ControllerExchange::Request &request)
{
    ControllerExchange exchange(port, request);
    QEventLoop loop;
    QObject::connect(&exchange, &ControllerExchange::finished, &loop, &QEventLoop::quit);
    exchange.start();
    if (!exchange.done())
        loop.exec();
    // The loop ends early only when the application quits every loop; the
    // exchange then ends without a reply.
    exchange.abandon();
    return exchange.reply();
}

ControllerReply SendControllerCommand(ComPort &port, std::uint8_t type, std::uint8_t parameter, std::uint8_t length,
                                      const PacketData &data)
{
    ControllerExchange::Request request;
    request.type = type;
    request.parameter = parameter;
    request.length = length;
    request.data = data;
    return askController(port, request);
}

void SendRemoteKey(ComPort &port, int keyCode)
{
    const auto packet = ControllerPacket::remoteKey(keyCode);
    port.writeWhenFree(QByteArray(reinterpret_cast<const char *>(packet.data()), int(packet.size())));
}
