#include "cli/interrupt_watch.h"

#include <QMetaObject>

#include <atomic>

#include <windows.h>

namespace {

// The console calls the handler on a thread of its own; the watch is reached
// through a queued call on its thread.
std::atomic<InterruptWatch *> currentWatch{nullptr};

BOOL WINAPI onConsoleEvent(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE;
    InterruptWatch *watch = currentWatch.load();
    if (!watch)
        return FALSE;
    QMetaObject::invokeMethod(watch, [watch] { watch->deliver(); }, Qt::QueuedConnection);
    return TRUE;
}

} // namespace

InterruptWatch::InterruptWatch(QObject *parent)
    : QObject(parent)
{
    currentWatch = this;
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

InterruptWatch::~InterruptWatch()
{
    SetConsoleCtrlHandler(onConsoleEvent, FALSE);
    currentWatch = nullptr;
}
