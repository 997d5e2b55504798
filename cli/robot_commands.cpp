/*
 * Implements the commands that need a robot. Each one checks its own input first, then passes an
 * action to withRobot, which opens a session, connects, runs the action, closes the port and
 * builds the CommandReport. Actions put their results in the report's text and fields and return
 * an Outcome; withRobot copies exit code and error from that Outcome afterwards, so setting them
 * inside an action has no effect. An interrupt can close the port while an action runs, and the
 * session then reports it through the Outcome.
 */
#include "cli/commands.h"

#include "calibration/backed_up_write.h"
#include "cli/cli_language.h"
#include "calibration/zero_point_file.h"
#include "cli/console.h"
#include "cli/exit_codes.h"
#include "core/interrupt_watch.h"
#include "cli/key_choice.h"
#include "cli/port_choice.h"
#include "cli/robot_session.h"
#include "cli/warning_codes.h"
#include "cli/traffic_trace.h"
#include "cli/with_robot.h"
#include "cli/zero_point_input.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonValue>
#include <functional>

namespace {

// Appends "nothing was sent" to the error, so it may be used only on paths where no byte has gone
// to the port yet.
CommandReport badInput(const QString &error, const QString &errorCode = QStringLiteral("bad-input"))
{
    CommandReport report;
    report.exitCode = ExitCode::Usage;
    report.error = error + QStringLiteral("; nothing was sent");
    report.errorCode = errorCode;
    return report;
}

// Connects to the robot the options name, runs the action, closes the port.
// Ctrl+C, SIGTERM or SIGHUP from the start to the end goes to the session.
// With a trace file, every frame on the robot's port goes there too.
CommandReport withRobot(const PortChoice &choice, const QString &trace, const RobotAction &action)
{
    // Locals are destroyed in reverse order: the watch first, then the tracer, then the session.
    // The first two refer to the session, so it must stay declared before them.
    RobotSession session;
    TrafficTrace tracer;
    if (!trace.isEmpty()) {
        QString error;
        // Opened before connecting, so that a path that cannot be opened ends the run with the
        // port untouched and the trace includes the handshake.
        if (!tracer.open(trace, &error))
            return badInput(error);
        tracer.watch(session.port());
    }
    InterruptWatch watch;
    // The lambda holds the session by reference and the connection lasts as long as the watch,
    // which is gone before the session is.
    QObject::connect(&watch, &InterruptWatch::interruptRequested, [&session] { session.interrupt(); });

    CommandReport report;
    Outcome outcome = session.connect(choice);
    // The port found by a scan, else the one asked for.
    report.fields.insert(QStringLiteral("port"), outcome.ok() ? session.portName() : choice.port);
    // Firmware and mode are reported whatever connect returned, so a controller refused for its
    // mode can still be identified from the result.
    if (!session.firmware().isEmpty())
        report.fields.insert(QStringLiteral("firmware"), session.firmware());
    if (session.platformMode())
        report.fields.insert(QStringLiteral("mode"), *session.platformMode());
    if (outcome.ok())
        outcome = action(session, report);
    session.finish();
    // Taken after the action, so the warnings it raised are included.
    report.fields.insert(QStringLiteral("warnings"), QJsonArray::fromStringList(session.warnings()));
    report.exitCode = outcome.exitCode;
    report.error = outcome.error;
    // A stop from SIGTERM or SIGHUP ends the same way as Ctrl+C; its exit
    // status says which one it was, as a shell reports it.
    if (report.exitCode == ExitCode::Interrupted && watch.wasInterrupted())
        report.exitCode = watch.exitStatus();
    return report;
}


QJsonArray servoJson(const std::vector<int> &servos)
{
    QJsonArray out;
    for (int servo : servos)
        out.append(servo);
    return out;
}

QString requestText(const ZeroPointRow &values)
{
    QStringList bytes;
    // Two hex digits for each byte, padded with zero: 11 becomes "0b" and then "0B", 255 becomes
    // "FF".
    for (std::uint8_t b : zeroPointWriteRequest(values))
        bytes << QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    return bytes.join(QLatin1Char(' '));
}

} // namespace

