#pragma once
#include "sim/virtual_robot.h"
#include "support/window_fixture.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QAbstractButton;

// A window whose port is open to a virtual robot, for watching what the key
// pad sends. The robot's log is cleared once the connection is up, so it holds
// only what the test caused.
struct KeyPadRig {
    WindowFixture fixture;
    sim::VirtualRobot robot;

    // Starts the robot and builds the window (without connecting).
    bool start(QString *error);
    TForm1 &form() { return *fixture.form; }
    // Opens the window's port on the robot (the connection handshake, if any,
    // runs inside) and clears the robot's log.
    bool connect(QString *error);

    // The RemoteKey packets the robot has received, whole, in order.
    QList<QByteArray> keyPackets() const;
    // Their key codes.
    QList<int> keyCodes() const;
    // Every frame the robot has received, as its bytes.
    QList<QByteArray> frames() const;

    // A real mouse click on a key pad control found by its name.
    void click(const char *control);
    QAbstractButton *button(const char *control);
};
