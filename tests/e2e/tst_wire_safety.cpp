// What reaches the robot when values or replies are not what they should be:
// no servo jumps, no value cut to 8 bits, no reply with a wrong checksum
// taken at face value, no noise taken as positions. Checked on the frames
// the virtual robot received.
#include "support/window_controls.h"
#include "support/zero_point_row.h"
#include "app/box_colors.h"
#include "app/updown_button.h"
#include "core/interface_texts.h"
#include "support/robot_window.h"

#include <QTest>
#include <algorithm>
#include <climits>

Q_DECLARE_METATYPE(ZeroPointRow)

namespace {

// Within the up/down ranges, different from the defaults.
const ZeroPointRow Robot{120, 205, 160, 70, 110, 127, 50, 90, 180, 140, 92, 42, 125, 163, 208, 127};
// Where the servos stand before a move.
const ZeroPointRow Standing{100, 130, 200, 60, 110, 140, 30, 95, 170, 150, 80, 60, 100, 170, 220, 120};

ZeroPointRow with(ZeroPointRow row, int servo, std::uint8_t value)
{
    row[std::size_t(servo)] = value;
    return row;
}

QString rowLine(const ZeroPointRow &row)
{
    return numbers(row).join(QLatin1Char(' '));
}

// Box texts to type, "" where the box keeps what was read.
QStringList typedAt(const QList<QPair<int, QString>> &boxes)
{
    QStringList out(ServoCount);
    for (const auto &box : boxes)
        out[box.first] = box.second;
    return out;
}

// The window reads the robot's values, then the robot takes on a fault; its
// log then holds only what the test causes.
bool readThenFault(RobotWindow &b, const sim::RobotConfig &fault)
{
    ui(*b.w).BtZpRead->click();
    b.robot->setConfig(fault);
    return b.clearLog();
}

QStringList repeated(const QString &word, int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << word;
    return out;
}

} // namespace

class TestWireSafety : public QObject {
    Q_OBJECT
private slots:
    // Servo 5 holds 44, far below its up/down range 115..135.
    void clickOutsideTheRangeNeverJumps()
    {
        RobotWindow b;
        const ZeroPointRow robot = with(Robot, 5, 44);
        QVERIFY2(b.connect(robot), qPrintable(b.problem));
        TForm1 &w = *b.w;
        ui(w).BtZpRead->click();
        ui(w).CBoxRun1->click();
        QVERIFY(b.clearLog());

        ui(w).UpDown5->clickHalf(UpDownButton::Down);
        QCOMPARE(b.wordsSoFar(), QStringList());
        QCOMPARE(w.ZpEdits[5]->text(), QStringLiteral("44"));
        QCOMPARE(ui(w).UpDown5->position(), 44);
        QVERIFY(!w.ZpNotWritten);
        QCOMPARE(w.logLines().last(), w.uiTexts[Text::UpDownRefused].arg(5).arg(44).arg(115).arg(135));

        ui(w).UpDown5->clickHalf(UpDownButton::Up);
        QCOMPARE(b.wordsSoFar(), QStringList{"M5:45"});
        QCOMPARE(w.ZpEdits[5]->text(), QStringLiteral("45"));
        QCOMPARE(int(b.robot->servoPositions()[5]), 45);
    }

