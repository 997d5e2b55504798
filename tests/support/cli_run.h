#pragma once
// One run of zeropoint-cli, the built program, with user folders of its own.
#include "support/cli_program.h"

#include <QByteArray>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

struct CliResult {
    int exitCode = -1; // -1: it crashed or was stopped for hanging
    bool hung = false;
    QByteArray out;
    QString err;
    QJsonObject json() const { return QJsonDocument::fromJson(out).object(); }
    QString problem() const { return QStringLiteral("exit %1%2, stderr: %3").arg(exitCode).arg(hung ? " (hung)" : "").arg(err); }
};

// Runs the program (its copy in home/bin) with XDG_DATA_HOME and XDG_CONFIG_HOME in `home`, and
// ZEROPOINT_PORTS set to `ports` when given; one that has not ended after
// 30 s is stopped and counts as hung.
inline CliResult runCli(const QTemporaryDir &home, const QStringList &arguments, const QString &ports = QString())
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.remove(QStringLiteral("ZEROPOINT_PORTS"));
    if (!ports.isEmpty())
        env.insert(QStringLiteral("ZEROPOINT_PORTS"), ports);
    process.setProcessEnvironment(env);
    process.start(privateCliProgram(home), arguments);
    CliResult result;
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        result.hung = true;
    } else if (process.exitStatus() == QProcess::NormalExit) {
        result.exitCode = process.exitCode();
    }
    result.out = process.readAllStandardOutput();
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}
