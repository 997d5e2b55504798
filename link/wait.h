#pragma once
#include <QtGlobal>
#include <functional>

class ComPort;
class QElapsedTimer;

// Waits the given number of milliseconds while the window keeps processing
// its events. Event-driven: the thread sleeps in the event loop until a timer
// or another event wakes it. WaitMs(0) returns at once and processes nothing.
void WaitMs(quint32 ms);

// Waits, as WaitMs does, until `clock` reads at least deadlineNs nanoseconds;
// returns at once when that moment has passed. Lets a timed loop keep its
// beat: each wait ends at a fixed point on the clock, however long the work
// before it took. It never ends before the deadline; how soon after depends on
// the system's alarm (see WakeAlarm): within the scheduler's latency on Linux,
// up to about a millisecond elsewhere.
void waitUntilElapsed(const QElapsedTimer &clock, qint64 deadlineNs);

// Waits until done() holds, the time limit passes, or the port closes,
// processing window events meanwhile. done() is checked first, then again
// whenever received bytes have been stored. Returns done()'s last answer.
bool waitForCondition(ComPort &port, int timeoutMs, const std::function<bool()> &done);
