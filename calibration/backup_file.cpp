/*
 * Turns zero points and an info section into a backup file, and later adds to that file how the
 * write ended. writeBackup() builds the whole content in memory, makes sure the folder exists and
 * hands the bytes to createFileAtomically(), which gets its names from backupFileName().
 * recordWriteOutcome() works on the path that writeBackup() returned: it loads the file, adds the
 * result and saves it again. Both report a failure as a text.
 */
#include "calibration/backup_file.h"

#include "core/user_data_folder.h"

#include "core/ini_file.h"
#include "calibration/zero_point_file.h"

#include <QDir>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace {

// The folder, created when missing; false with *reason when it is not a
// folder or cannot be made.
bool makeFolder(const QString &folder, QString *reason)
{
    const QFileInfo info(folder);
    if (info.isDir())
        return true;
    if (info.exists()) {
        *reason = QStringLiteral("it is not a folder");
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(info.filesystemAbsoluteFilePath(), ec);
    // The error code decides, not the return value: create_directories() also returns false when
    // the folder already exists, for example because another process just made it.
    if (!ec)
        return true;
    *reason = QString::fromLocal8Bit(ec.message().c_str());
    return false;
}

} // namespace

QString backupFolder()
{
    // The generic location carries no organisation or application name.
    const QString data = userDataFolder();
    // An empty folder stays empty so that writeBackup() can report it; with the suffix added it
    // would name a folder at the file system's root.
    return data.isEmpty() ? QString() : data + QStringLiteral("/zeropoint/backups");
}

QString backupFileName(const QDateTime &time, int n, const QString &kind)
{
    const QString stamp = time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd_HHmmss"));
    const QString suffix = n > 1 ? QStringLiteral("_%1").arg(n) : QString();
    return stamp + QLatin1Char('_') + kind + suffix + QStringLiteral(".INI");
}

BackupResult writeBackup(const InfoSection &info, const ZeroPointRow &before, const QString &folder,
                         const QString &kind)
{
    return writeBackup(info, boxTextsOf(before), folder, kind);
}

BackupResult writeBackup(const InfoSection &info, const BoxTexts &texts, const QString &folder, const QString &kind)
{
    IniFile file;
    putZeroPoints(file, texts);
    writeInfoSection(file, info);

    BackupResult result;
    if (folder.isEmpty()) {
        result.error = QStringLiteral("Cannot write a backup: no folder for it is known, since neither HOME nor "
                                      "XDG_DATA_HOME is set and the account has no home folder");
        return result;
    }
    QString reason;
    if (makeFolder(folder, &reason)) {
        // The name is asked for by number, so a taken one can lead to the next: n = 1 has no
        // suffix, n = 2 ends in _2.INI.
        result.path = createFileAtomically(
            folder, [&info, &kind](int n) { return backupFileName(info.time, n, kind); }, file.toBytes(), &reason);
    }
    // The path is empty after either failure, the folder's or the file's; reason holds the text of
    // the one that happened.
    if (!result.ok()) {
        result.error =
            QStringLiteral("Cannot write a backup in %1: %2").arg(QDir::toNativeSeparators(folder), reason);
    }
    return result;
}

QString writeOutcomeText(WriteOutcome outcome)
{
    switch (outcome) {
    case WriteOutcome::Ok:
        return QStringLiteral("ok");
    case WriteOutcome::EchoMismatch:
        return QStringLiteral("echo-mismatch");
    case WriteOutcome::NoEcho:
        return QStringLiteral("no-echo");
    case WriteOutcome::NotSent:
        return QStringLiteral("not-sent");
    case WriteOutcome::Interrupted:
        return QStringLiteral("interrupted");
    }
    return QString();
}

bool recordWriteOutcome(const QString &backupPath, WriteOutcome outcome, QString *error)
{
    FileRead::Status status = FileRead::Missing;
    IniFile file = IniFile::load(backupPath, &status, error);
    // Saving after a failed load could replace the backup's zero points with a file that holds
    // little more than RESULT.
    if (status != FileRead::Read) {
        if (status == FileRead::Missing && error)
            *error = QStringLiteral("Cannot read %1: it does not exist").arg(QDir::toNativeSeparators(backupPath));
        return false;
    }
    writeInfoResult(file, writeOutcomeText(outcome));
    return file.save(backupPath, error);
}
