#include "cli/port_opening.h"

#include "link/comport.h"
#include "link/port_names.h"

#include <QDir>

PortOpening openNamedPort(ComPort &port, int baud, const QString &portName)
{
    PortOpening result;
    const QString device = deviceForPortName(portName);
    if (device.isEmpty()) {
        result.reason = QStringLiteral("'%1' is not a port the tool can open").arg(portName);
        return result;
    }
    port.setBaud(baud);
    port.setDeviceName(device);
    QString error;
    result.opened = port.open(&error);
    if (!result.opened) {
        const QString shownDevice = QDir::toNativeSeparators(device);
        const QString name = shownDevice == portName ? portName : QStringLiteral("%1 (%2)").arg(portName, shownDevice);
        result.reason = QStringLiteral("%1 cannot be opened: %2").arg(name, error);
    }
    return result;
}
