/*
 * Rings through a kernel timer descriptor watched by the event loop, or through the coarse Qt
 * timer when the descriptor cannot be created or armed. Either path ends in rang().
 */
#include "link/wake_alarm.h"

#include <QSocketNotifier>
#include <cerrno>
#include <cstdint>
#include <sys/timerfd.h>
#include <unistd.h>

WakeAlarm::WakeAlarm(QObject *parent)
    : QObject(parent)
{
    coarse_.setTimerType(Qt::PreciseTimer);
    coarse_.setSingleShot(true);
    connect(&coarse_, &QTimer::timeout, this, &WakeAlarm::rang);
    fd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd_ < 0)
        return; // the coarse timer serves
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        // Reading the count clears the descriptor's readiness; left unread, it would keep waking
        // the notifier.
        std::uint64_t expirations = 0;
        if (::read(fd_, &expirations, sizeof expirations) == sizeof expirations)
            emit rang();
    });
}

WakeAlarm::~WakeAlarm()
{
    if (fd_ >= 0) {
        // The notifier must go before the descriptor it watches is closed.
        delete notifier_;
        ::close(fd_);
    }
}

void WakeAlarm::start(qint64 ns)
{
    if (fd_ < 0) {
        startCoarse(ns);
        return;
    }
    itimerspec when{};
    // A zero value would disarm the timer: ring after one nanosecond instead.
    ns = std::max<qint64>(ns, 1);
    // 1500000000 ns splits into 1 s and 500000000 ns.
    when.it_value.tv_sec = static_cast<time_t>(ns / 1000000000);
    when.it_value.tv_nsec = static_cast<long>(ns % 1000000000);
    if (timerfd_settime(fd_, 0, &when, nullptr) != 0)
        startCoarse(ns);
}
