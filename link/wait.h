#pragma once
#include <QtGlobal>
#include <functional>

class ComPort;

// Waits the given number of milliseconds while the window keeps processing
// its events. Event-driven: the thread sleeps in the event loop until a timer
// or another event wakes it. WaitMs(0) returns at once and processes nothing.
void WaitMs(quint32 ms);

// Waits until done() holds, the time limit passes, or the port closes,
// processing window events meanwhile. done() is checked first, then again
// whenever received bytes have been stored. Returns done()'s last answer.
bool waitForCondition(ComPort &port, int timeoutMs, const std::function<bool()> &done);
