#include "calibration/backed_up_write.h"

#include "calibration/controller_requests.h"
#include "link/comport.h"

#include <QDateTime>

namespace {

bool stopAt(const WriteChecks &checks, WriteStep step)
{
    return checks.stopRequested && checks.stopRequested(step);
}

void noteLine(const ControllerReply &reply, BackedUpWrite &result)
{
    result.checksumWrong = result.checksumWrong || reply.checksumWrong;
    result.noiseBeforeReply = result.noiseBeforeReply || reply.noiseBeforeReply;
    result.corruptedReplies += reply.corruptedReplies;
}

// Saves the robot's values before the write; false, with the status set,
// when nothing may be written.
bool backUp(ComPort &port, quint64 session, const ZeroPointRow &values, InfoSection info,
            const std::function<void(const QString &)> &backedUp, const QString &folder, const WriteChecks &checks,
            BackedUpWrite &result)
{
    const ControllerReply read = requestZeroPoints(port);
    noteLine(read, result);
    if (!port.isOpenIn(session)) {
        result.status = BackedUpWrite::PortLost;
        return false;
    }
    if (!read.zeroPoints) {
        result.status = BackedUpWrite::ReadFailed;
        return false;
    }
    result.before = *read.zeroPoints;
    result.beforeKnown = true;
    if (stopAt(checks, WriteStep::BeforeBackup)) {
        result.status = BackedUpWrite::Stopped;
        return false;
    }
    // The caller chose the values against a view of the robot that no longer
    // holds (another write, a corrupted read): writing them would change
    // servos the user never touched.
    if (checks.expected && *checks.expected != result.before) {
        result.status = BackedUpWrite::RobotDiffers;
        result.differing = differingServos(*checks.expected, result.before);
        return false;
    }

    info.time = QDateTime::currentDateTime();
    info.written = values;
    const BackupResult backup = writeBackup(info, result.before, folder);
    if (!backup.ok()) {
        result.status = BackedUpWrite::BackupFailed;
        result.error = backup.error;
        return false;
    }
    result.backupPath = backup.path;
    if (backedUp)
        backedUp(backup.path);
    return true;
}

// What the robot holds after a write that was not confirmed.
void readBack(ComPort &port, quint64 session, BackedUpWrite &result)
{
    if (!port.isOpenIn(session))
        return;
    const ControllerReply read = requestZeroPoints(port);
    if (!port.isOpenIn(session))
        return;
    noteLine(read, result);
    result.readBack = read.zeroPoints;
    result.readBackFailed = !read.zeroPoints;
}

void recordOutcome(BackedUpWrite &result)
{
    QString error;
    if (result.backedUp() && !recordWriteOutcome(result.backupPath, result.outcome(), &error))
        result.error = error;
}

} // namespace

BackedUpWrite writeWithBackup(ComPort &port, const ZeroPointRow &values, InfoSection info, BackupPolicy policy,
                              const std::function<void(const QString &)> &backedUp, const QString &folder,
                              const WriteChecks &checks)
{
    BackedUpWrite result;
    const quint64 session = port.session();
    if (policy == BackupPolicy::Required && !backUp(port, session, values, info, backedUp, folder, checks, result))
        return result;
    // The last point at which a stop leaves the robot untouched.
    if (stopAt(checks, WriteStep::BeforeWrite)) {
        result.status = BackedUpWrite::Stopped;
        recordOutcome(result);
        return result;
    }
    if (!port.isOpenIn(session)) {
        result.status = BackedUpWrite::PortLost;
        return result;
    }

    const ControllerReply stored = storeZeroPoints(port, values);
    noteLine(stored, result);
    result.status = stored ? BackedUpWrite::Written
                  : stored.replied ? BackedUpWrite::EchoMismatch
                                   : BackedUpWrite::NoEcho;
    result.interrupted = stopAt(checks, WriteStep::AfterEcho);
    // The backup says how the write ended, even when the line went away under
    // it: then no echo came.
    recordOutcome(result);
    if (!result.written() && !result.interrupted) {
        readBack(port, session, result);
        // A stop that cut the read-back short leaves what the robot holds as
        // unknown as a stop in the echo wait does.
        if (!result.readBack && stopAt(checks, WriteStep::AfterReadBack)) {
            result.interrupted = true;
            recordOutcome(result);
        }
    }
    return result;
}


std::vector<std::uint8_t> zeroPointWriteRequest(const ZeroPointRow &values)
{
    return ControllerPacket::build(ControllerPacket::WriteZeroPoints, 0x01, values.data(),
                                   static_cast<std::uint8_t>(values.size()));
}