    void poseWithATargetOutsideAByteDoesNotStart_data()
    {
        QTest::addColumn<bool>("basic");
        QTest::addColumn<ZeroPointRow>("robot");
        QTest::addColumn<QStringList>("typed"); // box texts typed after the read, "" = as read
        QTest::addColumn<QString>("named");
        QTest::newRow("zero pose, box 0 at 300") << false << Robot << typedAt({{0, "300"}}) << "servo 0 = 300";
        QTest::newRow("zero pose, each servo named") << false << Robot << typedAt({{0, "300"}, {3, "-1"}})
                                                     << "servo 0 = 300, servo 3 = -1";
        // Basic pose: box value - BasicPoseZeroRef + BasicPoseTable, whole.
        QTest::newRow("basic pose, box 0 at 300") << true << Robot << typedAt({{0, "300"}}) << "servo 0 = 299";
        QTest::newRow("basic pose below 0 from a read value") << true << with(Robot, 1, 30) << typedAt({})
                                                              << "servo 1 = -9";
    }
    void poseWithATargetOutsideAByteDoesNotStart()
    {
        QFETCH(bool, basic);
        QFETCH(ZeroPointRow, robot);
        QFETCH(QStringList, typed);
        QFETCH(QString, named);
        RobotWindow b;
        QVERIFY2(b.connect(robot, Standing), qPrintable(b.problem));
        TForm1 &w = *b.w;
        ui(w).BtZpRead->click();
        for (int i = 0; i < ServoCount; ++i)
            if (!typed[i].isEmpty())
                w.ZpEdits[std::size_t(i)]->setText(typed[i]);
        QVERIFY(b.clearLog());

        QCheckBox *box = basic ? ui(w).CBoxRun2 : ui(w).CBoxRun1;
        box->click();
        QCOMPARE(b.fx.boxes.messages,
                 QStringList{QStringLiteral("Pose not started, position out of range (0-255): ") + named});
        QCOMPARE(b.wordsSoFar(), QStringList{"P10"}); // into direct mode, then nothing: no query, no move
        QCOMPARE(b.robot->servoPositions(), Standing);
        QVERIFY(box->isChecked());
        QVERIFY(!w.session().operations.busy());
    }

    // In basic-pose mode a trim whose pose position falls outside a byte
    // sends nothing (today's wrap would send -8 as 248).
    void trimWithAPosePositionOutsideAByteIsNotSent()
    {
        RobotWindow b;
        QVERIFY2(b.connect(with(Robot, 1, 30), Standing), qPrintable(b.problem));
        TForm1 &w = *b.w;
        ui(w).BtZpRead->click();
        ui(w).CBoxRun2->click(); // refused as a whole: servo 1 = -9
        QVERIFY(b.clearLog());

        ui(w).UpDown1->clickHalf(UpDownButton::Up); // 31, toward its range 192..212
        QCOMPARE(w.ZpEdits[1]->text(), QStringLiteral("31"));
        QCOMPARE(b.wordsSoFar(), QStringList());
        QCOMPARE(w.logLines().last(), w.uiTexts[Text::ClickNotSent].arg(1).arg(-8));
    }

    void readOrWriteLeavesPoseMode_data()
    {
        QTest::addColumn<bool>("write");
        QTest::addColumn<QString>("request");
        QTest::newRow("read") << false << "P0B";
        QTest::newRow("write") << true << "P0E";
    }
    void readOrWriteLeavesPoseMode()
    {
        QFETCH(bool, write);
        QFETCH(QString, request);
        RobotWindow b;
        QVERIFY2(b.connect(Robot, Standing), qPrintable(b.problem));
        TForm1 &w = *b.w;
        ui(w).BtZpRead->click();
        ui(w).CBoxRun1->click();
        QVERIFY(b.clearLog());

        (write ? ui(w).BtZpWrite : ui(w).BtZpRead)->click();
        QVERIFY(!ui(w).CBoxRun1->isChecked() && !ui(w).CBoxRun2->isChecked());
        QVERIFY(ui(w).CBoxRun1->isEnabled() && ui(w).CBoxRun2->isEnabled()); // still connected
        QVERIFY(w.logLines().contains(w.uiTexts[Text::PoseModeLeft]));
        // A write reads the robot's values for its backup first.
        QCOMPARE(b.wordsSoFar(), write ? QStringList({"L", "P0B", request}) : QStringList({"L", request}));
        QVERIFY(!b.robot->inDirectMode());

        // A later trim changes the row only.
        QVERIFY(b.clearLog());
        ui(w).UpDown3->clickHalf(UpDownButton::Up);
        QCOMPARE(w.ZpEdits[3]->text(), QStringLiteral("71"));
        QCOMPARE(b.wordsSoFar(), QStringList());
    }

