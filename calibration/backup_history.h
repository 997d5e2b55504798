#pragma once
#include "calibration/backup_file.h"
#include "calibration/info_section.h"

#include <QString>
#include <optional>
#include <vector>

// Every zero-point file in the backups folder, as a list a user picks a past
// calibration from: the backups made before writes, those asked for, and
// files saved there by hand.
struct HistoryEntry {
    QString path;
    QDateTime time;        // [INFO] TIME; the file's modification time when it has none
    InfoSection info;
    ZeroPointRow values{}; // meaningful only when loaded
    bool loaded = false;   // the file holds sixteen valid zero points
    bool beforeWrite = false; // a backup made right before a write (its name says so)
};

// The entries, newest first: by time, then (several in one second) by the
// file's modification time, then by name, so the later of two writes in the
// same second comes first. Files that are no zero-point file are listed with
// loaded false, so the user sees them; nothing is ever changed here.
std::vector<HistoryEntry> readHistory(const QString &folder = backupFolder());

// Whether the entry was made for the robot behind this port and adapter: the
// same adapter when both sides know theirs, else the same port name.
bool sameRobot(const HistoryEntry &entry, const QString &port, const AdapterIdentity &adapter);

// The backup made before the most recent write to that robot whose values
// can be written back: what an undo restores. None when there is none.
std::optional<HistoryEntry> lastWriteBackup(const std::vector<HistoryEntry> &history, const QString &port,
                                            const AdapterIdentity &adapter);


// "10C4:EA60 0001" (vendor:product, then the serial number when known); empty
// for an unknown adapter.
QString adapterText(const AdapterIdentity &adapter);
