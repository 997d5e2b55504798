#pragma once
#include <QString>

class QFileDevice;

// The two steps of an atomic save that Qt's file classes do not report: making
// the written bytes durable, and replacing the target by the finished file in
// one step. On failure both give the system's own reason in *reason.

// Flushes the open file's data to the disk (fsync / FlushFileBuffers).
bool syncToDisk(QFileDevice &file, QString *reason);

// Renames from over to, replacing an existing file at to atomically.
bool replaceFile(const QString &from, const QString &to, QString *reason);

// Gives the file at from the name to only if nothing stands at to, in one
// step, so a file that appears there meanwhile is never replaced.
enum class RenameOutcome { Renamed, TargetExists, Failed };
RenameOutcome renameIfAbsent(const QString &from, const QString &to, QString *reason);
