#pragma once
#include "link/ufindcomport.h"

#include <QString>

// A USB serial adapter as the settings file remembers it: vendor, product and
// serial number, so it is known again under whatever name the system gives it
// next time.
struct AdapterIdentity {
    quint16 vendorId = 0;
    quint16 productId = 0;
    QString serialNumber;
    bool isValid() const { return vendorId != 0 || productId != 0; }
    bool operator==(const AdapterIdentity &o) const
    {
        return vendorId == o.vendorId && productId == o.productId && serialNumber == o.serialNumber;
    }
    bool operator!=(const AdapterIdentity &o) const { return !(*this == o); }
};

// The identity of the adapter behind a port; invalid for a port that is no USB device.
AdapterIdentity identityOf(const SerialPortEntry &entry);

// The entry of ports that the text of the port box selects (the same name, or
// a name for the same device); -1 when none.
int indexOfPort(const QList<SerialPortEntry> &ports, const QString &portText);

// The entry that holds this adapter; -1 when none does, when the identity is
// invalid, or when several identical adapters without serial numbers make it
// ambiguous.
int indexOfAdapter(const QList<SerialPortEntry> &ports, const AdapterIdentity &adapter);

// At start-up: the name the port box takes when the saved name is not among
// the ports while the remembered adapter is, under another name. Empty when
// the saved name stands.
QString movedAdapterName(const QList<SerialPortEntry> &ports, const QString &savedName,
                         const AdapterIdentity &adapter);

// A USB ID as the settings file holds it: four hexadecimal digits ("10C4").
QString usbIdText(quint16 id);
// 0 when the text is no USB ID.
quint16 usbIdFromText(const QString &text);
