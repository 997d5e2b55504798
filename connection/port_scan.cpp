#include "connection/port_scan.h"

#include "link/comport.h"
#include "connection/manual_connect.h"

namespace {

QStringList openablePorts(ScanHost &host, const PortListSource &source)
{
    QStringList names;
    try {
        GetComportList(&names, true, source);
    } catch (...) {
        // The error is reported by the caller; the button must not stay dead.
        host.setScanButtonEnabled(true);
        throw;
    }
    return names;
}

} // namespace

ScanResult runPortScan(ComPort &port, ScanHost &host, const PortListSource &source)
{
    host.setScanButtonEnabled(false);
    // The port-closed handler enables the button again; it stays refused by
    // the running scan all the same.
    disconnectPort(port);

    const QStringList names = openablePorts(host, source);
    host.replacePortList(names);
    if (names.isEmpty()) {
        host.showNoPortMessage();
        host.setScanButtonEnabled(true);
        return ScanResult::NoPort;
    }

    // Only a controller that answers during this scan counts.
    host.setControllerFound(false);
    ScanResult result = ScanResult::NotFound;
    for (int i = 0; i < host.portCount(); ++i) {
        host.selectPort(i);
        host.connectSelectedPort();
        if (host.controllerFound()) {
            // The button stays as the handshake left it: disabled while
            // connected, enabled after a refused mode closed the port.
            host.setControllerFound(false);
            return ScanResult::Found;
        }
        if (host.stopRequested()) {
            result = ScanResult::Stopped;
            break;
        }
    }
    disconnectPort(port);
    host.setScanButtonEnabled(true);
    return result;
}
