// The key pad against the virtual robot: the packets on the line, keys
// pressed during a robot exchange, and keys with the port closed.
#include "support/window_controls.h"
#include "support/bytes.h"
#include "support/robot_window.h"

#include <QLineEdit>
#include <QTest>

namespace {

constexpr std::uint8_t ReadZeroPointsType = 0x0B;
constexpr std::uint8_t RemoteKeyType = 0x14;

} // namespace

class TestKeyPadE2E : public QObject {
    Q_OBJECT

    std::unique_ptr<RobotWindow> rig;

    bool connected()
    {
        rig = std::make_unique<RobotWindow>();
        if (!rig->start() || !rig->connect()) {
            qWarning("%s", qPrintable(rig->problem));
            return false;
        }
        return true;
    }

    static bool anyFrame(const sim::ReceivedFrame &) { return true; }
    static bool keyPacket(const sim::ReceivedFrame &f) { return isPacket(f, RemoteKeyType); }

private slots:
    void cleanup() { rig.reset(); }

    void keyPacketsOnTheLine_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("packet");
        QTest::newRow("stop key") << "Sbtn_C" << "FF FF AA 55 AA 55 37 BA 14 01 00 00 00 01 07 07";
        QTest::newRow("A") << "Sbtn_A" << "FF FF AA 55 AA 55 37 BA 14 01 00 00 00 01 01 01";
        QTest::newRow("0") << "Sbtn_0" << "FF FF AA 55 AA 55 37 BA 14 01 00 00 00 01 15 15";
        QTest::newRow("grab 239") << "Sbtn_grab1" << "FF FF AA 55 AA 55 37 BA 14 01 00 00 00 01 EF EF";
        QTest::newRow("grab 249") << "Sbtn_grab2" << "FF FF AA 55 AA 55 37 BA 14 01 00 00 00 01 F9 F9";
        QTest::newRow("Send right after start") << "SendBtn" << "FF FF AA 55 AA 55 37 BA 14 01 00 00 00 01 07 07";
    }
    void keyPacketsOnTheLine()
    {
        QFETCH(QString, control);
        QFETCH(QString, packet);
        QVERIFY(connected());
        rig->click(control.toLatin1().constData());
        QVERIFY(rig->waitForFrames(anyFrame));
        // Exactly one frame: the packet, whole, and nothing else.
        QCOMPARE(rig->frames().size(), std::size_t(1));
        QCOMPARE(spacedHex(toBytes(rig->frames().front().bytes)), packet);
    }

    // The raw sender with 239 typed in sends the very packet of the first grab button.
    void typed239IsTheGrabPacket()
    {
        QVERIFY(connected());
        rig->click("Sbtn_grab1");
        ui(*rig->w).Edit1->setText(QString());
        QTest::keyClicks(ui(*rig->w).Edit1, QStringLiteral("239"));
        rig->click("SendBtn");
        QVERIFY(rig->waitForFrames(keyPacket, 2));
        const auto packets = rig->frames();
        QCOMPARE(packets.size(), std::size_t(2));
        QCOMPARE(packets[1].bytes, packets[0].bytes);
        QCOMPARE(rig->keyCodes()[0], 239);
    }

    // Choosing a list name and pressing Send sends that name's code.
    void chosenNameIsSent()
    {
        QVERIFY(connected());
        QComboBox *list = ui(*rig->w).ButtonListCb;
        list->setCurrentIndex(list->findText(QStringLiteral("BTN_SHARP_RA")));
        rig->click("SendBtn");
        QVERIFY(rig->waitForFrames(keyPacket));
        QCOMPARE(rig->keyCodes(), QList<int>{53});
    }

    // A key pressed while a robot exchange waits for its reply goes out after
    // that exchange, whole, never between the request's bytes or before the reply.
    void keyDuringAnExchangeWaitsForIt()
    {
        QVERIFY(connected());
        const int delayMs = 200;
        sim::RobotConfig config = rig->robot->config();
        config.replyDelayMs = delayMs;
        rig->robot->setConfig(config);

        TForm1 &w = *rig->w;
        bool pressed = false;
        rig->onFrame([](const sim::ReceivedFrame &f) { return isPacket(f, ReadZeroPointsType); }, [&] {
            rig->click("Sbtn_C");
            pressed = w.session().operations.busy();
        });
        bool read = false;
        {
            RobotOperations::Scope op(w.session().operations, RobotOperations::ZeroPointRead);
            QVERIFY(op);
            PacketData data{};
            data[0] = 1;
            read = bool(SendControllerCommand(w.session().port, ReadZeroPointsType, 1, 1, data));
        }
        QVERIFY(pressed);
        QVERIFY(read);
        QVERIFY(rig->waitForFrames(keyPacket));

        const std::vector<sim::ReceivedFrame> frames = rig->frames();
        QCOMPARE(frames.size(), std::size_t(2));
        QCOMPARE(int(frames[0].kind), int(sim::FrameKind::Packet));
        QCOMPARE(int(frames[0].type), int(ReadZeroPointsType));
        QCOMPARE(int(frames[1].kind), int(sim::FrameKind::Packet));
        QCOMPARE(int(frames[1].type), int(RemoteKeyType));
        QCOMPARE(rig->keyCodes(), QList<int>{7});
        // The robot answered the request only after its delay; the key came after that.
        QVERIFY2(frames[1].timeMs - frames[0].timeMs >= delayMs - 5,
                 qPrintable(QStringLiteral("key %1 ms after the request").arg(frames[1].timeMs - frames[0].timeMs)));
    }

    // With the port closed every key, grab and Send does nothing and breaks nothing.
    void keysWithThePortClosed()
    {
        rig = std::make_unique<RobotWindow>();
        QVERIFY2(rig->start(), qPrintable(rig->problem));
        TForm1 &w = *rig->w;
        QVERIFY(!w.session().port.isOpen());
        for (const char *control : {"Sbtn_A", "Sbtn_C", "Sbtn_0", "Sbtn_grab1", "Sbtn_grab2", "SendBtn"})
            rig->click(control);
        ui(w).Edit1->setText(QStringLiteral("300"));
        rig->click("SendBtn");
        QVERIFY(rig->fx.boxes.errors.isEmpty());
        QVERIFY(rig->fx.boxes.messages.isEmpty());
        QVERIFY(!w.session().port.isOpen());

        // Nothing was kept back to go out once the port opens: the first key
        // packet the robot gets is the one pressed after connecting.
        QVERIFY2(rig->connect(), qPrintable(rig->problem));
        for (const sim::ReceivedFrame &f : rig->handshake)
            QVERIFY(!keyPacket(f));
        rig->click("Sbtn_B");
        QVERIFY(rig->waitForFrames(keyPacket));
        QCOMPARE(rig->keyCodes(), QList<int>{2});
    }
};

QTEST_MAIN(TestKeyPadE2E)
#include "tst_key_pad.moc"
