#pragma once
#include "calibration/backup_file.h"
#include "calibration/info_section.h"
#include "protocol/controller_exchange.h"

#include <QString>
#include <functional>

class ComPort;

// A zero-point write that can always be undone: the robot's current values are
// read first and saved as a backup file, and only then are the new values
// written; the backup records how the write ended. The controller is expected
// in packet mode (the caller has left direct mode).
struct BackedUpWrite {
    enum Status {
        Written,      // the echo matched
        ReadFailed,   // the robot's values could not be read: no backup, nothing written
        BackupFailed, // the backup could not be saved (error says where and why): nothing written
        EchoMismatch, // the robot echoed other values
        NoEcho,       // the robot did not answer the write (or the line went away under it)
        PortLost,     // the port closed before the write; nothing was written
    };
    Status status = ReadFailed;
    ZeroPointRow before{};  // the robot's values before the write (from ReadFailed on: valid)
    QString backupPath;     // from EchoMismatch, Written and NoEcho on: the backup file
    QString error;          // BackupFailed: the folder and the reason; also set when RESULT could not be added
    bool checksumWrong = false; // some reply was taken despite a wrong checksum: warn that the line may be noisy

    bool written() const { return status == Written; }
    bool attempted() const { return status == Written || status == EchoMismatch || status == NoEcho; }
};

// Reads, backs up, writes. Written means the robot echoed exactly `values`;
// showing them is the caller's. info names the robot (port, firmware, mode);
// its time and WRITTEN are filled in here. backedUp, when given, learns the
// backup's path as soon as it is saved, before the write goes out.
BackedUpWrite writeWithBackup(ComPort &port, const ZeroPointRow &values, InfoSection info,
                              const std::function<void(const QString &)> &backedUp = {},
                              const QString &folder = backupFolder());
