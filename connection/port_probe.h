#pragma once
#include "connection/handshake.h"
#include "link/comport.h"
#include "protocol/controller_exchange.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSerialPort>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <vector>

// The handshake's opening on one port, run without blocking so that many
// ports can be probed at the same time: open the port, LeaveDirectModeFrame,
// 100 ms, then the firmware-version query through the controller exchange,
// with the handshake's attempts and its checksum rule. A probe that got its
// answer keeps its port open for the handshake to go on with; every other
// probe ends with its port closed.
class PortProbe : public QObject {
    Q_OBJECT
public:
    enum class State { Idle, Running, Answered, Silent, NotOpened };

    PortProbe(const QString &device, qint32 baud, QObject *parent = nullptr);
    ~PortProbe() override;

    // Opens the port and starts. finished() follows when the probe ends; for
    // a port that cannot be opened, from the event loop right after.
    void start();
    // Ends the probe and closes its port (unless taken); a running probe
    // counts as silent.
    void stop();

    State state() const { return state_; }
    bool done() const { return state_ != State::Idle && state_ != State::Running; }
    QString device() const { return device_; }
    QString openError() const { return openError_; }
    // The version and what the reply showed of the controller's checksums.
    OpeningAnswer answer() const { return answer_; }
    // The open port of an answered probe; null otherwise, and once taken.
    std::unique_ptr<QSerialPort> takePort();

signals:
    void finished();

private:
    void settled();
    void replied();
    void end(State state);

    QString device_;
    std::unique_ptr<ComPort> port_;
    std::unique_ptr<ControllerExchange> query_;
    QTimer settle_;
    State state_ = State::Idle;
    QString openError_;
    OpeningAnswer answer_;
};

// A stop the user asks for while a scan runs (the disconnect press).
class StopRequest : public QObject {
    Q_OBJECT
public:
    void request()
    {
        requested_ = true;
        emit raised();
    }
    void reset() { requested_ = false; }
    bool requested() const { return requested_; }

signals:
    void raised();

private:
    bool requested_ = false;
};

struct ProbeRound {
    int answered = -1;                  // the first device in order whose probe got an answer
    OpeningAnswer answer;               // its answer
    std::unique_ptr<QSerialPort> port;  // its port, still open
    QList<int> notOpened;               // devices that could not be opened ...
    QStringList openErrors;             // ... with the serial layer's text for each
    bool stopped = false;               // the user stopped the round
};

// Probes every device at the same time and waits, keeping the window
// responsive, until the first device in order with an answer is known (every
// device before it has ended silent) or all have ended silent; the probes
// still running are then stopped. A stop request ends the round at once.
ProbeRound probeAll(const QStringList &devices, qint32 baud, StopRequest &stop);
