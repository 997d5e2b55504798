/*
 * Loads and stores the port, speed, adapter and language in an INI file, with a second location
 * for when the first cannot be used. Reading prefers the file that the next write would reach, so
 * that a saved choice is not hidden by an older copy. Writing loads the target file first and
 * changes only its own keys. Values are checked on the way in and on the way out, and a bad one
 * never stops the others from being used.
 */
#include "core/port_settings.h"

#include "core/install_layout.h"

#include "core/conversions.h"
#include "core/ini_file.h"
#include "core/language_choice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <optional>

namespace {

// Reading and writing share these names; changing one makes values in existing settings files look
// absent.
const QString Section = QStringLiteral("RS-232");
const QString PortKey = QStringLiteral("COM Port A");
const QString BaudKey = QStringLiteral("Baud rate A");
const QString VendorKey = QStringLiteral("Adapter vendor");
const QString ProductKey = QStringLiteral("Adapter product");
const QString SerialKey = QStringLiteral("Adapter serial");
const QString InterfaceSection = QStringLiteral("Interface");
const QString LanguageKey = QStringLiteral("Language");

// The settings of the file at path, or nothing when it cannot be read.
std::optional<IniFile> readable(const QString &path, QStringList *refused)
{
    FileRead::Status status = FileRead::Missing;
    QString error;
    IniFile file = IniFile::load(path, &status, &error);
    if (status == FileRead::Read)
        return file;
    // A missing or unreadable file is passed over without a message; only these two refusals reach
    // the caller's list.
    if (refused && (status == FileRead::NotAFile || status == FileRead::TooLarge))
        refused->append(error);
    return std::nullopt;
}

bool writeTo(const PortSettings &settings, const QString &path, QString *error)
{
    FileRead::Status status = FileRead::Missing;
    // A missing file is fine here: the keys are then written into an empty set and the save
    // creates the file.
    IniFile file = IniFile::load(path, &status, error);
    // What cannot be read cannot be kept: leave such a file alone.
    if (status != FileRead::Read && status != FileRead::Missing)
        return false;
    // An unclean name is skipped alone: the file keeps its earlier port while the speed and the
    // rest are still updated.
    if (isCleanPortName(settings.portName))
        file.writeString(Section, PortKey, settings.portName);
    file.writeString(Section, BaudKey, QString::number(settings.baudIndex));
    if (settings.adapter) {
        // A port that is no USB adapter leaves the keys empty.
        const AdapterIdentity &adapter = *settings.adapter;
        // All three keys are rewritten together, so an old adapter's serial number cannot remain
        // beside a new one's vendor and product.
        file.writeString(Section, VendorKey, adapter.isValid() ? usbIdText(adapter.vendorId) : QString());
        file.writeString(Section, ProductKey, adapter.isValid() ? usbIdText(adapter.productId) : QString());
        file.writeString(Section, SerialKey, adapter.isValid() ? adapter.serialNumber : QString());
    }
    if (settings.language)
        file.writeString(InterfaceSection, LanguageKey, languageCode(*settings.language));
    return file.save(path, error);
}

} // namespace

bool isCleanPortName(const QString &name)
{
    // Space (0x20) and anything above it except DEL (0x7F) passes. So does an empty name, which is
    // why readPortSettings() tests for emptiness separately.
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    return true;
}

QString portSettingsPath()
{
    // An installed program has no folder of its own to keep settings in.
    if (!installedDataFolder().isEmpty())
        return fallbackPortSettingsPath();
    return withIniExtension(QCoreApplication::applicationFilePath());
}

QString fallbackPortSettingsPath(const QString &fileName)
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QLatin1Char('/')
        + (fileName.isEmpty() ? QFileInfo(withIniExtension(QCoreApplication::applicationFilePath())).fileName()
                              : fileName);
}

bool canSaveSettingsAt(const QString &path)
{
    const QFileInfo file(path);
    if (file.exists() && !file.isFile())
        return false; // a folder or a device is never replaced
    // The probe is a real file that QTemporaryFile deletes when it goes out of scope. A folder
    // that does not exist makes open() fail, so the answer is then false.
    QTemporaryFile probe(QFileInfo(path).absolutePath() + QStringLiteral("/.zeropoint-probe-XXXXXX"));
    return probe.open();
}

PortSettings readPortSettings(const QString &path, const QString &fallback, QStringList *refused)
{
    std::optional<IniFile> found = readable(path, refused);
    // A readable file at path still yields to fallback when path cannot be saved, because the
    // latest save went to fallback. If fallback cannot be read either, what was found at path
    // stays in use.
    if (!fallback.isEmpty() && (!found || !canSaveSettingsAt(path))) {
        if (std::optional<IniFile> written = readable(fallback, refused))
            found = written;
    }
    const IniFile file = found.value_or(IniFile());
    PortSettings settings;
    const QString portName = file.readString(Section, PortKey, settings.portName);
    if (isCleanPortName(portName))
        settings.portName = portName;
    // Read again with an empty default, because the read above gives "COM1" both for a missing key
    // and for a saved "COM1"; only the second counts as saved.
    settings.portSaved = isCleanPortName(portName) && !file.readString(Section, PortKey, QString()).isEmpty();
    int index = settings.baudIndex;
    // A missing key reads as the default's own text, "12", and so parses back to 12.
    if (TryStrToInt(file.readString(Section, BaudKey, QString::number(index)), &index))
        settings.baudIndex = index;
    AdapterIdentity adapter;
    adapter.vendorId = usbIdFromText(file.readString(Section, VendorKey, QString()));
    adapter.productId = usbIdFromText(file.readString(Section, ProductKey, QString()));
    adapter.serialNumber = file.readString(Section, SerialKey, QString());
    // Identity keys that are absent or do not form a valid adapter leave the optional empty, so a
    // later write of these settings does not touch them.
    if (adapter.isValid())
        settings.adapter = adapter;
    settings.language = languageNamed(file.readString(InterfaceSection, LanguageKey, QString()));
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
    // The second attempt merges into the file at fallback, so other keys kept there survive; those
    // at path are not copied over.
    QString secondError;
    const QString folder = QFileInfo(fallback).absolutePath();
    if (!QDir().mkpath(folder)) {
        secondError = QStringLiteral("Cannot write %1: cannot create its folder")
                          .arg(QDir::toNativeSeparators(fallback));
    } else if (writeTo(settings, fallback, &secondError)) {
        return fallback;
    }
    // Both reasons are reported, path's first, since either location could be the one the user can
    // put right.
    if (error)
        *error = firstError + QLatin1Char('\n') + secondError;
    return QString();
}
