#pragma once
#include "cli/command_line.h"
#include "core/zero_point_row.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// What a command found: its exit status, the error that ended it, its plain
// text for standard output, and the fields of its JSON object.
struct CommandReport {
    int exitCode = 0;
    QString error;
    QString text;
    QJsonObject fields;
};

// The object --json prints: command, ok, exitCode, error (when it failed),
// then the command's own fields.
QJsonObject jsonReport(const QString &command, const CommandReport &report);

// Sixteen values as a JSON array and as one line of blank-separated numbers.
QJsonArray valuesJson(const ZeroPointRow &values);
QString valuesLine(const ZeroPointRow &values);

// Per servo: a given value, the robot's value and the difference (given minus
// robot, signed). As text, a header line starting with '#' and one line per
// servo; as JSON, one object per servo whose first key is `givenName`.
QString differenceTable(const QString &givenName, const ZeroPointRow &given, const ZeroPointRow &robot);
QJsonArray differenceJson(const QString &givenName, const ZeroPointRow &given, const ZeroPointRow &robot);
