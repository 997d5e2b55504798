#include "calibration/backed_up_write.h"

#include "calibration/controller_requests.h"
#include "link/comport.h"

#include <QDateTime>

BackedUpWrite writeWithBackup(ComPort &port, const ZeroPointRow &values, InfoSection info,
                              const std::function<void(const QString &)> &backedUp, const QString &folder)
{
    BackedUpWrite result;
    const quint64 session = port.session();

    const ControllerReply read = requestZeroPoints(port);
    result.checksumWrong = read.checksumWrong;
    if (!port.isOpenIn(session)) {
        result.status = BackedUpWrite::PortLost;
        return result;
    }
    if (!read.zeroPoints) {
        result.status = BackedUpWrite::ReadFailed;
        return result;
    }
    result.before = *read.zeroPoints;

    info.time = QDateTime::currentDateTime();
    info.written = values;
    const BackupResult backup = writeBackup(info, result.before, folder);
    if (!backup.ok()) {
        result.status = BackedUpWrite::BackupFailed;
        result.error = backup.error;
        return result;
    }
    result.backupPath = backup.path;
    if (backedUp)
        backedUp(backup.path);

    const ControllerReply stored = storeZeroPoints(port, values);
    result.checksumWrong = result.checksumWrong || stored.checksumWrong;
    WriteOutcome outcome = WriteOutcome::Ok;
    if (stored)
        result.status = BackedUpWrite::Written;
    else if (stored.replied) {
        result.status = BackedUpWrite::EchoMismatch;
        outcome = WriteOutcome::EchoMismatch;
    } else {
        result.status = BackedUpWrite::NoEcho;
        outcome = WriteOutcome::NoEcho;
    }
    // The backup says how the write ended, even when the line went away under
    // it: then no echo came.
    QString error;
    if (!recordWriteOutcome(result.backupPath, outcome, &error))
        result.error = error;
    return result;
}
