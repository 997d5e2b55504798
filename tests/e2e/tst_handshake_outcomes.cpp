// The handshake without a window: a port opened on the virtual robot, a view
// that records what it is told, and the outcome the handshake returns.
#include "connection/handshake.h"
#include "link/comport.h"
#include "sim/virtual_robot.h"

#include <QTest>

#include <memory>

using sim::FrameKind;

Q_DECLARE_METATYPE(sim::RobotConfig)

namespace {

// Every call the handshake makes on its view, as one line each.
class RecordingView : public ConnectionView {
public:
    QStringList calls;

    void showOpenLamps() override { calls << QStringLiteral("lamps"); }
    void hidePictures() override { calls << QStringLiteral("hide pictures"); }
    void setConnectButtons(bool manualEnabled, bool scanEnabled) override
    {
        calls << QStringLiteral("buttons %1 %2").arg(int(manualEnabled)).arg(int(scanEnabled));
    }
    QString portText() const override { return QStringLiteral("COM7"); }
    void clearLog() override { calls << QStringLiteral("clear"); }
    void appendLog(const QString &line) override { calls << QStringLiteral("log ") + line; }
    void showRobotPicture() override { calls << QStringLiteral("robot picture"); }
    void showModePicture() override { calls << QStringLiteral("mode picture"); }
    void showMessage(const QString &text) override { calls << QStringLiteral("message ") + text; }
};

// Texts that say which key they stand for.
HandshakeTexts namedTexts()
{
    HandshakeTexts t;
    t.t9 = QStringLiteral("T9");
    t.t10 = QStringLiteral(" T10");
    t.t11 = QStringLiteral("T11");
    t.t19 = QStringLiteral("T19");
    t.t20 = QStringLiteral("T20");
    t.t21 = QStringLiteral("T21");
    t.t22 = QStringLiteral("T22");
    t.noisyLine = QStringLiteral("noisy %1");
    return t;
}

// What the robot received, one word per frame; the servo set-up as one word.
QStringList frameWords(const sim::VirtualRobot &robot)
{
    QStringList words;
    int settings = 0;
    for (const sim::ReceivedFrame &f : robot.frames()) {
        if (f.kind == FrameKind::Setting) {
            ++settings;
            continue;
        }
        if (f.kind == FrameKind::LeaveDirectMode)
            words << QStringLiteral("leave");
        else if (f.kind == FrameKind::Packet && f.type == 0x12)
            words << QStringLiteral("version?");
        else if (f.kind == FrameKind::Packet && f.type == 0x11)
            words << QStringLiteral("mode?");
        else
            words << QStringLiteral("other");
    }
    if (settings > 0)
        words << QStringLiteral("set-up x%1").arg(settings);
    return words;
}

const QStringList Opening{QStringLiteral("lamps"), QStringLiteral("hide pictures"), QStringLiteral("buttons 1 0"),
                          QStringLiteral("clear"), QStringLiteral("log COM7 T10")};

QStringList openingThen(const QStringList &rest)
{
    return Opening + rest;
}

} // namespace

