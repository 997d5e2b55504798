// The connection handshake against the virtual robot (and, for an unanswered
// mode query, a pty where the test plays the controller).
#include "support/window_controls.h"
#include "support/bytes.h"
#include "support/connection_support.h"
#include "support/pty_pair.h"
#include "support/robot_window.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>

using sim::FrameKind;

namespace {

// How much later a loaded machine may hand one frame to the robot than the
// next; a wait that is missing, or half as long, still shows plainly.
constexpr double PtyDeliveryJitterMs = 20.0;

const QByteArray LeaveDirectMode = hexBytes("FF E0 FB 01 00 1A");
const QByteArray VersionQuery = hexBytes("FF FF AA 55 AA 55 37 BA 12 01 00 00 00 01 01 01");
const QByteArray PlatformQuery = hexBytes("FF FF AA 55 AA 55 37 BA 11 01 00 00 00 01 01 01");

QByteArray bytesOf(const sim::ReceivedFrame &f)
{
    return QByteArray(reinterpret_cast<const char *>(f.bytes.data()), int(f.bytes.size()));
}

// The 32 set-up frames: for servo 0 to 15 in order, 0B 0F 19 then 18 00 00.
QString setUpFramesMismatch(const std::vector<sim::ReceivedFrame> &settings)
{
    if (settings.size() != 32)
        return QStringLiteral("%1 set-up frames").arg(settings.size());
    for (int i = 0; i < 32; ++i) {
        const auto &f = settings[std::size_t(i)];
        const QByteArray data = bytesOf(f).mid(2, 3);
        const QByteArray want = i % 2 == 0 ? hexBytes("0B 0F 19") : hexBytes("18 00 00");
        if (f.servoId != i / 2 || data != want)
            return QStringLiteral("frame %1: %2").arg(i).arg(spacedHex(bytesOf(f)));
    }
    // Spot checks against literal frames.
    if (bytesOf(settings[0]) != hexBytes("FF E0 0B 0F 19 7D") || bytesOf(settings[1]) != hexBytes("FF E0 18 00 00 78")
        || bytesOf(settings[4]) != hexBytes("FF E2 0B 0F 19 7F") || bytesOf(settings[5]) != hexBytes("FF E2 18 00 00 7A")
        || bytesOf(settings[31]) != hexBytes("FF EF 18 00 00 77"))
        return QStringLiteral("checksums");
    return QString();
}

} // namespace

class TestHandshake : public QObject {
    Q_OBJECT
private slots:
    void acceptedController_data()
    {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("modeQueried");
        QTest::addColumn<QString>("versionText");
        // Firmware 1.6 and older is never asked for its mode, so even a mode
        // that would be refused does not matter.
        QTest::newRow("1.6") << 1 << 6 << 2 << false << "1.6]";
        QTest::newRow("1.7, mode 4") << 1 << 7 << 4 << true << "1.7]";
        QTest::newRow("1.7, mode 1") << 1 << 7 << 1 << true << "1.7]";
        QTest::newRow("1.12, mode 4") << 1 << 12 << 4 << true << "1.12]";
        QTest::newRow("0.200, mode 4") << 0 << 200 << 4 << true << "0.200]";
    }
    void acceptedController()
    {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(int, mode);
        QFETCH(bool, modeQueried);
        QFETCH(QString, versionText);

        sim::RobotConfig config;
        config.firmwareMajor = std::uint8_t(major);
        config.firmwareMinor = std::uint8_t(minor);
        config.platformMode = std::uint8_t(mode);
        RobotWindow b;
        QVERIFY2(b.start(config), qPrintable(b.problem));
        TForm1 &w = *b.w;
        WindowFixture &fx = b.fx;
        const QString port = b.device();
        LogHistory log(w);

        b.pressHandy(port);

        QVERIFY(w.session().port.isOpen());
        QVERIFY(w.session().handshake && w.session().handshake->version);
        QCOMPARE(int(w.session().handshake->result), int(HandshakeResult::Connected));
        QCOMPARE(int(w.session().handshake->version->major), major);
        QCOMPARE(int(w.session().handshake->version->minor), minor);
        QCOMPARE(openLampMismatch(w), QString());
        QVERIFY(ui(w).ImageConn->isHidden());
        QVERIFY(ui(w).ImagePF->isHidden());
        QCOMPARE(ui(w).ImageORLU->isHidden(), !modeQueried);
        QVERIFY(ui(w).BtHandy->isEnabled());
        QVERIFY(!ui(w).BtPortScan->isEnabled());
        QVERIFY(!w.session().operations.busy());
        const QString firmware = w.uiTexts[11] + QLatin1Char(' ') + versionText;
        QCOMPARE(w.logLines(), (modeQueried ? QStringList{firmware, w.uiTexts[9]} : QStringList{firmware}));
        QVERIFY(log.showed({port + w.uiTexts[10]}));
        QVERIFY(fx.boxes.messages.isEmpty() && fx.boxes.errors.isEmpty());

        // What the robot received, in order.
        const auto frames = b.framesSoFar();
        QVERIFY2(b.problem.isEmpty(), qPrintable(b.problem));
        const std::size_t packets = modeQueried ? 2 : 1;
        QCOMPARE(frames.size(), 1 + packets + 32);
        QCOMPARE(frames[0].kind, FrameKind::LeaveDirectMode);
        QCOMPARE(spacedHex(bytesOf(frames[0])), spacedHex(LeaveDirectMode));
        QCOMPARE(spacedHex(QByteArray(reinterpret_cast<const char *>(b.robot->receivedBytes().data()), 6)),
                 spacedHex(LeaveDirectMode));
        QCOMPARE(spacedHex(bytesOf(frames[1])), spacedHex(VersionQuery));
        // The tool waits 100 ms after the frame has gone to the line. The
        // robot stamps each frame when the pty hands it over, which a loaded
        // machine delays by a few ms more for one frame than for another;
        // a missing or shortened wait still shows plainly.
        QVERIFY2(frames[1].timeMs - frames[0].timeMs >= 100.0 - PtyDeliveryJitterMs,
                 qPrintable(QString::number(frames[1].timeMs - frames[0].timeMs)));
        if (modeQueried) {
            QCOMPARE(spacedHex(bytesOf(frames[2])), spacedHex(PlatformQuery));
            QCOMPARE(w.session().handshake->platformMode, std::optional<std::uint8_t>(mode));
        }
        QCOMPARE(setUpFramesMismatch(b.frames(FrameKind::Setting)), QString());
    }

