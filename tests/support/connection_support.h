#pragma once
// Helpers for the connection tests: what the window showed over time, which
// devices it opened, and the connection display.
#include "app/unit1.h"
#include "sim/virtual_robot.h"

#include <QList>
#include <QStringList>
#include <vector>

// Every state the status log passed through while it lives.
class LogHistory {
public:
    explicit LogHistory(TForm1 &w);
    ~LogHistory();
    const QList<QStringList> &states() const { return states_; }
    bool showed(const QStringList &lines) const { return states_.contains(lines); }
    bool anyLineEquals(const QString &line) const;

private:
    QMetaObject::Connection connection_;
    QList<QStringList> states_;
};

// The devices the window's port opened, in order, and how often it closed.
class PortEvents {
public:
    explicit PortEvents(TForm1 &w);
    ~PortEvents();
    QStringList opened;
    int closed = 0;

private:
    QMetaObject::Connection openConnection_, closeConnection_;
};

// What differs from the not-connected display (port closed, silver lamps and
// letters, ImageConn only, both buttons enabled, log = T6 and then the lines
// of moreLog); empty when none.
QString notConnectedMismatch(const TForm1 &w, const QStringList &moreLog = {});

// What differs from the open lamp colours (receive fuchsia, transmit lime).
QString openLampMismatch(const TForm1 &w);

// This test program as the log names a program that holds a port
// ("e2e_port_scan (PID 1234)").
QString thisProgram();

// The frames of one kind the robot has received, in order.
std::vector<sim::ReceivedFrame> framesOfKind(const sim::VirtualRobot &robot, sim::FrameKind kind);
// The packets of one type the robot has received.
int packetCount(const sim::VirtualRobot &robot, std::uint8_t type);
