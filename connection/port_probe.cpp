/*
 * Asks several serial ports at once whether a controller answers, and picks the winner by list
 * order, not by speed. Each probe moves on by events: start() writes the frame and arms the timer,
 * settled() sends the query, replied() reads its result, and end() fixes the state and emits
 * finished(). probeAll() waits in a local event loop, where each finished() makes it judge the
 * whole round again. The winner's port then leaves its probe through takePort().
 */
#include "connection/port_probe.h"

#include "protocol/servo_frames.h"

#include <QEventLoop>

PortProbe::PortProbe(const QString &device, qint32 baud, QObject *parent)
    : QObject(parent)
    , device_(device)
    , port_(std::make_unique<ComPort>())
{
    port_->setDeviceName(device);
    port_->setBaud(baud);
    settle_.setSingleShot(true);
    settle_.setTimerType(Qt::PreciseTimer);
    connect(&settle_, &QTimer::timeout, this, &PortProbe::settled);
    // The line vanished (cable pulled, far end hung up): nothing will answer.
    connect(port_.get(), &ComPort::portClosed, this, [this] { end(State::Silent); });
}

PortProbe::~PortProbe()
{
    query_.reset();
    // A portClosed from here on would run end() on a probe that is already being destroyed.
    port_->blockSignals(true);
}

void PortProbe::start()
{
    if (state_ != State::Idle)
        return;
    state_ = State::Running;
    if (!port_->open(&openError_)) {
        state_ = State::NotOpened;
        QTimer::singleShot(0, this, [this] { emit finished(); });
        return;
    }
    const auto &leave = ServoFrame::LeaveDirectModeFrame;
    port_->write(leave.data(), leave.size());
    // On the line now, so the settling time counts from when the controller got it.
    port_->flush();
    settle_.start(HandshakeTiming::SettleMs);
}

void PortProbe::settled()
{
    // The version query exactly as the handshake asks it.
    ControllerExchange::Request request;
    request.type = ControllerPacket::VersionQuery;
    request.length = 1;
    request.data = {0x01};
    request.attempts = ControllerAttempts;
    request.askAgainOnSilence = true;
    request.showsChecksums = true;
    query_ = std::make_unique<ControllerExchange>(*port_, request);
    connect(query_.get(), &ControllerExchange::finished, this, &PortProbe::replied);
    query_->start();
}

void PortProbe::replied()
{
    if (state_ != State::Running)
        return;
    const ControllerReply &reply = query_->reply();
    if (!reply.answer) {
        end(State::Silent);
        return;
    }
    answer_.version = VersionAnswer{(*reply.answer)[0], (*reply.answer)[1]};
    answer_.checksums = port_->replyChecksums();
    end(State::Answered);
}

// A probe that has already ended keeps its state and only loses its port, so a later port that
// also answered still reads Answered afterwards.
void PortProbe::stop()
{
    if (state_ == State::Running)
        end(State::Silent);
    else
        port_->close();
}

std::unique_ptr<QSerialPort> PortProbe::takePort()
{
    if (state_ != State::Answered)
        return nullptr;
    return port_->handOver();
}

void PortProbe::end(State state)
{
    if (state_ != State::Running)
        return;
    settle_.stop();
    // The state changes before abandon() and close(): should either lead back into end(), the
    // check at the top returns, and finished() goes out once.
    state_ = state;
    if (query_)
        query_->abandon();
    if (state != State::Answered)
        port_->close();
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
        // Walks from the front and gives up at the first probe still at work. If the third of
        // three ports answers first, nothing is decided; once the first is silent and the second
        // has answered, the second wins although the third was quicker.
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
    // This quits without setting decided, which is how the round is known as stopped below.
    QObject::connect(&stop, &StopRequest::raised, &loop, &QEventLoop::quit);

    for (auto &probe : probes)
        probe->start();
    // A stop raised while the probes were starting found no running loop to quit, so the flag is
    // asked before waiting.
    if (!stop.requested())
        loop.exec();
    // Anything but a decision (a stop, or the application quitting its
    // loops) ends the round without a port.
    over = true;
    // A stop also overrules a decision already made: answered is taken back, and the loop below
    // closes that port with the others.
    if (!decided || stop.requested()) {
        round.answered = -1;
        round.stopped = true;
    }

    for (std::size_t i = 0; i < probes.size(); ++i) {
        PortProbe &probe = *probes[i];
        if (int(i) == round.answered) {
            round.answer = probe.answer();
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
