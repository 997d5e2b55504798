#include "core/port_settings.h"

#include "core/conversions.h"
#include "core/ini_file.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString Section = QStringLiteral("RS-232");
const QString PortKey = QStringLiteral("COM Port A");
const QString BaudKey = QStringLiteral("Baud rate A");

bool isFile(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

// The file start-up should read: the one beside the program, unless only the
// fallback exists or the fallback was written after it (the program's folder
// was not writable at the last close).
QString fileToRead(const QString &path, const QString &fallback)
{
    if (fallback.isEmpty() || !isFile(fallback))
        return path;
    if (!isFile(path))
        return fallback;
    return QFileInfo(fallback).lastModified() > QFileInfo(path).lastModified() ? fallback : path;
}

bool writeTo(const PortSettings &settings, const QString &path, QString *error)
{
    IniFile file = IniFile::load(path);
    file.writeString(Section, PortKey, settings.portName);
    file.writeString(Section, BaudKey, QString::number(settings.baudIndex));
    return file.save(path, error);
}

} // namespace

QString portSettingsPath()
{
    return withIniExtension(QCoreApplication::applicationFilePath());
}

QString fallbackPortSettingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/zeropoint.INI");
}

PortSettings readPortSettings(const QString &path, const QString &fallback)
{
    const IniFile file = IniFile::load(fileToRead(path, fallback));
    PortSettings settings;
    settings.portName = file.readString(Section, PortKey, settings.portName);
    int index = settings.baudIndex;
    if (TryStrToInt(file.readString(Section, BaudKey, QString::number(index)), &index))
        settings.baudIndex = index;
    return settings;
}

QString writePortSettings(const PortSettings &settings, const QString &path, const QString &fallback,
                          QString *error)
{
    QString firstError;
    if (writeTo(settings, path, &firstError))
        return path;
    if (fallback.isEmpty()) {
        if (error)
            *error = firstError;
        return QString();
    }
    QString secondError;
    const QString folder = QFileInfo(fallback).absolutePath();
    if (!QDir().mkpath(folder)) {
        secondError = QStringLiteral("Cannot write %1: cannot create its folder")
                          .arg(QDir::toNativeSeparators(fallback));
    } else if (writeTo(settings, fallback, &secondError)) {
        return fallback;
    }
    if (error)
        *error = firstError + QLatin1Char('\n') + secondError;
    return QString();
}
