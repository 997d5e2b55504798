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

ManualConnectOutcome manualConnect(ComPort &port, int baud, const QString &portText, const DeviceInspector &inspect)
{
    port.setBaud(baud);
    if (port.isOpen()) {
        disconnectPort(port);
        return {ManualConnectResult::Disconnected, {}};
    }

    ManualConnectOutcome outcome;
    const QString device = deviceForPortName(portText);
    if (device.isEmpty()) {
        outcome.problem.cause = PortProblem::Cause::UnknownName;
        return outcome;
    }
    port.setDeviceName(device);
    outcome.problem = portProblem(inspect(device, DeviceCheck::BeforeOpen));
    if (outcome.problem)
        return outcome;
    QString error;
    if (port.open(&error)) {
        outcome.result = ManualConnectResult::Opened;
        return outcome;
    }
    outcome.problem = openFailure(inspect(device, DeviceCheck::Diagnose), error);
    return outcome;
}
