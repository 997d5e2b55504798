#pragma once
#include <QList>
#include <QStringList>
#include <functional>

// Where the port names come from; empty means the system's list.
using PortListSource = std::function<QStringList()>;

// One serial port of the system as its port list describes it.
struct SerialPortEntry {
    QString name;          // as the port box shows it: ttyUSB0, COM3
    QString description;   // "CP2102 USB to UART Bridge Controller"
    QString manufacturer;  // "Silicon Labs"
    QString serialNumber;  // the USB serial number, "0001"
    quint16 vendorId = 0;  // USB vendor and product; both 0 for a port that is no USB device
    quint16 productId = 0;
    bool isUsb() const { return vendorId != 0 || productId != 0; }
};

// Where the port entries come from; empty means the system's list.
using PortEntrySource = std::function<QList<SerialPortEntry>()>;

// The system's serial ports in the order the system gives them.
QList<SerialPortEntry> systemPorts();

// Entries that carry only names.
QList<SerialPortEntry> entriesNamed(const QStringList &names);

// What the port list shows for a port: the name, then its description, maker
// and USB serial number as far as they are known, e.g.
// "ttyUSB0 — CP2102 USB to UART Bridge Controller, Silicon Labs (0001)".
QString portDetails(const SerialPortEntry &entry);

// The system's serial ports, by the names the port box shows, in the order
// the system gives them (COM3 on Windows, ttyUSB0 on Linux).
QStringList systemPortNames();

// True when the serial device of that name exists and can be opened for
// reading and writing, unshared, right now. It is closed again at once and
// none of its settings change.
bool IsComportAvailable(const QString &name);

// Replaces *list with the port names of source (the system's list when source
// is empty), in order; with test, only those IsComportAvailable accepts.
// Does nothing when list is null. An error of the source reaches the caller.
void GetComportList(QStringList *list, bool test, const PortListSource &source = {});
