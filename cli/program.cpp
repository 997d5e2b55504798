#include "cli/commands.h"

#include "cli/console.h"
#include "cli/exit_codes.h"
#include "cli/help_text.h"

#include <QJsonDocument>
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
    if (about == Command::Help)
        about = line.arguments.isEmpty() ? Command::None : commandNamed(line.arguments.first());
    return about == Command::None ? programHelp() : commandHelp(about);
}

void print(const CommandLine &line, const CommandReport &report)
{
    if (!report.error.isEmpty())
        printProgress(QStringLiteral("zeropoint-cli: ") + report.error);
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
    if (!parsed.error.isEmpty()) {
        CommandReport report;
        report.exitCode = ExitCode::Usage;
        report.error = parsed.error;
        if (!line.json)
            report.error += QStringLiteral("\nTry 'zeropoint-cli --help'.");
        print(line, report);
        return report.exitCode;
    }
    if (line.version) {
        printResult(versionText());
        return ExitCode::Success;
    }
    if (line.help || line.command == Command::Help) {
        // Help is text for people, with or without --json.
        printResult(helpFor(line));
        return ExitCode::Success;
    }

    CommandReport report;
    try {
        report = dispatch(line);
    } catch (const std::exception &e) {
        report.exitCode = ExitCode::RobotFailed;
        report.error = QString::fromUtf8(e.what());
    }
    print(line, report);
    return report.exitCode;
}
