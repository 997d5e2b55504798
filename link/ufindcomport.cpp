#include "link/ufindcomport.h"

#include "link/device_access.h"
#include "link/port_names.h"

#include <QSerialPortInfo>

QStringList systemPortNames()
{
    QStringList names;
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &port : ports)
        names.append(port.portName());
    return names;
}

bool IsComportAvailable(const QString &name)
{
    return canOpenDeviceExclusively(availabilityDevice(name));
}

void GetComportList(QStringList *list, bool test, const PortListSource &source)
{
    if (!list)
        return;
    const QStringList names = source ? source() : systemPortNames();
    list->clear();
    for (const QString &name : names)
        if (!test || IsComportAvailable(name))
            list->append(name);
}
