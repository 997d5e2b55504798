#include "cli/backup_step.h"

#include "calibration/zero_point_file.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString backupFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
         + QStringLiteral("/zeropoint/backups");
}

bool saveRobotValues(const RobotBackup &backup, const QString &path, QString *error)
{
    BoxTexts texts;
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = QString::number(backup.values[i]);
    return saveZeroPointFile(path, texts, error);
}

QString saveBackup(const RobotBackup &backup, const QString &kind, QString *error)
{
    const QString folder = backupFolder();
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("Cannot create the backup folder %1").arg(QDir::toNativeSeparators(folder));
        return QString();
    }
    const QString stem = folder + QLatin1Char('/') + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HHmmss"))
                       + QLatin1Char('_') + kind;
    QString path = stem + QStringLiteral(".INI");
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = stem + QStringLiteral("-%1.INI").arg(n);
    if (!saveRobotValues(backup, path, error))
        return QString();
    return path;
}
