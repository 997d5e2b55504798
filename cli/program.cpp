/*
 * Takes one run from its arguments to the exit code: parse, settle language and verbosity, obtain
 * a CommandReport, print it and finish. Wrong arguments, --version and help are answered here and
 * return before dispatch, so no command runs for them. Each path calls print and then finish on
 * the same report; the order matters because finish asks whether the printed result reached
 * standard output and may still change the exit code.
 */
#include "cli/commands.h"

#include "cli/cli_language.h"
#include "cli/console.h"
#include "cli/exit_codes.h"
#include "cli/help_text.h"
#include "core/interface_texts.h"
#include "cli/shell_completion.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <exception>

namespace {

CommandReport dispatch(const CommandLine &line)
{
    switch (line.command) {
    case Command::Ports:
        return runPorts(line);
    case Command::Scan:
        return runScan(line);
    case Command::Read:
        return runRead(line);
    case Command::Write:
        return runWrite(line);
    case Command::Backup:
        return runBackup(line);
    case Command::Diff:
        return runDiff(line);
    case Command::Pose:
        return runPose(line);
    case Command::Key:
        return runKey(line);
    case Command::History:
        return runHistory(line);
    case Command::Undo:
        return runUndo(line);
    case Command::Show:
        return runShow(line);
    // first() needs a non-empty list, so the argument has to be there before dispatch is called.
    case Command::Completion: {
        CommandReport report;
        report.text = completionScript(line.arguments.first());
        return report;
    }
    case Command::Help:
    case Command::None:
        break;
    }
    return {};
}

// "help read" and "read --help" alike; the program's help for "help" and "--help".
QString helpFor(const CommandLine &line)
{
    Command about = line.command;
    // Only the help command names its topic in an argument; for "read --help" line.command is the
    // topic already.
    if (about == Command::Help)
        about = line.arguments.isEmpty() ? Command::None : commandNamed(line.arguments.first());
    return about == Command::None ? programHelp() : commandHelp(about);
}

// Ends the output: a result that did not reach standard output turns the
// run into a failure (exit 1), and when the robot's zero points were written
// the error line still says so and names the backup, since the result that
// would have told it is lost.
int finish(const CommandReport &report)
{
    const QString why = finishResults();
    // An empty text means the output arrived, so the command's own exit code stands.
    if (why.isEmpty())
        return report.exitCode;
    QString line = QStringLiteral("zeropoint-cli: the result could not be written to standard output: %1").arg(why);
    // The field can be true, false, the string "unknown" or absent. "unknown" is neither undefined
    // nor a bool and gets the cautious wording; false and absent add nothing.
    const QJsonValue written = report.fields.value(QStringLiteral("written"));
    if (written.isBool() && written.toBool())
        line += QStringLiteral("; the robot's zero points WERE written");
    else if (!written.isUndefined() && !written.isBool())
        line += QStringLiteral("; the robot may hold the new zero points");
    // A null backup, as --no-backup leaves it, becomes an empty string here and is not mentioned.
    const QString backup = report.fields.value(QStringLiteral("backup")).toString();
    if (!backup.isEmpty())
        line += QStringLiteral("; its earlier values are in %1").arg(backup);
    printError(line);
    // A run that had already failed keeps its more precise code, such as WriteNotConfirmed; only a
    // success is replaced.
    return report.exitCode != ExitCode::Success ? report.exitCode : ExitCode::RobotFailed;
}

void print(const CommandLine &line, const CommandReport &report)
{
    if (!report.error.isEmpty())
        printError(QStringLiteral("zeropoint-cli: ") + report.error);
    if (line.json) {
        printResult(QString::fromUtf8(QJsonDocument(jsonReport(line.commandName, report)).toJson(QJsonDocument::Compact))
                    + QLatin1Char('\n'));
    } else {
        printResult(report.text);
    }
}

} // namespace

int runProgram(const QStringList &arguments)
{
    const ParsedCommandLine parsed = parseCommandLine(arguments);
    const CommandLine &line = parsed.line;
    settleCliTexts(line.language);
    // Quiet wins when both options are given.
    setVerbosity(line.quiet ? Verbosity::Quiet : line.verbose ? Verbosity::Verbose : Verbosity::Normal);
    if (!parsed.error.isEmpty()) {
        CommandReport report;
        report.exitCode = ExitCode::Usage;
        report.error = parsed.error;
        if (!line.json)
            report.error += QStringLiteral("\nTry 'zeropoint-cli --help'.");
        print(line, report);
        return finish(report);
    }
    if (line.version) {
        CommandReport report;
        report.text = versionText();
        report.fields.insert(QStringLiteral("version"), QLatin1String(ProgramVersion));
        print(line, report);
        return finish(report);
    }
    if (line.help || line.command == Command::Help) {
        // With --json the text for people travels in the object.
        CommandReport report;
        report.text = helpFor(line);
        report.fields.insert(QStringLiteral("help"), report.text);
        print(line, report);
        return finish(report);
    }

    CommandReport report;
    // The report is assigned only when dispatch returns. After an exception it is still the
    // default one, without the fields the command had gathered.
    try {
        report = dispatch(line);
    } catch (const std::exception &e) {
        report.exitCode = ExitCode::RobotFailed;
        report.error = QString::fromUtf8(e.what());
    }
    print(line, report);
    return finish(report);
}
