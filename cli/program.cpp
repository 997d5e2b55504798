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
    CommandReport report;
    report.text = line.arguments.isEmpty() ? programHelp() : commandHelp(commandNamed(line.arguments.first()));
    return report;
}

void print(const CommandLine &line, const CommandReport &report)
{
    if (!report.error.isEmpty())
        printProgress(QStringLiteral("zeropoint-cli: ") + report.error);
    if (line.json) {
        const QString name = line.commandName.isEmpty() ? QStringLiteral("help") : line.commandName;
        printResult(QString::fromUtf8(QJsonDocument(jsonReport(name, report)).toJson(QJsonDocument::Compact))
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
    if (line.help) {
        printResult(line.command == Command::None || line.command == Command::Help ? programHelp()
                                                                                   : commandHelp(line.command));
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