CommandReport withRobot(const CommandLine &line, const RobotAction &action)
{
    // The port is settled before any session exists; a failure here carries its own code,
    // "no-port", to tell it from other bad input.
    const PortChoice choice = choosePort(line.port, line.baud, windowSettingsFiles());
    if (!choice.error.isEmpty())
        return badInput(choice.error, QStringLiteral("no-port"));
    return withRobot(choice, line.trace, action);
}

CommandReport runScan(const CommandLine &line)
{
    // Passes "auto" whatever port the line names, so this command searches even when line.port is
    // set.
    PortChoice choice = choosePort(QStringLiteral("auto"), line.baud, windowSettingsFiles());
    // The empty action succeeds at once: connecting is the whole job, and withRobot has filled the
    // fields the text is made from.
    CommandReport report = withRobot(choice, line.trace, [](RobotSession &, CommandReport &) { return Outcome{}; });
    if (report.exitCode == ExitCode::Success) {
        report.text = QStringLiteral("%1 firmware %2").arg(report.fields.value(QStringLiteral("port")).toString(),
                                                           report.fields.value(QStringLiteral("firmware")).toString());
        // Checked because toInt() on an absent field gives 0, which would read as a real mode.
        if (report.fields.contains(QStringLiteral("mode")))
            report.text += QStringLiteral(" mode %1").arg(report.fields.value(QStringLiteral("mode")).toInt());
        report.text += QLatin1Char('\n');
    }
    return report;
}

CommandReport runRead(const CommandLine &line)
{
    return withRobot(line, [](RobotSession &s, CommandReport &report) {
        const Outcome read = s.readZeroPoints();
        // robotValues() is the robot's answer only after a read that went well, so nothing is
        // reported otherwise.
        if (read.ok()) {
            report.text = valuesLine(s.robotValues()) + QLatin1Char('\n');
            report.fields.insert(QStringLiteral("values"), valuesJson(s.robotValues()));
        }
        return read;
    });
}

