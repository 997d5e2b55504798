#pragma once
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
    NotOpened,    // the port could not be opened (absent, busy, no permission, none chosen)
};

// Sets the speed, then the device when the port text selects one (else the
// device chosen before stays), then closes an open port or opens a closed
// one. A failed open is not an error: the port just stays closed.
ManualConnectResult manualConnect(ComPort &port, int baud, const QString &portText);
