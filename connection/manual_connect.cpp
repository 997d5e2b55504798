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

ManualConnectResult manualConnect(ComPort &port, int baud, const QString &portText)
{
    port.setBaud(baud);
    const QString device = deviceForPortName(portText);
    if (!device.isEmpty())
        port.setDeviceName(device);

    if (port.isOpen()) {
        disconnectPort(port);
        return ManualConnectResult::Disconnected;
    }
    return port.open() ? ManualConnectResult::Opened : ManualConnectResult::NotOpened;
}
