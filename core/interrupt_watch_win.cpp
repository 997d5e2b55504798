#include "core/interrupt_watch.h"

#include <QMetaObject>

#include <mutex>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace {

// The console calls the handler on a thread of its own; the watch is reached
// through a queued call on its thread. The lock keeps the watch alive while
// the handler posts to it.
std::mutex watchLock;
InterruptWatch *currentWatch = nullptr;
// Set when the watch ends, which is when the program has finished its
// operation and is on its way out.
HANDLE watchEnded = nullptr;

// How long a closing console waits for the operation to end cleanly (leave
// direct mode, close the port); Windows ends the program after about 5 s.
constexpr DWORD CloseGraceMs = 4000;

BOOL WINAPI onConsoleEvent(DWORD event)
{
    const bool interrupt = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
    const bool closing = event == CTRL_CLOSE_EVENT;
    if (!interrupt && !closing)
        return FALSE;
    HANDLE ended = nullptr;
    {
        std::lock_guard<std::mutex> lock(watchLock);
        if (!currentWatch)
            return FALSE;
        InterruptWatch *watch = currentWatch;
        const int status = closing ? InterruptWatch::HangUpStatus : InterruptWatch::CtrlCStatus;
        QMetaObject::invokeMethod(watch, [watch, status] { watch->deliver(status); }, Qt::QueuedConnection);
        ended = watchEnded;
    }
    // The console is going away: once this handler returns, Windows ends the
    // program, so wait here (bounded) while it stops as it does for Ctrl+C.
    if (closing && ended)
        WaitForSingleObject(ended, CloseGraceMs);
    return TRUE;
}

} // namespace

InterruptWatch::InterruptWatch(QObject *parent)
    : QObject(parent)
{
    {
        std::lock_guard<std::mutex> lock(watchLock);
        currentWatch = this;
        watchEnded = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    }
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

InterruptWatch::~InterruptWatch()
{
    SetConsoleCtrlHandler(onConsoleEvent, FALSE);
    std::lock_guard<std::mutex> lock(watchLock);
    currentWatch = nullptr;
    if (watchEnded) {
        // A waiting handler wakes; the handle stays open, as the handler may
        // still hold it.
        SetEvent(watchEnded);
        watchEnded = nullptr;
    }
}
