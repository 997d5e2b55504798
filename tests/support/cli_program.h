#pragma once
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

// The built zeropoint-cli, copied into folder/bin once: a program with nothing
// beside it, so a settings file that a user's own run left beside the build's
// program (./run.sh keeps its port there) changes nothing a test sees. Falls
// back to the built program when the copy cannot be made.
inline QString privateCliProgram(const QTemporaryDir &folder)
{
    const QString built = QStringLiteral(ZP_CLI_PROGRAM);
    const QString copy = folder.filePath(QStringLiteral("bin/") + QFileInfo(built).fileName());
    if (QFileInfo::exists(copy))
        return copy;
    if (QDir().mkpath(QFileInfo(copy).absolutePath()) && QFile::copy(built, copy))
        return copy;
    return built;
}
