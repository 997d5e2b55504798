#include "link/serial_open.h"

#include "link/comport.h"

// Opening never blocks here: the device is opened non-blocking.
std::unique_ptr<QSerialPort> openSerialPortWithin(const QString &device, qint32 baud, int, QString *error)
{
    auto serial = std::make_unique<QSerialPort>();
    if (!openSerialPort(*serial, device, baud, error))
        return nullptr;
    return serial;
}
