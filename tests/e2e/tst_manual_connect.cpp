// The open/close button against the virtual robot.
#include "core/ini_file.h"
#include "support/window_controls.h"
#include "support/bytes.h"
#include "support/connection_support.h"
#include "support/pty_pair.h"
#include "support/robot_window.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QFile>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

using sim::FrameKind;

class TestManualConnect : public QObject {
    Q_OBJECT
private slots:
    void disconnectDeliversTheLeaveFrameBeforeClosing()
    {
        RobotWindow b;
        QVERIFY2(b.start() && b.connect(), qPrintable(b.problem));
        TForm1 &w = *b.w;

        b.pressHandy();

        QCOMPARE(notConnectedMismatch(w), QString());
        // A frame still queued at the close would be lost: it must be on the
        // line before the mark the test sends after the close.
        const auto frames = b.framesSoFar();
        QVERIFY2(b.problem.isEmpty(), qPrintable(b.problem));
        QCOMPARE(frames.size(), std::size_t(1));
        QCOMPARE(frames[0].kind, FrameKind::LeaveDirectMode);
        QCOMPARE(spacedHex(QByteArray(reinterpret_cast<const char *>(frames[0].bytes.data()), 6)),
                 QStringLiteral("FF E0 FB 01 00 1A"));
        QVERIFY(b.fx.boxes.messages.isEmpty() && b.fx.boxes.errors.isEmpty());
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
        RobotWindow b;
        QVERIFY2(b.start() && (!connected || b.connect()), qPrintable(b.problem));
        TForm1 &w = *b.w;
        if (!connected)
            ui(w).ComPortCb1A->setEditText(b.device());
        const QStringList logBefore = w.logLines();

        ui(w).BaudRateCb1A->setEditText(speed);
        b.pressHandy();

        QCOMPARE(w.session().port.isOpen(), connected);
        QCOMPARE(w.logLines(), logBefore);
        QVERIFY(b.fx.boxes.messages.isEmpty() && b.fx.boxes.errors.isEmpty());
        QCOMPARE(b.wordsSoFar(), QStringList());
    }

