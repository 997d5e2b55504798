#pragma once
#include "calibration/backup_file.h"
#include "core/zero_point_row.h"

#include <QString>
#include <optional>

// The command-line program's use of the shared backup module: what is known
// about the robot when its values are saved, turned into an [INFO] section.

struct RobotBackup {
    QString port;
    QString firmware;            // "1.7"; empty when unknown
    std::optional<int> mode;     // the controller's mode, when it was asked
    ZeroPointRow values{};       // the robot's values as just read
    std::optional<ZeroPointRow> toWrite; // the values about to be written, for a backup before a write
};

// Saves the values into the backup folder as a file named after the local time
// and `kind` (BeforeWriteKind or OnRequestKind). Returns its path, or an empty
// text with *error naming the folder and why.
QString saveBackup(const RobotBackup &backup, const QString &kind, QString *error);

// Saves the robot's values as a zero-point file at path (kept lines of an
// existing file stay, as the window's save keeps them).
bool saveRobotValues(const RobotBackup &backup, const QString &path, QString *error);