class TestHandshakeOutcomes : public QObject {
    Q_OBJECT
private slots:
    void outcomes_data()
    {
        QTest::addColumn<sim::RobotConfig>("robot");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("version"); // empty: none learned
        QTest::addColumn<int>("mode");        // -1: none learned
        QTest::addColumn<bool>("open");       // the port afterwards
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("frames");

        const auto config = [](int major, int minor, int mode) {
            sim::RobotConfig c;
            c.firmwareMajor = std::uint8_t(major);
            c.firmwareMinor = std::uint8_t(minor);
            c.platformMode = std::uint8_t(mode);
            return c;
        };
        const QStringList connectedFrames{"leave", "version?", "mode?", "set-up x32"};

        QTest::newRow("1.7, mode 4") << config(1, 7, 4) << int(HandshakeResult::Connected) << QStringLiteral("1.7") << 4 << true
                                     << openingThen({"clear", "log T11 1.7]", "robot picture", "log T9"})
                                     << connectedFrames;
        QTest::newRow("0.200, mode 1") << config(0, 200, 1) << int(HandshakeResult::Connected) << QStringLiteral("0.200") << 1 << true
                                       << openingThen({"clear", "log T11 0.200]", "robot picture", "log T9"})
                                       << connectedFrames;
        QTest::newRow("1.6: no mode asked") << config(1, 6, 0) << int(HandshakeResult::Connected) << QStringLiteral("1.6") << -1
                                            << true << openingThen({"clear", "log T11 1.6]"})
                                            << QStringList{"leave", "version?", "set-up x32"};
        for (int mode : {0, 2, 3}) {
            QTest::addRow("mode %d refused", mode)
                << config(1, 7, mode) << int(HandshakeResult::ModeRefused) << QStringLiteral("1.7") << mode << false
                << openingThen({"clear", "log T11 1.7]", "mode picture", "log T19", "log T20", "message T19 T20"})
                << QStringList{"leave", "version?", "mode?"};
        }

        sim::RobotConfig third = config(1, 7, 4);
        third.versionAnswerFromAttempt = 3;
        QTest::newRow("version on the third attempt")
            << third << int(HandshakeResult::Connected) << QStringLiteral("1.7") << 4 << true
            << openingThen({"clear", "log T11 1.7]", "robot picture", "log T9"})
            << QStringList{"leave", "version?", "version?", "version?", "mode?", "set-up x32"};

        sim::RobotConfig noisy = config(1, 7, 4);
        noisy.badChecksumReplies = 3;
        noisy.badChecksumType = 0x12;
        QTest::newRow("version checksum always wrong")
            << noisy << int(HandshakeResult::Connected) << QStringLiteral("1.7") << 4 << true
            << openingThen({"clear", "log T11 1.7]", "log noisy COM7", "robot picture", "log T9"})
            << QStringList{"leave", "version?", "version?", "version?", "mode?", "set-up x32"};

        sim::RobotConfig silent;
        silent.silentController = true;
        QTest::newRow("silent") << silent << int(HandshakeResult::NoVersionReply) << QString() << -1 << false
                                << openingThen({"log T22"})
                                << QStringList{"leave", "version?", "version?", "version?"};

        sim::RobotConfig gone;
        gone.hangUpOn = FrameKind::Packet;
        gone.hangUpOnPacketType = 0x12;
        QTest::newRow("hang-up on the version query")
            << gone << int(HandshakeResult::Interrupted) << QString() << -1 << false << Opening
            << QStringList{"leave", "version?"};

        sim::RobotConfig goneLater;
        goneLater.hangUpOn = FrameKind::Packet;
        goneLater.hangUpOnPacketType = 0x11;
        QTest::newRow("hang-up on the mode query")
            << goneLater << int(HandshakeResult::Interrupted) << QStringLiteral("1.7") << -1 << false
            << openingThen({"clear", "log T11 1.7]"}) << QStringList{"leave", "version?", "mode?"};
    }

    // The result, what the handshake learned, what the view was told, in
    // order, and what reached the robot.
    void outcomes()
    {
        QFETCH(sim::RobotConfig, robot);
        QFETCH(int, result);
        QFETCH(QString, version);
        QFETCH(int, mode);
        QFETCH(bool, open);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, frames);

        sim::VirtualRobot far(robot);
        QVERIFY(far.start());
        ComPort port;
        port.setDeviceName(QString::fromStdString(far.portName()));
        QVERIFY(port.open());
        RecordingView view;

        const HandshakeOutcome outcome = runHandshake(port, view, namedTexts());

        QCOMPARE(int(outcome.result), result);
        const QString learned = outcome.version ? QStringLiteral("%1.%2").arg(outcome.version->major).arg(outcome.version->minor)
                                                : QString();
        QCOMPARE(learned, version);
        QCOMPARE(outcome.platformMode ? int(*outcome.platformMode) : -1, mode);
        QCOMPARE(port.isOpen(), open);
        QCOMPARE(view.calls, calls);
        // The last frames may still be on their way to the robot.
        QTRY_COMPARE_WITH_TIMEOUT(frameWords(far), frames, 3000);
    }

    // The scan's probe has already run the opening and got the version: the
    // handshake shows its opening and goes on from that answer, so the robot
    // is asked for the mode only.
    void goesOnFromAProbedAnswer()
    {
        sim::VirtualRobot far;
        QVERIFY(far.start());
        ComPort port;
        port.setDeviceName(QString::fromStdString(far.portName()));
        QVERIFY(port.open());
        RecordingView view;

        const HandshakeOutcome outcome = runHandshake(port, view, namedTexts(), VersionAnswer{1, 9});

        QCOMPARE(int(outcome.result), int(HandshakeResult::Connected));
        QVERIFY(outcome.version);
        QCOMPARE(int(outcome.version->minor), 9);
        QCOMPARE(view.calls, openingThen({"clear", "log T11 1.9]", "robot picture", "log T9"}));
        QTRY_COMPARE_WITH_TIMEOUT(frameWords(far), (QStringList{"mode?", "set-up x32"}), 3000);
    }
};

QTEST_GUILESS_MAIN(TestHandshakeOutcomes)
#include "tst_handshake_outcomes.moc"
