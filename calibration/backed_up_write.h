#pragma once
#include "calibration/backup_file.h"
#include "calibration/info_section.h"
#include "protocol/controller_exchange.h"

#include <QString>
#include <functional>
#include <vector>

class ComPort;

// Whether a write saves the robot's values first.
enum class BackupPolicy {
    Required, // read the robot's values and save them as a backup; without a backup nothing is written
    Skipped,  // the user chose, knowingly, to write without a backup: nothing is read or saved first
};

// A zero-point write that can always be undone: the robot's current values are
// read first and saved as a backup file, and only then are the new values
// written; the backup records how the write ended. A write that was not
// confirmed is followed by a read of what the robot now holds. The controller
// is expected in packet mode (the caller has left direct mode).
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
    ZeroPointRow before{};  // the robot's values before the write (from ReadFailed on, with a backup: valid)
    QString backupPath;     // from EchoMismatch, Written and NoEcho on, with a backup: the backup file
    QString error;          // BackupFailed: the folder and the reason; also set when RESULT could not be added
    bool checksumWrong = false; // some reply was taken despite a wrong checksum: warn that the line may be noisy
    // After EchoMismatch or NoEcho the robot may hold the new values, the
    // earlier ones or a mix, so they are read again while the port is open:
    // readBack holds what that read found; readBackFailed says it got no
    // usable answer. Neither is set when the port had gone away.
    std::optional<ZeroPointRow> readBack;
    bool readBackFailed = false;

    bool written() const { return status == Written; }
    bool attempted() const { return status == Written || status == EchoMismatch || status == NoEcho; }
    bool backedUp() const { return !backupPath.isEmpty(); }
    // How an attempted write ended, as the backup's RESULT records it.
    WriteOutcome outcome() const
    {
        return status == Written        ? WriteOutcome::Ok
             : status == EchoMismatch ? WriteOutcome::EchoMismatch
                                      : WriteOutcome::NoEcho;
    }
};

// Reads, backs up, writes (with BackupPolicy::Skipped: writes at once).
// Written means the robot echoed exactly `values`; showing them is the
// caller's. info names the robot (port, firmware, mode); its time and WRITTEN
// are filled in here. backedUp, when given, learns the backup's path as soon
// as it is saved, before the write goes out.
BackedUpWrite writeWithBackup(ComPort &port, const ZeroPointRow &values, InfoSection info,
                              BackupPolicy policy = BackupPolicy::Required,
                              const std::function<void(const QString &)> &backedUp = {},
                              const QString &folder = backupFolder());

// The bytes of the write request writeWithBackup sends for `values`, for a
// dry run to show.
std::vector<std::uint8_t> zeroPointWriteRequest(const ZeroPointRow &values);
