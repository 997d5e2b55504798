#pragma once
#include "cli/command_line.h"
#include "core/zero_point_row.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// What a command found: its exit status, the error that ended it, its plain
// text for standard output, and the fields of its JSON object. errorCode is
// left empty for the one its exit status gives.
struct CommandReport {
    int exitCode = 0;
    QString error;
    QString errorCode;
    QString text;
    QJsonObject fields;
};

// The version of the JSON object's layout. It grows when a key changes its
// meaning or goes away; new keys do not change it.
constexpr int JsonSchemaVersion = 1;

// The object --json prints: schemaVersion, command, ok, exitCode, error and
// errorCode (when it failed), then the command's own fields.
QJsonObject jsonReport(const QString &command, const CommandReport &report);

// The stable English word for why a run failed, for scripts: the report's own
// errorCode, else the one of its exit status ("usage", "robot-failed",
// "port-unavailable", "write-not-confirmed", "interrupted"); empty on success.
QString errorCodeOf(const CommandReport &report);

// Sixteen values as a JSON array and as one line of blank-separated numbers.
QJsonArray valuesJson(const ZeroPointRow &values);
QString valuesLine(const ZeroPointRow &values);

// Per servo: a given value, the robot's value and the difference (given minus
// robot, signed). As text, a header line starting with '#' and one line per
// servo; as JSON, one object per servo whose first key is `givenName`.
QString differenceTable(const QString &givenName, const ZeroPointRow &given, const ZeroPointRow &robot);
QJsonArray differenceJson(const QString &givenName, const ZeroPointRow &given, const ZeroPointRow &robot);