CommandReport runWrite(const CommandLine &line)
{
    // value(0) gives an empty string when there is no argument, where first() would need one; the
    // values may come from line.values instead.
    const ZeroPointInput input = zeroPointInputOf(line.values, line.arguments.value(0));
    if (!input.ok)
        return badInput(input.error);
    const ZeroPointRow values = input.values;
    const bool dryRun = line.dryRun;
    const BackupPolicy policy = line.noBackup ? BackupPolicy::Skipped : BackupPolicy::Required;

    return withRobot(line, [&](RobotSession &s, CommandReport &report) {
        // Filled in before the first exchange of the action, so a write that fails still reports
        // what was asked for.
        report.fields.insert(QStringLiteral("dryRun"), dryRun);
        report.fields.insert(QStringLiteral("values"), valuesJson(values));
        if (dryRun) {
            // Leave direct mode and read what the robot holds, for the differences.
            const Outcome read = s.readZeroPoints();
            if (!read.ok())
                return read;
            const ZeroPointRow robot = s.robotValues();
            // The request is only turned into text for display; this branch does not hand it to
            // the port.
            const QString request = requestText(values);
            report.fields.insert(QStringLiteral("robot"), valuesJson(robot));
            report.text = differenceTable(QStringLiteral("new"), values, robot) + QStringLiteral("send ") + request
                        + QLatin1Char('\n');
            report.fields.insert(QStringLiteral("servos"), differenceJson(QStringLiteral("new"), values, robot));
            report.fields.insert(QStringLiteral("request"), request);
            // Returns before "written" is inserted, so a dry run's report has no such field.
            return Outcome{};
        }

        if (policy == BackupPolicy::Skipped) {
            s.warn(WarningCode::NoBackup);
            // Null marks a backup left out on request. When one is required but the callback below
            // did not run, the field is absent instead.
            report.fields.insert(QStringLiteral("backup"), QJsonValue(QJsonValue::Null));
            printProgress(QStringLiteral("warning: --no-backup: writing without a backup; the robot's present values "
                                         "are not kept and this write cannot be undone from a backup"));
        }
        // Runs from inside writeZeroPoints, so the path is already in the report and in the
        // progress output if a later step fails.
        const auto backedUp = [&report](const QString &path) {
            const QString shown = QDir::toNativeSeparators(path);
            report.fields.insert(QStringLiteral("backup"), shown);
            // Sets the text rather than adding to it; the "written" line is appended further down,
            // so the backup comes first.
            report.text = QStringLiteral("backup %1\n").arg(shown);
            printProgress(QStringLiteral("backup of the robot's values: %1").arg(shown));
        };
        BackedUpWrite write;
        const Outcome outcome = s.writeZeroPoints(values, policy, backedUp, &write);
        // The earlier values are reported only when the write got as far as learning them.
        if (write.beforeKnown)
            report.fields.insert(QStringLiteral("robot"), valuesJson(write.before));
        // true: confirmed by the echo; "unknown": a stop came after the write
        // went out and before a confirming echo; false: the robot does not
        // hold the values as far as its echo or a read-back tells.
        report.fields.insert(QStringLiteral("written"), write.writtenUnknown() ? QJsonValue(QStringLiteral("unknown"))
                                                                                : QJsonValue(write.written()));
        if (write.status == BackedUpWrite::RobotDiffers)
            report.fields.insert(QStringLiteral("differing"), servoJson(write.differing));
        // Set here because the return below, for a write that was not attempted, would otherwise
        // leave a stop after the backup without a result.
        if (write.status == BackedUpWrite::Stopped && write.backedUp())
            report.fields.insert(QStringLiteral("result"), writeOutcomeText(write.outcome()));
        if (!write.attempted())
            return outcome;
        report.fields.insert(QStringLiteral("result"), writeOutcomeText(write.outcome()));
        // The field has three forms: the values when they were read back, null when an unconfirmed
        // write could not be read back, and absent when the write was confirmed or interrupted.
        if (write.readBack)
            report.fields.insert(QStringLiteral("readBack"), valuesJson(*write.readBack));
        else if (!write.written() && !write.interrupted)
            report.fields.insert(QStringLiteral("readBack"), QJsonValue(QJsonValue::Null));
        // Only a write the robot confirmed gets the "written" line; an uncertain one is described
        // by the outcome's error.
        if (write.written()) {
            report.text += QStringLiteral("written %1\n").arg(valuesLine(values));
            printProgress(cliTexts()[Text::WriteSucceeded]);
        }
        return outcome;
    });
}

CommandReport runBackup(const CommandLine &line)
{
    const QString out = line.out;
    // --out names a file, or a folder to put a backup-named file in; nothing
    // else can take one, and the robot is not asked for nothing.
    const QFileInfo outInfo(out);
    const bool intoFolder = out.isEmpty() || outInfo.isDir();
    // A path that does not exist yet passes and becomes a new file. An existing one that is
    // neither file nor folder is refused before the robot is contacted.
    if (!intoFolder && outInfo.exists() && !outInfo.isFile())
        return badInput(QStringLiteral("--out %1: not a regular file or a folder").arg(QDir::toNativeSeparators(out)));
    return withRobot(line, [&](RobotSession &s, CommandReport &report) {
        const Outcome read = s.readZeroPoints();
        if (!read.ok())
            return read;
        // Inserted before saving, so that the values read are still in the JSON output if the file
        // cannot be written.
        report.fields.insert(QStringLiteral("values"), valuesJson(s.robotValues()));
        QString error;
        QString path = out;
        bool saved = false;
        if (intoFolder) {
            // Into a folder, writeBackup settles the file name and returns the path. A named file
            // keeps path as the user gave it.
            const BackupResult backup =
                writeBackup(s.robotInfo(), s.robotValues(), out.isEmpty() ? backupFolder() : out, OnRequestKind);
            path = backup.path;
            error = backup.error;
            saved = backup.ok();
        } else {
            saved = saveZeroPointFile(out, boxTextsOf(s.robotValues()), s.robotInfo(), &error);
        }
        if (!saved)
            return Outcome{ExitCode::RobotFailed, QStringLiteral("the backup could not be saved: %1").arg(error)};
        report.fields.insert(QStringLiteral("file"), QDir::toNativeSeparators(path));
        report.text = QDir::toNativeSeparators(path) + QLatin1Char('\n');
        return Outcome{};
    });
}

