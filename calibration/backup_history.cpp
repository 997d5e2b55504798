/*
 * Lists the backups of a folder, newest first, and finds the latest one made before a write to a
 * given robot. readHistory() turns each file into an entry through readEntry() and sorts them;
 * lastWriteBackup() takes the first entry that fits, so it relies on that order. A file whose
 * values cannot be loaded still gets an entry, with loaded false.
 */
#include "calibration/backup_history.h"

#include "calibration/zero_point_file.h"
#include "core/ini_file.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <exception>

namespace {

HistoryEntry readEntry(const QFileInfo &file)
{
    HistoryEntry entry;
    entry.path = file.absoluteFilePath();
    // Looks for the kind anywhere in the name, so numbered names such as ..._before-write_2.INI
    // match too.
    entry.beforeWrite = file.fileName().contains(QLatin1Char('_') + BeforeWriteKind);
    FileRead::Status status = FileRead::Missing;
    const IniFile ini = IniFile::load(entry.path, &status);
    if (status == FileRead::Read)
        entry.info = readInfoSection(ini);
    // Without a valid TIME in the file, its modification time stands in.
    entry.time = entry.info.time.isValid() ? entry.info.time : file.lastModified();
    try {
        const ZeroPointFileLoad load = loadZeroPointFile(entry.path);
        entry.loaded = load.status == ZeroPointFileLoad::Loaded;
        if (entry.loaded)
            entry.values = load.values;
    } catch (const std::exception &) {
        entry.loaded = false; // a value that is no number: listed, never loaded
    }
    return entry;
}

} // namespace

std::vector<HistoryEntry> readHistory(const QString &folder)
{
    std::vector<HistoryEntry> history;
    const QFileInfoList files =
        QDir(folder).entryInfoList({QStringLiteral("*.ini"), QStringLiteral("*.INI")}, QDir::Files | QDir::Readable);
    std::vector<std::pair<HistoryEntry, QDateTime>> read;
    for (const QFileInfo &file : files)
        read.emplace_back(readEntry(file), file.lastModified());
    // TIME has whole seconds; the modification time (RESULT is added right
    // after each write) orders writes within one second.
    std::stable_sort(read.begin(), read.end(), [](const auto &a, const auto &b) {
        // Whole seconds are compared, because a time taken from the file can carry milliseconds.
        // Two backups of 08:15:30, modified at 30.2 s and 30.7 s, tie here, and the later
        // modification comes first.
        if (a.first.time.toSecsSinceEpoch() != b.first.time.toSecsSinceEpoch())
            return a.first.time > b.first.time;
        if (a.second != b.second)
            return a.second > b.second;
        return a.first.path > b.first.path;
    });
    for (auto &entry : read)
        history.push_back(std::move(entry.first));
    return history;
}

bool sameRobot(const HistoryEntry &entry, const QString &port, const AdapterIdentity &adapter)
{
    // When both identities are known they alone decide: another adapter on the same port is
    // another robot. The port name counts only when either is missing.
    if (adapter.isValid() && entry.info.adapter.isValid())
        return adapter == entry.info.adapter;
    // An empty port matches nothing, not even an entry that has no port itself.
    return !port.isEmpty() && entry.info.port == port;
}

std::optional<HistoryEntry> lastWriteBackup(const std::vector<HistoryEntry> &history, const QString &port,
                                            const AdapterIdentity &adapter)
{
    // A backup without RESULT preceded a write that never went out.
    for (const HistoryEntry &entry : history)
        if (entry.beforeWrite && entry.loaded && !entry.info.result.isEmpty() && sameRobot(entry, port, adapter))
            return entry;
    return std::nullopt;
}

QString adapterText(const AdapterIdentity &adapter)
{
    if (!adapter.isValid())
        return QString();
    QString text = usbIdText(adapter.vendorId) + QLatin1Char(':') + usbIdText(adapter.productId);
    if (!adapter.serialNumber.isEmpty())
        text += QLatin1Char(' ') + adapter.serialNumber;
    return text;
}