    void writeRefusesValuesOutsideAByte()
    {
        RobotWindow b;
        QVERIFY2(b.connect(Robot), qPrintable(b.problem));
        TForm1 &w = *b.w;
        ui(w).BtZpRead->click();
        w.ZpEdits[5]->setText(QStringLiteral("300"));
        w.ZpEdits[9]->setText(QStringLiteral("-1"));
        QVERIFY(b.clearLog());

        ui(w).BtZpWrite->click();
        QCOMPARE(b.fx.boxes.messages,
                 QStringList{"Zero Point data out of range (0-255), nothing written: servo 5 = 300, servo 9 = -1"});
        QCOMPARE(b.wordsSoFar(), QStringList{"L"});
        QCOMPARE(b.robot->zeroPoints(), Robot);
        QCOMPARE(w.session().zeroPoints, Robot);
        QCOMPARE(w.ZpEdits[5]->text(), QStringLiteral("300"));
    }

    // The handshake saw right checksums, so a zero-point reply with a wrong
    // one is corrupted: it is asked for again, three attempts in all, and
    // only a reply with the right checksum is shown. Three corrupted replies
    // are a failed read: nothing shown. The robot's replies carry one flipped
    // bit in servo 3 (65 read as 1), the checksum left as it was.
    void corruptedZeroPointReplies_data()
    {
        QTest::addColumn<int>("corrupted");
        QTest::addColumn<int>("requests");
        QTest::addColumn<bool>("read");
        QTest::newRow("first reply corrupted") << 1 << 2 << true;
        QTest::newRow("two corrupted") << 2 << 3 << true;
        QTest::newRow("three corrupted: a failed read") << 3 << 3 << false;
    }
    void corruptedZeroPointReplies()
    {
        QFETCH(int, corrupted);
        QFETCH(int, requests);
        QFETCH(bool, read);
        const ZeroPointRow robot = with(Robot, 3, 65);
        RobotWindow b;
        QVERIFY2(b.connect(robot), qPrintable(b.problem));
        TForm1 &w = *b.w;
        sim::RobotConfig config;
        config.corruptReads = corrupted;
        config.corruptServo = 3;
        b.robot->setConfig(config);
        QVERIFY(b.clearLog());

        ui(w).BtZpRead->click();
        QCOMPARE(b.wordsSoFar(), QStringList{"L"} + repeated("P0B", requests));
        const QString warning = w.uiTexts[Text::NoisyLine].arg(b.device());
        if (read) {
            QVERIFY(b.fx.boxes.messages.isEmpty());
            QCOMPARE(w.session().zeroPoints, robot);
            QCOMPARE(texts(w), numbers(robot));
            QVERIFY(!w.logLines().contains(warning));
        } else {
            QCOMPARE(b.fx.boxes.messages, QStringList{QStringLiteral("Zero Point reading failed")});
            QCOMPARE(w.session().zeroPoints, ZeroPointRow{});
            QCOMPARE(texts(w), QStringList(16, QString()));
            QVERIFY(w.logLines().contains(warning));
        }
    }

    // Three corrupted replies to the read before a write: no backup can be
    // made from them, so nothing is written.
    void corruptedReadBeforeAWriteWritesNothing()
    {
        RobotWindow b;
        QVERIFY2(b.connect(Robot), qPrintable(b.problem));
        TForm1 &w = *b.w;
        sim::RobotConfig config;
        config.corruptReads = 3;
        config.corruptServo = 3;
        QVERIFY(readThenFault(b, config));
        ui(w).UpDown0->clickHalf(UpDownButton::Up);

        ui(w).BtZpWrite->click();
        QCOMPARE(b.wordsSoFar(), (QStringList{"L", "P0B", "P0B", "P0B"}));
        QCOMPARE(b.fx.boxes.messages, QStringList{builtInText(Language::Korean, Text::NoBackupRead)});
        QCOMPARE(b.robot->zeroPoints(), Robot);
        QCOMPARE(w.session().zeroPoints, Robot);
    }

