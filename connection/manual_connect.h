#pragma once
#include "link/port_problem.h"

#include <QString>

class ComPort;

// The manual connect behind the open/close button, without the window.

// Ends a connection: LeaveDirectModeFrame, the output-room wait, a flush so
// the frame really reaches the line (closing right after a plain write would
// drop it), then the close. Does nothing when the port is closed.
void disconnectPort(ComPort &port);

enum class ManualConnectResult {
    Disconnected, // the port was open and is closed now
    Opened,       // the port opened; the handshake ran inside the open
    NotOpened,    // the port was not opened: problem says why
};

struct ManualConnectOutcome {
    ManualConnectResult result = ManualConnectResult::NotOpened;
    PortProblem problem; // NotOpened: why
};

// Sets the speed, then closes an open port, or opens the device the port text
// selects. A text that selects no device opens nothing, and neither does a
// device another program holds (a live lock file, the exclusive flag), even
// where the system would let this process open it. A failed open is not an
// error: the port stays closed and the outcome says why.
ManualConnectOutcome manualConnect(ComPort &port, int baud, const QString &portText,
                                   const DeviceInspector &inspect = inspectDevice);
