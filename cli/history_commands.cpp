/*
 * Reports on saved zero points and puts earlier ones back. Each command fills a CommandReport
 * twice over, with plain text and with JSON fields, through the small helpers at the top. Listing
 * and showing only read files and need no robot. Undoing runs inside withRobot: it picks a backup
 * from the history, writes its values through the session, and then describes the write from the
 * BackedUpWrite record the session filled in.
 */
#include "cli/commands.h"

#include "calibration/backed_up_write.h"
#include "calibration/backup_history.h"
#include "cli/cli_language.h"
#include "cli/console.h"
#include "cli/exit_codes.h"
#include "cli/robot_session.h"
#include "cli/with_robot.h"
#include "cli/zero_point_input.h"
#include "core/ini_file.h"

#include <QDir>
#include <QJsonArray>

// history, undo and show: the backups folder as a list of past calibrations,
// one step back on the robot, and what one file holds.

namespace {

QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// All seven keys are present in every entry, so a script need not test for them: an unknown
// adapter or values that did not load become null, while an unknown port, firmware or result stays
// an empty string.
QJsonObject entryJson(const HistoryEntry &entry)
{
    QJsonObject object;
    object.insert(QStringLiteral("time"), isoTimeWithOffset(entry.time));
    object.insert(QStringLiteral("path"), shownPath(entry.path));
    object.insert(QStringLiteral("port"), entry.info.port);
    object.insert(QStringLiteral("adapter"), entry.info.adapter.isValid() ? QJsonValue(adapterText(entry.info.adapter))
                                                                          : QJsonValue(QJsonValue::Null));
    object.insert(QStringLiteral("firmware"), entry.info.firmware);
    object.insert(QStringLiteral("result"), entry.info.result);
    object.insert(QStringLiteral("values"), entry.loaded ? QJsonValue(valuesJson(entry.values))
                                                         : QJsonValue(QJsonValue::Null));
    return object;
}

// One line per entry: time, port, adapter, firmware, result, file; "-" for
// what is not known.
QString entryLine(const HistoryEntry &entry)
{
    const auto orDash = [](const QString &text) { return text.isEmpty() ? QStringLiteral("-") : text; };
    // The six columns keep their places because an empty field becomes "-". Blanks in the
    // adapter's text become '/', so the column holds no blank; the JSON keeps the text unchanged.
    return QStringList{orDash(isoTimeWithOffset(entry.time)), orDash(entry.info.port),
                       orDash(adapterText(entry.info.adapter).replace(QLatin1Char(' '), QLatin1Char('/'))),
                       orDash(entry.info.firmware), orDash(entry.info.result), shownPath(entry.path)}
               .join(QLatin1Char('\t'))
        + QLatin1Char('\n');
}

// Unlike entryJson, this leaves out mode, written, result and adapter when the section has none.
// Time, version, port and firmware are always inserted, even when empty; runShow drops the empty
// ones from its text.
QJsonObject infoJson(const InfoSection &info)
{
    QJsonObject object;
    object.insert(QStringLiteral("time"), isoTimeWithOffset(info.time));
    object.insert(QStringLiteral("version"), info.toolVersion);
    object.insert(QStringLiteral("port"), info.port);
    object.insert(QStringLiteral("firmware"), info.firmware);
    if (info.platformMode)
        object.insert(QStringLiteral("mode"), int(*info.platformMode));
    if (info.written)
        object.insert(QStringLiteral("written"), valuesJson(*info.written));
    if (!info.result.isEmpty())
        object.insert(QStringLiteral("result"), info.result);
    if (info.adapter.isValid())
        object.insert(QStringLiteral("adapter"), adapterText(info.adapter));
    return object;
}

} // namespace

CommandReport runHistory(const CommandLine &)
{
    CommandReport report;
    QJsonArray entries;
    // The order of readHistory is kept in both outputs. With no entries the text is empty,
    // "entries" is an empty array and the exit status stays 0.
    for (const HistoryEntry &entry : readHistory()) {
        entries.append(entryJson(entry));
        report.text += entryLine(entry);
    }
    report.fields.insert(QStringLiteral("folder"), shownPath(backupFolder()));
    report.fields.insert(QStringLiteral("entries"), entries);
    return report;
}

