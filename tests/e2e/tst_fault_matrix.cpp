// Each kind of robot operation, interrupted in its middle: by the robot
// hanging up, and by the user closing the window.
#include "app/box_colors.h"
#include "core/ini_file.h"
#include "support/window_controls.h"
#include "support/robot_window.h"
#include "support/zero_point_row.h"

#include <QSignalSpy>
#include <QTest>

namespace {

enum class Operation { Handshake, Read, Write, PoseMove, Scan };

// Fills the row with values that differ from the robot's, so a lost row shows.
void fillRow(TForm1 &w)
{
    for (int i = 0; i < ServoCount; ++i)
        w.ZpEdits[i]->setText(QString::number(100 + i));
}

// Runs one operation the way the user starts it.
void start(Operation op, RobotWindow &b)
{
    TForm1 &w = *b.w;
    const QString port = b.device();
    switch (op) {
    case Operation::Handshake:
        b.pressHandy(port);
        break;
    case Operation::Read:
        w.BtZpReadClick();
        break;
    case Operation::Write:
        w.BtZpWriteClick();
        break;
    case Operation::PoseMove:
        ui(w).CBoxRun1->setChecked(true);
        w.CBoxRun1Click();
        break;
    case Operation::Scan:
        w.portListSource = [port] { return QStringList{port}; };
        w.BtPortScanClick();
        break;
    }
}

bool needsConnection(Operation op)
{
    return op == Operation::Read || op == Operation::Write || op == Operation::PoseMove;
}

// Shows the window and, for the operations that need one, connects it.
bool prepare(Operation op, RobotWindow &b)
{
    if (!b.start())
        return false;
    return !needsConnection(op) || (b.connect() && ui(*b.w).CBoxRun1->isEnabled());
}

} // namespace

Q_DECLARE_METATYPE(Operation)

class TestFaultMatrix : public QObject {
    Q_OBJECT
private slots:
    void robotHangsUpInTheMiddle_data()
    {
        QTest::addColumn<Operation>("op");
        QTest::addColumn<int>("hangUpOn");   // sim::FrameKind
        QTest::addColumn<int>("packetType"); // for packets
        QTest::newRow("handshake") << Operation::Handshake << int(sim::FrameKind::Packet) << 0x12;
        QTest::newRow("read") << Operation::Read << int(sim::FrameKind::Packet) << 0x0B;
        QTest::newRow("write") << Operation::Write << int(sim::FrameKind::Packet) << 0x0E;
        QTest::newRow("pose move") << Operation::PoseMove << int(sim::FrameKind::PositionQuery) << 0;
        QTest::newRow("scan") << Operation::Scan << int(sim::FrameKind::Packet) << 0x12;
    }
    void robotHangsUpInTheMiddle()
    {
        QFETCH(Operation, op);
        QFETCH(int, hangUpOn);
        QFETCH(int, packetType);

        RobotWindow b;
        QVERIFY2(prepare(op, b), qPrintable(b.problem));
        TForm1 &w = *b.w;
        fillRow(w);
        const QStringList rowBefore = texts(w);

        sim::RobotConfig faulty = b.robot->config();
        faulty.hangUpOn = sim::FrameKind(hangUpOn);
        faulty.hangUpOnPacketType = std::uint8_t(packetType);
        b.robot->setConfig(faulty);

        QSignalSpy closed(&w.session().port, &ComPort::portClosed);
        start(op, b);
        QTRY_VERIFY(b.robot->isHungUp());
        QTRY_VERIFY(!w.session().port.isOpen());
        QVERIFY(closed.count() <= 1); // closed once (or never opened, for a scan that found nothing)
        QVERIFY(!w.session().operations.busy());
        QVERIFY(ui(w).BtHandy->isEnabled());
        QVERIFY(ui(w).BtPortScan->isEnabled());
        QVERIFY(!ui(w).ImageConn->isHidden());
        QCOMPARE(texts(w), rowBefore);

        // A new robot on a new line connects as usual.
        sim::VirtualRobot *next = b.addRobot();
        QVERIFY2(next, qPrintable(b.problem));
        b.pressHandy(QString::fromStdString(next->portName()));
        QVERIFY(w.session().port.isOpen());
    }

    void closeRequestInTheMiddle_data()
    {
        QTest::addColumn<Operation>("op");
        QTest::newRow("handshake") << Operation::Handshake;
        QTest::newRow("read") << Operation::Read;
        QTest::newRow("write") << Operation::Write;
        QTest::newRow("pose move") << Operation::PoseMove;
        QTest::newRow("scan") << Operation::Scan;
    }
    void closeRequestInTheMiddle()
    {
        QFETCH(Operation, op);
        RobotWindow b;
        QVERIFY2(prepare(op, b), qPrintable(b.problem));
        TForm1 &w = *b.w;
        if (needsConnection(op))
            w.BtZpReadClick(); // the row equals the robot's, so closing asks nothing
        // Slow replies keep the operation running when the close arrives.
        sim::RobotConfig slow = b.robot->config();
        slow.replyDelayMs = 150;
        b.robot->setConfig(slow);
        if (needsConnection(op))
            QVERIFY(b.clearLog());

        // The close is asked for as the operation's first frame reaches the robot.
        bool closedInTheMiddle = false;
        b.onFrame([](const sim::ReceivedFrame &) { return true; }, [&w, &closedInTheMiddle] {
            closedInTheMiddle = w.session().operations.busy();
            w.close();
        });
        start(op, b);
        QVERIFY(closedInTheMiddle);
        QTRY_VERIFY(!w.isVisible());
        QVERIFY(!w.session().port.isOpen());
        QVERIFY(b.fx.boxes.errors.isEmpty());

        const IniFile settings = IniFile::load(b.fx.settingsPath());
        QCOMPARE(settings.readString(QStringLiteral("RS-232"), QStringLiteral("COM Port A"), QString()),
                 ui(w).ComPortCb1A->currentText());

        // The controller was left in packet mode: the last frame it got is the leave frame.
        QTRY_VERIFY(!b.frames().empty() && b.frames().back().kind == sim::FrameKind::LeaveDirectMode);
    }
};

QTEST_MAIN(TestFaultMatrix)
#include "tst_fault_matrix.moc"
