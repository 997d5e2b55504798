// The open/close button against the virtual robot.
#include "support/bytes.h"
#include "support/connection_support.h"
#include "support/pty_pair.h"
#include "support/window_fixture.h"

#include <QElapsedTimer>
#include <QSerialPort>
#include <QTest>
#include <QTimer>

using sim::FrameKind;

namespace {

// Connects the window to the robot and waits until the robot has the whole
// handshake, then forgets what it received.
bool connectAndSettle(WindowFixture &fx, sim::VirtualRobot &robot)
{
    fx.pressConnect(QString::fromStdString(robot.portName()));
    if (!fx.form->ApdComPort1.isOpen())
        return false;
    if (!QTest::qWaitFor([&] { return framesOfKind(robot, FrameKind::Setting).size() == 32; }, 2000))
        return false;
    robot.clearLog();
    return true;
}

} // namespace

class TestManualConnect : public QObject {
    Q_OBJECT
private slots:
    void disconnectDeliversTheLeaveFrameBeforeClosing()
    {
        auto robot = startRobot();
        QVERIFY(robot);
        WindowFixture fx;
        TForm1 &w = fx.create();
        QVERIFY(connectAndSettle(fx, *robot));

        w.BtHandyMouseUp();

        QCOMPARE(notConnectedMismatch(w), QString());
        // A frame still queued at the close would be lost: it must be on the line already.
        QVERIFY(robot->waitForFrames([](const sim::ReceivedFrame &) { return true; }, 1, 1000));
        QTest::qWait(50);
        const auto frames = robot->frames();
        QCOMPARE(frames.size(), std::size_t(1));
        QCOMPARE(frames[0].kind, FrameKind::LeaveDirectMode);
        QCOMPARE(spacedHex(QByteArray(reinterpret_cast<const char *>(frames[0].bytes.data()), 6)),
                 QStringLiteral("FF E0 FB 01 00 1A"));
        QVERIFY(fx.boxes.messages.isEmpty() && fx.boxes.errors.isEmpty());
    }

