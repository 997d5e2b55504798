/*
 * Derives the data folder from the program's own location and accepts it only if a directory
 * stands there.
 */
#include "core/install_layout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString installedDataFolder(const QString &programDir)
{
    const QDir bin(programDir);
    if (bin.dirName() != QLatin1String("bin"))
        return QString();
    // For /usr/bin this gives /usr/share/zeropoint; cleanPath resolves the ".." in the text alone.
    const QString data = QDir::cleanPath(bin.absoluteFilePath(QStringLiteral("../share/zeropoint")));
    return QFileInfo(data).isDir() ? data : QString();
}

QString installedDataFolder()
{
    return installedDataFolder(QCoreApplication::applicationDirPath());
}
