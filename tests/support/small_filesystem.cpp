/*
 * Mounts a tiny filesystem on a temporary folder so that tests can meet a full or read-only disk.
 * The constructor tries a tmpfs first and an ext2 loop image second, and mounted_ records whether
 * either worked; `problem` collects the reasons for failures. fill() uses up the space with a
 * hidden file that entries() leaves out, so a test sees only its own files.
 */
#include "support/small_filesystem.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

const char Filler[] = ".filler";

bool run(const QString &program, const QStringList &arguments, QString *problem)
{
    QProcess p;
    p.start(program, arguments);
    // Covers a program that does not start, runs past 20 seconds, crashes or returns non-zero. Its
    // own error output is preferred; Qt's text stands in when there is none.
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        const QString output = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        *problem = program + QStringLiteral(": ") + (output.isEmpty() ? p.errorString() : output);
        return false;
    }
    return true;
}

} // namespace

SmallFilesystem::SmallFilesystem()
{
    if (!dir_.isValid()) {
        problem = QStringLiteral("no temporary folder");
        return;
    }
    mounted_ = mountTmpfs() || mountLoopImage();
}

SmallFilesystem::~SmallFilesystem()
{
    // Runs before the members are destroyed, so the folder is unmounted before dir_ goes.
    // MNT_DETACH works even while a file in it is still open.
    if (mounted_)
        ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
}

bool SmallFilesystem::mountTmpfs()
{
    if (::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") == 0)
        return true;
    problem = QStringLiteral("cannot mount a tmpfs: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    return false;
}

bool SmallFilesystem::mountLoopImage()
{
    QString why;
    const QString image = imageDir_.filePath(QStringLiteral("fs.img"));
    QFile file(image);
    if (!imageDir_.isValid() || !file.open(QIODevice::WriteOnly) || !file.resize(512 * 1024)) {
        problem += QStringLiteral("; no room for a loop image");
        return false;
    }
    file.close();
    // -F lets mkfs accept a plain file instead of a device, and -m 0 keeps no blocks back for
    // root.
    if (run(QStringLiteral("mkfs.ext2"), {QStringLiteral("-q"), QStringLiteral("-F"), QStringLiteral("-m"),
                                          QStringLiteral("0"), image},
            &why)
        && run(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("loop"), image, dir_.path()}, &why)) {
        return true;
    }
    problem += QStringLiteral("; no loop device either: ") + why;
    return false;
}

bool SmallFilesystem::writeFile(const QString &name, const QByteArray &bytes) const
{
    QFile f(filePath(name));
    // QFile buffers small writes, so a full disk may show only in flush().
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() && f.flush();
}

bool SmallFilesystem::fill()
{
    const int fd = ::open(QFile::encodeName(filePath(QLatin1String(Filler))).constData(),
                          O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0)
        return false;
    // Large pieces first, then single bytes for what is left of the last block.
    const QByteArray block(4096, 'f');
    bool full = false;
    // Once a 4096-byte piece fails, single bytes use up what is left. The last write's error
    // decides the result: only ENOSPC counts as full.
    for (qsizetype piece : {block.size(), qsizetype(1)}) {
        for (;;) {
            const ssize_t n = ::write(fd, block.constData(), static_cast<size_t>(piece));
            if (n < 0) {
                full = errno == ENOSPC;
                break;
            }
        }
    }
    ::fsync(fd);
    ::close(fd);
    return full;
}

bool SmallFilesystem::makeReadOnly()
{
    return ::mount(nullptr, QFile::encodeName(dir_.path()).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

QStringList SmallFilesystem::entries() const
{
    QStringList list = QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    // The filler and the folder ext2 makes for itself are not the test's files.
    list.removeAll(QLatin1String(Filler));
    list.removeAll(QStringLiteral("lost+found"));
    return list;
}
