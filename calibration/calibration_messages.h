#pragma once
#include <QDir>
#include <QString>

// The fixed English messages of the zero-point operations. Two of them differ
// only in case and a full stop ("data" for the row, "Data" for a file).
namespace CalibrationMessages {
inline const QString PortNotOpen = QStringLiteral("ZLM port is not opened.");
inline const QString ReadFailed = QStringLiteral("Zero Point reading failed");
inline const QString RowInvalid = QStringLiteral("Zero Point data invalid");
inline const QString WriteSucceeded = QStringLiteral("Zero Point writing successful!");
inline const QString WriteFailed = QStringLiteral("Zero Point writing failed.");
// Before every write the robot's values are read and kept as a backup.
inline const QString NoBackupRead = QStringLiteral(
    "The robot's current zero points could not be read, so no backup could be made. Nothing was written.");
// When the backup cannot be saved the user may still write, knowingly; the
// safe choice is the default.
inline QString noBackupSaved(const QString &reason)
{
    return QStringLiteral("No backup could be made, so nothing has been written. %1\n"
                          "Write without a backup? The robot's present values would not be kept.")
        .arg(reason);
}
inline const QString DoNotWrite = QStringLiteral("Do not write");
inline const QString WriteWithoutBackup = QStringLiteral("Write without a backup");
inline const QString FileInvalid = QStringLiteral("Zero Point Data invalid.");
// Shown before the servo ID and the silent-servo text (T23).
inline const QString SilentServoPrefix = QStringLiteral("vMD [ ");
// Values the robot cannot take (outside 0-255); %1 lists "servo N = value".
inline const QString WriteOutOfRange = QStringLiteral("Zero Point data out of range (0-255), nothing written: %1");
inline const QString PoseOutOfRange = QStringLiteral("Pose not started, position out of range (0-255): %1");
// The question before a save changes the zero points of an existing file.
inline const QString ReplaceFileCaption = QStringLiteral("Save zero points");
inline QString replaceFileQuestion(const QString &path)
{
    return QStringLiteral("%1 already exists. Replace the zero points it holds?").arg(QDir::toNativeSeparators(path));
}
} // namespace CalibrationMessages
