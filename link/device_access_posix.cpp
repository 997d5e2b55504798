#include "link/device_access.h"

#include "link/lock_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <limits.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString programOf(qint64 pid)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLocal8Bit(comm.readLine(256)).trimmed();
}

// The live owner of a lock file that claims the device; everything else at
// its lock paths is told to the lock-note sink.
ProcessRef liveLockOwner(const QString &device)
{
    const LockFileSurvey survey = surveyLockFiles(device);
    for (const LockFileNote &note : survey.notes)
        reportLockNote(note);
    if (survey.owner.pid == 0)
        return {};
    QString program = programOf(survey.owner.pid);
    if (program.isEmpty())
        program = survey.owner.program;
    return {survey.owner.pid, program};
}

// A process with the device open, found among the open files under /proc
// (only the processes this user may look into).
ProcessRef deviceHolder(const QString &device)
{
    const QByteArray wanted = QFile::encodeName(QFileInfo(device).canonicalFilePath());
    if (wanted.isEmpty())
        return {};
    const QStringList processes = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : processes) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (!ok)
            continue;
        const QByteArray fdFolder = "/proc/" + entry.toLatin1() + "/fd";
        DIR *folder = ::opendir(fdFolder.constData());
        if (!folder)
            continue;
        bool found = false;
        while (const dirent *fd = ::readdir(folder)) {
            if (fd->d_name[0] == '.')
                continue;
            char target[PATH_MAX];
            const QByteArray link = fdFolder + '/' + fd->d_name;
            const ssize_t n = ::readlink(link.constData(), target, sizeof target);
            if (n == wanted.size() && std::memcmp(target, wanted.constData(), std::size_t(n)) == 0) {
                found = true;
                break;
            }
        }
        ::closedir(folder);
        if (found)
            return {pid, programOf(pid)};
    }
    return {};
}

bool hasGroup(const std::vector<gid_t> &groups, gid_t gid)
{
    for (gid_t g : groups)
        if (g == gid)
            return true;
    return false;
}

// Who may open the node: its group, whether this process has it, and whether
// the user's account lists it (it then takes effect at the next login). A
// group that may not read and write the node is no way in: none is named.
void readGroup(const struct stat &node, DeviceFacts &facts)
{
    if ((node.st_mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP))
        return;
    const gid_t gid = node.st_gid;
    const group *g = ::getgrgid(gid);
    facts.group = g ? QString::fromLocal8Bit(g->gr_name) : QString::number(gid);

    std::vector<gid_t> mine(std::size_t(std::max(0, ::getgroups(0, nullptr))));
    if (!mine.empty())
        mine.resize(std::size_t(std::max(0, ::getgroups(int(mine.size()), mine.data()))));
    facts.processInGroup = ::getegid() == gid || hasGroup(mine, gid);

    const passwd *account = ::getpwuid(::getuid());
    if (!account)
        return;
    int count = 32;
    std::vector<gid_t> listed(static_cast<std::size_t>(count));
    if (::getgrouplist(account->pw_name, account->pw_gid, listed.data(), &count) == -1) {
        listed.resize(std::size_t(count));
        if (::getgrouplist(account->pw_name, account->pw_gid, listed.data(), &count) == -1)
            count = 0;
    }
    listed.resize(std::size_t(std::max(0, count)));
    facts.accountInGroup = hasGroup(listed, gid);
}

// Whether an open descriptor's terminal carries the exclusive flag.
bool exclusiveFlag(int fd)
{
#ifdef TIOCGEXCL
    int exclusive = 0;
    return ::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive;
#else
    (void)fd;
    return false;
#endif
}

constexpr int TrialOpenFlags = O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;

} // namespace

