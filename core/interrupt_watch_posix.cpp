/*
 * Carries POSIX signals into the Qt event loop through a pipe. The constructor opens the pipe,
 * watches its read end and installs the handlers; a signal then puts one byte into the pipe, and
 * the notifier's slot turns it into deliver() with the matching exit status. The pipe and the
 * saved actions are file-wide because a signal handler receives no object.
 */
#include "core/interrupt_watch.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The signals that ask the program to stop, and what each one's exit status is.
constexpr struct {
    int signal;
    int exitStatus;
} Watched[] = {
    {SIGINT, InterruptWatch::CtrlCStatus},
    {SIGTERM, InterruptWatch::TerminateStatus},
    {SIGHUP, InterruptWatch::HangUpStatus},
};
constexpr int WatchedCount = int(sizeof Watched / sizeof Watched[0]);

// The signal handler only writes the signal's number into a pipe; the event
// loop reads it.
int wakeFds[2] = {-1, -1};
struct sigaction previousActions[WatchedCount];

extern "C" void onStopSignal(int signal)
{
    const char byte = char(signal);
    const ssize_t written = ::write(wakeFds[1], &byte, 1);
    (void)written;
}

int exitStatusOf(int signal)
{
    for (const auto &w : Watched)
        if (w.signal == signal)
            return w.exitStatus;
    return InterruptWatch::CtrlCStatus;
}

} // namespace

InterruptWatch::InterruptWatch(QObject *parent)
    : QObject(parent)
{
    if (::pipe(wakeFds) != 0)
        return;
    // Non-blocking, so the slot's read loop ends once the pipe is empty instead of freezing the
    // event loop, and a full pipe cannot stall the handler.
    for (int fd : wakeFds) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    auto *notifier = new QSocketNotifier(wakeFds[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        ssize_t n = 0;
        while ((n = ::read(wakeFds[0], bytes, sizeof bytes)) > 0) {
            // One read may return several signals; SIGTERM, for example, arrives as byte 15 and is
            // delivered as 143.
            for (ssize_t i = 0; i < n; ++i)
                deliver(exitStatusOf(bytes[i]));
        }
    });
    // Installed last, since the handler needs the pipe from its first call.
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < WatchedCount; ++i)
        ::sigaction(Watched[i].signal, &action, &previousActions[i]);
}

InterruptWatch::~InterruptWatch()
{
    if (wakeFds[0] < 0)
        return;
    // The old actions return before the pipe closes, so a later signal does not write to a closed
    // descriptor.
    for (int i = 0; i < WatchedCount; ++i)
        ::sigaction(Watched[i].signal, &previousActions[i], nullptr);
    ::close(wakeFds[0]);
    ::close(wakeFds[1]);
    wakeFds[0] = wakeFds[1] = -1;
}
