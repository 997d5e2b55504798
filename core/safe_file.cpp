#include "core/safe_file.h"

#include "core/file_commit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>

namespace {

QString cannotRead(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot read %1: %2").arg(QDir::toNativeSeparators(path), reason);
}

const QString NotARegularFile = QStringLiteral("it is not a regular file");
const QString TooLargeReason = QStringLiteral("it is larger than 1 MB");

// A new, empty file in folder, named after baseName, that no other file of
// that name stood at.
bool createTemporary(const QString &folder, const QString &baseName, QFile &temp, QString *reason)
{
    constexpr int TemporaryNameAttempts = 16;
    for (int attempt = 0; attempt < TemporaryNameAttempts; ++attempt) {
        const QString suffix = QString::number(QRandomGenerator::global()->generate(), 36);
        temp.setFileName(folder + QStringLiteral("/.") + baseName + QLatin1Char('.') + suffix + QStringLiteral(".tmp"));
        if (temp.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return true;
        if (!QFileInfo::exists(temp.fileName()) && !QFileInfo(temp.fileName()).isSymLink()) {
            *reason = temp.errorString();
            return false;
        }
    }
    *reason = QStringLiteral("no free name for a temporary file");
    return false;
}

// bytes in a new temporary file in folder, every step checked: write, flush,
// sync to disk, close. On failure the file is removed and *reason holds the
// system's reason, taken before anything else touches the file.
bool writeTemporary(const QString &folder, const QString &baseName, const QByteArray &bytes, QFile &temp,
                    QString *reason)
{
    if (!createTemporary(folder, baseName, temp, reason))
        return false;
    const auto fail = [&](const QString &why) {
        *reason = why;
        temp.close();
        QFile::remove(temp.fileName());
        return false;
    };
    if (temp.write(bytes) != bytes.size())
        return fail(temp.errorString());
    if (!temp.flush())
        return fail(temp.errorString());
    QString why;
    if (!syncToDisk(temp, &why))
        return fail(why);
    temp.close();
    if (temp.error() != QFileDevice::NoError)
        return fail(temp.errorString());
    return true;
}

} // namespace

QString cannotWrite(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), reason);
}

FileRead readFileChecked(const QString &path)
{
    FileRead result;
    const QFileInfo info(path);
    if (!info.exists()) {
        result.status = FileRead::Missing;
        return result;
    }
    const auto refuse = [&](FileRead::Status status, const QString &reason) {
        result.status = status;
        result.bytes.clear();
        result.error = cannotRead(path, reason);
        return result;
    };
    // isFile() follows links and is false for folders, FIFOs, devices and sockets.
    if (!info.isFile())
        return refuse(FileRead::NotAFile, NotARegularFile);
    if (info.size() > MaxFileBytes)
        return refuse(FileRead::TooLarge, TooLargeReason);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(FileRead::Unreadable, file.errorString());
    // Read in pieces up to one byte past the limit: QFile::read(n) would
    // reserve n bytes up front, a megabyte for every small file.
    constexpr qint64 Piece = 64 * 1024;
    while (result.bytes.size() <= MaxFileBytes) {
        const QByteArray piece = file.read(std::min<qint64>(Piece, MaxFileBytes + 1 - result.bytes.size()));
        if (file.error() != QFileDevice::NoError)
            return refuse(FileRead::Unreadable, file.errorString());
        if (piece.isEmpty())
            break;
        result.bytes += piece;
    }
    if (result.bytes.size() > MaxFileBytes)
        return refuse(FileRead::TooLarge, TooLargeReason);
    result.status = FileRead::Read;
    return result;
}

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    const QFileInfo given(path);
    const bool exists = given.exists();
    if (exists && !given.isFile()) {
        if (error)
            *error = cannotWrite(path, NotARegularFile);
        return false;
    }
    // Through a link, the file it points to is replaced and the link stays.
    const QFileInfo target(given.isSymLink() && exists ? given.canonicalFilePath() : given.absoluteFilePath());

    QFile temp;
    QString reason;
    if (!writeTemporary(target.absolutePath(), target.fileName(), bytes, temp, &reason)) {
        if (error)
            *error = cannotWrite(path, reason);
        return false;
    }
    // A replaced file keeps its permissions; a new one has the usual ones.
    if (exists)
        QFile::setPermissions(temp.fileName(), QFile::permissions(target.filePath()));
    if (!replaceFile(temp.fileName(), target.filePath(), &reason)) {
        QFile::remove(temp.fileName());
        if (error)
            *error = cannotWrite(path, reason);
        return false;
    }
    return true;
}

QString createFileAtomically(const QString &folder, const std::function<QString(int)> &nameFor,
                             const QByteArray &bytes, QString *reason)
{
    QFile temp;
    QString why;
    if (!writeTemporary(folder, nameFor(1), bytes, temp, &why)) {
        *reason = why;
        return QString();
    }
    RenameOutcome outcome = RenameOutcome::TargetExists;
    for (int n = 1; n <= 1000 && outcome == RenameOutcome::TargetExists; ++n) {
        const QString target = folder + QLatin1Char('/') + nameFor(n);
        outcome = renameIfAbsent(temp.fileName(), target, &why);
        if (outcome == RenameOutcome::Renamed)
            return target;
    }
    QFile::remove(temp.fileName());
    *reason = why.isEmpty() ? QStringLiteral("every name is taken") : why;
    return QString();
}
