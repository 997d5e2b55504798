#pragma once
#include "core/zero_point_row.h"

#include <QString>
#include <optional>

// Saving the robot's values before anything is written to it, so every
// write can be undone by writing the file back. The commands call only these
// functions, so the shared backup module can take their place.

// What is known about the robot when its values are saved.
struct RobotBackup {
    QString port;
    QString firmware;            // "1.7"; empty when unknown
    std::optional<int> mode;     // the controller's mode, when it was asked
    ZeroPointRow values{};       // the robot's values as just read
    std::optional<ZeroPointRow> toWrite; // the values about to be written, for a backup before a write
};

// The folder backups go to: $XDG_DATA_HOME/zeropoint/backups (by default
// ~/.local/share/zeropoint/backups) on Linux.
QString backupFolder();

// Saves an ordinary zero-point file into the backup folder, named after the
// local time with seconds and `kind` (2026-12-14_081530_before-write.INI); a
// second one in the same second gets a suffix and never overwrites. Returns
// its path, or an empty text with *error naming the folder or file and why.
QString saveBackup(const RobotBackup &backup, const QString &kind, QString *error);

// Saves the robot's values as a zero-point file at path (kept lines of an
// existing file stay, as the window's save keeps them).
bool saveRobotValues(const RobotBackup &backup, const QString &path, QString *error);

// Backups named for what they precede.
inline const QString BeforeWrite = QStringLiteral("before-write");
inline const QString OnRequest = QStringLiteral("backup");