CommandReport runDiff(const CommandLine &line)
{
    const QString path = line.arguments.first();
    // The nullopt says no values came from the command line: the comparison takes them from the
    // file alone.
    const ZeroPointInput input = zeroPointInputOf(std::nullopt, path);
    if (!input.ok)
        return badInput(input.error);
    // Set inside the action and looked at after withRobot returns; it stays false when the read
    // failed, so a failure is not taken for a difference.
    bool differs = false;
    CommandReport report = withRobot(line, [&](RobotSession &s, CommandReport &report) {
        const Outcome read = s.readZeroPoints();
        if (!read.ok())
            return read;
        differs = input.values != s.robotValues();
        report.fields.insert(QStringLiteral("differs"), differs);
        report.text = differenceTable(QStringLiteral("file"), input.values, s.robotValues());
        report.fields.insert(QStringLiteral("file"), QDir::toNativeSeparators(path));
        report.fields.insert(QStringLiteral("values"), valuesJson(input.values));
        report.fields.insert(QStringLiteral("robot"), valuesJson(s.robotValues()));
        report.fields.insert(QStringLiteral("servos"), differenceJson(QStringLiteral("file"), input.values,
                                                                      s.robotValues()));
        return Outcome{};
    });
    // As diff(1) and git: 1 says "they differ", not that something failed.
    if (line.exitCode && differs && report.exitCode == ExitCode::Success) {
        // Only the exit code and error code change. The error text stays as the successful outcome
        // left it, so print shows no error line for a mere difference.
        report.exitCode = ExitCode::Differences;
        report.errorCode = QStringLiteral("differences");
    }
    return report;
}

CommandReport runPose(const CommandLine &line)
{
    const QString which = line.arguments.first();
    return withRobot(line, [&](RobotSession &s, CommandReport &report) {
        report.fields.insert(QStringLiteral("pose"), which);
        if (which == QLatin1String("off"))
            return s.leaveDirectMode();
        // Whatever is neither "off" nor "zero" selects the basic pose, so the word has to be
        // checked before it gets here.
        const Outcome moved = s.showPose(which == QLatin1String("zero") ? Pose::Zero : Pose::Basic);
        if (moved.ok())
            printProgress(QStringLiteral("the robot stands in the %1 pose, in direct mode; "
                                         "'zeropoint-cli pose off' leaves direct mode")
                              .arg(which));
        // After this withRobot closes the port without leaving direct mode, which is why the
        // message above names "pose off".
        return moved;
    });
}

CommandReport runKey(const CommandLine &line)
{
    // The key is resolved before connecting, so an unknown one ends the run without touching the
    // port.
    const KeyChoice key = chooseKey(line.arguments.first());
    if (!key.ok)
        return badInput(key.error);
    return withRobot(line, [&](RobotSession &s, CommandReport &report) {
        report.fields.insert(QStringLiteral("code"), key.code);
        // The name is left out when the choice has only a code.
        if (!key.name.isEmpty())
            report.fields.insert(QStringLiteral("key"), key.name);
        return s.sendKey(key.code);
    });
}
