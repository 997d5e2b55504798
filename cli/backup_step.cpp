/*
 * Gathers what is known about the robot into an InfoSection and passes it on with the values to be
 * stored. Both ways of saving build that section through infoOf, so their files describe the robot
 * alike. They differ in the target: saveBackup gives writeBackup a folder and a kind, while
 * saveRobotValues uses the caller's path.
 */
#include "cli/backup_step.h"

#include "calibration/info_section.h"
#include "calibration/zero_point_file.h"
#include "core/interface_texts.h"

#include <QDateTime>

namespace {

InfoSection infoOf(const RobotBackup &backup)
{
    InfoSection info;
    info.time = QDateTime::currentDateTime();
    info.toolVersion = QLatin1String(ProgramVersion);
    info.port = backup.port;
    info.firmware = backup.firmware;
    if (backup.mode)
        info.platformMode = std::uint8_t(*backup.mode);
    info.written = backup.toWrite;
    return info;
}

} // namespace

QString saveBackup(const RobotBackup &backup, const QString &kind, QString *error)
{
    const BackupResult result = writeBackup(infoOf(backup), backup.values, backupFolder(), kind);
    // The caller may pass a null error; on success its text is left as it was.
    if (!result.ok() && error)
        *error = result.error;
    return result.path;
}

bool saveRobotValues(const RobotBackup &backup, const QString &path, QString *error)
{
    BoxTexts texts;
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = QString::number(backup.values[i]);
    return saveZeroPointFile(path, texts, infoOf(backup), error);
}