    // The write first reads what the robot holds; when that differs from the
    // row the user trimmed (read before), nothing is written and the box
    // names the servos and asks for a new read. Servo 0 alone is trimmed.
    void writeSendsNothingWhenTheRobotDiffersFromTheRead_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<int>("servo"); // the one that differs
        // From a controller with its own checksums a corrupted reply cannot
        // be told: servo 3's 65 reads as 1.
        QTest::newRow("corrupted read of servo 3") << "corrupted read" << 3;
        QTest::newRow("another tool wrote servo 7") << "changed" << 7;
    }
    void writeSendsNothingWhenTheRobotDiffersFromTheRead()
    {
        QFETCH(QString, cause);
        QFETCH(int, servo);
        const ZeroPointRow robot = with(Robot, 3, 65);
        sim::RobotConfig config;
        config.badChecksumType = 0;
        config.badChecksumReplies = INT_MAX;
        if (cause == QLatin1String("corrupted read")) {
            config.corruptReads = 1;
            config.corruptServo = 3;
        }
        RobotWindow b;
        QVERIFY2(b.start(robot, robot, config), qPrintable(b.problem));
        QVERIFY2(b.connect(), qPrintable(b.problem));
        TForm1 &w = *b.w;
        ui(w).BtZpRead->click();
        if (cause == QLatin1String("changed"))
            b.robot->setZeroPoints(with(robot, 7, 99));
        const ZeroPointRow held = b.robot->zeroPoints();
        QVERIFY(b.clearLog());
        ui(w).UpDown0->clickHalf(UpDownButton::Up);

        ui(w).BtZpWrite->click();
        QCOMPARE(b.wordsSoFar(), (QStringList{"L", "P0B"}));
        QCOMPARE(b.robot->zeroPoints(), held);
        const QString told = w.uiTexts[Text::RobotChangedSinceRead].arg(servo);
        QCOMPARE(b.fx.boxes.messages, QStringList{told});
        QVERIFY(w.logLines().contains(told));

        // Read again, trim again: now the write goes out.
        b.fx.boxes.messages.clear();
        ui(w).BtZpRead->click();
        ui(w).UpDown0->clickHalf(UpDownButton::Up);
        ui(w).BtZpWrite->click();
        QCOMPARE(b.fx.boxes.messages, QStringList{"Zero Point writing successful!"});
        QCOMPARE(b.robot->zeroPoints(), with(held, 0, std::uint8_t(held[0] + 1)));
    }

    // From a controller that computes checksums right, an echo with a wrong
    // one still confirms the write when its values are the ones sent: the
    // write goes out once.
    void writeEchoWithAWrongChecksumConfirmsTheWrite()
    {
        RobotWindow b;
        QVERIFY2(b.connect(Robot), qPrintable(b.problem));
        TForm1 &w = *b.w;
        sim::RobotConfig config;
        config.badChecksumType = 0x0E;
        config.badChecksumReplies = INT_MAX;
        QVERIFY(readThenFault(b, config));
        ui(w).UpDown0->clickHalf(UpDownButton::Up); // 121

        ui(w).BtZpWrite->click();
        QCOMPARE(b.fx.boxes.messages, QStringList{"Zero Point writing successful!"});
        QCOMPARE(b.wordsSoFar(), (QStringList{"L", "P0B", "P0E"}));
        QCOMPARE(b.robot->zeroPoints(), with(Robot, 0, 121));
        QCOMPARE(w.session().zeroPoints, with(Robot, 0, 121));
    }

    // A controller whose reply checksums never match computes them its own
    // way: the handshake shows it (two alike version replies), the log says
    // so once, and from then on its replies are taken as they come. A write
    // goes out once; its echo is judged by its values.
    void controllerWithItsOwnChecksums()
    {
        sim::RobotConfig config;
        config.badChecksumType = 0; // every reply
        config.badChecksumReplies = INT_MAX;
        RobotWindow b;
        QVERIFY2(b.start(Robot, Robot, config), qPrintable(b.problem));
        TForm1 &w = *b.w;
        QVERIFY2(b.connect(), qPrintable(b.problem));
        QCOMPARE(int(w.session().handshake->result), int(HandshakeResult::Connected));
        const auto packets = [&b](std::uint8_t type) {
            return int(std::count_if(b.handshake.begin(), b.handshake.end(),
                                     [type](const sim::ReceivedFrame &f) { return isPacket(f, type); }));
        };
        QCOMPARE(packets(0x12), 2);
        QCOMPARE(packets(0x11), 1);
        const QString note = w.uiTexts[Text::ChecksumsDiffer].arg(b.device());
        QCOMPARE(w.logLines(), (QStringList{w.uiTexts[Text::FirmwarePrefix] + QStringLiteral(" 1.7]"), note,
                                            w.uiTexts[Text::Connected]}));

        ui(w).BtZpRead->click();
        QCOMPARE(w.session().zeroPoints, Robot);
        ui(w).UpDown0->clickHalf(UpDownButton::Up); // 121
        ui(w).BtZpWrite->click();
        QCOMPARE(b.fx.boxes.messages, QStringList{"Zero Point writing successful!"});
        QCOMPARE(b.wordsSoFar(), (QStringList{"L", "P0B", "L", "P0B", "P0E"}));
        QCOMPARE(b.robot->zeroPoints(), with(Robot, 0, 121));
        QCOMPARE(w.logLines().count(note), 1);
        QVERIFY(!w.logLines().contains(w.uiTexts[Text::NoisyLine].arg(b.device())));
    }

    // The scan's probe asks the version as the manual connect does, with the
    // same checksum rule: against the same controller both send the same
    // frames and tell the same.
    void probeAndManualConnectJudgeChecksumsAlike_data()
    {
        QTest::addColumn<int>("badType");
        QTest::addColumn<int>("badReplies");
        QTest::addColumn<QStringList>("queries"); // the version and mode queries, in order
        QTest::addColumn<bool>("noted");
        QTest::newRow("own checksums") << 0 << INT_MAX << QStringList{"P12", "P12", "P11"} << true;
        QTest::newRow("first version reply corrupted") << 0x12 << 1 << QStringList{"P12", "P12", "P11"} << false;
        QTest::newRow("right checksums") << 0 << 0 << QStringList{"P12", "P11"} << false;
    }
    void probeAndManualConnectJudgeChecksumsAlike()
    {
        QFETCH(int, badType);
        QFETCH(int, badReplies);
        QFETCH(QStringList, queries);
        QFETCH(bool, noted);
        sim::RobotConfig config;
        config.badChecksumType = std::uint8_t(badType);
        config.badChecksumReplies = badReplies;

        for (bool scan : {false, true}) {
            RobotWindow b;
            QVERIFY2(b.start(config), qPrintable(b.problem));
            TForm1 &w = *b.w;
            if (scan) {
                const QString device = b.device();
                w.portListSource = [device] { return QStringList{device}; };
                ui(w).BtPortScan->click();
            } else {
                b.pressHandy(b.device());
            }
            QVERIFY(w.session().handshake);
            QCOMPARE(int(w.session().handshake->result), int(HandshakeResult::Connected));
            QStringList asked;
            for (const QString &word : b.wordsSoFar())
                if (word == QLatin1String("P12") || word == QLatin1String("P11"))
                    asked << word;
            QCOMPARE(asked, queries);
            QCOMPARE(w.logLines().contains(w.uiTexts[Text::ChecksumsDiffer].arg(b.device())), noted);
            QCOMPARE(int(w.session().port.replyChecksums()),
                     int(noted ? ReplyChecksums::Differ : ReplyChecksums::AsSpecified));
        }
    }

    // A write whose echo is wrong or missing: the robot's values are read
    // back and the row, which keeps what the user wrote, is coloured against them.
    void failedWriteReadsTheRobotBack_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("message");
        // The first P0B is the read for the backup; the one after the write reads the robot back.
        const QString failed = QStringLiteral("Zero Point writing failed.");
        // The echo is compared at every servo, the first and the last included.
        for (int servo : {0, 7, 15})
            QTest::newRow(qPrintable(QStringLiteral("echo differs at servo %1, values stored").arg(servo)))
                << QStringLiteral("wrong echo %1").arg(servo) << QStringList{"L", "P0B", "P0E", "P0B"} << true
                << failed;
        QTest::newRow("no echo, nothing stored")
            << "ignored" << QStringList{"L", "P0B", "P0E", "P0B"} << false << failed;
        // A silent controller fails the backup's read already: nothing is written.
        QTest::newRow("controller silent") << "silent" << QStringList{"L", "P0B"} << false
                                           << builtInText(Language::Korean, Text::NoBackupRead);
    }
    void failedWriteReadsTheRobotBack()
    {
        QFETCH(QString, fault);
        QFETCH(QStringList, words);
        QFETCH(bool, stored);
        QFETCH(QString, message);
        RobotWindow b;
        QVERIFY2(b.connect(Robot), qPrintable(b.problem));
        TForm1 &w = *b.w;
        sim::RobotConfig config;
        config.wrongEchoServo = fault.startsWith(QLatin1String("wrong echo")) ? fault.section(QLatin1Char(' '), 2).toInt() : -1;
        config.ignoreWrites = fault == QLatin1String("ignored");
        config.silentController = fault == QLatin1String("silent");
        QVERIFY(readThenFault(b, config));
        ui(w).UpDown0->clickHalf(UpDownButton::Down); // 119, under the robot's 120
        const ZeroPointRow written = with(Robot, 0, 119);
        const QList<QColor> coloursBefore = colours(w);

        ui(w).BtZpWrite->click();
        QCOMPARE(b.fx.boxes.messages, QStringList{message});
        QCOMPARE(b.wordsSoFar(), words);
        QCOMPARE(texts(w), numbers(written)); // what the user wrote stays in the row
        if (fault == QLatin1String("silent")) {
            QCOMPARE(w.session().zeroPoints, Robot);
            QCOMPARE(colours(w), coloursBefore);
            QVERIFY(w.ZpNotWritten);
            return;
        }
        const ZeroPointRow held = stored ? written : Robot;
        QCOMPARE(b.robot->zeroPoints(), held);
        QCOMPARE(w.session().zeroPoints, held);
        QCOMPARE(w.logLines().last(), w.uiTexts[Text::WriteReadBack].arg(rowLine(held)));
        QCOMPARE(boxColor(w.ZpEdits[0]), QColor(stored ? Colors::White : Colors::Aqua));
        QCOMPARE(colours(w).mid(1), QList<QColor>(15, QColor(Colors::White)));
        QCOMPARE(w.ZpNotWritten, !stored);
    }

    // Noise before a position answer is not taken as where the servo stands.
    void noisyPositionAnswers_data()
    {
        QTest::addColumn<int>("noisyAnswers");
        QTest::addColumn<bool>("moved");
        QTest::newRow("first answer noisy: asked again") << 1 << true;
        QTest::newRow("two noisy: asked a third time") << 2 << true;
        QTest::newRow("every answer noisy: as a silent servo") << INT_MAX << false;
    }
    void noisyPositionAnswers()
    {
        QFETCH(int, noisyAnswers);
        QFETCH(bool, moved);
        RobotWindow b;
        QVERIFY2(b.connect(Robot, Standing), qPrintable(b.problem));
        TForm1 &w = *b.w;
        sim::RobotConfig config;
        config.noisyServo = 3;
        config.noisyAnswers = noisyAnswers;
        QVERIFY(readThenFault(b, config));

        ui(w).CBoxRun1->click();
        const int asked = noisyAnswers >= 3 ? 3 : noisyAnswers + 1;
        QStringList expected{"P10", "Q0", "Q1", "Q2"};
        expected += repeated("Q3", asked);
        if (moved) {
            expected += queries().mid(4);
            expected += moves(Pose::Zero, Standing, Robot, 10);
            QVERIFY(b.fx.boxes.messages.isEmpty());
            QCOMPARE(b.robot->servoPositions(), Robot);
        } else {
            QCOMPARE(b.fx.boxes.messages, QStringList{QStringLiteral("vMD [ 3") + w.uiTexts[Text::ServoSilentSuffix]});
            QCOMPARE(b.robot->servoPositions(), Standing);
        }
        QCOMPARE(b.wordsSoFar(), expected);
    }
};

QTEST_MAIN(TestWireSafety)
#include "tst_wire_safety.moc"
