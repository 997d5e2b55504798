#pragma once
#include <QSerialPort>
#include <QString>
#include <memory>

// Opens a new QSerialPort on device with the tool's line settings (see
// openSerialPort), giving up after boundMs: the port, open, or null with the
// reason in *error. Under Wine, opening a real serial line whose far end
// sends nothing can block inside the serial layer until a byte arrives; the
// Windows build therefore opens on a helper thread and stops waiting for it.
std::unique_ptr<QSerialPort> openSerialPortWithin(const QString &device, qint32 baud, int boundMs, QString *error);
