#pragma once
#include <QObject>
#include <QTimer>

class QSocketNotifier;

// Rings once, a given number of nanoseconds after start(), through the event
// loop. Qt's timers count whole milliseconds, so a wait built on them ends up
// to a millisecond late, and by a different amount each time; where the
// system offers a finer alarm (a timer descriptor on Linux) this one rings
// within the scheduler's latency instead. Elsewhere it falls back to a
// precise Qt timer, rounded up so it never rings early.
class WakeAlarm : public QObject {
    Q_OBJECT
public:
    explicit WakeAlarm(QObject *parent = nullptr);
    ~WakeAlarm() override;

    void start(qint64 ns);

signals:
    void rang();

private:
    void startCoarse(qint64 ns);

    int fd_ = -1;
    QSocketNotifier *notifier_ = nullptr;
    QTimer coarse_;
};
