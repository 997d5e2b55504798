/*
 * Runs one whole scan: sorts the listed ports into usable ones and troubles, probes the usable
 * ones together, and carries the handshake on where a controller answered. usable, names and
 * devices grow in step, so a probe's index fits all three and is the index the events report.
 * troubles fills in two passes, first from the inspection, then from opens that failed. An
 * answered port that cannot be taken over ends the scan like a round without an answer.
 */
#include "connection/port_scan.h"

#include "connection/manual_connect.h"
#include "link/comport.h"
#include "link/port_names.h"

namespace {

// Asked about the full list, not the usable ports, so a USB port that is merely blocked still
// counts as present.
bool anyUsbPort(const QList<SerialPortEntry> &ports)
{
    for (const SerialPortEntry &entry : ports)
        if (entry.isUsb())
            return true;
    return false;
}

} // namespace

ScanOutcome runPortScan(ComPort &port, const ScanInputs &inputs, ScanEvents &events, HandshakeEvents &handshake,
                        StopRequest &stop)
{
    ScanOutcome outcome;
    disconnectPort(port);

    const QList<SerialPortEntry> listed = inputs.listPorts();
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
            problem = portProblem(inputs.inspect(availabilityDevice(entry.name)));
        if (problem) {
            troubles.append({entry.name, problem});
            continue;
        }
        usable.append(entry);
        names.append(entry.name);
        devices.append(device);
    }
    events.portsUsable(usable);
    if (usable.isEmpty()) {
        events.noPortUsable(!anyUsbPort(listed), troubles);
        outcome.result = ScanResult::NoPort;
        return outcome;
    }
    const int last = int(usable.size()) - 1;
    // Leaves with the default result NotFound and an empty tried list, since no probe ran.
    if (!inputs.baud) {
        // A speed that is no number opens no port, as with the button.
        events.nothingFound(last, troubles);
        return outcome;
    }

    events.probing(names, troubles);
    outcome.tried = names;
    ProbeRound round = probeAll(devices, *inputs.baud, stop);
    // notOpened and openErrors run in parallel, while at leads back to the port's name and device:
    // if only the second of three ports fails to open, i is 0 and at is 1.
    for (int i = 0; i < round.notOpened.size(); ++i) {
        const int at = round.notOpened[i];
        troubles.append({names[at], openFailure(inputs.inspect(devices[at]), round.openErrors[i])});
    }
    if (round.answered >= 0) {
        events.answeredOn(round.answered);
        port.setBaud(*inputs.baud);
        const ConnectOutcome connected =
            connectProbedPort(port, std::move(round.port), devices[round.answered], round.answer, handshake);
        if (connected.opened) {
            outcome.result = ScanResult::Found;
            outcome.handshake = connected.handshake;
            return outcome;
        }
    }
    disconnectPort(port);
    events.nothingFound(round.stopped ? -1 : last, troubles);
    outcome.result = round.stopped ? ScanResult::Stopped : ScanResult::NotFound;
    return outcome;
}
