#include "link/wake_alarm.h"

// Windows timers tick in milliseconds anyway: the precise Qt timer serves.
WakeAlarm::WakeAlarm(QObject *parent)
    : QObject(parent)
{
    coarse_.setTimerType(Qt::PreciseTimer);
    coarse_.setSingleShot(true);
    connect(&coarse_, &QTimer::timeout, this, &WakeAlarm::rang);
}

WakeAlarm::~WakeAlarm() = default;

void WakeAlarm::start(qint64 ns)
{
    startCoarse(ns);
}
