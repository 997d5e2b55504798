#pragma once
#include <QString>

class ComPort;

// Opens the port a name selects (as the window's port box takes it: COM3,
// ttyUSB0, /dev/ttyUSB0) at the given speed, like the window's manual
// connect; the port-opened handlers (the handshake) run inside. This is the
// one place that says why a port cannot be opened.
struct PortOpening {
    bool opened = false;
    QString reason; // when not opened: names the port and the cause
};
PortOpening openNamedPort(ComPort &port, int baud, const QString &portName);