CommandReport runUndo(const CommandLine &line)
{
    return withRobot(line, [](RobotSession &s, CommandReport &report) {
        // The backup is chosen before writeZeroPoints runs, because that call saves a new backup
        // of its own, which must not be taken for the one to restore.
        const std::optional<HistoryEntry> last = lastWriteBackup(readHistory(), s.portName(), s.adapter());
        if (!last)
            return Outcome{ExitCode::RobotFailed,
                           QStringLiteral("nothing to undo: %1 holds no backup of a write to %2")
                               .arg(shownPath(backupFolder()), s.portName())};
        // These fields are set before the write, so the JSON names the chosen file and its values
        // even when the write then fails.
        report.fields.insert(QStringLiteral("restored"), shownPath(last->path));
        report.fields.insert(QStringLiteral("values"), valuesJson(last->values));
        printProgress(QStringLiteral("restoring the values from before the write of %1 (%2)")
                          .arg(isoTimeWithOffset(last->time), shownPath(last->path)));
        const auto backedUp = [&report](const QString &path) {
            report.fields.insert(QStringLiteral("backup"), shownPath(path));
            printProgress(QStringLiteral("backup of the robot's values: %1").arg(shownPath(path)));
        };
        BackedUpWrite write;
        const Outcome outcome = s.writeZeroPoints(last->values, BackupPolicy::Required, backedUp, &write);
        // write.before holds the robot's values only once they were backed up, so "robot" is left
        // out otherwise.
        if (write.backedUp())
            report.fields.insert(QStringLiteral("robot"), valuesJson(write.before));
        // With no write attempted there is no result to tell; "result" and "written" stay absent
        // and the outcome alone explains why.
        if (!write.attempted())
            return outcome;
        report.fields.insert(QStringLiteral("result"), writeOutcomeText(write.outcome()));
        report.fields.insert(QStringLiteral("written"), write.written());
        // The table appears only for a completed write. Differences are restored minus robot:
        // restoring 120 over 118 shows 2.
        if (write.written()) {
            // What changed: the restored values against what the robot held.
            report.text = differenceTable(QStringLiteral("restored"), last->values, write.before);
            report.fields.insert(QStringLiteral("servos"),
                                 differenceJson(QStringLiteral("restored"), last->values, write.before));
            printProgress(cliTexts()[Text::WriteSucceeded]);
        }
        return outcome;
    });
}

CommandReport runShow(const CommandLine &line)
{
    // Needs at least one argument, since first() must not be called on an empty list.
    const QString path = line.arguments.first();
    const ZeroPointInput input = loadZeroPointInput(path);
    CommandReport report;
    if (!input.ok) {
        report.exitCode = ExitCode::Usage;
        report.error = input.error;
        return report;
    }
    FileRead::Status status = FileRead::Missing;
    // The file is read a second time for its [INFO] section, and only after its values were
    // accepted, so a bad file ends with exit 2 before this.
    const InfoSection info = readInfoSection(IniFile::load(path, &status));
    report.fields.insert(QStringLiteral("file"), shownPath(path));
    report.fields.insert(QStringLiteral("values"), valuesJson(input.values));
    report.fields.insert(QStringLiteral("info"), infoJson(info));
    report.text = valuesLine(input.values) + QLatin1Char('\n');
    const QJsonObject shown = infoJson(info);
    // QJsonObject iterates in key order, so the lines come out alphabetically, from adapter to
    // written, whatever the order of insertion in infoJson.
    for (auto it = shown.begin(); it != shown.end(); ++it) {
        // Only "written" is an array and only "mode" a number. The array exists only when
        // info.written is set, so the zero row is never shown.
        const QString value = it.value().isArray() ? valuesLine(info.written.value_or(ZeroPointRow{}))
                            : it.value().isDouble() ? QString::number(it.value().toInt())
                                                    : it.value().toString();
        if (!value.isEmpty())
            report.text += QStringLiteral("%1: %2\n").arg(it.key(), value);
    }
    return report;
}
