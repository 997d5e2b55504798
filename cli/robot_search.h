#pragma once
#include "connection/port_scan.h"

#include <QStringList>

class ComPort;
class UiTexts;

// Looks for the robot on the ports that can be opened, as the window's scan
// does: every port probed at once, the first that answers connected, its
// handshake telling `handshake`. The port list comes from ZEROPOINT_PORTS
// when it is set (names separated like PATH, for devices the system does not
// list, such as a virtual robot's), else from the system. What the window's
// log would show goes to standard error. portName learns the name of the
// port that answered before its handshake starts.
struct RobotSearch {
    ScanResult result = ScanResult::NotFound;
    QStringList tried;                         // the ports that could be opened, in the order tried
    std::optional<HandshakeOutcome> handshake; // Found: how the handshake ended
};
RobotSearch searchRobot(ComPort &port, qint32 baud, HandshakeEvents &handshake, const UiTexts &texts,
                        QString &portName);

// The port names from ZEROPOINT_PORTS; empty when it is not set.
QStringList commandPortNames();
