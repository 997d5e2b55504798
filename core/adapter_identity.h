#pragma once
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

// A USB ID as the settings file holds it: four hexadecimal digits ("10C4").
QString usbIdText(quint16 id);
// 0 when the text is no USB ID.
quint16 usbIdFromText(const QString &text);
