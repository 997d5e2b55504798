/*
 * Arms the millisecond timer that backs the finer alarm.
 */
#include "link/wake_alarm.h"

#include <algorithm>
#include <limits>

void WakeAlarm::startCoarse(qint64 ns)
{
    // 1200000 ns gives 2 ms.
    const qint64 ms = std::max<qint64>((ns + 999999) / 1000000, 0);
    coarse_.start(static_cast<int>(std::min<qint64>(ms, std::numeric_limits<int>::max())));
}
