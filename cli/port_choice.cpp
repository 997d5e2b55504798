/*
 * Settles the port and speed for a robot command, each on its own: a given value wins, and the
 * window's settings fill in what was left out. A missing port is reported in error, not guessed.
 */
#include "cli/port_choice.h"

#include "core/baud_rates.h"
#include "core/install_layout.h"
#include "core/port_settings.h"

#include <QCoreApplication>

WindowSettingsFiles windowSettingsFiles()
{
    // The window's file, not one named after this program.
    const QString name = QStringLiteral("zeropoint.INI");
    const QString fallback = fallbackPortSettingsPath(name);
    // An installed program looks only in the user's folder, so both paths are the same.
    if (!installedDataFolder().isEmpty())
        return {fallback, fallback};
    return {QCoreApplication::applicationDirPath() + QLatin1Char('/') + name, fallback};
}

PortChoice choosePort(const QString &port, std::optional<int> baud, const WindowSettingsFiles &files)
{
    PortChoice choice;
    choice.port = port;
    if (baud)
        choice.baud = *baud;
    // With both given, the settings files are not read at all.
    if (!port.isEmpty() && baud)
        return choice;
    const PortSettings settings = readPortSettings(files.beside, files.fallback);
    if (port.isEmpty() && settings.portSaved)
        choice.port = settings.portName;
    else if (port.isEmpty())
        choice.error = QStringLiteral("no port given, and the window has none saved: name one with --port "
                                      "('zeropoint-cli ports' lists them, '--port auto' scans for the robot)");
    // The settings store an index into the speed list, not the speed.
    if (!baud)
        choice.baud = baudRateAt(settings.baudIndex);
    return choice;
}

bool isAutoPort(const QString &port)
{
    return port.compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0;
}
