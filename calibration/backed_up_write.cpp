#include "calibration/backed_up_write.h"

#include "calibration/controller_requests.h"
#include "link/comport.h"

#include <QDateTime>

namespace {

// Saves the robot's values before the write; false, with the status set,
// when nothing may be written.
bool backUp(ComPort &port, quint64 session, const ZeroPointRow &values, InfoSection info,
            const std::function<void(const QString &)> &backedUp, const QString &folder, BackedUpWrite &result)
{
    const ControllerReply read = requestZeroPoints(port);
    result.checksumWrong = read.checksumWrong;
    if (!port.isOpenIn(session)) {
        result.status = BackedUpWrite::PortLost;
        return false;
    }
    if (!read.zeroPoints) {
        result.status = BackedUpWrite::ReadFailed;
        return false;
    }
    result.before = *read.zeroPoints;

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
    result.checksumWrong = result.checksumWrong || read.checksumWrong;
    result.readBack = read.zeroPoints;
    result.readBackFailed = !read.zeroPoints;
}

} // namespace

BackedUpWrite writeWithBackup(ComPort &port, const ZeroPointRow &values, InfoSection info, BackupPolicy policy,
                              const std::function<void(const QString &)> &backedUp, const QString &folder)
{
    BackedUpWrite result;
    const quint64 session = port.session();
    if (policy == BackupPolicy::Required && !backUp(port, session, values, info, backedUp, folder, result))
        return result;
    if (!port.isOpenIn(session)) {
        result.status = BackedUpWrite::PortLost;
        return result;
    }

    const ControllerReply stored = storeZeroPoints(port, values);
    result.checksumWrong = result.checksumWrong || stored.checksumWrong;
    result.status = stored ? BackedUpWrite::Written
                  : stored.replied ? BackedUpWrite::EchoMismatch
                                   : BackedUpWrite::NoEcho;
    // The backup says how the write ended, even when the line went away under
    // it: then no echo came.
    QString error;
    if (result.backedUp() && !recordWriteOutcome(result.backupPath, result.outcome(), &error))
        result.error = error;
    if (!result.written())
        readBack(port, session, result);
    return result;
}

std::vector<std::uint8_t> zeroPointWriteRequest(const ZeroPointRow &values)
{
    return ControllerPacket::build(ControllerPacket::WriteZeroPoints, 0x01, values.data(),
                                   static_cast<std::uint8_t>(values.size()));
}
