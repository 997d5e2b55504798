/*
 * Finds a USB adapter again among the listed ports by its identity. movedAdapterName first looks
 * for the saved name with indexOfPort and only when that fails searches with indexOfAdapter.
 */
#include "link/adapter_identity.h"

#include "link/port_names.h"

AdapterIdentity identityOf(const SerialPortEntry &entry)
{
    if (!entry.isUsb())
        return {};
    return {entry.vendorId, entry.productId, entry.serialNumber.trimmed()};
}

int indexOfPort(const QList<SerialPortEntry> &ports, const QString &portText)
{
    const QString device = deviceForPortName(portText);
    for (int i = 0; i < ports.size(); ++i) {
        if (ports[i].name == portText)
            return i;
        // Without the empty check, two names that both yield no device would match each other.
        if (!device.isEmpty() && deviceForPortName(ports[i].name) == device)
            return i;
    }
    return -1;
}

int indexOfAdapter(const QList<SerialPortEntry> &ports, const AdapterIdentity &adapter)
{
    if (!adapter.isValid())
        return -1;
    int found = -1;
    for (int i = 0; i < ports.size(); ++i) {
        if (identityOf(ports[i]) != adapter)
            continue;
        // A second match ends the search: equal adapters at 0 and 2 give -1, not 0.
        if (found >= 0)
            return -1;
        found = i;
    }
    return found;
}

QString movedAdapterName(const QList<SerialPortEntry> &ports, const QString &savedName,
                         const AdapterIdentity &adapter)
{
    if (indexOfPort(ports, savedName) >= 0)
        return QString();
    const int at = indexOfAdapter(ports, adapter);
    return at >= 0 ? ports[at].name : QString();
}

