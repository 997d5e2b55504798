/*
 * Lists the system's serial ports, words their details and filters them by whether they can be
 * opened. systemPorts copies what Qt reports into plain entries, and systemPortNames keeps just
 * the names from them. GetComportList starts from those names or from a caller's source, and on
 * request passes each through IsComportAvailable.
 */
#include "link/ufindcomport.h"

#include "link/device_access.h"
#include "link/port_names.h"

#include <QSerialPortInfo>

QList<SerialPortEntry> systemPorts()
{
    QList<SerialPortEntry> entries;
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &port : ports) {
        SerialPortEntry entry;
        entry.name = port.portName();
        entry.description = port.description();
        entry.manufacturer = port.manufacturer();
        entry.serialNumber = port.serialNumber();
        // 0 stands for a missing identifier; isUsb() relies on this.
        entry.vendorId = port.hasVendorIdentifier() ? port.vendorIdentifier() : 0;
        entry.productId = port.hasProductIdentifier() ? port.productIdentifier() : 0;
        entries.append(entry);
    }
    return entries;
}

QList<SerialPortEntry> entriesNamed(const QStringList &names)
{
    QList<SerialPortEntry> entries;
    for (const QString &name : names) {
        SerialPortEntry entry;
        // The identifiers stay 0, so isUsb() is false for these entries.
        entry.name = name;
        entries.append(entry);
    }
    return entries;
}

QString portDetails(const SerialPortEntry &entry)
{
    QString about = entry.description.trimmed();
    const QString maker = entry.manufacturer.trimmed();
    // Drivers often repeat the maker inside the description.
    if (!maker.isEmpty() && !about.contains(maker, Qt::CaseInsensitive))
        about = about.isEmpty() ? maker : about + QStringLiteral(", ") + maker;
    const QString serial = entry.serialNumber.trimmed();
    // With neither description nor maker known, the serial number stands alone in its brackets, as
    // in "(0001)".
    if (!serial.isEmpty())
        about = about.isEmpty() ? QStringLiteral("(%1)").arg(serial) : QStringLiteral("%1 (%2)").arg(about, serial);
    return about.isEmpty() ? entry.name : entry.name + QStringLiteral(" \u2014 ") + about;
}

QStringList systemPortNames()
{
    QStringList names;
    for (const SerialPortEntry &entry : systemPorts())
        names.append(entry.name);
    return names;
}

bool IsComportAvailable(const QString &name)
{
    // The name is first turned into a device path, which is empty when the name selects nothing.
    return canOpenDeviceExclusively(availabilityDevice(name));
}

void GetComportList(QStringList *list, bool test, const PortListSource &source)
{
    if (!list)
        return;
    // Fetched before the list is cleared, so a source that throws leaves the caller's list as it
    // was.
    const QStringList names = source ? source() : systemPortNames();
    list->clear();
    for (const QString &name : names)
        if (!test || IsComportAvailable(name))
            list->append(name);
}
