#pragma once
#include <QString>

class ComPort;
class UiTexts;

// Opens the port a name selects (as the window's port box takes it: COM3,
// ttyUSB0, /dev/ttyUSB0) at the given speed, exactly as the window's manual
// connect does; the port-opened handlers (the handshake) run inside. A port
// that cannot be opened gets the reason line the window's log shows.
struct PortOpening {
    bool opened = false;
    QString reason; // when not opened: names the port, the cause and what to do
};
PortOpening openNamedPort(ComPort &port, int baud, const QString &portName, const UiTexts &texts);
