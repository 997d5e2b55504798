/*
 * Puts a window on a virtual robot's port and reads back what the robot logged. connect() has to
 * succeed first, because the other methods go through the robot it creates. It stores the
 * handshake's frames and clears the log, so later reads start with the test's own traffic.
 */
#include "support/calibration_bench.h"

#include <QElapsedTimer>
#include <QTest>

bool CalibrationBench::connect(const ZeroPointRow &zeroPoints, const ZeroPointRow &positions,
                               const sim::RobotConfig &config)
{
    robot = std::make_unique<sim::VirtualRobot>(config);
    std::string error;
    if (!robot->start(&error)) {
        problem = QString::fromStdString(error);
        return false;
    }
    robot->setZeroPoints(zeroPoints);
    robot->setServoPositions(positions);
    w = &fx.create();
    w->show();
    w->ComPortCb1A->setEditText(QString::fromStdString(robot->portName()));
    w->ApdComPort1.setDeviceName(QString::fromStdString(robot->portName()));
    QString openError;
    if (!w->ApdComPort1.open(&openError)) {
        problem = QStringLiteral("open: ") + openError;
        return false;
    }
    // open() can report success although the handshake inside it has closed the port again.
    if (!w->ApdComPort1.isOpen()) {
        problem = QStringLiteral("the handshake closed the port");
        return false;
    }
    // A handshake frame that came in after clearLog() would look like test traffic.
    w->ApdComPort1.flush();
    settle();
    handshake = robot->frames();
    robot->clearLog();
    return true;
}

void CalibrationBench::settle(int quietMs) const
{
    settleRobot(*robot, quietMs);
}

void settleRobot(const sim::VirtualRobot &robot, int quietMs)
{
    QElapsedTimer clock;
    clock.start();
    std::size_t seen = robot.frames().size();
    // With quietMs = 80, an idle robot returns after one 80 ms wait; constant traffic ends the
    // wait after about 3 s, without telling the caller.
    while (clock.elapsed() < 3000) {
        QTest::qWait(quietMs);
        const std::size_t now = robot.frames().size();
        if (now == seen)
            return;
        seen = now;
    }
}

std::vector<sim::ReceivedFrame> CalibrationBench::frames(sim::FrameKind kind) const
{
    std::vector<sim::ReceivedFrame> out;
    for (const sim::ReceivedFrame &f : robot->frames())
        if (f.kind == kind)
            out.push_back(f);
    return out;
}

QStringList CalibrationBench::words() const
{
    QStringList out;
    for (const sim::ReceivedFrame &f : robot->frames())
        out << frameWord(f);
    return out;
}

