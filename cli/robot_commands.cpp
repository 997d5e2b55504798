#include "cli/commands.h"

#include "calibration/calibration_messages.h"
#include "cli/backup_step.h"
#include "cli/console.h"
#include "cli/exit_codes.h"
#include "cli/interrupt_watch.h"
#include "cli/key_choice.h"
#include "cli/port_choice.h"
#include "cli/robot_session.h"
#include "cli/zero_point_input.h"
#include "protocol/controller_packet.h"

#include <QDir>
#include <functional>

namespace {

using Action = std::function<Outcome(RobotSession &, CommandReport &)>;

CommandReport badInput(const QString &error)
{
    CommandReport report;
    report.exitCode = ExitCode::Usage;
    report.error = error + QStringLiteral("; nothing was sent");
    return report;
}

// Connects to the robot the options name, runs the action, closes the port.
// Ctrl+C from the start to the end goes to the session.
CommandReport withRobot(const PortChoice &choice, const Action &action)
{
    RobotSession session;
    InterruptWatch watch;
    QObject::connect(&watch, &InterruptWatch::interruptRequested, [&session] { session.interrupt(); });

    CommandReport report;
    Outcome outcome = session.connect(choice);
    // The port found by a scan, else the one asked for.
    report.fields.insert(QStringLiteral("port"), outcome.ok() ? session.portName() : choice.port);
    if (!session.firmware().isEmpty())
        report.fields.insert(QStringLiteral("firmware"), session.firmware());
    if (session.platformMode())
        report.fields.insert(QStringLiteral("mode"), *session.platformMode());
    if (outcome.ok())
        outcome = action(session, report);
    session.finish();
    report.exitCode = outcome.exitCode;
    report.error = outcome.error;
    return report;
}

CommandReport withRobot(const CommandLine &line, const Action &action)
{
    return withRobot(choosePort(line.port, line.baud, windowSettingsFiles()), action);
}

RobotBackup backupOf(const RobotSession &s)
{
    RobotBackup backup;
    backup.port = s.portName();
    backup.firmware = s.firmware();
    backup.mode = s.platformMode();
    backup.values = s.robotValues();
    return backup;
}

QString requestText(const ZeroPointRow &values)
{
    const std::vector<std::uint8_t> packet = ControllerPacket::build(
        ControllerPacket::WriteZeroPoints, 0x01, values.data(), std::uint8_t(values.size()));
    QStringList bytes;
    for (std::uint8_t b : packet)
        bytes << QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    return bytes.join(QLatin1Char(' '));
}

} // namespace

CommandReport runScan(const CommandLine &line)
{
    PortChoice choice = choosePort(QStringLiteral("auto"), line.baud, windowSettingsFiles());
    CommandReport report = withRobot(choice, [](RobotSession &, CommandReport &) { return Outcome{}; });
    if (report.exitCode == ExitCode::Success) {
        report.text = QStringLiteral("%1 firmware %2").arg(report.fields.value(QStringLiteral("port")).toString(),
                                                           report.fields.value(QStringLiteral("firmware")).toString());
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
        if (read.ok()) {
            report.text = valuesLine(s.robotValues()) + QLatin1Char('\n');
            report.fields.insert(QStringLiteral("values"), valuesJson(s.robotValues()));
        }
        return read;
    });
}

