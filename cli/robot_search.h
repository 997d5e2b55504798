#pragma once
#include "connection/port_scan.h"

#include <QStringList>

class RobotSession;

// Looks for the robot on the ports that can be opened, as the window's scan
// does: every port probed at once, the first that answers connected. The port
// list comes from ZEROPOINT_PORTS when it is set (names separated like PATH,
// for devices the system does not list, such as a virtual robot's), else
// from the system. This one adapter stands between the commands and the
// scan, so another way of searching can take its place.
struct RobotSearch {
    ScanResult result = ScanResult::NotFound;
    QStringList tried; // the ports that could be opened, in the order tried
};
RobotSearch searchRobot(RobotSession &session, const UiTexts &texts);

// The port names from ZEROPOINT_PORTS; empty when it is not set.
QStringList commandPortNames();
