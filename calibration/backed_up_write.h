#pragma once
#include "calibration/backup_file.h"
#include "calibration/info_section.h"
#include "protocol/controller_exchange.h"

#include <QString>
#include <optional>
#include <functional>
#include <vector>

class ComPort;

// Whether a write saves the robot's values first.
enum class BackupPolicy {
    Required, // read the robot's values and save them as a backup; without a backup nothing is written
    Skipped,  // the user chose, knowingly, to write without a backup: nothing is read or saved first
};

// The points between the steps of a backed-up write at which the caller may
// stop it.
enum class WriteStep {
    BeforeBackup, // the robot's values were read; nothing saved or sent yet
    BeforeWrite,  // the backup is saved and synced (or skipped): the write packet goes out next
    AfterEcho,    // the echo came or its time ran out: a stop now skips the read-back
    AfterReadBack, // the read-back ended: a stop that cut it short leaves the outcome unknown
};

// What the caller adds to a backed-up write.
struct WriteChecks {
    // What the caller believes the robot holds (its row after a read). When
    // the robot's values read before the write differ, nothing is saved or
    // written: the caller's view of the robot is out of date.
    std::optional<ZeroPointRow> expected;
    // Asked at each step; true stops the write there. At BeforeWrite a
    // false answer means the packet is handed over at once.
    std::function<bool(WriteStep)> stopRequested;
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
        RobotDiffers, // the robot's values differ from WriteChecks::expected: nothing saved or written
        Stopped,      // stopped before the write went out: nothing written
    };
    Status status = ReadFailed;
    ZeroPointRow before{};  // the robot's values before the write, when beforeKnown
    QString backupPath;     // from EchoMismatch, Written and NoEcho on, with a backup: the backup file
    QString error;          // BackupFailed: the folder and the reason; also set when RESULT could not be added
    bool checksumWrong = false;    // a read failed on corrupted replies (wrong checksums): the line may be noisy
    bool noiseBeforeReply = false; // some reply came behind bytes that start no reply and was not taken
    int corruptedReplies = 0;      // replies not taken for a wrong checksum, over every exchange
    bool beforeKnown = false;      // `before` holds the robot's values, read first
    // RobotDiffers: the servos whose value differs from WriteChecks::expected.
    std::vector<int> differing;
    // Stopped after the write went out (WriteStep::AfterEcho): no read-back
    // was made, and without an echo nobody knows what the robot holds.
    bool interrupted = false;
    // After EchoMismatch or NoEcho the robot may hold the new values, the
    // earlier ones or a mix, so they are read again while the port is open:
    // readBack holds what that read found; readBackFailed says it got no
    // usable answer. Neither is set when the port had gone away.
    std::optional<ZeroPointRow> readBack;
    bool readBackFailed = false;

    bool written() const { return status == Written; }
    // Sent, then stopped before a confirming echo and without a read-back:
    // the robot may hold the new values.
    bool writtenUnknown() const { return (status == NoEcho || status == EchoMismatch) && interrupted; }
    // The robot's values before the write hold 0 (unset) somewhere; a backup
    // of them must load back with those 0s.
    bool beforeHoldsUnset() const { return !unsetBefore().empty(); }
    // The servos whose value before the write was 0, when it was read.
    std::vector<int> unsetBefore() const
    {
        std::vector<int> servos;
        for (int i = 0; beforeKnown && i < ServoCount; ++i)
            if (before[std::size_t(i)] == 0)
                servos.push_back(i);
        return servos;
    }
    bool attempted() const { return status == Written || status == EchoMismatch || status == NoEcho; }
    bool backedUp() const { return !backupPath.isEmpty(); }
    // How an attempted write ended, as the backup's RESULT records it.
    WriteOutcome outcome() const
    {
        return status == Written        ? WriteOutcome::Ok
             : status == EchoMismatch ? WriteOutcome::EchoMismatch
             : status == Stopped      ? WriteOutcome::NotSent
             : interrupted            ? WriteOutcome::Interrupted
                                      : WriteOutcome::NoEcho;
    }
};

// Reads, backs up, writes (with BackupPolicy::Skipped: writes at once).
// Written means the robot echoed exactly `values`; showing them is the
// caller's. info names the robot (port, firmware, mode); its time and WRITTEN
// are filled in here. backedUp, when given, learns the backup's path as soon
// as it is saved, before the write goes out. checks.expected needs the
// robot's values read first, so it is compared only with BackupPolicy::Required.
BackedUpWrite writeWithBackup(ComPort &port, const ZeroPointRow &values, InfoSection info,
                              BackupPolicy policy = BackupPolicy::Required,
                              const std::function<void(const QString &)> &backedUp = {},
                              const QString &folder = backupFolder(), const WriteChecks &checks = {});

// The bytes of the write request writeWithBackup sends for `values`, for a
// dry run to show.
std::vector<std::uint8_t> zeroPointWriteRequest(const ZeroPointRow &values);
