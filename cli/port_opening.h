#pragma once
#include "connection/handshake.h"

#include <QString>
#include <optional>

class ComPort;
class UiTexts;

// Opens the port a name selects (as the window's port box takes it: COM3,
// ttyUSB0, /dev/ttyUSB0) at the given speed, exactly as the window's manual
// connect does, and runs the handshake on it, telling `events`. A port that
// cannot be opened gets the reason line the window's log shows.
struct PortOpening {
    bool opened = false;
    QString reason;                            // when not opened: names the port, the cause and what to do
    std::optional<HandshakeOutcome> handshake; // when opened: how the handshake ended
};
PortOpening openNamedPort(ComPort &port, int baud, const QString &portName, HandshakeEvents &events,
                          const UiTexts &texts);
