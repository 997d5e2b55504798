/*
 * Loads and stores the serial port settings in an INI file that has two possible places: a main
 * path and a fallback. Writing tries the main path first and turns to the fallback only when that
 * fails; reading takes the newer of the two, so it finds what the last successful write left. Both
 * directions share the section and key names below, so a changed name would orphan the values in
 * existing files.
 */
#include "app/port_settings.h"

#include "app/conversions.h"
#include "app/ini_file.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString Section = QStringLiteral("RS-232");
const QString PortKey = QStringLiteral("COM Port A");
const QString BaudKey = QStringLiteral("Baud rate A");
const QString VendorKey = QStringLiteral("Adapter vendor");
const QString ProductKey = QStringLiteral("Adapter product");
const QString SerialKey = QStringLiteral("Adapter serial");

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
    // Without a usable fallback the main path is returned even if no file is there, and the reader
    // then works with defaults.
    if (fallback.isEmpty() || !isFile(fallback))
        return path;
    if (!isFile(path))
        return fallback;
    // Equal times favour the main path: the fallback wins at 10:05 against 10:00, but not at 10:00
    // against 10:00.
    return QFileInfo(fallback).lastModified() > QFileInfo(path).lastModified() ? fallback : path;
}

bool writeTo(const PortSettings &settings, const QString &path, QString *error)
{
    // Loads before writing, so that the keys are set on top of the file's present content.
    IniFile file = IniFile::load(path);
    file.writeString(Section, PortKey, settings.portName);
    file.writeString(Section, BaudKey, QString::number(settings.baudIndex));
    // With no adapter given, the three keys are not touched and an identity saved earlier stays.
    if (settings.adapter) {
        // A port that is no USB adapter leaves the keys empty.
        const AdapterIdentity &adapter = *settings.adapter;
        file.writeString(Section, VendorKey, adapter.isValid() ? usbIdText(adapter.vendorId) : QString());
        file.writeString(Section, ProductKey, adapter.isValid() ? usbIdText(adapter.productId) : QString());
        file.writeString(Section, SerialKey, adapter.isValid() ? adapter.serialNumber : QString());
    }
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
    // Parsed through a separate variable, so text that is no number leaves the default index in
    // place.
    if (TryStrToInt(file.readString(Section, BaudKey, QString::number(index)), &index))
        settings.baudIndex = index;
    AdapterIdentity adapter;
    adapter.vendorId = usbIdFromText(file.readString(Section, VendorKey, QString()));
    adapter.productId = usbIdFromText(file.readString(Section, ProductKey, QString()));
    adapter.serialNumber = file.readString(Section, SerialKey, QString());
    // An incomplete or emptied identity is left out, so callers see either a valid adapter or
    // none.
    if (adapter.isValid())
        settings.adapter = adapter;
    return settings;
}

// Returns the path that was really written, or an empty string when nothing could be saved. *error
// is set only in that last case, and error may be null.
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
    // mkpath also succeeds when the folder exists already, so only a real failure stops the second
    // attempt.
    if (!QDir().mkpath(folder)) {
        secondError = QStringLiteral("Cannot write %1: cannot create its folder")
                          .arg(QDir::toNativeSeparators(fallback));
    } else if (writeTo(settings, fallback, &secondError)) {
        // The first failure is not reported here, since the settings did get saved.
        return fallback;
    }
    if (error)
        *error = firstError + QLatin1Char('\n') + secondError;
    return QString();
}
