#include "link/lock_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The first line of a small file under /proc (never blocks).
QString procText(qint64 pid, const char *entry)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(entry)));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLocal8Bit(file.readLine(256)).trimmed();
}

QString programFileName(qint64 pid)
{
    const QByteArray link = QStringLiteral("/proc/%1/exe").arg(pid).toLocal8Bit();
    char target[PATH_MAX];
    const ssize_t n = ::readlink(link.constData(), target, sizeof target);
    if (n <= 0)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(target, int(n))).fileName();
}

// What stands at a path that is not a regular file, in words; empty for a
// regular file (a link to one included) and for nothing at all.
QString notAFile(const QByteArray &path, bool *exists)
{
    struct stat link {};
    *exists = ::lstat(path.constData(), &link) == 0;
    if (!*exists)
        return QString();
    struct stat node {};
    if (::stat(path.constData(), &node) != 0)
        return QStringLiteral("link to nothing");
    if (S_ISREG(node.st_mode))
        return QString();
    if (S_ISFIFO(node.st_mode))
        return QStringLiteral("FIFO");
    if (S_ISDIR(node.st_mode))
        return QStringLiteral("folder");
    if (S_ISSOCK(node.st_mode))
        return QStringLiteral("socket");
    return QStringLiteral("device");
}

// A regular file's first bytes, one more than a lock may have so an
// oversized file shows as one. Opened without blocking and checked again
// once open, in case something else was put there meanwhile.
bool readSmallFile(const QByteArray &path, QByteArray *bytes)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat node {};
    if (::fstat(fd, &node) != 0 || !S_ISREG(node.st_mode)) {
        ::close(fd);
        return false;
    }
    bytes->resize(MaxLockFileSize + 1);
    qsizetype filled = 0;
    while (filled < bytes->size()) {
        const ssize_t n = ::read(fd, bytes->data() + filled, std::size_t(bytes->size() - filled));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        filled += n;
    }
    ::close(fd);
    bytes->resize(filled);
    return true;
}

// What one lock path holds: nothing, a live owner's lock, or a note.
struct LockPathState {
    bool exists = false;
    bool live = false;
    LockOwner owner;
    LockFileNote note; // when it exists and is not live
};

LockPathState examine(const QString &path, const ProcessCheck &runs)
{
    LockPathState state;
    const QByteArray encoded = QFile::encodeName(path);
    const QString other = notAFile(encoded, &state.exists);
    state.note.path = path;
    if (!state.exists)
        return state;
    QByteArray bytes;
    if (!other.isEmpty()) {
        state.note.kind = LockFileNote::Kind::NotAFile;
        state.note.detail = other;
        return state;
    }
    if (!readSmallFile(encoded, &bytes)) {
        state.note.kind = LockFileNote::Kind::NotALock;
        state.note.detail = QStringLiteral("unreadable");
        return state;
    }
    const LockFileContent content = parseLockFile(bytes);
    if (!content.isLock) {
        state.note.kind = LockFileNote::Kind::NotALock;
        return state;
    }
    if (!runs(content.pid, content.program)) {
        state.note.kind = LockFileNote::Kind::OwnerGone;
        state.note.detail = QString::number(content.pid);
        return state;
    }
    state.live = true;
    state.owner = {content.pid, content.program};
    return state;
}

QString lockPathIn(const QString &folder, const QString &device)
{
    return folder + QLatin1Char('/') + lockFileName(device);
}

} // namespace

QStringList lockFolders()
{
    // The serial layer's list, in its order, then its last resort.
    const QStringList listed = {QStringLiteral("/var/lock"),         QStringLiteral("/etc/locks"),
                                QStringLiteral("/var/spool/locks"),  QStringLiteral("/var/spool/uucp"),
                                QStringLiteral("/tmp"),              QStringLiteral("/var/tmp"),
                                QStringLiteral("/var/lock/lockdev"), QStringLiteral("/run/lock"),
                                QStandardPaths::writableLocation(QStandardPaths::TempLocation)};
    // One folder under two names (/var/lock is usually /run/lock) counts once,
    // where it first appears.
    QStringList folders, seen;
    for (const QString &folder : listed) {
        const QString real = QFileInfo(folder).canonicalFilePath();
        const QString key = real.isEmpty() ? folder : real;
        if (folder.isEmpty() || seen.contains(key))
            continue;
        seen.append(key);
        folders.append(folder);
    }
    return folders;
}

bool lockOwnerRuns(qint64 pid, const QString &program)
{
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return false;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM)
        return false;
    if (program.isEmpty())
        return true;
    // A PID that now runs another program was reused: the lock is stale. The
    // kernel keeps the first 15 bytes of a program's name; the program file
    // is readable only for this user's processes. When neither can be read
    // the owner is taken to run.
    const QString comm = procText(pid, "comm");
    const QString file = programFileName(pid);
    if (comm.isEmpty() && file.isEmpty())
        return true;
    const QString named = QFileInfo(program).fileName();
    return named == file || (!comm.isEmpty() && named.toLocal8Bit().left(15) == comm.toLocal8Bit());
}

LockFileSurvey surveyLockFiles(const QString &device, const QStringList &folders, const ProcessCheck &runs)
{
    LockFileSurvey survey;
    for (const QString &folder : folders) {
        const LockPathState state = examine(lockPathIn(folder, device), runs);
        if (!state.exists)
            continue;
        if (!state.live)
            survey.notes.append(state.note);
        else if (survey.owner.pid == 0)
            survey.owner = state.owner;
    }
    return survey;
}

bool prepareSerialLockPath(const QString &device, QString *error, const QStringList &folders,
                           const ProcessCheck &runs)
{
    // The serial layer takes the first folder it may read where the lock
    // exists already or could be created.
    for (const QString &folder : folders) {
        const QFileInfo info(folder);
        const QString path = lockPathIn(folder, device);
        if (!info.isReadable() || !(QFile::exists(path) || info.isWritable()))
            continue;
        const LockPathState state = examine(path, runs);
        if (!state.exists || state.live)
            return true;
        switch (state.note.kind) {
        case LockFileNote::Kind::NotAFile:
            reportLockNote(state.note);
            if (error)
                *error = QCoreApplication::translate("ComPort", "%1 is a %2, not a lock file; remove it to use the port")
                             .arg(path, state.note.detail);
            return false;
        case LockFileNote::Kind::OwnerGone:
        case LockFileNote::Kind::NotALock:
        case LockFileNote::Kind::Removed:
            break;
        }
        reportLockNote(state.note);
        if (::unlink(QFile::encodeName(path).constData()) != 0) {
            if (error)
                *error = QCoreApplication::translate("ComPort", "the stale lock file %1 cannot be removed: %2")
                             .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        reportLockNote({LockFileNote::Kind::Removed, path, QString()});
        return true;
    }
    return true;
}
