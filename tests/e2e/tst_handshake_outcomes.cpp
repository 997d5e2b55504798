// The handshake without a window: a port opened on the virtual robot, a
// recorder of the events it tells, and the outcome the handshake returns.
#include "connection/handshake.h"
#include "support/handshake_recorder.h"
#include "link/comport.h"
#include "sim/virtual_robot.h"

#include <QTest>

#include <climits>

#include <memory>

using sim::FrameKind;

Q_DECLARE_METATYPE(sim::RobotConfig)

namespace {

// A port opened on a virtual robot, ready for a handshake, and what the
// handshake tells.
struct HandshakeBench {
    std::unique_ptr<sim::VirtualRobot> far;
    ComPort port;
    QStringList told;
    HandshakeRecorder events{told};

    bool open(const sim::RobotConfig &config = {})
    {
        far = std::make_unique<sim::VirtualRobot>(config);
        if (!far->start())
            return false;
        port.setDeviceName(QString::fromStdString(far->portName()));
        return port.open();
    }
};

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

const QStringList Opening{QStringLiteral("searching")};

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
                                     << openingThen({"version 1.7", "mode 4 accepted"})
                                     << connectedFrames;
        QTest::newRow("0.200, mode 1") << config(0, 200, 1) << int(HandshakeResult::Connected) << QStringLiteral("0.200") << 1 << true
                                       << openingThen({"version 0.200", "mode 1 accepted"})
                                       << connectedFrames;
        QTest::newRow("1.6: no mode asked") << config(1, 6, 0) << int(HandshakeResult::Connected) << QStringLiteral("1.6") << -1
                                            << true << openingThen({"version 1.6"})
                                            << QStringList{"leave", "version?", "set-up x32"};
        for (int mode : {0, 2, 3}) {
            QTest::addRow("mode %d refused", mode)
                << config(1, 7, mode) << int(HandshakeResult::ModeRefused) << QStringLiteral("1.7") << mode << false
                << openingThen({"version 1.7", QStringLiteral("mode %1 refused").arg(mode)})
                << QStringList{"leave", "version?", "mode?"};
        }

        sim::RobotConfig third = config(1, 7, 4);
        third.versionAnswerFromAttempt = 3;
        QTest::newRow("version on the third attempt")
            << third << int(HandshakeResult::Connected) << QStringLiteral("1.7") << 4 << true
            << openingThen({"version 1.7", "mode 4 accepted"})
            << QStringList{"leave", "version?", "version?", "version?", "mode?", "set-up x32"};

