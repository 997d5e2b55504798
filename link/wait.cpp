/*
 * Blocks the caller in a local event loop while events keep being processed. Both waits measure
 * against an elapsed clock and recompute what is left after every wake, so an early wake neither
 * shortens nor lengthens them.
 */
#include "link/wait.h"

#include "link/comport.h"
#include "link/wake_alarm.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <limits>

void WaitMs(quint32 ms)
{
    if (ms == 0)
        return;
    QElapsedTimer clock;
    clock.start();
    // The clock starts at zero here, so the deadline is simply the duration: 5 ms becomes 5000000
    // ns.
    waitUntilElapsed(clock, static_cast<qint64>(ms) * 1000000);
}

void waitUntilElapsed(const QElapsedTimer &clock, qint64 deadlineNs)
{
    QEventLoop loop;
    WakeAlarm alarm;
    QObject::connect(&alarm, &WakeAlarm::rang, &loop, &QEventLoop::quit);
    // A nested loop may be quit early by an outer exit request; keep waiting
    // out the remainder so the caller always gets its full time.
    while (true) {
        const qint64 leftNs = deadlineNs - clock.nsecsElapsed();
        if (leftNs <= 0)
            return;
        alarm.start(leftNs);
        loop.exec();
    }
}

bool waitForCondition(ComPort &port, int timeoutMs, const std::function<bool()> &done)
{
    if (done())
        return true;
    QPointer<ComPort> guard(&port);
    const quint64 session = port.session();
    QEventLoop loop;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&port, &ComPort::dataReceived, &loop, [&] {
        if (done())
            loop.quit();
    });
    QObject::connect(&port, &ComPort::portClosed, &loop, &QEventLoop::quit);
    QObject::connect(&port, &QObject::destroyed, &loop, &QEventLoop::quit);

    QElapsedTimer clock;
    clock.start();
    while (true) {
        // Events run during exec() may delete the port, so the guard is tested before port is
        // touched. A closed port still gets one last done() check.
        if (!guard || !port.isOpenIn(session))
            return guard ? done() : false;
        if (done())
            return true;
        // Woken after 25 of 60 ms, the timer restarts with 35.
        qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0)
            return false;
        timer.start(static_cast<int>(left));
        loop.exec();
    }
}
