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
    if (!w->ApdComPort1.isOpen()) {
        problem = QStringLiteral("the handshake closed the port");
        return false;
    }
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

QString frameWord(const sim::ReceivedFrame &f)
{
    switch (f.kind) {
    case sim::FrameKind::Packet:
        return QStringLiteral("P%1").arg(f.type, 2, 16, QLatin1Char('0')).toUpper();
    case sim::FrameKind::LeaveDirectMode:
        return QStringLiteral("L");
    case sim::FrameKind::PositionQuery:
        return QStringLiteral("Q%1").arg(f.servoId);
    case sim::FrameKind::Move:
        return QStringLiteral("M%1:%2").arg(f.servoId).arg(f.bytes.size() > 2 ? int(f.bytes[2]) : -1);
    case sim::FrameKind::Setting:
        return QStringLiteral("S%1").arg(f.servoId);
    case sim::FrameKind::Garbage:
        break;
    }
    return QStringLiteral("G");
}

QStringList numbers(const ZeroPointRow &row)
{
    QStringList out;
    for (std::uint8_t v : row)
        out << QString::number(v);
    return out;
}

QStringList queries()
{
    QStringList out;
    for (int i = 0; i < 16; ++i)
        out << QStringLiteral("Q%1").arg(i);
    return out;
}

QStringList moves(Pose pose, const ZeroPointRow &from, const ZeroPointRow &zero, int steps)
{
    QStringList out;
    std::array<std::vector<std::uint8_t>, 16> perServo;
    for (int i = 0; i < 16; ++i)
        perServo[std::size_t(i)] = servoSteps(from[std::size_t(i)], poseTarget(pose, i, zero[std::size_t(i)]), steps);
    for (int s = 0; s <= steps; ++s)
        for (int i = 0; i < 16; ++i)
            out << QStringLiteral("M%1:%2").arg(i).arg(perServo[std::size_t(i)][std::size_t(s)]);
    return out;
}