        sim::RobotConfig silent;
        silent.silentController = true;
        QTest::newRow("silent") << silent << int(HandshakeResult::NoVersionReply) << QString() << -1 << false
                                << openingThen({"no version"})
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
            << openingThen({"version 1.7"}) << QStringList{"leave", "version?", "mode?"};
    }

    // The result, what the handshake learned, what it told, in order, and
    // what reached the robot.
    void outcomes()
    {
        QFETCH(sim::RobotConfig, robot);
        QFETCH(int, result);
        QFETCH(QString, version);
        QFETCH(int, mode);
        QFETCH(bool, open);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, frames);

        HandshakeBench b;
        QVERIFY(b.open(robot));

        const HandshakeOutcome outcome = runHandshake(b.port, b.events);

        QCOMPARE(int(outcome.result), result);
        const QString learned = outcome.version ? QStringLiteral("%1.%2").arg(outcome.version->major).arg(outcome.version->minor)
                                                : QString();
        QCOMPARE(learned, version);
        QCOMPARE(outcome.platformMode ? int(*outcome.platformMode) : -1, mode);
        QCOMPARE(b.port.isOpen(), open);
        QCOMPARE(b.told, calls);
        // The last frames may still be on their way to the robot.
        QTRY_COMPARE_WITH_TIMEOUT(frameWords(*b.far), frames, 3000);
    }

    // What the version and mode replies show of the controller's checksums,
    // and what the handshake does about it: a controller that computes them
    // right has a corrupted reply asked for again; one whose every reply
    // carries a wrong checksum with the same data is taken as it comes, with
    // one note.
    void checksumsShownByTheReplies_data()
    {
        QTest::addColumn<int>("badType");    // the packet type whose replies get a wrong checksum, 0: every type
        QTest::addColumn<int>("badReplies"); // how many of them
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("learned");    // ReplyChecksums afterwards
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("frames");

        const QStringList connected{"leave", "version?", "mode?", "set-up x32"};
        QTest::newRow("every checksum right")
            << 0 << 0 << int(HandshakeResult::Connected) << int(ReplyChecksums::AsSpecified)
            << openingThen({"version 1.7", "mode 4 accepted"}) << connected;
        QTest::newRow("every checksum wrong: taken on the second alike reply, one note")
            << 0 << INT_MAX << int(HandshakeResult::Connected) << int(ReplyChecksums::Differ)
            << openingThen({"version 1.7", "checksums differ", "mode 4 accepted"})
            << QStringList{"leave", "version?", "version?", "mode?", "set-up x32"};
        QTest::newRow("first version reply corrupted")
            << 0x12 << 1 << int(HandshakeResult::Connected) << int(ReplyChecksums::AsSpecified)
            << openingThen({"version 1.7", "mode 4 accepted"})
            << QStringList{"leave", "version?", "version?", "mode?", "set-up x32"};
        QTest::newRow("version checksums wrong, mode checksum right: the controller computes them")
            << 0x12 << INT_MAX << int(HandshakeResult::Connected) << int(ReplyChecksums::AsSpecified)
            << openingThen({"version 1.7", "mode 4 accepted"})
            << QStringList{"leave", "version?", "version?", "mode?", "set-up x32"};
        QTest::newRow("two mode replies corrupted")
            << 0x11 << 2 << int(HandshakeResult::Connected) << int(ReplyChecksums::AsSpecified)
            << openingThen({"version 1.7", "mode 4 accepted"})
            << QStringList{"leave", "version?", "mode?", "mode?", "mode?", "set-up x32"};
        // The version showed right checksums: three wrong mode replies are
        // corrupted ones, never taken.
        QTest::newRow("every mode reply corrupted")
            << 0x11 << INT_MAX << int(HandshakeResult::NoPlatformReply) << int(ReplyChecksums::AsSpecified)
            << openingThen({"version 1.7", "no mode"}) << QStringList{"leave", "version?", "mode?", "mode?", "mode?"};
    }
    void checksumsShownByTheReplies()
    {
        QFETCH(int, badType);
        QFETCH(int, badReplies);
        QFETCH(int, result);
        QFETCH(int, learned);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, frames);

        sim::RobotConfig config;
        config.badChecksumType = std::uint8_t(badType);
        config.badChecksumReplies = badReplies;
        HandshakeBench b;
        QVERIFY(b.open(config));

        const HandshakeOutcome outcome = runHandshake(b.port, b.events);

        QCOMPARE(int(outcome.result), result);
        QCOMPARE(int(outcome.checksums), learned);
        if (outcome.result == HandshakeResult::Connected)
            QCOMPARE(int(b.port.replyChecksums()), learned); // kept for the connection
        QCOMPARE(b.told, calls);
        QTRY_COMPARE_WITH_TIMEOUT(frameWords(*b.far), frames, 3000);
        b.port.close(); // forgotten with the connection: the next open may reach another controller
        QCOMPARE(int(b.port.replyChecksums()), int(ReplyChecksums::Unknown));
    }

    // The scan's probe has already run the opening and got the version: the
    // handshake shows its opening and goes on from that answer, so the robot
    // is asked for the mode only.
    void goesOnFromAProbedAnswer()
    {
        HandshakeBench b;
        QVERIFY(b.open());

        const HandshakeOutcome outcome =
            runHandshake(b.port, b.events, OpeningAnswer{VersionAnswer{1, 9}, ReplyChecksums::AsSpecified});

        QCOMPARE(int(outcome.result), int(HandshakeResult::Connected));
        QVERIFY(outcome.version);
        QCOMPARE(int(outcome.version->minor), 9);
        QCOMPARE(b.told, openingThen({"version 1.9", "mode 4 accepted"}));
        QTRY_COMPARE_WITH_TIMEOUT(frameWords(*b.far), (QStringList{"mode?", "set-up x32"}), 3000);
    }
};

QTEST_GUILESS_MAIN(TestHandshakeOutcomes)
#include "tst_handshake_outcomes.moc"
