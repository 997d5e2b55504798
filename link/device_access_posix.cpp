#include "link/device_access.h"

#include <QFile>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A UUCP-style lock file (LCK..ttyUSB0, LCK..pts_3, as Qt's serial port and
// most terminal programs write them) whose owner is still running.
bool lockedByLiveProcess(const QString &device)
{
    QString name = device;
    if (name.startsWith(QLatin1String("/dev/")))
        name.remove(0, 5);
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    for (const char *dir : {"/var/lock", "/run/lock", "/tmp"}) {
        QFile lock(QLatin1String(dir) + QLatin1String("/LCK..") + name);
        if (!lock.open(QIODevice::ReadOnly))
            continue;
        bool ok = false;
        const qint64 pid = lock.readLine(64).trimmed().toLongLong(&ok);
        if (ok && pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM))
            return true;
    }
    return false;
}

} // namespace

bool canOpenDeviceExclusively(const QString &device)
{
    if (device.isEmpty())
        return false;
    const QByteArray path = QFile::encodeName(device);
    struct stat st {};
    if (::stat(path.constData(), &st) != 0 || !S_ISCHR(st.st_mode))
        return false;
    // O_NONBLOCK: do not wait for a modem's carrier; O_NOCTTY: never become
    // our controlling terminal. A port another program opened exclusively
    // (TIOCEXCL, as Qt does) refuses the open with EBUSY, except for root,
    // so the flag is also read back.
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool available = true;
#ifdef TIOCGEXCL
    int exclusive = 0;
    if (::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive)
        available = false;
#endif
    ::close(fd);
    return available && !lockedByLiveProcess(device);
}