    void refusedMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("mode 0") << 0;
        QTest::newRow("mode 2") << 2;
        QTest::newRow("mode 3") << 3;
    }
    void refusedMode()
    {
        QFETCH(int, mode);
        sim::RobotConfig config;
        config.platformMode = std::uint8_t(mode);
        RobotWindow b;
        QVERIFY2(b.start(config), qPrintable(b.problem));
        TForm1 &w = *b.w;
        WindowFixture &fx = b.fx;

        // While the message is on screen the window shows why.
        QString shownWhileOpen;
        fx.boxes.onMessage = [&](const QString &) {
            QStringList s;
            if (!w.session().port.isOpen())
                s << QStringLiteral("port closed");
            if (ui(w).ImagePF->isHidden() || !ui(w).ImageORLU->isHidden() || !ui(w).ImageConn->isHidden())
                s << QStringLiteral("pictures");
            if (w.logLines() != QStringList{w.uiTexts[11] + QStringLiteral(" 1.7]"), w.uiTexts[19], w.uiTexts[20]})
                s << QStringLiteral("log: ") + w.logLines().join('|');
            if (ui(w).BtPortScan->isEnabled())
                s << QStringLiteral("scan button enabled");
            shownWhileOpen = s.isEmpty() ? QStringLiteral("ok") : s.join(", ");
        };
        b.pressHandy(b.device());

        QCOMPARE(fx.boxes.messages, QStringList{w.uiTexts[19] + QLatin1Char(' ') + w.uiTexts[20]});
        QCOMPARE(shownWhileOpen, QStringLiteral("ok"));
        QCOMPARE(notConnectedMismatch(w), QString());
        // The controller was found; only its mode was wrong.
        QVERIFY(w.session().handshake && w.session().handshake->version);
        QCOMPARE(int(w.session().handshake->result), int(HandshakeResult::ModeRefused));
        QCOMPARE(w.session().handshake->platformMode, std::optional<std::uint8_t>(mode));
        QVERIFY(fx.boxes.errors.isEmpty());
        const auto sent = b.framesSoFar();
        QVERIFY2(b.problem.isEmpty(), qPrintable(b.problem));
        QVERIFY(std::none_of(sent.begin(), sent.end(),
                             [](const sim::ReceivedFrame &f) { return f.kind == FrameKind::Setting; }));

        // Once the user has switched the mode, the next press connects.
        config.platformMode = 4;
        b.robot->setConfig(config);
        fx.boxes.onMessage = nullptr;
        b.pressHandy();
        QVERIFY(w.session().port.isOpen());
        QVERIFY(!ui(w).ImageORLU->isHidden());
        QCOMPARE(fx.boxes.messages.size(), 1);
    }

    void versionAnsweredOnTheThirdAttempt()
    {
        sim::RobotConfig config;
        config.versionAnswerFromAttempt = 3;
        RobotWindow b;
        QVERIFY2(b.start(config), qPrintable(b.problem));
        TForm1 &w = *b.w;
        LogHistory log(w);
        QElapsedTimer clock;
        clock.start();

        b.pressHandy(b.device());

        // 100 ms, two unanswered attempts of 500 ms, 20 ms after each.
        QVERIFY2(clock.elapsed() >= 1100, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(w.session().port.isOpen());
        QCOMPARE(w.logLines(), (QStringList{w.uiTexts[11] + QStringLiteral(" 1.7]"), w.uiTexts[9]}));
        QVERIFY(!log.anyLineEquals(w.uiTexts[22]));
        QCOMPARE(packetCount(*b.robot, 0x12), 3);
        QVERIFY(b.waitForFrames([](const sim::ReceivedFrame &f) { return f.kind == FrameKind::Setting; }, 32));
    }

    void silentController()
    {
        sim::RobotConfig config;
        config.silentController = true;
        RobotWindow b;
        QVERIFY2(b.start(config), qPrintable(b.problem));
        TForm1 &w = *b.w;
        WindowFixture &fx = b.fx;
        const QString port = b.device();
        LogHistory log(w);
        QElapsedTimer clock;
        clock.start();

        b.pressHandy(port);

        // 100 ms, three attempts of 500 ms with 20 ms between, 100 ms: about 1.74 s.
        const qint64 took = clock.elapsed();
        QVERIFY2(took >= 1600 && took < 4000, qPrintable(QString::number(took)));
        QVERIFY(log.showed({port + w.uiTexts[10], w.uiTexts[22]}));
        QCOMPARE(notConnectedMismatch(w), QString());
        QVERIFY(w.session().handshake && !w.session().handshake->version);
        QCOMPARE(int(w.session().handshake->result), int(HandshakeResult::NoVersionReply));
        QVERIFY(fx.boxes.messages.isEmpty() && fx.boxes.errors.isEmpty());
        QCOMPARE(packetCount(*b.robot, 0x12), 3);
        QVERIFY(b.frames(FrameKind::Setting).empty());
        QVERIFY(!w.session().operations.busy());
    }

    void unansweredModeQuery()
    {
        // The test plays a controller that answers the version query only.
        PtyPair pty;
        QVERIFY(pty.isValid());
        QByteArray received;
        bool answered = false;
        QTimer controller;
        QObject::connect(&controller, &QTimer::timeout, [&] {
            received += pty.read(0, 0);
            if (!answered && received.contains(VersionQuery)) {
                answered = true;
                pty.write(hexBytes("FF FF AA 55 AA 55 37 BA 12 01 00 00 00 02 01 07 06"));
            }
        });
        controller.start(5);
        RobotWindow b;
        QVERIFY2(b.show(), qPrintable(b.problem));
        TForm1 &w = *b.w;
        WindowFixture &fx = b.fx;
        bool openDuringMessage = false;
        fx.boxes.onMessage = [&](const QString &) { openDuringMessage = w.session().port.isOpen(); };

        b.pressHandy(pty.slavePath());

        QCOMPARE(fx.boxes.messages, QStringList{w.uiTexts[21]});
        QVERIFY(openDuringMessage);
        QCOMPARE(notConnectedMismatch(w), QString());
        QVERIFY(w.session().handshake && w.session().handshake->version);
        QCOMPARE(int(w.session().handshake->result), int(HandshakeResult::NoPlatformReply));
        received += pty.read(0, 50);
        QCOMPARE(received.count(PlatformQuery), 3);
        QVERIFY(!received.contains(hexBytes("FF E0 0B 0F 19")));
    }

    void robotHangsUpDuringTheHandshake()
    {
        sim::RobotConfig config;
        config.hangUpOn = FrameKind::Packet;
        config.hangUpOnPacketType = 0x12;
        RobotWindow b;
        QVERIFY2(b.start(config), qPrintable(b.problem));
        TForm1 &w = *b.w;
        WindowFixture &fx = b.fx;
        PortEvents events(w);
        QSignalSpy lost(&w.session().port, &ComPort::lineLost);
        QElapsedTimer clock;
        clock.start();

        b.pressHandy(b.device());

        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        // The port reports the lost line once, after its close has run; the
        // flood of errors that follows a hang-up must not close it again.
        QVERIFY(lost.count() == 1 || lost.wait());
        QCoreApplication::processEvents();
        QCOMPARE(lost.count(), 1);
        QCOMPARE(events.closed, 1);
        // The not-connected state, and the log says the line went away.
        const QString unplugged = w.uiTexts[Text::AdapterUnplugged].arg(ui(w).ComPortCb1A->currentText());
        QCOMPARE(notConnectedMismatch(w, {unplugged}), QString());
        QVERIFY(w.session().handshake && !w.session().handshake->version);
        QCOMPARE(int(w.session().handshake->result), int(HandshakeResult::Interrupted));
        QVERIFY(fx.boxes.messages.isEmpty() && fx.boxes.errors.isEmpty());
        QVERIFY(!w.session().operations.busy());
    }
};

QTEST_MAIN(TestHandshake)
#include "tst_handshake.moc"
