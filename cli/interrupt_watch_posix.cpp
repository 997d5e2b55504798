/*
 * Carries SIGINT out of the signal handler into the event loop. The handler writes one byte to a
 * pipe; the notifier then wakes on the loop's thread, empties the pipe and calls deliver. The pipe
 * and the saved action are shared by the whole process.
 */
#include "cli/interrupt_watch.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The signal handler only writes a byte into a pipe; the event loop reads it.
int wakeFds[2] = {-1, -1};
struct sigaction previousAction;

extern "C" void onInterrupt(int)
{
    const char byte = 1;
    const ssize_t written = ::write(wakeFds[1], &byte, 1);
    (void)written;
}

} // namespace

InterruptWatch::InterruptWatch(QObject *parent)
    : QObject(parent)
{
    if (::pipe(wakeFds) != 0)
        return;
    for (int fd : wakeFds) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    auto *notifier = new QSocketNotifier(wakeFds[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        // The read end does not block, so this stops once the pipe is empty; several quick presses
        // may give one delivery.
        while (::read(wakeFds[0], bytes, sizeof bytes) > 0) {
        }
        deliver();
    });
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, &previousAction);
}

InterruptWatch::~InterruptWatch()
{
    // A failed pipe() left -1 here and installed no handler.
    if (wakeFds[0] < 0)
        return;
    ::sigaction(SIGINT, &previousAction, nullptr);
    ::close(wakeFds[0]);
    ::close(wakeFds[1]);
    wakeFds[0] = wakeFds[1] = -1;
}