    // A port that cannot be opened: one log line names the port, the cause and
    // what to do; no message box, and the window stays not connected. Facts a
    // test machine cannot show (another user's rights) are made up; the open
    // itself then fails on an absent device.
    void portThatCannotBeOpenedSaysWhy_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::newRow("absent device") << "absent";
        QTest::newRow("held by another serial port") << "locked";
        QTest::newRow("held with the exclusive flag alone") << "exclusive";
        QTest::newRow("name that selects nothing") << "abc";
        QTest::newRow("COM31") << "COM31";
        QTest::newRow("no permission") << "denied";
        QTest::newRow("group not in this login yet") << "relogin";
        QTest::newRow("busy, holder not found") << "busy";
        QTest::newRow("other error") << "failed";
    }
    void portThatCannotBeOpenedSaysWhy()
    {
        QFETCH(QString, situation);
        PtyPair pty;
        QVERIFY(pty.isValid());
        const QString absent = QStringLiteral("/dev/zeropoint-absent-port");
        RobotWindow b;
        WindowFixture &fx = b.fx;
        DeviceFacts made;
        made.group = QStringLiteral("dialout");
        QString text = absent;
        QSerialPort holder;
        int exclusiveFd = -1;
        if (situation == QLatin1String("locked")) {
            holder.setPortName(pty.slavePath());
            QVERIFY(holder.open(QIODevice::ReadWrite));
            text = pty.slavePath();
        } else if (situation == QLatin1String("exclusive")) {
            // No lock file: only the flag says the port is taken. A
            // privileged process would be let through by the system.
            exclusiveFd = ::open(QFile::encodeName(pty.slavePath()).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
            QVERIFY(exclusiveFd >= 0);
            QVERIFY(::ioctl(exclusiveFd, TIOCEXCL) == 0);
            text = pty.slavePath();
        } else if (situation == QLatin1String("abc") || situation == QLatin1String("COM31")) {
            text = situation;
        } else if (situation != QLatin1String("absent")) {
            made.access = situation == QLatin1String("denied")    ? DeviceFacts::Access::Denied
                          : situation == QLatin1String("relogin") ? DeviceFacts::Access::Denied
                          : situation == QLatin1String("busy")    ? DeviceFacts::Access::Busy
                                                                  : DeviceFacts::Access::Failed;
            made.accountInGroup = situation == QLatin1String("relogin");
            made.systemText = QStringLiteral("Input/output error");
            fx.ports.inspect = [made](const QString &, DeviceCheck check) {
                return check == DeviceCheck::Diagnose ? made : DeviceFacts{};
            };
        }
        QVERIFY2(b.show(), qPrintable(b.problem));
        TForm1 &w = *b.w;
        const QStringList logBefore = w.logLines();
        PortEvents events(w);

        b.pressHandy(text);

        const QMap<QString, QString> expected{
            {QStringLiteral("absent"), w.uiTexts[Text::PortMissing].arg(text)},
            {QStringLiteral("locked"), w.uiTexts[Text::PortInUseBy].arg(text, thisProgram())},
            {QStringLiteral("exclusive"), w.uiTexts[Text::PortInUseBy].arg(text, thisProgram())},
            {QStringLiteral("abc"), w.uiTexts[Text::UnknownPortName].arg(text)},
            {QStringLiteral("COM31"), w.uiTexts[Text::UnknownPortName].arg(text)},
            {QStringLiteral("denied"), w.uiTexts[Text::PortNoPermission].arg(text, made.group)},
            {QStringLiteral("relogin"), w.uiTexts[Text::PortLogInAgain].arg(text, made.group)},
            {QStringLiteral("busy"), w.uiTexts[Text::PortInUse].arg(text)},
            {QStringLiteral("failed"), w.uiTexts[Text::PortOpenFailed].arg(text, made.systemText)},
        };
        QCOMPARE(w.logLines(), logBefore + QStringList{expected.value(situation)});
        QVERIFY(events.opened.isEmpty());
        QVERIFY(!w.session().port.isOpen());
        QVERIFY(ui(w).BtHandy->isEnabled() && ui(w).BtPortScan->isEnabled());
        QVERIFY(!ui(w).ImageConn->isHidden());
        QVERIFY(fx.boxes.messages.isEmpty() && fx.boxes.errors.isEmpty());
        QVERIFY(!w.session().operations.busy());
        if (exclusiveFd >= 0)
            ::close(exclusiveFd);
    }

    // With an unknown name in the box, a press opens nothing, not even the
    // port an earlier press connected to.
    void unknownNameNeverReachesTheEarlierPort()
    {
        RobotWindow b;
        QVERIFY2(b.start() && b.connect(), qPrintable(b.problem));
        TForm1 &w = *b.w;
        b.pressHandy(); // disconnect
        QVERIFY(!w.session().port.isOpen());
        QVERIFY(b.clearLog());

        b.pressHandy(QStringLiteral("COM31"));

        QVERIFY(!w.session().port.isOpen());
        QCOMPARE(w.logLines().last(), w.uiTexts[Text::UnknownPortName].arg(QStringLiteral("COM31")));
        QCOMPARE(b.wordsSoFar(), QStringList());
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
        RobotWindow b;
        QVERIFY2(b.start(), qPrintable(b.problem));
        TForm1 &w = *b.w;
        ui(w).ComPortCb1A->setEditText(b.device());

        // Released outside the button: nothing.
        QTest::mousePress(ui(w).BtHandy, button);
        QTest::mouseRelease(ui(w).BtHandy, button, {}, QPoint(-5, -5));
        QVERIFY(!w.session().port.isOpen());
        QCOMPARE(b.wordsSoFar(), QStringList());

        QTest::mouseClick(ui(w).BtHandy, button);
        QTRY_VERIFY(w.session().port.isOpen() && !w.session().operations.busy());
        QVERIFY(!ui(w).ImageORLU->isHidden());
        QTest::mouseClick(ui(w).BtHandy, button);
        QTRY_VERIFY(!w.session().port.isOpen());
    }

    // From the port box the keyboard alone connects: Tab, Tab, Space. The
    // button then tells a screen reader and its tooltip that it is connected
    // and how to disconnect, and Space again disconnects.
    void keyboardAloneConnectsFromThePortBox()
    {
        RobotWindow b;
        QVERIFY2(b.start(), qPrintable(b.problem));
        TForm1 &w = *b.w;
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QAbstractButton *handy = ui(w).BtHandy;
        QAccessibleInterface *button = QAccessible::queryAccessibleInterface(handy);
        QVERIFY(button->state().checkable && !button->state().checked);
        QCOMPARE(handy->toolTip(), w.uiTexts[Text::HandyDisconnectedTip].arg(handy->text()));

        ui(w).ComPortCb1A->setEditText(b.device());
        ui(w).ComPortCb1A->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), handy);
        QTest::keyClick(handy, Qt::Key_Space);
        QTRY_VERIFY(w.session().port.isOpen() && !w.session().operations.busy());
        QVERIFY(b.waitForFrames([](const sim::ReceivedFrame &f) { return isPacket(f, 0x12); }));
        QVERIFY(button->state().checked);
        QCOMPARE(handy->toolTip(), w.uiTexts[Text::HandyConnectedTip].arg(handy->text()));

        QTest::keyClick(handy, Qt::Key_Space);
        QTRY_VERIFY(!w.session().port.isOpen());
        QVERIFY(!button->state().checked);
    }

    void clicksElsewhereDuringAMouseStartedHandshakeStayThere()
    {
        sim::RobotConfig config;
        config.replyDelayMs = 100;
        RobotWindow b;
        QVERIFY2(b.start(config), qPrintable(b.problem));
        TForm1 &w = *b.w;
        ui(w).ComPortCb1A->setEditText(b.device());
        bool clickedDuringHandshake = false;
        bool buttonDownDuringHandshake = true;
        // While the robot delays its answer to the version query.
        b.onFrame([](const sim::ReceivedFrame &f) { return isPacket(f, 0x12); }, [&] {
            clickedDuringHandshake = w.session().operations.busy();
            buttonDownDuringHandshake = ui(w).BtHandy->isDown();
            QTest::mouseClick(ui(w).Memo1->viewport(), Qt::LeftButton);
        });

        QTest::mouseClick(ui(w).BtHandy, Qt::LeftButton);
        QTRY_VERIFY(!w.session().operations.busy() && w.session().port.isOpen());

        QVERIFY(clickedDuringHandshake);
        // The button was drawn released as soon as the mouse let go.
        QVERIFY(!buttonDownDuringHandshake);
        QVERIFY(!ui(w).ImageORLU->isHidden());
    }

    void keyboardAndClickSignalDoNothing()
    {
        RobotWindow b;
        QVERIFY2(b.start(), qPrintable(b.problem));
        TForm1 &w = *b.w;
        ui(w).ComPortCb1A->setEditText(b.device());
        ui(w).BtHandy->setFocus();

        QTest::keyClick(ui(w).BtHandy, Qt::Key_Space);
        QTest::keyClick(ui(w).BtHandy, Qt::Key_Return);
        QTest::keyClick(ui(w).BtHandy, Qt::Key_Enter);
        ui(w).BtHandy->click();

        QVERIFY(!w.session().port.isOpen());
        QCOMPARE(b.wordsSoFar(), QStringList());
    }

    void pressDuringTheHandshakeDisconnects()
    {
        sim::RobotConfig config;
        config.silentController = true;
        RobotWindow b;
        QVERIFY2(b.start(config), qPrintable(b.problem));
        TForm1 &w = *b.w;
        WindowFixture &fx = b.fx;
        LogHistory log(w);
        PortEvents events(w);
        bool pressedWhileOpen = false;
        // While the first version query waits for its answer.
        b.onFrame([](const sim::ReceivedFrame &f) { return isPacket(f, 0x12); }, [&] {
            pressedWhileOpen = w.session().port.isOpen();
            QTest::mouseClick(ui(w).BtHandy, Qt::LeftButton);
        });
        ui(w).ComPortCb1A->setEditText(b.device());
        QElapsedTimer clock;
        clock.start();

        // Both presses are real mouse clicks: the second arrives while the
        // first one's handshake is still running.
        QTest::mouseClick(ui(w).BtHandy, Qt::LeftButton);
        QTRY_COMPARE(events.closed, 1);
        QTRY_VERIFY(!w.session().operations.busy());

        QVERIFY(pressedWhileOpen);
        // The handshake ended at its next wait instead of running its 1.74 s.
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(notConnectedMismatch(w), QString());
        QVERIFY(!log.anyLineEquals(w.uiTexts[22]));
        QCOMPARE(events.closed, 1);
        QVERIFY(!w.session().operations.busy());
        QVERIFY(fx.boxes.messages.isEmpty() && fx.boxes.errors.isEmpty());

        // The disconnect's frame is the last thing on the line.
        const auto frames = b.framesSoFar();
        QVERIFY2(b.problem.isEmpty(), qPrintable(b.problem));
        QVERIFY(!frames.empty());
        QCOMPARE(frames.back().kind, FrameKind::LeaveDirectMode);
        QCOMPARE(int(std::count_if(frames.begin(), frames.end(),
                                   [](const sim::ReceivedFrame &f) { return isPacket(f, 0x12); })),
                 1);
    }

    void pressIsRefusedWhileAnotherOperationHoldsThePort()
    {
        RobotWindow b;
        QVERIFY2(b.start(), qPrintable(b.problem));
        TForm1 &w = *b.w;
        {
            RobotOperations::Scope read(w.session().operations, RobotOperations::ZeroPointRead);
            b.pressHandy(b.device());
            QVERIFY(!w.session().port.isOpen());
        }
        QCOMPARE(b.wordsSoFar(), QStringList());
        QVERIFY2(b.connect(), qPrintable(b.problem));
        {
            RobotOperations::Scope read(w.session().operations, RobotOperations::ZeroPointRead);
            b.pressHandy();
            QVERIFY(w.session().port.isOpen());
        }
        QCOMPARE(b.wordsSoFar(), QStringList());
    }

    // The robot's adapter is pulled during a session and comes back under
    // another name: the log says both, one press connects under the new
    // name, and the settings file remembers the adapter.
    void unpluggedAdapterComesBackUnderAnotherName()
    {
        RobotWindow b;
        WindowFixture &fx = b.fx;
        SerialPortEntry adapter;
        adapter.description = QStringLiteral("CP2102 USB to UART Bridge Controller");
        adapter.vendorId = 0x10C4;
        adapter.productId = 0xEA60;
        adapter.serialNumber = QStringLiteral("0001");
        QList<SerialPortEntry> listed;
        fx.ports.ports = [&listed] { return listed; };
        // Stands in for /dev: a node appears there when the adapter is plugged in.
        QTemporaryDir devices;
        fx.ports.deviceFolder = [&devices] { return devices.path(); };
        QVERIFY2(b.start(), qPrintable(b.problem));
        adapter.name = b.device();
        listed = {adapter};
        QVERIFY2(b.connect(), qPrintable(b.problem));
        TForm1 &w = *b.w;
        const QString before = adapter.name;
        // Started now so that the system gives it another device name.
        sim::VirtualRobot *second = b.addRobot();
        QVERIFY2(second, qPrintable(b.problem));

        listed.clear();
        b.robot->hangUp();
        QTRY_VERIFY(!w.session().port.isOpen());
        QCOMPARE(notConnectedMismatch(w, {w.uiTexts[Text::AdapterUnplugged].arg(before)}), QString());

        adapter.name = QString::fromStdString(second->portName());
        listed = {adapter};
        // Nothing looks without a reason: no device node came, so the box
        // must not change. Only time can show that something did not happen.
        QTest::qWait(200);
        QCOMPARE(ui(w).ComPortCb1A->currentText(), before);
        QFile node(devices.filePath(QStringLiteral("ttyUSB1")));
        QVERIFY(node.open(QIODevice::WriteOnly));
        QTRY_COMPARE_WITH_TIMEOUT(ui(w).ComPortCb1A->currentText(), adapter.name, 3 * TForm1::AdapterSettleMs);
        QCOMPARE(w.logLines().last(), w.uiTexts[Text::AdapterBack].arg(adapter.name, ui(w).BtHandy->text()));

        PortEvents events(w);
        w.BtHandyMouseUp();
        QCOMPARE(events.opened, QStringList{adapter.name});
        QVERIFY(w.session().port.isOpen());
        QVERIFY(!ui(w).ImageORLU->isHidden());

        QVERIFY(w.close());
        const IniFile settings = IniFile::load(fx.settingsPath());
        const auto key = [&](const char *name) {
            return settings.readString(QStringLiteral("RS-232"), QLatin1String(name), QStringLiteral("(missing)"));
        };
        QCOMPARE(key("COM Port A"), adapter.name);
        QCOMPARE(key("Adapter vendor"), QStringLiteral("10C4"));
        QCOMPARE(key("Adapter product"), QStringLiteral("EA60"));
        QCOMPARE(key("Adapter serial"), QStringLiteral("0001"));
    }
};

QTEST_MAIN(TestManualConnect)
#include "tst_manual_connect.moc"
