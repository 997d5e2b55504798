/*
 * Flushes a written file to the disk and renames it over its target; on failure both steps return
 * false, with the reason from errno if wanted.
 */
#include "app/file_commit.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

bool syncToDisk(QFileDevice &file, QString *reason)
{
    // Data still in QFile's own buffer is not covered; flush() must come first.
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