CommandReport runWrite(const CommandLine &line)
{
    const ZeroPointInput input = line.values ? parseValueList(*line.values) : loadZeroPointInput(line.arguments.first());
    if (!input.ok)
        return badInput(input.error);
    const ZeroPointRow values = input.values;
    const bool dryRun = line.dryRun;

    return withRobot(line, [&](RobotSession &s, CommandReport &report) {
        report.fields.insert(QStringLiteral("dryRun"), dryRun);
        report.fields.insert(QStringLiteral("values"), valuesJson(values));
        // Leave direct mode and read what the robot holds: the backup, and
        // the differences of a dry run.
        const Outcome read = s.readZeroPoints();
        if (!read.ok()) {
            if (read.exitCode != ExitCode::RobotFailed)
                return read;
            return Outcome{ExitCode::RobotFailed,
                           QStringLiteral("the robot's current values could not be read, so no backup could be "
                                          "made; nothing was written (%1)")
                               .arg(read.error)};
        }
        const ZeroPointRow robot = s.robotValues();
        report.fields.insert(QStringLiteral("robot"), valuesJson(robot));

        if (dryRun) {
            const QString request = requestText(values);
            report.text = differenceTable(QStringLiteral("new"), values, robot) + QStringLiteral("send ") + request
                        + QLatin1Char('\n');
            report.fields.insert(QStringLiteral("servos"), differenceJson(QStringLiteral("new"), values, robot));
            report.fields.insert(QStringLiteral("request"), request);
            return Outcome{};
        }

        RobotBackup backup = backupOf(s);
        backup.toWrite = values;
        QString error;
        const QString path = saveBackup(backup, BeforeWriteKind, &error);
        if (path.isEmpty())
            return Outcome{ExitCode::RobotFailed,
                           QStringLiteral("no backup could be made, so nothing was written: %1").arg(error)};
        report.fields.insert(QStringLiteral("backup"), QDir::toNativeSeparators(path));
        report.text = QStringLiteral("backup %1\n").arg(QDir::toNativeSeparators(path));
        printProgress(QStringLiteral("backup of the robot's values: %1").arg(QDir::toNativeSeparators(path)));

        const Outcome write = s.storeZeroPoints(values);
        const WriteOutcome outcome = write.ok()        ? WriteOutcome::Ok
                                   : s.writeEchoed()   ? WriteOutcome::EchoMismatch
                                                       : WriteOutcome::NoEcho;
        QString resultError;
        if (!recordWriteOutcome(path, outcome, &resultError))
            printProgress(resultError);
        report.fields.insert(QStringLiteral("result"), writeOutcomeText(outcome));
        report.fields.insert(QStringLiteral("written"), write.ok());
        if (write.ok()) {
            report.text += QStringLiteral("written %1\n").arg(valuesLine(values));
            printProgress(CalibrationMessages::WriteSucceeded);
        }
        if (write.exitCode != ExitCode::WriteNotConfirmed)
            return write;
        return Outcome{write.exitCode, QStringLiteral("%1 The robot may hold the new values, the earlier ones or a mix; "
                                                      "the earlier ones are in %2")
                                           .arg(write.error, QDir::toNativeSeparators(path))};
    });
}

CommandReport runBackup(const CommandLine &line)
{
    const QString out = line.out;
    return withRobot(line, [&](RobotSession &s, CommandReport &report) {
        const Outcome read = s.readZeroPoints();
        if (!read.ok())
            return read;
        report.fields.insert(QStringLiteral("values"), valuesJson(s.robotValues()));
        QString error;
        QString path = out;
        bool saved = false;
        if (out.isEmpty()) {
            path = saveBackup(backupOf(s), OnRequestKind, &error);
            saved = !path.isEmpty();
        } else {
            saved = saveRobotValues(backupOf(s), out, &error);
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
    const ZeroPointInput input = loadZeroPointInput(path);
    if (!input.ok)
        return badInput(input.error);
    return withRobot(line, [&](RobotSession &s, CommandReport &report) {
        const Outcome read = s.readZeroPoints();
        if (!read.ok())
            return read;
        report.text = differenceTable(QStringLiteral("file"), input.values, s.robotValues());
        report.fields.insert(QStringLiteral("file"), QDir::toNativeSeparators(path));
        report.fields.insert(QStringLiteral("values"), valuesJson(input.values));
        report.fields.insert(QStringLiteral("robot"), valuesJson(s.robotValues()));
        report.fields.insert(QStringLiteral("servos"), differenceJson(QStringLiteral("file"), input.values,
                                                                      s.robotValues()));
        return Outcome{};
    });
}

CommandReport runPose(const CommandLine &line)
{
    const QString which = line.arguments.first();
    return withRobot(line, [&](RobotSession &s, CommandReport &report) {
        report.fields.insert(QStringLiteral("pose"), which);
        if (which == QLatin1String("off"))
            return s.leaveDirectMode();
        const Outcome moved = s.showPose(which == QLatin1String("zero") ? Pose::Zero : Pose::Basic);
        if (moved.ok())
            printProgress(QStringLiteral("the robot stands in the %1 pose, in direct mode; "
                                         "'zeropoint-cli pose off' leaves direct mode")
                              .arg(which));
        return moved;
    });
}

CommandReport runKey(const CommandLine &line)
{
    const KeyChoice key = chooseKey(line.arguments.first());
    if (!key.ok)
        return badInput(key.error);
    return withRobot(line, [&](RobotSession &s, CommandReport &report) {
        report.fields.insert(QStringLiteral("code"), key.code);
        if (!key.name.isEmpty())
            report.fields.insert(QStringLiteral("key"), key.name);
        return s.sendKey(key.code);
    });
}
