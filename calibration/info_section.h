#pragma once
#include "core/adapter_identity.h"
#include "protocol/controller_exchange.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

class IniFile;

// Section [INFO] of a zero-point file: when and by what it was written, and
// for which robot. The zero-point reader never looks at it, so files that
// carry it still load in every copy of the tool.
struct InfoSection {
    QDateTime time;                           // TIME: ISO 8601, local time with its offset
    QString toolVersion;                      // VERSION
    QString port;                             // PORT: empty when not connected
    QString firmware;                         // FIRMWARE: "major.minor", empty when not known
    std::optional<std::uint8_t> platformMode; // PLATFORM, decimal; left out when not known
    std::optional<ZeroPointRow> written;      // WRITTEN: a number per servo, comma-separated; left out when not set
    QString result;                           // RESULT (see writeOutcomeText); left out when empty
    // ADAPTER VENDOR, ADAPTER PRODUCT (four hex digits) and ADAPTER SERIAL:
    // the USB serial adapter the robot was reached through; left out when
    // not known. The controller reports no serial number of its own, so the
    // adapter is what tells one robot from another.
    AdapterIdentity adapter;
};

// [INFO] for a file saved or a backup made now: the time, this tool's
// version and what is known of the robot (port and firmware empty, mode unset,
// when no robot is connected). WRITTEN and RESULT are left to the caller.
InfoSection infoNow(const QString &port, const QString &firmware, std::optional<std::uint8_t> platformMode);

// Writes the keys into [INFO] of file, keeping every other key there is.
// TIME, VERSION, PORT and FIRMWARE are always written (empty when unknown),
// so a file saved again never keeps a port from an earlier save.
void writeInfoSection(IniFile &file, const InfoSection &info);

// Sets RESULT alone, keeping everything else in [INFO].
void writeInfoResult(IniFile &file, const QString &result);

// Whether the file carries the [INFO] section this tool writes (its TIME and
// VERSION keys): a backup, or a file saved by the tool.
bool hasOwnInfoSection(const IniFile &file);

// What [INFO] holds; a missing or malformed key reads as not set.
InfoSection readInfoSection(const IniFile &file);

// "2026-12-14T08:15:30+09:00": the local time, whole seconds, with its
// offset; empty for an invalid time.
QString isoTimeWithOffset(const QDateTime &time);
