#pragma once
#include "calibration/info_section.h"
#include "calibration/zero_point_rules.h"

#include <QDateTime>
#include <QString>

// Backups of a robot's zero points, made before every write to it. Each is an
// ordinary zero-point file holding the values from before the write (so
// loading it and writing it undoes the write) plus an [INFO] section.

// $XDG_DATA_HOME/zeropoint/backups, or ~/.local/share/zeropoint/backups when
// that is unset, on Linux; the same folder under the user's local application
// data on Windows. The organisation name of the application plays no part.
// Empty when no home folder is known (see userDataFolder); a backup then
// fails with a message that says so.
QString backupFolder();

// What a backup precedes, as its file name says: a write, or nothing (a backup
// the user asked for).
inline const QString BeforeWriteKind = QStringLiteral("before-write");
inline const QString OnRequestKind = QStringLiteral("backup");
// Trims the window had not written when the system asked it to stop.
inline const QString UnwrittenKind = QStringLiteral("unwritten");

// "2026-12-14_081530_before-write.INI" from the local time; the n-th backup of
// the same second (n >= 2) is "..._before-write_n.INI", which sorts after it.
QString backupFileName(const QDateTime &time, int n = 1, const QString &kind = BeforeWriteKind);

struct BackupResult {
    QString path;  // the file written; empty when it failed
    QString error; // on failure: names the folder and the reason
    bool ok() const { return !path.isEmpty(); }
};

// Saves before as [LINK]/[LINK1], exactly as a zero-point file save writes
// them, with info as [INFO] (info.written: the values about to be written;
// info.time names the file). The folder is created when missing. The file is
// whole or absent and never replaces another one: a second backup of the same
// second gets the next free name.
BackupResult writeBackup(const InfoSection &info, const ZeroPointRow &before, const QString &folder = backupFolder(),
                         const QString &kind = BeforeWriteKind);
// The same for the texts of the sixteen boxes, kept as they are.
BackupResult writeBackup(const InfoSection &info, const BoxTexts &texts, const QString &folder, const QString &kind);

// How a write that followed a backup ended, as RESULT records it.
// NotSent: stopped before the write went out. Interrupted: stopped after it
// went out, and no echo came; the robot may hold the new values.
enum class WriteOutcome { Ok, EchoMismatch, NoEcho, NotSent, Interrupted };
QString writeOutcomeText(WriteOutcome outcome); // "ok", "echo-mismatch", "no-echo", "not-sent", "interrupted"

// Adds RESULT to the backup's [INFO] once the write has ended; atomic. False
// with *error naming the file when it cannot be read or written.
bool recordWriteOutcome(const QString &backupPath, WriteOutcome outcome, QString *error);
