/*
 * Carries out the last steps of a save with POSIX calls: fsync on the finished file, then rename
 * or link to put it under its final name. Failures turn errno into text for *reason, which may be
 * null.
 */
#include "core/file_commit.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

bool syncToDisk(QFileDevice &file, QString *reason)
{
    // fsync covers only what has reached the descriptor, so data still in the QFileDevice buffer
    // has to be flushed before this call.
    if (::fsync(file.handle()) == 0)
        return true;
    if (reason)
        *reason = qt_error_string(errno);
    return false;
}

bool replaceFile(const QString &from, const QString &to, QString *reason)
{
    // rename() replaces an existing target atomically.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    if (reason)
        *reason = qt_error_string(errno);
    return false;
}

RenameOutcome renameIfAbsent(const QString &from, const QString &to, QString *reason)
{
    // link() fails with EEXIST when the name is taken, and never replaces.
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0) {
        ::unlink(QFile::encodeName(from).constData());
        return RenameOutcome::Renamed;
    }
    // A taken name is an expected outcome, so *reason stays untouched.
    if (errno == EEXIST)
        return RenameOutcome::TargetExists;
    if (reason)
        *reason = qt_error_string(errno);
    return RenameOutcome::Failed;
}
