/*
 * Turns an InfoSection into the [INFO] keys of an IniFile and back. Writing only changes the
 * IniFile object; the caller saves it to disk afterwards. Reading never fails as a whole: a time,
 * platform mode or row that does not parse comes back unset while the other fields are still
 * filled. Both directions share the key names below, so renaming one would leave that field unread
 * in files saved earlier.
 */
#include "calibration/info_section.h"

#include "core/ini_file.h"
#include "core/interface_texts.h"

#include <QStringList>

namespace {

const QString Section = QStringLiteral("INFO");
const QString TimeKey = QStringLiteral("TIME");
const QString VersionKey = QStringLiteral("VERSION");
const QString PortKey = QStringLiteral("PORT");
const QString FirmwareKey = QStringLiteral("FIRMWARE");
const QString PlatformKey = QStringLiteral("PLATFORM");
const QString WrittenKey = QStringLiteral("WRITTEN");
const QString ResultKey = QStringLiteral("RESULT");
const QString AdapterVendorKey = QStringLiteral("ADAPTER VENDOR");
const QString AdapterProductKey = QStringLiteral("ADAPTER PRODUCT");
const QString AdapterSerialKey = QStringLiteral("ADAPTER SERIAL");

// All or nothing: one bad number discards the whole row, so no caller sees a half-filled one. A
// missing WRITTEN arrives as empty text and already fails the count.
std::optional<ZeroPointRow> rowFromText(const QString &text)
{
    const QStringList numbers = text.split(QLatin1Char(','));
    ZeroPointRow row{};
    if (numbers.size() != int(row.size()))
        return std::nullopt;
    for (std::size_t i = 0; i < row.size(); ++i) {
        bool ok = false;
        // Spaces around a number are accepted. toInt also clears ok on overflow, so such a number
        // is refused instead of being cut down to a byte.
        const int value = numbers[int(i)].trimmed().toInt(&ok);
        if (!ok || !isZeroPointByte(value, ZeroPointSource::Box))
            return std::nullopt;
        row[i] = static_cast<std::uint8_t>(value);
    }
    return row;
}

} // namespace

// The adapter is not filled in here either; a caller that knows it sets it before writing the
// section.
InfoSection infoNow(const QString &port, const QString &firmware, std::optional<std::uint8_t> platformMode)
{
    InfoSection info;
    info.time = QDateTime::currentDateTime();
    info.toolVersion = QLatin1String(ProgramVersion);
    info.port = port;
    info.firmware = firmware;
    info.platformMode = platformMode;
    return info;
}

QString isoTimeWithOffset(const QDateTime &time)
{
    if (!time.isValid())
        return QString();
    const QDateTime local = time.toLocalTime();
    const int offset = local.offsetFromUtc();
    // The magnitude is split and the sign written separately, because dividing a negative offset
    // would put a minus into both parts. An offset of -12600 s gives 210 minutes and so "-03:30".
    const int minutes = (offset < 0 ? -offset : offset) / 60;
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char(offset < 0 ? '-' : '+')
        + QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

void writeInfoSection(IniFile &file, const InfoSection &info)
{
    file.writeString(Section, TimeKey, isoTimeWithOffset(info.time));
    file.writeString(Section, VersionKey, info.toolVersion);
    file.writeString(Section, PortKey, info.port);
    file.writeString(Section, FirmwareKey, info.firmware);
    if (info.platformMode)
        file.writeString(Section, PlatformKey, QString::number(*info.platformMode));
    if (info.written)
        file.writeString(Section, WrittenKey, zeroPointRowText(*info.written, QLatin1Char(',')));
    if (!info.result.isEmpty())
        writeInfoResult(file, info.result);
    // The three adapter keys are written together or not at all, so a serial number is not added
    // without the vendor and product it belongs to.
    if (info.adapter.isValid()) {
        file.writeString(Section, AdapterVendorKey, usbIdText(info.adapter.vendorId));
        file.writeString(Section, AdapterProductKey, usbIdText(info.adapter.productId));
        file.writeString(Section, AdapterSerialKey, info.adapter.serialNumber);
    }
}

void writeInfoResult(IniFile &file, const QString &result)
{
    file.writeString(Section, ResultKey, result);
}

bool hasOwnInfoSection(const IniFile &file)
{
    // A default that no real value is expected to equal: getting it back means the key is absent.
    // Both keys have to be there, since the answer also selects the rule by which
    // zeroPointSourceOf has the file's values checked.
    const QString missing = QStringLiteral("\x01");
    return file.readString(Section, TimeKey, missing) != missing
        && file.readString(Section, VersionKey, missing) != missing;
}

InfoSection readInfoSection(const IniFile &file)
{
    InfoSection info;
    // Text that is not ISO 8601 yields an invalid QDateTime, so test isValid before relying on the
    // time.
    info.time = QDateTime::fromString(file.readString(Section, TimeKey, QString()), Qt::ISODate);
    info.toolVersion = file.readString(Section, VersionKey, QString());
    info.port = file.readString(Section, PortKey, QString());
    info.firmware = file.readString(Section, FirmwareKey, QString());
    bool ok = false;
    // Empty text clears ok, so a missing key stays unset instead of reading as mode 0. The range
    // test comes before the cast, which would turn 256 into 0.
    const int mode = file.readString(Section, PlatformKey, QString()).toInt(&ok);
    if (ok && mode >= 0 && mode <= 255)
        info.platformMode = static_cast<std::uint8_t>(mode);
    info.written = rowFromText(file.readString(Section, WrittenKey, QString()));
    info.result = file.readString(Section, ResultKey, QString());
    info.adapter.vendorId = usbIdFromText(file.readString(Section, AdapterVendorKey, QString()));
    info.adapter.productId = usbIdFromText(file.readString(Section, AdapterProductKey, QString()));
    info.adapter.serialNumber = file.readString(Section, AdapterSerialKey, QString());
    return info;
}
