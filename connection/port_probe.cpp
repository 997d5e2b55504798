#include "connection/port_probe.h"

#include "link/comport.h"
#include "link/receive_buffer.h"
#include "protocol/controller_exchange.h"
#include "protocol/servo_frames.h"

#include <QEventLoop>

namespace {

using HandshakeTiming::Attempts;
using HandshakeTiming::RetryGapMs;
using HandshakeTiming::SettleMs;

// The version query exactly as the handshake sends it: data byte 0x01.
QByteArray versionQuery()
{
    const std::uint8_t data = 0x01;
    const std::vector<std::uint8_t> packet = ControllerPacket::build(ControllerPacket::VersionQuery, 0x01, &data, 1);
    return QByteArray(reinterpret_cast<const char *>(packet.data()), int(packet.size()));
}

} // namespace

PortProbe::PortProbe(const QString &device, qint32 baud, QObject *parent)
    : QObject(parent)
    , device_(device)
    , baud_(baud)
    , serial_(std::make_unique<QSerialPort>())
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &PortProbe::timerFired);
}

PortProbe::~PortProbe()
{
    if (serial_) {
        serial_->blockSignals(true);
        serial_->close();
    }
}

void PortProbe::start()
{
    if (state_ != State::Idle)
        return;
    state_ = State::Running;
    serial_->setReadBufferSize(ReceiveBuffer::Size);
    if (!openSerialPort(*serial_, device_, baud_, &openError_)) {
        state_ = State::NotOpened;
        QTimer::singleShot(0, this, [this] { emit finished(); });
        return;
    }
    connect(serial_.get(), &QSerialPort::readyRead, this, &PortProbe::received);
    connect(serial_.get(), &QSerialPort::errorOccurred, this, &PortProbe::lineError);
    const auto &leave = ServoFrame::LeaveDirectModeFrame;
    serial_->write(reinterpret_cast<const char *>(leave.data()), qint64(leave.size()));
    // On the line now, so the settling time counts from when the controller got it.
    serial_->flush();
    step_ = Step::Settling;
    timer_.start(SettleMs);
}

void PortProbe::stop()
{
    if (state_ == State::Running)
        end(State::Silent);
    else if (serial_ && serial_->isOpen())
        serial_->close();
}

std::unique_ptr<QSerialPort> PortProbe::takePort()
{
    if (state_ != State::Answered || !serial_ || !serial_->isOpen())
        return nullptr;
    serial_->disconnect(this);
    return std::move(serial_);
}

void PortProbe::timerFired()
{
    switch (step_) {
    case Step::Settling:
    case Step::Gap:
        sendQuery();
        break;
    case Step::AwaitingReply:
        if (attempt_ < Attempts) {
            step_ = Step::Gap;
            timer_.start(RetryGapMs);
        } else {
            end(State::Silent);
        }
        break;
    }
}

void PortProbe::sendQuery()
{
    ++attempt_;
    // What came before the request belongs to nothing; the reply must start
    // the buffer, as in every exchange.
    serial_->readAll();
    reply_.clear();
    serial_->write(versionQuery());
    serial_->flush();
    step_ = Step::AwaitingReply;
    timer_.start(ReplyTimeoutMs);
}

void PortProbe::received()
{
    if (state_ != State::Running || step_ != Step::AwaitingReply)
        return; // left in the serial layer; the next request drops it
    const QByteArray bytes = serial_->readAll();
    if (reply_.size() < ReceiveBuffer::Size)
        reply_.append(bytes.left(ReceiveBuffer::Size - reply_.size()));
    const auto *buf = reinterpret_cast<const std::uint8_t *>(reply_.constData());
    if (!ControllerPacket::isCompleteReply(buf, reply_.size(), ControllerPacket::VersionQuery))
        return;
    answer_.major = buf[ControllerPacket::HeaderSize];
    answer_.minor = buf[ControllerPacket::HeaderSize + 1];
    end(State::Answered);
}

void PortProbe::lineError(QSerialPort::SerialPortError error)
{
    // The line vanished (cable pulled, far end hung up): nothing will answer.
    if (error == QSerialPort::ReadError || error == QSerialPort::WriteError || error == QSerialPort::ResourceError)
        end(State::Silent);
}

void PortProbe::end(State state)
{
    if (state_ != State::Running)
        return;
    timer_.stop();
    state_ = state;
    if (state != State::Answered)
        serial_->close();
    emit finished();
}

ProbeRound probeAll(const QStringList &devices, qint32 baud, StopRequest &stop)
{
    ProbeRound round;
    if (devices.isEmpty())
        return round;
    std::vector<std::unique_ptr<PortProbe>> probes;
    for (const QString &device : devices)
        probes.push_back(std::make_unique<PortProbe>(device, baud));

    QEventLoop loop;
    bool decided = false;
    bool over = false; // stopping the rest must not decide again
    const auto decide = [&] {
        if (over)
            return;
        for (std::size_t i = 0; i < probes.size(); ++i) {
            if (!probes[i]->done())
                return; // an earlier port may still answer
            if (probes[i]->state() == PortProbe::State::Answered) {
                round.answered = int(i);
                break;
            }
        }
        decided = true;
        loop.quit();
    };
    for (auto &probe : probes)
        QObject::connect(probe.get(), &PortProbe::finished, &loop, decide);
    QObject::connect(&stop, &StopRequest::raised, &loop, &QEventLoop::quit);

    for (auto &probe : probes)
        probe->start();
    if (!stop.requested())
        loop.exec();
    // Anything but a decision (a stop, or the application quitting its
    // loops) ends the round without a port.
    over = true;
    if (!decided || stop.requested()) {
        round.answered = -1;
        round.stopped = true;
    }

    for (std::size_t i = 0; i < probes.size(); ++i) {
        PortProbe &probe = *probes[i];
        if (int(i) == round.answered) {
            round.version = probe.answer();
            round.port = probe.takePort();
        } else {
            probe.stop();
        }
        if (probe.state() == PortProbe::State::NotOpened) {
            round.notOpened.append(int(i));
            round.openErrors.append(probe.openError());
        }
    }
    return round;
}
