/*
 * Offers a pseudo-terminal whose input is read and thrown away by a worker thread, with nothing
 * ever written back. start() opens the terminal and launches the worker; the destructor sets the
 * stop flag, wakes the worker and joins it.
 */
#include "sim/silent_line.h"

#include "sim/pty_pair.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

#include <poll.h>
#include <unistd.h>

namespace sim {

struct SilentLine::Impl {
    PtyPair pty;
    WakeUp wake;
    std::thread worker;
    std::atomic<bool> stop{false};

    // Reads and drops whatever the tool writes, so its writes never back up.
    void run()
    {
        std::uint8_t buf[1024];
        while (!stop) {
            pollfd fds[2] = {{wake.fd(), POLLIN, 0}, {pty.master(), POLLIN, 0}};
            // An interrupted poll leaves the freshly zeroed revents alone, so the round does
            // nothing and the loop starts again.
            if (::poll(fds, 2, -1) < 0 && errno != EINTR)
                return;
            if (fds[0].revents)
                wake.drain();
            if (fds[1].revents & POLLIN) {
                // Ends when a read returns nothing or fails, so the master has to be non-blocking;
                // otherwise the worker would hang here and miss the stop flag.
                while (::read(pty.master(), buf, sizeof buf) > 0) {
                }
            } else if (fds[1].revents & (POLLERR | POLLHUP | POLLNVAL)) {
                return; // not expected while the slave is held open; never spin on it
            }
        }
    }
};

SilentLine::SilentLine() : d(std::make_unique<Impl>()) {}

SilentLine::~SilentLine()
{
    // Set before the signal: a worker woken earlier could drain the wake-up, still see false and
    // sleep for good.
    d->stop = true;
    d->wake.signal();
    if (d->worker.joinable())
        d->worker.join();
}

bool SilentLine::start(std::string *error)
{
    if (d->worker.joinable()) {
        if (error)
            *error = "the silent line was already started";
        return false;
    }
    if (!d->wake.valid()) {
        if (error)
            *error = std::string("eventfd failed: ") + std::strerror(errno);
        return false;
    }
    if (!d->pty.open(error))
        return false;
    try {
        d->worker = std::thread([impl = d.get()] { impl->run(); });
    } catch (const std::system_error &e) {
        if (error)
            *error = std::string("cannot start the line's thread: ") + e.what();
        d->pty.close();
        return false;
    }
    return true;
}

std::string SilentLine::portName() const
{
    return d->pty.slaveName();
}

} // namespace sim