    void speedThatIsNoNumberDoesNothing_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QString>("speed");
        QTest::newRow("closed, letters") << false << "abc";
        QTest::newRow("closed, empty") << false << "";
        QTest::newRow("connected, letters") << true << "abc";
        QTest::newRow("connected, number and letters") << true << "9600x";
    }
    void speedThatIsNoNumberDoesNothing()
    {
        QFETCH(bool, connected);
        QFETCH(QString, speed);
        auto robot = startRobot();
        QVERIFY(robot);
        WindowFixture fx;
        TForm1 &w = fx.create();
        if (connected)
            QVERIFY(connectAndSettle(fx, *robot));
        else
            w.ComPortCb1A->setEditText(QString::fromStdString(robot->portName()));
        const QStringList logBefore = w.logLines();

        w.BaudRateCb1A->setEditText(speed);
        w.BtHandyMouseUp();

        QCOMPARE(w.ApdComPort1.isOpen(), connected);
        QCOMPARE(w.logLines(), logBefore);
        QVERIFY(fx.boxes.messages.isEmpty() && fx.boxes.errors.isEmpty());
        QTest::qWait(50);
        QVERIFY(robot->frames().empty());
    }

    void portThatCannotBeOpenedLeavesTheWindowNotConnected_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::newRow("absent device") << "absent";
        QTest::newRow("pty held by another serial port") << "busy";
        QTest::newRow("no port ever chosen") << "none";
    }
    void portThatCannotBeOpenedLeavesTheWindowNotConnected()
    {
        QFETCH(QString, situation);
        PtyPair pty;
        QVERIFY(pty.isValid());
        QSerialPort holder;
        QString text = QStringLiteral("abc"); // selects nothing: no device was ever chosen
        if (situation == QLatin1String("absent")) {
            text = QStringLiteral("/dev/zeropoint-absent-port");
        } else if (situation == QLatin1String("busy")) {
            holder.setPortName(pty.slavePath());
            QVERIFY(holder.open(QIODevice::ReadWrite));
            text = pty.slavePath();
        }
        WindowFixture fx;
        TForm1 &w = fx.create();
        const QStringList logBefore = w.logLines();

        fx.pressConnect(text);

        QVERIFY(!w.ApdComPort1.isOpen());
        QCOMPARE(w.logLines(), logBefore);
        QVERIFY(w.BtHandy->isEnabled() && w.BtPortScan->isEnabled());
        QVERIFY(!w.ImageConn->isHidden());
        QVERIFY(fx.boxes.messages.isEmpty() && fx.boxes.errors.isEmpty());
        QVERIFY(!w.operations.busy());
    }

    void anyMouseButtonReleasedOverTheButtonConnects_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("left") << Qt::LeftButton;
        QTest::newRow("right") << Qt::RightButton;
        QTest::newRow("middle") << Qt::MiddleButton;
    }
    void anyMouseButtonReleasedOverTheButtonConnects()
    {
        QFETCH(Qt::MouseButton, button);
        auto robot = startRobot();
        QVERIFY(robot);
        WindowFixture fx;
        TForm1 &w = fx.create();
        w.ComPortCb1A->setEditText(QString::fromStdString(robot->portName()));

        // Released outside the button: nothing.
        QTest::mousePress(w.BtHandy, button);
        QTest::mouseRelease(w.BtHandy, button, {}, QPoint(-5, -5));
        QTest::qWait(20);
        QVERIFY(!w.ApdComPort1.isOpen());

        QTest::mouseClick(w.BtHandy, button);
        QTRY_VERIFY(w.ApdComPort1.isOpen() && !w.operations.busy());
        QVERIFY(!w.ImageORLU->isHidden());
        QTest::mouseClick(w.BtHandy, button);
        QTRY_VERIFY(!w.ApdComPort1.isOpen());
    }

    void clicksElsewhereDuringAMouseStartedHandshakeStayThere()
    {
        sim::RobotConfig config;
        config.replyDelayMs = 100;
        auto robot = startRobot(config);
        QVERIFY(robot);
        WindowFixture fx;
        TForm1 &w = fx.create();
        w.show();
        w.ComPortCb1A->setEditText(QString::fromStdString(robot->portName()));
        bool clickedDuringHandshake = false;
        bool buttonDownDuringHandshake = true;
        QTimer::singleShot(150, &w, [&] {
            clickedDuringHandshake = w.operations.busy();
            buttonDownDuringHandshake = w.BtHandy->isDown();
            QTest::mouseClick(w.Memo1->viewport(), Qt::LeftButton);
        });

        QTest::mouseClick(w.BtHandy, Qt::LeftButton);
        QTRY_VERIFY(!w.operations.busy() && w.ApdComPort1.isOpen());

        QVERIFY(clickedDuringHandshake);
        // The button was drawn released as soon as the mouse let go.
        QVERIFY(!buttonDownDuringHandshake);
        QVERIFY(!w.ImageORLU->isHidden());
    }

    void keyboardAndClickSignalDoNothing()
    {
        auto robot = startRobot();
        QVERIFY(robot);
        WindowFixture fx;
        TForm1 &w = fx.create();
        w.ComPortCb1A->setEditText(QString::fromStdString(robot->portName()));
        w.show();
        w.BtHandy->setFocus();

        QTest::keyClick(w.BtHandy, Qt::Key_Space);
        QTest::keyClick(w.BtHandy, Qt::Key_Return);
        QTest::keyClick(w.BtHandy, Qt::Key_Enter);
        w.BtHandy->click();
        QTest::qWait(50);

        QVERIFY(!w.ApdComPort1.isOpen());
        QVERIFY(robot->frames().empty());
    }

    void pressDuringTheHandshakeDisconnects()
    {
        sim::RobotConfig config;
        config.silentController = true;
        auto robot = startRobot(config);
        QVERIFY(robot);
        WindowFixture fx;
        TForm1 &w = fx.create();
        LogHistory log(w);
        PortEvents events(w);
        bool pressedWhileOpen = false;
        QTimer::singleShot(250, &w, [&] {
            pressedWhileOpen = w.ApdComPort1.isOpen();
            QTest::mouseClick(w.BtHandy, Qt::LeftButton);
        });
        w.ComPortCb1A->setEditText(QString::fromStdString(robot->portName()));
        QElapsedTimer clock;
        clock.start();

        // Both presses are real mouse clicks: the second arrives while the
        // first one's handshake is still running.
        QTest::mouseClick(w.BtHandy, Qt::LeftButton);
        QTRY_COMPARE(events.closed, 1);
        QTRY_VERIFY(!w.operations.busy());

        QVERIFY(pressedWhileOpen);
        // The handshake ended at its next wait instead of running its 1.74 s.
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(notConnectedMismatch(w), QString());
        QVERIFY(!log.anyLineEquals(w.uiTexts[22]));
        QCOMPARE(events.closed, 1);
        QVERIFY(!w.operations.busy());
        QVERIFY(fx.boxes.messages.isEmpty() && fx.boxes.errors.isEmpty());

        // The disconnect's frame is the last thing on the line.
        QTest::qWait(700);
        const auto frames = robot->frames();
        QVERIFY(!frames.empty());
        QCOMPARE(frames.back().kind, FrameKind::LeaveDirectMode);
        QCOMPARE(packetCount(*robot, 0x12), 1);
    }

    void pressIsRefusedWhileAnotherOperationHoldsThePort()
    {
        auto robot = startRobot();
        QVERIFY(robot);
        WindowFixture fx;
        TForm1 &w = fx.create();
        {
            RobotOperations::Scope read(w.operations, RobotOperations::ZeroPointRead);
            fx.pressConnect(QString::fromStdString(robot->portName()));
            QVERIFY(!w.ApdComPort1.isOpen());
        }
        QVERIFY(connectAndSettle(fx, *robot));
        {
            RobotOperations::Scope read(w.operations, RobotOperations::ZeroPointRead);
            w.BtHandyMouseUp();
            QVERIFY(w.ApdComPort1.isOpen());
        }
        QTest::qWait(50);
        QVERIFY(robot->frames().empty());
    }
};

QTEST_MAIN(TestManualConnect)
#include "tst_manual_connect.moc"
