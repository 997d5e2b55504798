/*
 * Turns a device or an already opened serial port into a connection, and ends one again. Both ways
 * of opening finish in runHandshake(), which gets the probe's answer in one case and asks
 * everything itself in the other. Failures travel back in the outcome instead of being thrown
 * here, so a caller looks at opened or result before it reads the rest.
 */
#include "connection/manual_connect.h"

#include "link/comport.h"
#include "link/port_names.h"
#include "protocol/servo_frames.h"

void disconnectPort(ComPort &port)
{
    if (!port.isOpen())
        return;
    // No output-room wait before the frame: the queue is never that full here.
    port.write(ServoFrame::LeaveDirectModeFrame.data(), ServoFrame::LeaveDirectModeFrame.size());
    port.waitForOutputRoom(10);
    port.flush();
    port.close();
}

ConnectOutcome connectAndHandshake(ComPort &port, const QString &device, HandshakeEvents &events,
                                   const DeviceInspector &inspect)
{
    ConnectOutcome outcome;
    port.setDeviceName(device);
    outcome.problem = portProblem(inspect(device, DeviceCheck::BeforeOpen));
    if (outcome.problem)
        return outcome;
    QString error;
    if (!port.open(&error)) {
        // Inspects the device a second time, because the open failed although the first check
        // found nothing in the way; the open's own error text goes in with the new facts.
        outcome.problem = openFailure(inspect(device, DeviceCheck::Diagnose), error);
        return outcome;
    }
    // Stays true even when the handshake closes the port again, so it does not tell whether the
    // port is open now.
    outcome.opened = true;
    outcome.handshake = runHandshake(port, events);
    return outcome;
}

ConnectOutcome connectProbedPort(ComPort &port, std::unique_ptr<QSerialPort> probed, const QString &device,
                                 const OpeningAnswer &answer, HandshakeEvents &events)
{
    ConnectOutcome outcome;
    // A failed takeover leaves problem at its default, so opened is the only sign of it.
    if (!port.adopt(std::move(probed), device))
        return outcome;
    outcome.opened = true;
    outcome.handshake = runHandshake(port, events, answer);
    return outcome;
}

ManualConnectOutcome manualConnect(ComPort &port, int baud, const QString &portText, HandshakeEvents &events,
                                   const DeviceInspector &inspect)
{
    port.setBaud(baud);
    if (port.isOpen()) {
        disconnectPort(port);
        return {ManualConnectResult::Disconnected, {}, std::nullopt};
    }

    ManualConnectOutcome outcome;
    const QString device = deviceForPortName(portText);
    if (device.isEmpty()) {
        outcome.problem.cause = PortProblem::Cause::UnknownName;
        return outcome;
    }
    const ConnectOutcome connected = connectAndHandshake(port, device, events, inspect);
    if (!connected.opened) {
        outcome.problem = connected.problem;
        return outcome;
    }
    outcome.result = ManualConnectResult::Opened;
    outcome.handshake = connected.handshake;
    return outcome;
}
