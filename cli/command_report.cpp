/*
 * Shapes a command's outcome and its zero points for output, as JSON for programs and as plain
 * text for the terminal. jsonReport builds the frame shared by all commands, asks errorCodeOf for
 * the error's short name and adds the command's own fields. The difference functions present the
 * same comparison twice, as a table and as an array, both counting given minus robot.
 */
#include "cli/command_report.h"

#include "cli/console.h"
#include "cli/exit_codes.h"

#include <QStringList>

QString errorCodeOf(const CommandReport &report)
{
    // A code set by the command itself is more exact than one derived from the exit code, so it
    // wins.
    if (!report.errorCode.isEmpty())
        return report.errorCode;
    switch (report.exitCode) {
    case ExitCode::Success:
        return QString();
    case ExitCode::RobotFailed:
        return QStringLiteral("robot-failed");
    case ExitCode::Usage:
        return QStringLiteral("usage");
    case ExitCode::PortUnavailable:
        return QStringLiteral("port-unavailable");
    case ExitCode::WriteNotConfirmed:
        return QStringLiteral("write-not-confirmed");
    default:
        return QStringLiteral("interrupted"); // 130, 143, 129: a signal stopped the run
    }
}

QJsonObject jsonReport(const QString &command, const CommandReport &report)
{
    QJsonObject object;
    object.insert(QStringLiteral("schemaVersion"), JsonSchemaVersion);
    object.insert(QStringLiteral("command"), command);
    // ok is derived from the exit code, so the two cannot contradict each other.
    object.insert(QStringLiteral("ok"), report.exitCode == 0);
    object.insert(QStringLiteral("exitCode"), report.exitCode);
    if (!report.error.isEmpty())
        object.insert(QStringLiteral("error"), terminalText(report.error));
    const QString code = errorCodeOf(report);
    if (!code.isEmpty())
        object.insert(QStringLiteral("errorCode"), code);
    // These go in last: insert replaces an existing key, so a field named like one above would
    // overwrite it.
    for (auto it = report.fields.begin(); it != report.fields.end(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

QJsonArray valuesJson(const ZeroPointRow &values)
{
    QJsonArray array;
    for (std::uint8_t v : values)
        array.append(int(v));
    return array;
}

QString valuesLine(const ZeroPointRow &values)
{
    return zeroPointRowText(values, QLatin1Char(' '));
}

namespace {

// The plus sign marks only numbers above zero; 0 stays "0" and negative numbers bring their own
// sign.
QString signedNumber(int n)
{
    return n > 0 ? QStringLiteral("+%1").arg(n) : QString::number(n);
}

} // namespace

QString differenceTable(const QString &givenName, const ZeroPointRow &given, const ZeroPointRow &robot)
{
    QString text = QStringLiteral("# servo %1 robot difference\n").arg(givenName);
    // For servo 3 with given 67 and robot 65 the line reads "3 67 65 +2"; with the two swapped it
    // ends in "-2".
    for (std::size_t i = 0; i < given.size(); ++i)
        text += QStringLiteral("%1 %2 %3 %4\n")
                    .arg(i)
                    .arg(given[i])
                    .arg(robot[i])
                    .arg(signedNumber(int(given[i]) - int(robot[i])));
    return text;
}

QJsonArray differenceJson(const QString &givenName, const ZeroPointRow &given, const ZeroPointRow &robot)
{
    QJsonArray servos;
    for (std::size_t i = 0; i < given.size(); ++i) {
        QJsonObject servo;
        servo.insert(QStringLiteral("servo"), int(i));
        // givenName becomes a key beside "servo", "robot" and "difference", so it must differ from
        // these or one value would replace another.
        servo.insert(givenName, int(given[i]));
        servo.insert(QStringLiteral("robot"), int(robot[i]));
        servo.insert(QStringLiteral("difference"), int(given[i]) - int(robot[i]));
        servos.append(servo);
    }
    return servos;
}