DeviceFacts inspectDevice(const QString &device, DeviceCheck check)
{
    DeviceFacts facts;
    if (device.isEmpty()) {
        facts.access = DeviceFacts::Access::Missing;
        return facts;
    }
    const QByteArray path = QFile::encodeName(device);
    struct stat node {};
    if (::stat(path.constData(), &node) != 0) {
        const int error = errno;
        facts.access = error == ENOENT || error == ENOTDIR ? DeviceFacts::Access::Missing
                                                            : DeviceFacts::Access::Failed;
        facts.systemText = systemText(error);
        return facts;
    }
    if (!S_ISCHR(node.st_mode)) {
        facts.access = DeviceFacts::Access::Failed;
        facts.systemText = QStringLiteral("not a serial device");
        return facts;
    }
    readGroup(node, facts);
    facts.lockOwner = liveLockOwner(device);

    if (check == DeviceCheck::BeforeOpen) {
        // The system refuses a device held with the exclusive flag to every
        // process but a privileged one; only such a process reads the flag
        // itself. It reads it from a descriptor of its own, opened first
        // (the serial layer sets the flag on its own descriptor at once, so
        // its open could no longer tell). The open files of every process
        // are searched for the holder only when the flag says there is one:
        // that search costs milliseconds, the open microseconds. A device
        // that does not open here is left to the real open, whose failure
        // is diagnosed.
        if (::geteuid() == 0) {
            const int fd = ::open(path.constData(), TrialOpenFlags);
            if (fd >= 0) {
                facts.exclusive = exclusiveFlag(fd);
                ::close(fd);
            }
            if (facts.exclusive)
                facts.holder = deviceHolder(device);
        }
        return facts;
    }

    // O_NONBLOCK: do not wait for a modem's carrier; O_NOCTTY: never become
    // our controlling terminal.
    const int fd = ::open(path.constData(), TrialOpenFlags);
    if (fd < 0) {
        const int error = errno;
        facts.systemText = systemText(error);
        switch (error) {
        case ENOENT:
        case ENODEV:
        case ENXIO:
            facts.access = DeviceFacts::Access::Missing;
            break;
        case EACCES:
        case EPERM:
            facts.access = DeviceFacts::Access::Denied;
            break;
        case EBUSY:
            facts.access = DeviceFacts::Access::Busy;
            break;
        default:
            facts.access = DeviceFacts::Access::Failed;
            break;
        }
    } else {
        // A port another program opened exclusively (TIOCEXCL, as Qt does)
        // refuses the open with EBUSY, except for root: the flag is read back.
        facts.exclusive = exclusiveFlag(fd);
        ::close(fd);
    }
    if (facts.access == DeviceFacts::Access::Busy || facts.exclusive || facts.lockOwner.known())
        facts.holder = deviceHolder(device);
    return facts;
}

QString adapterClaimRuleFile()
{
    for (const char *folder : {"/usr/lib/udev/rules.d", "/lib/udev/rules.d"}) {
        const QStringList rules = QDir(QLatin1String(folder))
                                      .entryList({QStringLiteral("*brltty*.rules")}, QDir::Files, QDir::Name);
        for (const QString &rule : rules) {
            // A file of the same name under /etc (a link to /dev/null) masks it.
            if (QFileInfo::exists(QStringLiteral("/etc/udev/rules.d/") + rule))
                continue;
            return QLatin1String(folder) + QLatin1Char('/') + rule;
        }
    }
    return QString();
}

namespace {

QString sysText(const QString &folder, const char *attribute)
{
    QFile file(folder + QLatin1Char('/') + QLatin1String(attribute));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readLine(256)).trimmed();
}

} // namespace

SerialPortEntry describeDevice(const QString &device)
{
    SerialPortEntry entry;
    const QString node = QFileInfo(device).canonicalFilePath();
    entry.name = QFileInfo(node.isEmpty() ? device : node).fileName();
    // The tty's device in sysfs sits below its USB interface, which sits
    // below the USB device that carries the IDs (a few levels, never more).
    QString folder = QFileInfo(QStringLiteral("/sys/class/tty/%1/device").arg(entry.name)).canonicalFilePath();
    for (int level = 0; level < 4 && folder.startsWith(QLatin1String("/sys/devices/")); ++level) {
        if (QFileInfo::exists(folder + QStringLiteral("/idVendor"))) {
            entry.vendorId = quint16(sysText(folder, "idVendor").toUInt(nullptr, 16));
            entry.productId = quint16(sysText(folder, "idProduct").toUInt(nullptr, 16));
            entry.serialNumber = sysText(folder, "serial");
            entry.description = sysText(folder, "product");
            entry.manufacturer = sysText(folder, "manufacturer");
            break;
        }
        folder = QFileInfo(folder).path();
    }
    return entry;
}

QString deviceNodeFolder()
{
    return QStringLiteral("/dev");
}
