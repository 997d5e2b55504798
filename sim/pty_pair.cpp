/*
 * Wraps the system calls behind a raw pseudo-terminal and an eventfd that wakes a poll loop. After
 * a successful open the pair owns both descriptors until it is closed; a failed open leaves
 * neither behind.
 */
#include "sim/pty_pair.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

namespace sim {

namespace {

bool addFlags(int fd, int getCmd, int setCmd, int flags)
{
    const int old = ::fcntl(fd, getCmd);
    return old >= 0 && ::fcntl(fd, setCmd, old | flags) == 0;
}

} // namespace

bool PtyPair::open(std::string *error)
{
    // Releases an earlier pair first, so reopening leaks no descriptors.
    close();
    char name[256] = {};
    if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) {
        if (error)
            *error = std::string("openpty failed: ") + std::strerror(errno);
        master_ = slave_ = -1;
        return false;
    }
    name_ = name;
    termios tio{};
    const bool ok = ::tcgetattr(slave_, &tio) == 0
        && (::cfmakeraw(&tio), ::cfsetspeed(&tio, B115200) == 0)
        && ::tcsetattr(slave_, TCSANOW, &tio) == 0
        && addFlags(master_, F_GETFL, F_SETFL, O_NONBLOCK)
        && addFlags(master_, F_GETFD, F_SETFD, FD_CLOEXEC)
        && addFlags(slave_, F_GETFD, F_SETFD, FD_CLOEXEC);
    if (!ok) {
        // The message is built before close(), which could overwrite errno.
        if (error)
            *error = std::string("cannot set up the pseudo-terminal: ") + std::strerror(errno);
        close();
        return false;
    }
    return true;
}

void PtyPair::close()
{
    if (master_ >= 0)
        ::close(master_);
    if (slave_ >= 0)
        ::close(slave_);
    // With both at -1, a second close, such as the destructor's, does nothing.
    master_ = slave_ = -1;
}

WakeUp::WakeUp() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

WakeUp::~WakeUp()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void WakeUp::signal()
{
    const std::uint64_t one = 1;
    while (::write(fd_, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void WakeUp::drain()
{
    std::uint64_t count;
    // One read takes the whole count and resets it to zero; the next fails at once because the
    // descriptor is non-blocking, which ends the loop.
    while (::read(fd_, &count, sizeof count) > 0) {
    }
}

} // namespace sim
