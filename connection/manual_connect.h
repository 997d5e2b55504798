#pragma once
#include "connection/handshake.h"
#include "link/port_problem.h"

#include <QString>
#include <memory>
#include <optional>

class ComPort;
class QSerialPort;

// The manual connect behind the open/close button, without the window.

// Ends a connection: LeaveDirectModeFrame, the output-room wait, a flush so
// the frame really reaches the line (closing right after a plain write would
// drop it), then the close. Does nothing when the port is closed.
void disconnectPort(ComPort &port);

// A connection attempt: whether the port opened, and if so how the handshake
// inside the open ended; if not, why.
struct ConnectOutcome {
    bool opened = false;
    PortProblem problem;         // not opened: why
    HandshakeOutcome handshake;  // opened: the handshake's outcome
};

// Opens the device (at the speed the port has) and runs the handshake on it,
// telling `events` as it goes. A device another program holds (a live lock
// file, the exclusive flag) is not opened, even where the system would let
// this process open it.
ConnectOutcome connectAndHandshake(ComPort &port, const QString &device, HandshakeEvents &events,
                                   const DeviceInspector &inspect = inspectDevice);

// Takes over a port the scan's probe opened and asked the version on, and
// goes on with the handshake there from the probe's answer. Not opened when
// the port could not be taken over.
ConnectOutcome connectProbedPort(ComPort &port, std::unique_ptr<QSerialPort> probed, const QString &device,
                                 const OpeningAnswer &answer, HandshakeEvents &events);

enum class ManualConnectResult {
    Disconnected, // the port was open and is closed now
    Opened,       // the port opened; the handshake ran inside the open
    NotOpened,    // the port was not opened: problem says why
};

struct ManualConnectOutcome {
    ManualConnectResult result = ManualConnectResult::NotOpened;
    PortProblem problem;                     // NotOpened: why
    std::optional<HandshakeOutcome> handshake; // Opened: how it ended
};

// Sets the speed, then closes an open port, or opens the device the port text
// selects and runs the handshake (connectAndHandshake). A text that selects no
// device opens nothing. A failed open is not an error: the port stays closed
// and the outcome says why.
ManualConnectOutcome manualConnect(ComPort &port, int baud, const QString &portText, HandshakeEvents &events,
                                   const DeviceInspector &inspect = inspectDevice);
