#include "connection/port_scan.h"

#include "link/comport.h"
#include "connection/manual_connect.h"
#include "link/port_names.h"

namespace {

QList<SerialPortEntry> listedPorts(ScanHost &host)
{
    try {
        return host.listPorts();
    } catch (...) {
        // The error is reported by the caller; the button must not stay dead.
        host.setScanButtonEnabled(true);
        throw;
    }
}

bool anyUsbPort(const QList<SerialPortEntry> &ports)
{
    for (const SerialPortEntry &entry : ports)
        if (entry.isUsb())
            return true;
    return false;
}

} // namespace

ScanResult runPortScan(ComPort &port, ScanHost &host)
{
    host.setScanButtonEnabled(false);
    // The port-closed handler enables the button again; it stays refused by
    // the running scan all the same.
    disconnectPort(port);

    const QList<SerialPortEntry> listed = listedPorts(host);
    QList<SerialPortEntry> usable;
    QStringList names, devices;
    QList<PortTrouble> troubles;
    for (const SerialPortEntry &entry : listed) {
        // A name the tool cannot map to a device is never probed: its probe
        // would have to open some other port.
        const QString device = deviceForPortName(entry.name);
        PortProblem problem;
        if (device.isEmpty())
            problem.cause = PortProblem::Cause::UnknownName;
        else
            problem = portProblem(host.inspect(availabilityDevice(entry.name)));
        if (problem) {
            troubles.append({entry.name, problem});
            continue;
        }
        usable.append(entry);
        names.append(entry.name);
        devices.append(device);
    }
    host.replacePortList(usable);
    if (usable.isEmpty()) {
        host.showNoPortMessage(!anyUsbPort(listed), troubles);
        host.setScanButtonEnabled(true);
        return ScanResult::NoPort;
    }

    const std::optional<qint32> baud = host.baudRate();
    if (!baud) {
        // A speed that is no number opens no port, as with the button.
        host.selectPort(int(usable.size()) - 1);
        host.setScanButtonEnabled(true);
        return ScanResult::NotFound;
    }

    host.showProbing(names, troubles);
    ProbeRound round = probeAll(devices, *baud, host.stopRequest());
    for (int i = 0; i < round.notOpened.size(); ++i) {
        const int at = round.notOpened[i];
        troubles.append({names[at], openFailure(host.inspect(devices[at]), round.openErrors[i])});
    }
    if (round.answered >= 0) {
        host.selectPort(round.answered);
        const std::optional<HandshakeResult> handshake =
            host.connectProbedPort(round.answered, devices[round.answered], std::move(round.port), round.version);
        // The button stays as the handshake left it: disabled while
        // connected, enabled after a refused mode closed the port.
        if (handshake)
            return ScanResult::Found;
    }
    disconnectPort(port);
    if (!round.stopped)
        host.selectPort(int(usable.size()) - 1);
    host.showNothingFound(troubles);
    host.setScanButtonEnabled(true);
    return round.stopped ? ScanResult::Stopped : ScanResult::NotFound;
}
