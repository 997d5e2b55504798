// Zero-point read, write, pose moves, defaults and files against the virtual
// robot over a real serial port.
#include "support/window_controls.h"
#include "support/zero_point_row.h"
#include "app/box_colors.h"
#include "core/conversions.h"
#include "core/ini_file.h"
#include "app/lamp_shape.h"
#include "app/updown_button.h"
#include "calibration/info_section.h"
#include "calibration/pose_plan.h"
#include "calibration/zero_point_tables.h"
#include "support/robot_window.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <vector>
#include <QTimer>

using sim::FrameKind;

namespace {

// Within the up/down ranges, different from the defaults.
const ZeroPointRow Robot{120, 205, 160, 70, 110, 127, 50, 90, 180, 140, 92, 42, 125, 163, 208, 127};
// Where the servos stand before a move.
const ZeroPointRow Standing{100, 130, 200, 60, 110, 140, 30, 95, 170, 150, 80, 60, 100, 170, 220, 120};

// Copies the defaults into the row type, because QCOMPARE needs both sides to be of one type.
ZeroPointRow defaults()
{
    ZeroPointRow row{};
    std::copy(DefaultZeroPoints.begin(), DefaultZeroPoints.end(), row.begin());
    return row;
}

// Widens each value to int, so a row can be compared with the up/down positions, which are ints.
QList<int> asInts(const ZeroPointRow &row)
{
    return QList<int>(row.begin(), row.end());
}

// The virtual robot reports its values as a std::array; copying them into a row lets QCOMPARE hold
// them against the expected rows.
ZeroPointRow toRow(const std::array<std::uint8_t, ServoCount> &a)
{
    ZeroPointRow row{};
    std::copy(a.begin(), a.end(), row.begin());
    return row;
}

// The positions expected once a pose move has finished: poseTarget for each servo's zero point,
// cut to the byte that goes on the wire. In the basic pose a zero point of 125 on servo 12 gives
// 49; in the zero pose the result is the zero point itself.
ZeroPointRow poseOf(Pose pose, const ZeroPointRow &zero)
{
    ZeroPointRow row{};
    for (int i = 0; i < ServoCount; ++i)
        row[std::size_t(i)] = lowByte(poseTarget(pose, i, zero[std::size_t(i)]));
    return row;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot it is named after. Each test builds its own RobotWindow, so no robot or window state passes
// between them. Traffic is compared as short words: L leaves direct mode, P and two hex digits is
// a packet of that type (P0B reads the zero points, P0E writes them, P10 enters direct mode), Q7
// asks servo 7 where it stands, and M3:71 sends servo 3 to 71.
class TestCalibration : public QObject {
    Q_OBJECT
private slots:
    // Follows one set of values through read, trim and write. After each stage the boxes, colours,
    // up/down positions, session values and not-written flag must agree with each other and with
    // the robot.
    void readTrimWrite()
    {
        RobotWindow b;
        // QVERIFY2 returns from the test when connecting fails, so nothing below runs against a
        // window without a robot.
        QVERIFY2(b.connect(Robot), qPrintable(b.problem));
        TForm1 &w = *b.w;

        // Remembers the log length, so that mid(logged) below yields just the lines the read
        // added; a second line would fail the comparison too.
        const int logged = w.logLines().size();
        ui(w).BtZpRead->click();
        QVERIFY(b.fx.boxes.messages.isEmpty());
        // One log line says what was read.
        QCOMPARE(w.logLines().mid(logged),
                 QStringList{QString::fromUtf8("로봇의 영점을 읽었습니다: ") + numbers(Robot).join(QLatin1Char(' '))});
        QCOMPARE(w.session().zeroPoints, Robot);
        QCOMPARE(texts(w), numbers(Robot));
        QCOMPARE(colours(w), QList<QColor>(16, QColor(Colors::White)));
        QCOMPARE(positions(w), asInts(Robot));
        QVERIFY(!w.ZpNotWritten);
        // The read sends L before its request, taking the controller out of direct mode first.
        QCOMPARE(b.wordsSoFar(), QStringList({"L", "P0B"}));
        QVERIFY(b.clearLog());

        ui(w).UpDown3->clickHalf(UpDownButton::Up); // 71
        QCOMPARE(boxColor(w.ZpEdits[3]), QColor(Colors::Red));
        // Box 5 and its up/down now disagree, 200 against 127. The write has to take the value
        // from the box and bring the up/down along afterwards.
        w.ZpEdits[5]->setText(QStringLiteral("200")); // typed; the up/down does not see it
        QVERIFY(w.ZpNotWritten);

        // While the success message is up, the row still holds the old robot values.
        bool oldWhileShown = false;
        // The callback runs inside the click on the write button, while the message is up. Since
        // the variable starts as false, the check after the click also fails if no message
        // appeared.
        b.fx.boxes.onMessage = [&](const QString &) {
            oldWhileShown = w.session().zeroPoints[3] == 70 && ui(w).UpDown5->position() == 127 && w.ZpNotWritten;
        };
        ui(w).BtZpWrite->click();
        QCOMPARE(b.fx.boxes.messages, QStringList{"Zero Point writing successful!"});
        QVERIFY(oldWhileShown);

        ZeroPointRow written = Robot;
        written[3] = 71;
        written[5] = 200;
        QCOMPARE(toRow(b.robot->zeroPoints()), written);
        QCOMPARE(w.session().zeroPoints, written);
        QCOMPARE(texts(w), numbers(written));
        QCOMPARE(colours(w), QList<QColor>(16, QColor(Colors::White)));
        // The successful write has moved the up/down to the typed value, so the next click would
        // count from 200 and not from 127.
        QCOMPARE(ui(w).UpDown5->position(), 200);
        QVERIFY(!w.ZpNotWritten);
        // The robot's values are read for the backup before the write.
        QCOMPARE(b.wordsSoFar(), QStringList({"L", "P0B", "P0E"}));
    }

    // A box of -1 leaves the row as it is after start-up. A row expects either a message box or a
    // conversion error, with the other left empty.
    void writeStopsAtAnEmptyOrBadBox_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("error");
        // The message names the first empty box.
        QTest::newRow("right after start-up: all empty") << -1 << "" << "Zero Point data invalid\n서보 0의" << "";
        QTest::newRow("one empty") << 15 << "" << "Zero Point data invalid\n서보 15의" << "";
        QTest::newRow("not a number") << 7 << "8x" << "" << "'8x' is not a valid integer value";
    }
    void writeStopsAtAnEmptyOrBadBox()
    {
        QFETCH(int, box);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(QString, error);
        RobotWindow b;
        QVERIFY2(b.connect(Robot), qPrintable(b.problem));
        TForm1 &w = *b.w;
        // Filling the row with defaults first leaves the chosen box as the sole obstacle. Without
        // that, box 0 would be empty as well and would be named instead of box 15.
        if (box >= 0) {
            ui(w).BtSetDefault->click();
            w.ZpEdits[std::size_t(box)]->setText(text);
        }
        ui(w).BtZpWrite->click();
        if (message.isEmpty()) {
            QCOMPARE(b.fx.boxes.messages, QStringList());
        } else {
            QCOMPARE(b.fx.boxes.messages.size(), 1);
            // Just the beginning is compared, enough to show which servo the message names.
            QVERIFY2(b.fx.boxes.messages.first().startsWith(message), qPrintable(b.fx.boxes.messages.first()));
        }
        // The error list is checked in each case, so an empty box must not also raise a conversion
        // error, and '8x' must not also bring up the message.
        QCOMPARE(b.fx.boxes.errors, error.isEmpty() ? QStringList() : QStringList{error});
        QCOMPARE(b.wordsSoFar(), QStringList{"L"}); // the leave frame, and no write request
        QCOMPARE(toRow(b.robot->zeroPoints()), Robot);
    }

    void readFromASilentControllerFails()
    {
        RobotWindow b;
        QVERIFY2(b.connect(Robot), qPrintable(b.problem));
        TForm1 &w = *b.w;
        sim::RobotConfig silent;
        silent.silentController = true;
        b.robot->setConfig(silent);
        // Puts known text into the boxes, so that a failed read that cleared or overwrote them
        // would show.
        ui(w).BtSetDefault->click();
        const QStringList before = texts(w);

        QElapsedTimer clock;
        clock.start();
        ui(w).BtZpRead->click();
        // The lower bound proves that the read waited for an answer before giving up; the upper
        // bound proves that it does not keep the window waiting much longer.
        QVERIFY2(clock.elapsed() >= 500, qPrintable(QString::number(clock.elapsed())));
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(b.fx.boxes.messages, QStringList{"Zero Point reading failed"});
        QCOMPARE(texts(w), before);
        // Connecting does not read the zero points, so after the failed read the session still
        // holds zeros. The defaults in the boxes are not taken for robot values.
        QCOMPARE(w.session().zeroPoints, ZeroPointRow{});
        // A missing answer is no lost connection: the port stays open and the user can try again.
        QVERIFY(w.session().port.isOpen());
    }

    void poseBoxesFollowTheConnection()
    {
        RobotWindow b;
        QVERIFY2(b.connect(Robot), qPrintable(b.problem));
        TForm1 &w = *b.w;
        QVERIFY(ui(w).CBoxRun1->isEnabled());
        QVERIFY(ui(w).CBoxRun2->isEnabled());
        ui(w).CBoxRun1->click();
        QVERIFY(ui(w).CBoxRun1->isChecked());
        // The checks follow without running the event loop, so the boxes must be unticked and
        // disabled by the time close() returns.
        w.session().port.close();
        QVERIFY(!ui(w).CBoxRun1->isChecked());
        QVERIFY(!ui(w).CBoxRun1->isEnabled());
        QVERIFY(!ui(w).CBoxRun2->isEnabled());
    }

    // Ticks a pose with no zero points read yet. The move needs them, so it has to fetch them
    // itself before it can work out targets.
    void tickingZeroPoseRightAfterConnecting()
    {
        RobotWindow b;
        QVERIFY2(b.connect(Robot, Standing), qPrintable(b.problem));
        TForm1 &w = *b.w;

        ui(w).CBoxRun1->click();
        QVERIFY(b.fx.boxes.messages.isEmpty());
        QVERIFY(ui(w).CBoxRun1->isChecked());
        // Direct mode is entered, left again for the zero-point read, and entered a second time.
        // Then the servos are asked where they stand, so that the move starts from Standing and
        // not from assumed positions.
        const QStringList expected = QStringList{"P10", "L", "P0B", "P10"} + queries()
                                   + moves(Pose::Zero, Standing, Robot, 10);
        QCOMPARE(b.wordsSoFar(), expected);
        // In the zero pose each servo ends exactly on its zero point, so the positions equal the
        // robot's zero-point row.
        QCOMPARE(toRow(b.robot->servoPositions()), Robot);
        QVERIFY(b.robot->inDirectMode());

        // The read filled the row like the read button, but left the flag alone.
        QCOMPARE(texts(w), numbers(Robot));
        QCOMPARE(w.session().zeroPoints, Robot);
        QVERIFY(!w.ZpNotWritten);

        // Timing: 50 ms after each EnterDirectMode, then steps 24 ms apart
        // (bounds loose enough for a busy machine).
        const auto f = b.frames();
        // The word comparison above fixes what the indices mean: f[0] is the first P10, f[1] the
        // L, f[2] the read, f[3] the second P10 and f[4] the first position query.
        QVERIFY2(f[1].timeMs - f[0].timeMs >= 40, qPrintable(QString::number(f[1].timeMs - f[0].timeMs)));
        QVERIFY2(f[4].timeMs - f[3].timeMs >= 40, qPrintable(QString::number(f[4].timeMs - f[3].timeMs)));
        // Four leading frames and sixteen queries come before the moves, and each step sends one
        // frame per servo. Step 0 therefore starts at f[20], step 1 at f[36] and step 10 at
        // f[180].
        const std::size_t firstMove = 4 + 16;
        auto stepStart = [&](int s) { return f[firstMove + 16 * std::size_t(s)].timeMs; };
        // A step that a busy machine delays is followed at once by the next
        // on its beat, so one gap may be short: the median gap is checked.
        std::vector<double> gaps;
        // Eleven step starts give ten gaps, so after sorting the checked one is gaps[5], the upper
        // of the two middle values.
        for (int s = 1; s <= 10; ++s)
            gaps.push_back(stepStart(s) - stepStart(s - 1));
        std::sort(gaps.begin(), gaps.end());
        QVERIFY2(gaps[gaps.size() / 2] >= 20, qPrintable(QStringLiteral("median gap %1 ms").arg(gaps[gaps.size() / 2])));
        // Ten gaps of 24 ms make 240 ms. Checking the whole span catches a move that rushes
        // through its steps, which the median alone could miss.
        QVERIFY2(stepStart(10) - stepStart(0) >= 220, qPrintable(QString::number(stepStart(10) - stepStart(0))));

        // Unticking takes the controller out of direct mode.
        QVERIFY(b.clearLog());
        ui(w).CBoxRun1->click();
        QCOMPARE(b.wordsSoFar(), QStringList{"L"});
        QVERIFY(!b.robot->inDirectMode());
    }

    // The zero points are read up front, so ticking a pose sends P10 once and goes straight to the
    // queries, without the L and P0B of a first tick.
    void poseModesFollowTrims()
    {
        RobotWindow b;
        QVERIFY2(b.connect(Robot, Standing), qPrintable(b.problem));
        TForm1 &w = *b.w;
        ui(w).BtZpRead->click();

        QVERIFY(b.clearLog());
        ui(w).CBoxRun2->click();
        QCOMPARE(b.wordsSoFar(), QStringList{"P10"} + queries() + moves(Pose::Basic, Standing, Robot, 10));
        QCOMPARE(toRow(b.robot->servoPositions()), poseOf(Pose::Basic, Robot));
        // poseOf() uses the program's own poseTarget, so a mistake there would pass the row
        // comparison. These fixed numbers check it independently.
        QCOMPARE(int(b.robot->servoPositions()[12]), 49); // zero point 125
        QCOMPARE(int(b.robot->servoPositions()[15]), 205); // zero point 127

        // A trim in basic-pose mode moves that servo to its basic-pose position.
        QVERIFY(b.clearLog());
        ui(w).UpDown12->clickHalf(UpDownButton::Up); // 126
        // One unit of trim is one unit of servo travel: zero point 126 gives 50, where 125 gave
        // 49. A trim is sent as a single move, without steps or queries.
        QCOMPARE(b.wordsSoFar(), QStringList{"M12:50"});

        // Switching modes unticks the other box without leaving direct mode.
        QVERIFY(b.clearLog());
        ui(w).CBoxRun1->click();
        QVERIFY(!ui(w).CBoxRun2->isChecked());
        // Targets come from the boxes, so the trimmed 126 counts here although the robot still
        // stores 125.
        ZeroPointRow zero = Robot;
        zero[12] = 126;
        // The second move starts where the first one and the trim left the servos: the basic pose,
        // with servo 12 at 50 and not 49.
        ZeroPointRow standing = poseOf(Pose::Basic, Robot);
        standing[12] = 50;
        QCOMPARE(b.wordsSoFar(), QStringList{"P10"} + queries() + moves(Pose::Zero, standing, zero, 10));

        QVERIFY(b.clearLog());
        ui(w).UpDown0->clickHalf(UpDownButton::Down); // 119
        // In the zero pose the box value is sent unchanged.
        QCOMPARE(b.wordsSoFar(), QStringList{"M0:119"});
    }

    // Up, Down and Page Up typed into box 3 move servo 3 one unit per frame,
    // in either pose mode, as the up/down's clicks do.
    void keysTrimInPoseMode_data()
    {
        QTest::addColumn<bool>("basicPose");
        QTest::addColumn<int>("offset"); // servo position minus zero point in that pose
        QTest::newRow("zero pose") << false << 0;
        // The offset is 29, so raising the zero point from 70 to 71 must send M3:100 in the basic
        // pose and M3:71 in the zero pose.
        QTest::newRow("basic pose") << true << 95 - 66; // BasicPoseTable[3] - BasicPoseZeroRef[3]
    }
    void keysTrimInPoseMode()
    {
        QFETCH(bool, basicPose);
        QFETCH(int, offset);
        RobotWindow b;
        QVERIFY2(b.connect(Robot), qPrintable(b.problem));
        TForm1 &w = *b.w;
        ui(w).BtZpRead->click();
        (basicPose ? ui(w).CBoxRun2 : ui(w).CBoxRun1)->click();
        // Drops the frames of the pose move itself, leaving those caused by the keys.
        QVERIFY(b.clearLog());
        const auto move = [offset](int zero) { return QStringLiteral("M3:%1").arg(zero + offset); };

        w.ZpEdits[3]->setFocus();
        QTest::keyClick(w.ZpEdits[3], Qt::Key_Up);
        QCOMPARE(b.wordsSoFar(), QStringList{move(71)});
        QCOMPARE(boxColor(w.ZpEdits[3]), QColor(Colors::Red));
        QVERIFY(w.ZpNotWritten);

        QVERIFY(b.clearLog());
        QTest::keyClick(w.ZpEdits[3], Qt::Key_Down);
        QCOMPARE(b.wordsSoFar(), QStringList{move(70)});
        // Back at 70 the box equals the robot's value, so the red mark goes away again.
        QCOMPARE(boxColor(w.ZpEdits[3]), QColor(Colors::White));

        QVERIFY(b.clearLog());
        QTest::keyClick(w.ZpEdits[3], Qt::Key_PageUp);
        // Page Up goes from 70 to 75 in five frames, one per unit, so the servo does not jump the
        // whole distance at once.
        QCOMPARE(b.wordsSoFar(), (QStringList{move(71), move(72), move(73), move(74), move(75)}));
        QCOMPARE(w.ZpEdits[3]->text(), QStringLiteral("75"));
        QCOMPARE(int(b.robot->servoPositions()[3]), 75 + offset);
        // The trims moved the servo only; the stored zero point is unchanged.
        QCOMPARE(int(b.robot->zeroPoints()[3]), 70);
    }

    void silentServoStopsThePoseMove()
    {
        RobotWindow b;
        QVERIFY2(b.connect(Robot, Standing), qPrintable(b.problem));
        TForm1 &w = *b.w;
        ui(w).BtZpRead->click();
        sim::RobotConfig config;
        config.silentServo = 7;
        b.robot->setConfig(config);
        QVERIFY(b.clearLog());

        ui(w).CBoxRun1->click();
        QCOMPARE(b.fx.boxes.messages, QStringList{QStringLiteral("vMD [ 7 ]이 응답하지 않습니다")});
        // Servos are asked in ascending order. Servo 7 is asked three times before the move is
        // given up; servos 8 to 15 are not asked and no move frame is sent.
        QCOMPARE(b.wordsSoFar(), QStringList({"P10", "Q0", "Q1", "Q2", "Q3", "Q4", "Q5", "Q6", "Q7", "Q7", "Q7"}));
        QCOMPARE(toRow(b.robot->servoPositions()), Standing);
        // The tick stays after the failure, so a ticked box does not prove that the pose was
        // reached.
        QVERIFY(ui(w).CBoxRun1->isChecked());
    }

    void boxThatIsNoNumberStopsThePoseMove()
    {
        RobotWindow b;
        QVERIFY2(b.connect(Robot, Standing), qPrintable(b.problem));
        TForm1 &w = *b.w;
        ui(w).BtZpRead->click();
        w.ZpEdits[5]->setText(QStringLiteral("7x"));
        QVERIFY(b.clearLog());

        ui(w).CBoxRun1->click();
        QCOMPARE(b.fx.boxes.errors, QStringList{"'7x' is not a valid integer value"});
        // Box 5 comes after five good ones, yet not even servo 0 is queried: a bad box cannot
        // leave the robot partly moved.
        QCOMPARE(b.wordsSoFar(), QStringList{"P10"}); // every target is worked out before a servo is asked
        QCOMPARE(toRow(b.robot->servoPositions()), Standing);
        QVERIFY(ui(w).CBoxRun1->isChecked());
        // The conversion error must still end the operation. If it stayed busy, later robot
        // operations would be refused.
        QVERIFY(!w.session().operations.busy());
    }

    void defaultButtonAgainstTheRobot()
    {
        RobotWindow b;
        QVERIFY2(b.connect(Robot, Standing), qPrintable(b.problem));
        TForm1 &w = *b.w;

        // Without robot values: the row only.
        const QList<QColor> before = colours(w);
        ui(w).BtSetDefault->click();
        QCOMPARE(texts(w), numbers(defaults()));
        QCOMPARE(colours(w), before);
        QVERIFY(!w.ZpNotWritten);

        // With them: compared, flagged, and a ticked mode moves in 20 steps.
        ui(w).BtZpRead->click();
        // This tick moves the servos from Standing to Robot, which is why the move to the defaults
        // below starts from Robot.
        ui(w).CBoxRun1->click();
        QVERIFY(b.clearLog());
        ui(w).BtSetDefault->click();
        // Red marks a value above the one it is compared with, aqua one below it, and white an
        // equal one.
        QCOMPARE(boxColor(w.ZpEdits[0]), QColor(Colors::Red));  // 124 over 120
        QCOMPARE(boxColor(w.ZpEdits[1]), QColor(Colors::Aqua)); // 202 under 205
        QCOMPARE(boxColor(w.ZpEdits[12]), QColor(Colors::White));
        QVERIFY(w.ZpNotWritten);
        // No P10 comes first, because the ticked mode already holds the controller in direct mode.
        QCOMPARE(b.wordsSoFar(), queries() + moves(Pose::Zero, Robot, defaults(), 20));
        QCOMPARE(toRow(b.robot->servoPositions()), defaults());
        QCOMPARE(toRow(b.robot->zeroPoints()), Robot); // the controller's store is untouched
    }

    void savedSetLoadsBackAndMovesATickedPose()
    {
        RobotWindow b;
        QVERIFY2(b.connect(Robot, Standing), qPrintable(b.problem));
        TForm1 &w = *b.w;
        ui(w).BtZpRead->click();
        // The name is given without an extension; saving adds .INI, as the load below shows.
        b.fx.boxes.saveFiles.enqueue(b.fx.dir.filePath(QStringLiteral("robot7")));
        ui(w).BtSaveFile->click();
        // The saved file says when, by which version and from which robot.
        const InfoSection info = readInfoSection(IniFile::load(b.fx.dir.filePath(QStringLiteral("robot7.INI"))));
        // secsTo() is signed, so qAbs rejects a time too far ahead as well as one too far back.
        QVERIFY(qAbs(info.time.secsTo(QDateTime::currentDateTime())) < 60);
        QCOMPARE(info.toolVersion, QStringLiteral("1.16"));
        QCOMPARE(info.port, QString::fromStdString(b.robot->portName()));
        QCOMPARE(info.firmware, QStringLiteral("1.7"));
        QCOMPARE(info.platformMode, std::optional<std::uint8_t>(4));
        // Moves the boxes and the servos away from the saved values; otherwise loading the file
        // would change nothing that could be checked.
        ui(w).BtSetDefault->click();
        ui(w).CBoxRun1->click();
        QCOMPARE(toRow(b.robot->servoPositions()), defaults());

        QVERIFY(b.clearLog());
        b.fx.boxes.openFiles.enqueue(b.fx.dir.filePath(QStringLiteral("robot7.INI")));
        ui(w).BtLoadFile->click();
        QCOMPARE(texts(w), numbers(Robot));
        // The colours compare the loaded values with what the boxes held before, here the
        // defaults. Against the robot's stored values they would be equal, and the boxes white.
        QCOMPARE(boxColor(w.ZpEdits[0]), QColor(Colors::Aqua)); // 120 under 124
        QCOMPARE(boxColor(w.ZpEdits[1]), QColor(Colors::Red));  // 205 over 202
        QVERIFY(!w.ZpNotWritten);
        // Loading moves a ticked pose in 10 steps, where Set default takes 20.
        QCOMPARE(b.wordsSoFar(), queries() + moves(Pose::Zero, defaults(), Robot, 10));
        QCOMPARE(toRow(b.robot->servoPositions()), Robot);
        QVERIFY(b.fx.boxes.messages.isEmpty() && b.fx.boxes.errors.isEmpty());
    }

    // In the middle of a pose move every other robot operation is refused;
    // Set default and Load, which edit the row and open a dialog, wait until
    // the move has ended and then run in the order they were pressed.
    void operationsDoNotNest()
    {
        RobotWindow b;
        QVERIFY2(b.connect(Robot, Standing), qPrintable(b.problem));
        TForm1 &w = *b.w;
        ui(w).BtZpRead->click();
        QVERIFY(b.clearLog());
        bool fired = false;
        b.onFrame(isMove, [&] {
            // Stores whether an operation was running, so the later check proves both that the
            // callback ran and that it ran in the middle of the move.
            fired = w.session().operations.busy();
            ui(w).BtZpRead->click();
            ui(w).BtZpWrite->click();
            ui(w).BtSetDefault->click(); // with a mode ticked it moves the robot
            ui(w).BtLoadFile->click();
            ui(w).CBoxRun2->click();
        });
        // The load's dialog runs inside the load's own operation, no other.
        RobotOperations::Kind dialogDuring = RobotOperations::None;
        // Records which operation is current at the moment the dialog opens. It would show if the
        // dialog came up during the pose move.
        b.fx.boxes.onOpen = [&](const QString &) { dialogDuring = w.session().operations.current(); };
        ui(w).CBoxRun1->click();
        QVERIFY(fired);
        // The click returns when the move has ended, and no events are processed before these two
        // checks. The waiting Set default and Load must not have run yet.
        QCOMPARE(texts(w), numbers(Robot));
        QVERIFY(b.fx.boxes.openFilters.isEmpty());

        // QTRY_COMPARE runs the event loop, which lets the waiting operations go ahead. No file
        // name was queued, so the dialog counts as cancelled and the defaults stay in the row.
        QTRY_COMPARE(b.fx.boxes.openFilters.size(), 1); // cancelled
        QCOMPARE(dialogDuring, RobotOperations::FileLoad);
        // The refused read and write leave no P0B or P0E here. The second half is the delayed Set
        // default, which starts where the interrupted-looking but completed first move ended.
        QCOMPARE(b.wordsSoFar(), QStringList{"P10"} + queries() + moves(Pose::Zero, Standing, Robot, 10) + queries()
                                     + moves(Pose::Zero, Robot, defaults(), 20));
        QVERIFY(b.fx.boxes.messages.isEmpty());
        QVERIFY(ui(w).CBoxRun1->isChecked());
        // The refused click must not leave its tick behind, or the window would show a mode the
        // robot is not in.
        QVERIFY(!ui(w).CBoxRun2->isChecked());
        QCOMPARE(texts(w), numbers(defaults()));
    }

    void robotVanishingMidOperation_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("message");
        QTest::newRow("read") << "read" << "Zero Point reading failed";
        QTest::newRow("write") << "write" << "Zero Point writing failed.";
        QTest::newRow("pose move") << "pose" << "";
    }
    // The robot hangs up on a frame in the middle of the operation. Whatever the operation, the
    // window must keep the values it had, close the port once and be free for further work.
    void robotVanishingMidOperation()
    {
        QFETCH(QString, operation);
        QFETCH(QString, message);
        RobotWindow b;
        QVERIFY2(b.connect(Robot, Standing), qPrintable(b.problem));
        TForm1 &w = *b.w;
        sim::RobotConfig config;
        if (operation == QLatin1String("read")) {
            // The defaults and the trim give the boxes contents and colours that a half-finished
            // read could spoil.
            config.hangUpOn = FrameKind::Packet;
            config.hangUpOnPacketType = 0x0B;
            ui(w).BtSetDefault->click();
            ui(w).UpDown4->clickHalf(UpDownButton::Up);
        } else if (operation == QLatin1String("write")) {
            // The read must come before the configuration is set. Hanging up on 0x0E lets the
            // backup's own read through, so the line breaks at the write itself.
            ui(w).BtZpRead->click();
            ui(w).UpDown4->clickHalf(UpDownButton::Up);
            config.hangUpOn = FrameKind::Packet;
            config.hangUpOnPacketType = 0x0E;
        } else {
            // With the zero points already read, the tick goes on to the queries, and the line
            // breaks at the first move frame.
            ui(w).BtZpRead->click();
            config.hangUpOn = FrameKind::Move;
        }
        b.robot->setConfig(config);
        // Taken after the preparation and just before the operation, so a difference later can
        // come from the failed operation alone.
        const QStringList textsBefore = texts(w);
        const QList<QColor> coloursBefore = colours(w);
        const ZeroPointRow robotBefore = w.session().zeroPoints;
        const bool flagBefore = w.ZpNotWritten;
        QSignalSpy closes(&w.session().port, &ComPort::portClosed);

        if (operation == QLatin1String("read"))
            ui(w).BtZpRead->click();
        else if (operation == QLatin1String("write"))
            ui(w).BtZpWrite->click();
        else
            ui(w).CBoxRun1->click();
        // The closing may be noticed only when events are processed, so this waits for it and does
        // not check once.
        QTRY_VERIFY(!w.session().port.isOpen());
        // With the port closed nothing reports any more; what was already
        // on its way is handled here.
        QCoreApplication::processEvents();
        // Both the failing operation and the lost line could close the port; the signal must still
        // come a single time.
        QCOMPARE(closes.count(), 1);
        QCOMPARE(b.fx.boxes.messages, message.isEmpty() ? QStringList() : QStringList{message});
        QVERIFY(b.fx.boxes.errors.isEmpty());
        QCOMPARE(texts(w), textsBefore);
        QCOMPARE(colours(w), coloursBefore);
        // A write that failed must not be taken over as the robot's values, so the next comparison
        // still uses the last ones read.
        QCOMPARE(w.session().zeroPoints, robotBefore);
        QCOMPARE(w.ZpNotWritten, flagBefore);
        QVERIFY(!w.session().operations.busy());
        QVERIFY(!ui(w).CBoxRun1->isChecked() && !ui(w).CBoxRun1->isEnabled());
        // The not-connected line, then why: the line went away.
        QCOMPARE(w.logLines().mid(w.logLines().size() - 2),
                 (QStringList{w.uiTexts[Text::ConnectHint],
                              w.uiTexts[Text::AdapterUnplugged].arg(ui(w).ComPortCb1A->currentText())}));
    }
};

// QTEST_MAIN supplies main(). The moc include after it is needed because a class with Q_OBJECT is
// defined in this source file and not in a header.
QTEST_MAIN(TestCalibration)
#include "tst_calibration.moc"
