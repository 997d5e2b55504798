/*
 * Gives a test the master end of a raw, non-blocking pseudo-terminal whose slave end another
 * program opens by path. write() and read() try the master first and wait in poll(), with a time
 * limit, when it is not ready. hangUp() or a failed openpty() leaves master_ at -1, and both then
 * do nothing.
 */
#include "support/pty_pair.h"

#include <QElapsedTimer>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

PtyPair::PtyPair()
{
    int slave = -1;
    char name[256] = {};
    if (openpty(&master_, &slave, name, nullptr, nullptr) != 0) {
        master_ = -1;
        return;
    }
    termios tio{};
    tcgetattr(slave, &tio);
    // Raw mode stops the line from echoing, translating line ends or acting on control bytes, so
    // binary data passes unchanged.
    cfmakeraw(&tio);
    tcsetattr(slave, TCSANOW, &tio);
    // Keeping one slave descriptor open stops the master from seeing a hang-up
    // while the tool has the port closed.
    slaveKeepAlive_ = slave;
    slavePath_ = QString::fromLocal8Bit(name);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyPair::~PtyPair()
{
    hangUp();
}

void PtyPair::write(const QByteArray &bytes)
{
    if (master_ < 0)
        return;
    qsizetype done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(master_, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        pollfd p{master_, POLLOUT, 0};
        // A second without room drops the rest, so a stalled reader cannot hang the test.
        if (::poll(&p, 1, 1000) <= 0)
            return;
    }
}

QByteArray PtyPair::read(int minBytes, int timeoutMs)
{
    QByteArray out;
    if (master_ < 0)
        return out;
    QElapsedTimer clock;
    clock.start();
    while (true) {
        char buf[4096];
        ssize_t n = ::read(master_, buf, sizeof buf);
        if (n > 0) {
            out.append(buf, int(n));
            continue;
        }
        // Checked only once the line is drained, so the result can hold more than minBytes.
        if (out.size() >= minBytes)
            return out;
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0)
            return out;
        pollfd p{master_, POLLIN, 0};
        ::poll(&p, 1, int(left));
    }
}

void PtyPair::hangUp()
{
    if (master_ >= 0)
        ::close(master_);
    if (slaveKeepAlive_ >= 0)
        ::close(slaveKeepAlive_);
    master_ = slaveKeepAlive_ = -1;
}
