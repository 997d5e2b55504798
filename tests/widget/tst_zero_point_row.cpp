// The zero-point row without a robot: up/down clicks, the default button,
// files, and the read/write/pose controls while the port is closed.
#include "support/window_controls.h"
#include "support/zero_point_row.h"
#include "app/box_colors.h"
#include "core/ini_file.h"
#include "app/lamp_shape.h"
#include "app/updown_button.h"
#include "calibration/info_section.h"
#include "calibration/zero_point_tables.h"
#include "support/fifo.h"
#include "support/small_filesystem.h"
#include "support/window_fixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <cerrno>

namespace {

// The box colours carry a comparison: white for equal to the reference value, red for above it,
// aqua for below it. After a click or the default button the reference is the robot's value; after
// a file load it is what the box held before.
QColor white() { return QColor(Colors::White); }
QColor red() { return QColor(Colors::Red); }
QColor aqua() { return QColor(Colors::Aqua); }

// The robot's values as a read would leave them: robot table, boxes (white), up/downs.
void pretendRead(TForm1 &w, const ZeroPointRow &values)
{
    // Hands the values to the window directly, so the tests have robot values to compare with
    // although no port is open.
    w.zeroPointsRead(values);
    // Starting from false means that a flag found set later was set by the step under test.
    w.ZpNotWritten = false;
}

ZeroPointRow defaults()
{
    ZeroPointRow row{};
    // std::copy checks no bounds, so the row must be at least as long as the table of defaults.
    // Entries past the table would stay 0 from the braces above.
    std::copy(DefaultZeroPoints.begin(), DefaultZeroPoints.end(), row.begin());
    return row;
}

// The folder must exist already. A failed QVERIFY returns from this helper only; the calling test
// is marked failed but runs on. The QFile closes when the helper returns, so the content is
// complete on disk before the window opens the file.
void writeText(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Writes one line per servo, such as ID0=124, under [LINK]. The refused-load rows edit this text
// with replace(), so they depend on its exact spelling and on the defaults: if servo 9 no longer
// defaulted to 142, "ID9=142" would not be found and the file would stay valid.
QByteArray linkFile(const ZeroPointRow &row)
{
    QByteArray out = "[LINK]\n";
    for (int i = 0; i < ServoCount; ++i)
        out += "ID" + QByteArray::number(i) + "=" + QByteArray::number(row[std::size_t(i)]) + "\n";
    return out;
}

} // namespace

// Each test builds its own window through WindowFixture, so no state passes between them. File
// names and answers for the dialogs are queued in fx.boxes before the click that needs them; the
// messages, errors, questions and filters recorded there are checked afterwards. Qt Test runs a
// slot whose name ends in _data first and then calls the matching slot once per row.
class TestZeroPointRow : public QObject {
    Q_OBJECT
private slots:
    // No read has happened, so there is no robot value to compare with: the click moves the number
    // but leaves colour and flag alone.
    void clickWithRobotValueUnsetChangesOnlyTheText()
    {
        WindowFixture fx;
        TForm1 &w = fx.create();
        const QColor before = boxColor(w.ZpEdits[3]);
        ui(w).UpDown3->clickHalf(UpDownButton::Up);
        QCOMPARE(w.ZpEdits[3]->text(), QStringLiteral("66"));
        // Box 3 starts at 65. The clicks take it to 66 and then 64, so it passes both above and
        // below its start without being coloured.
        ui(w).UpDown3->clickHalf(UpDownButton::Down);
        ui(w).UpDown3->clickHalf(UpDownButton::Down);
        QCOMPARE(w.ZpEdits[3]->text(), QStringLiteral("64"));
        QCOMPARE(boxColor(w.ZpEdits[3]), before);
        QVERIFY(!w.ZpNotWritten);
        QVERIFY(fx.boxes.messages.isEmpty() && fx.boxes.errors.isEmpty());
    }

    void clickComparesWithTheRobotValue()
    {
        WindowFixture fx;
        TForm1 &w = fx.create();
        ZeroPointRow robot = defaults();
        // 70 differs from the default 65, which shows what the click compares with: at 70 the box
        // must be white, while a comparison with the default would make it red.
        robot[3] = 70;
        pretendRead(w, robot);

        ui(w).UpDown3->clickHalf(UpDownButton::Up);
        QCOMPARE(w.ZpEdits[3]->text(), QStringLiteral("71"));
        QCOMPARE(boxColor(w.ZpEdits[3]), red());
        QVERIFY(w.ZpNotWritten);

        ui(w).UpDown3->clickHalf(UpDownButton::Down);
        QCOMPARE(w.ZpEdits[3]->text(), QStringLiteral("70"));
        QCOMPARE(boxColor(w.ZpEdits[3]), white());
        QVERIFY(w.ZpNotWritten); // stays set until a read, write or load

        // 69 is below the robot's 70, so the box turns aqua.
        ui(w).UpDown3->clickHalf(UpDownButton::Down);
        QCOMPARE(boxColor(w.ZpEdits[3]), aqua());
        // Clicks edit the box only; the stored robot value stays the reference until the next read
        // or write.
        QCOMPARE(int(w.session().zeroPoints[3]), 70);
        // The other boxes are untouched.
        QCOMPARE(boxColor(w.ZpEdits[4]), white());
    }

    void clickAtTheLimitStillCounts()
    {
        WindowFixture fx;
        TForm1 &w = fx.create();
        pretendRead(w, defaults());
        // 75 is the top of servo 3's range, so the click that follows has no room to move.
        ui(w).UpDown3->setPosition(75);
        ui(w).UpDown3->clickHalf(UpDownButton::Up);
        QCOMPARE(ui(w).UpDown3->position(), 75);
        QCOMPARE(w.ZpEdits[3]->text(), QStringLiteral("75"));
        // The position did not change, yet the click was still handled: 75 is compared with the
        // robot's 65 and gives red and the flag.
        QCOMPARE(boxColor(w.ZpEdits[3]), red());
        QVERIFY(w.ZpNotWritten);
    }

    // A read can leave a value outside the up/down's range: servo 5 holds 44,
    // its range is 115..135. A click moves it by one toward the range, never
    // onto the limit in one jump, and a click further away changes nothing.
    void clickOutsideTheRangeStepsByOne()
    {
        WindowFixture fx;
        TForm1 &w = fx.create();
        ZeroPointRow robot = defaults();
        robot[5] = 44;
        pretendRead(w, robot);

        // Down would lead from 44 to 43, further from 115..135, so it is refused: text, position,
        // colour and flag stay as the read left them.
        ui(w).UpDown5->clickHalf(UpDownButton::Down);
        QCOMPARE(w.ZpEdits[5]->text(), QStringLiteral("44"));
        QCOMPARE(ui(w).UpDown5->position(), 44);
        QCOMPARE(boxColor(w.ZpEdits[5]), white());
        QVERIFY(!w.ZpNotWritten);
        // The refusal goes to the log. The text takes the servo, its value and the two limits, in
        // that order.
        QCOMPARE(w.logLines().last(), w.uiTexts[Text::UpDownRefused].arg(5).arg(44).arg(115).arg(135));

        ui(w).UpDown5->clickHalf(UpDownButton::Up);
        QCOMPARE(w.ZpEdits[5]->text(), QStringLiteral("45"));
        // 45 is above the robot's 44 and therefore red, although it is still far below the range.
        QCOMPARE(boxColor(w.ZpEdits[5]), red());
        QVERIFY(w.ZpNotWritten);
        QVERIFY(fx.boxes.messages.isEmpty() && fx.boxes.errors.isEmpty());
    }

    void typedTextIsNotSeenByTheUpDown()
    {
        WindowFixture fx;
        TForm1 &w = fx.create();
        // Typing changes the text only. The up/down counts from its own position, 142, so a click
        // gives 143 and not 100.
        w.ZpEdits[9]->setText(QStringLiteral("99"));
        ui(w).UpDown9->clickHalf(UpDownButton::Up);
        QCOMPARE(w.ZpEdits[9]->text(), QStringLiteral("143"));
    }

    void defaultButtonWithoutRobotValues()
    {
        WindowFixture fx;
        TForm1 &w = fx.create();
        const QList<QColor> before = colours(w);
        // Text that is no number must not stop the button: it overwrites the box without an error.
        w.ZpEdits[2]->setText(QStringLiteral("abc"));
        // Moved off the default 125, so the position check below shows that the button resets the
        // up/downs as well as the texts.
        ui(w).UpDown5->setPosition(130);
        ui(w).BtSetDefault->click();
        for (int i = 0; i < ServoCount; ++i) {
            QCOMPARE(w.ZpEdits[i]->text(), QString::number(DefaultZeroPoints[i]));
            QCOMPARE(w.UpDowns[i]->position(), int(DefaultZeroPoints[i]));
        }
        // With no robot values there is nothing to compare with, so the colours stay whatever they
        // were at the start.
        QCOMPARE(colours(w), before);
        QVERIFY(!w.ZpNotWritten);
        QVERIFY(fx.boxes.errors.isEmpty());
    }

    void defaultButtonComparesWithRobotValues()
    {
        WindowFixture fx;
        TForm1 &w = fx.create();
        ZeroPointRow robot = defaults();
        robot[0] = 130; // default 124 is smaller: aqua
        robot[1] = 190; // default 202 is greater: red
        robot[2] = 0;   // unset: colour left as it is
        pretendRead(w, robot);
        setBoxColor(w.ZpEdits[2], red());
        // Box 5 is made to look edited while the robot holds the default 125. The button must
        // bring back both the text and the white.
        w.ZpEdits[5]->setText(QStringLiteral("140"));
        setBoxColor(w.ZpEdits[5], red());

        ui(w).BtSetDefault->click();
        QCOMPARE(w.ZpEdits[0]->text(), QStringLiteral("124"));
        QCOMPARE(boxColor(w.ZpEdits[0]), aqua());
        QCOMPARE(boxColor(w.ZpEdits[1]), red());
        QCOMPARE(boxColor(w.ZpEdits[2]), red());
        QCOMPARE(boxColor(w.ZpEdits[5]), white()); // equal again
        QCOMPARE(positions(w).first(), 124);
        // One box that differs from the robot is enough to set the flag; here boxes 0 and 1 do.
        QVERIFY(w.ZpNotWritten);
        QCOMPARE(int(w.session().zeroPoints[0]), 130); // the robot's values stay
    }

    // Counterpart of the test above: when the defaults equal the robot's values there is nothing
    // left to write, so the flag stays down.
    void defaultButtonEqualToTheRobotLeavesTheFlag()
    {
        WindowFixture fx;
        TForm1 &w = fx.create();
        pretendRead(w, defaults());
        ui(w).BtSetDefault->click();
        QVERIFY(!w.ZpNotWritten);
        // The list comparison also checks the length, so colours() must return exactly 16 entries.
        QCOMPARE(colours(w), QList<QColor>(16, white()));
    }

    void readAndWriteNeedAnOpenPort()
    {
        WindowFixture fx;
        TForm1 &w = fx.create();
        w.ZpEdits[0]->setText(QStringLiteral("abc")); // a write with the port closed looks at no box
        ui(w).BtZpRead->click();
        ui(w).BtZpWrite->click();
        // The message says what to do: connect first, with the button's caption.
        const QString notOpen = QString::fromUtf8("ZLM port is not opened.\n"
                                                  "포트가 열려 있지 않습니다. 먼저 '수동'을(를) 눌러 로봇과 연결하세요.");
        // One message for each button, and nothing in errors: a closed port is reported before the
        // "abc" in box 0 is ever parsed.
        QCOMPARE(fx.boxes.messages, QStringList({notOpen, notOpen}));
        QVERIFY(fx.boxes.errors.isEmpty());
        QCOMPARE(w.ZpEdits[0]->text(), QStringLiteral("abc"));
    }

    void poseBoxWithThePortClosedIsUntickedAgain()
    {
        WindowFixture fx;
        TForm1 &w = fx.create();
        // The box is disabled while the port is closed, so a simulated click would do nothing.
        QVERIFY(!ui(w).CBoxRun1->isEnabled());
        ui(w).CBoxRun2->setChecked(true);
        // setChecked works on a disabled box but does not emit clicked, so the handler is called
        // by hand on the next line.
        ui(w).CBoxRun1->setChecked(true);
        w.CBoxRun1Click();
        QVERIFY(!ui(w).CBoxRun1->isChecked());
        // The handler clears the other pose box too, not just the one it belongs to.
        QVERIFY(!ui(w).CBoxRun2->isChecked());
        QVERIFY(fx.boxes.messages.isEmpty());
    }

    void loadColoursAgainstThePreviousBoxValues()
    {
        WindowFixture fx;
        TForm1 &w = fx.create();
        pretendRead(w, defaults());
        // Set by hand so that the check for false at the end proves that a successful load clears
        // it.
        w.ZpNotWritten = true;
        ZeroPointRow file = defaults();
        file[4] = 110; // box 4 holds 108: red
        file[5] = 100; // box 5 holds 125: aqua
        // 300 cut to one byte is 300 - 256 = 44, the same as this value. A comparison on bytes
        // would find them equal and paint box 6 white.
        file[6] = 44;
        w.ZpEdits[6]->setText(QStringLiteral("300")); // compared whole, not as 44: aqua
        w.ZpEdits[7]->clear();                         // empty box: white
        // Red is planted first, so that white afterwards shows the load resetting the colour of an
        // empty box.
        setBoxColor(w.ZpEdits[7], red());
        writeText(fx.dir.filePath("set.INI"), linkFile(file));
        fx.boxes.openFiles.enqueue(fx.dir.filePath("set.INI"));

        ui(w).BtLoadFile->click();
        QCOMPARE(fx.boxes.openFilters, QStringList{QStringLiteral("ZeroFiles[*.INI] (*INI)")});
        QCOMPARE(boxColor(w.ZpEdits[4]), red());
        QCOMPARE(boxColor(w.ZpEdits[5]), aqua());
        QCOMPARE(boxColor(w.ZpEdits[6]), aqua());
        QCOMPARE(boxColor(w.ZpEdits[7]), white());
        QCOMPARE(boxColor(w.ZpEdits[0]), white());
        QCOMPARE(w.ZpEdits[4]->text(), QStringLiteral("110"));
        QCOMPARE(w.ZpEdits[6]->text(), QStringLiteral("44"));
        // The up/down follows the file even to 100, which lies outside servo 5's range of
        // 115..135.
        QCOMPARE(ui(w).UpDown5->position(), 100);
        QVERIFY(!w.ZpNotWritten);
        QCOMPARE(w.session().zeroPoints, defaults()); // the robot's values stay
        QVERIFY(fx.boxes.messages.isEmpty());
    }

    void refusedLoadLeavesTheRow_data()
    {
        // A byte array rather than a string, so that a row can carry a NUL byte into the file.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("boxText"); // what box 10 holds before the load
        // Refusals arrive in two ways: a missing or out-of-range value gives a message, text that
        // is no integer gives an error. Each row fills one column and leaves the other empty.
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("error");
        ZeroPointRow row = defaults();
        // 0 means unset elsewhere in the row, so a file may not supply it as a zero point.
        QTest::newRow("ID9=0") << linkFile(row).replace("ID9=142", "ID9=0") << "90"
                               << "Zero Point Data invalid." << "";
        QTest::newRow("key missing") << linkFile(row).replace("ID15=126\n", "") << "90"
                                     << "Zero Point Data invalid." << "";
        // 300 cut to a byte would be 44 and pass as a normal value; the range must be checked on
        // the whole number.
        QTest::newRow("300 is not cut to 44") << linkFile(row).replace("ID9=142", "ID9=300") << "90"
                                              << "Zero Point Data invalid." << "";
        QTest::newRow("-1 is not cut to 255") << linkFile(row).replace("ID9=142", "ID9=-1") << "90"
                                              << "Zero Point Data invalid." << "";
        QTest::newRow("not a number in the file") << linkFile(row).replace("ID9=142", "ID9=abc") << "90" << ""
                                                  << "'abc' is not a valid integer value";
        // The file is valid here. The load also has to read the old box values for its colours,
        // and "9O", with a letter O, cannot be read. An empty box, in contrast, is accepted.
        QTest::newRow("not a number in a box") << linkFile(row) << "9O" << ""
                                               << "'9O' is not a valid integer value";
        // The message shows the value whole, its NUL made visible.
        QTest::newRow("NUL in the file") << linkFile(row).replace("ID9=142", QByteArray("ID9=1\0 2", 8)) << "90"
                                         << "" << QString::fromUtf16(u"'1\u2400 2' is not a valid integer value");
    }
    // A load is all or nothing: a bad value in servo 9 must not leave servos 0 to 8 already
    // changed.
    void refusedLoadLeavesTheRow()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, boxText);
        QFETCH(QString, message);
        QFETCH(QString, error);
        WindowFixture fx;
        TForm1 &w = fx.create();
        ZeroPointRow robot = defaults();
        // Differs from the default 124 in the file, so a load applied halfway would show in box 0.
        robot[0] = 120;
        pretendRead(w, robot);
        w.ZpEdits[10]->setText(boxText);
        ui(w).UpDown0->clickHalf(UpDownButton::Up); // 121, red, flag set
        // Taken after the click, so the snapshot includes the red box and the text 121.
        const QStringList textsBefore = texts(w);
        const QList<QColor> coloursBefore = colours(w);
        const QList<int> positionsBefore = positions(w);
        writeText(fx.dir.filePath("bad.INI"), content);
        fx.boxes.openFiles.enqueue(fx.dir.filePath("bad.INI"));

        ui(w).BtLoadFile->click();
        QCOMPARE(fx.boxes.messages, message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(fx.boxes.errors, error.isEmpty() ? QStringList() : QStringList{error});
        QCOMPARE(texts(w), textsBefore);
        QCOMPARE(colours(w), coloursBefore);
        QCOMPARE(positions(w), positionsBefore);
        // A refused load keeps the flag, whereas a successful one clears it.
        QVERIFY(w.ZpNotWritten);
    }

    // A FIFO or a folder picked in the open dialog is not opened (a FIFO
    // froze the window for good): the message names it, the row stays.
    void loadRefusesWhatIsNotARegularFile_data()
    {
        QTest::addColumn<bool>("fifo");
        QTest::newRow("FIFO") << true;
        QTest::newRow("folder") << false;
    }
    void loadRefusesWhatIsNotARegularFile()
    {
        QFETCH(bool, fifo);
        WindowFixture fx;
        TForm1 &w = fx.create();
        pretendRead(w, defaults());
        const QString path = fx.dir.filePath("picked.INI");
        if (fifo)
            QVERIFY(makeFifo(path));
        else
            QVERIFY(QDir(fx.dir.path()).mkdir("picked.INI"));
        const QStringList before = texts(w);
        fx.boxes.openFiles.enqueue(path);
        // Opening a FIFO for reading blocks until a writer appears, and there is none here. If the
        // check before opening were lost, the test would hang at this click instead of failing a
        // comparison.
        ui(w).BtLoadFile->click();
        QCOMPARE(fx.boxes.errors,
                 QStringList{"Cannot read " + QDir::toNativeSeparators(path) + ": it is not a regular file"});
        QCOMPARE(texts(w), before);
    }

    // The save dialog asks nothing itself; the window asks before replacing
    // the zero points of an existing file, and names the file it writes.
    void saveAsksAboutTheFileItWrites_data()
    {
        // Name of the file present before the save; empty for none.
        QTest::addColumn<QString>("existing");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("written");
        QTest::newRow("robot.INI exists, answer No") << "robot.INI" << false << true << false;
        QTest::newRow("robot.INI exists, answer Yes") << "robot.INI" << true << true << true;
        // The chosen name robot.txt becomes robot.INI, so an existing robot.txt is not in danger
        // and no question is due.
        QTest::newRow("only the chosen robot.txt exists") << "robot.txt" << false << false << true;
        QTest::newRow("new file") << "" << false << false << true;
    }
    void saveAsksAboutTheFileItWrites()
    {
        QFETCH(QString, existing);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        QFETCH(bool, written);
        WindowFixture fx;
        TForm1 &w = fx.create();
        // Puts a valid number in each box, since a save with an empty box stops before the dialog.
        ui(w).BtSetDefault->click();
        if (!existing.isEmpty())
            writeText(fx.dir.filePath(existing), "; kept\n");
        // Queued even for the rows that expect no question; there the answer is simply not used.
        fx.boxes.answers.enqueue(answer);
        fx.boxes.saveFiles.enqueue(fx.dir.filePath("robot.txt"));
        ui(w).BtSaveFile->click();

        const QString target = QDir::toNativeSeparators(fx.dir.filePath("robot.INI"));
        QCOMPARE(fx.boxes.questions,
                 asked ? QStringList{QString::fromUtf8("영점 저장|") + target
                                     + QString::fromUtf8(" 파일이 이미 있습니다. 그 안의 영점을 바꿀까요?")}
                       : QStringList());
        // The file prepared above holds only a comment line, so ID0=124 can come only from a save
        // that went through.
        QCOMPARE(fx.readFile("robot.INI").contains("ID0=124"), written);
        if (written) {
            // Not connected: time and version, no port and no firmware.
            const QByteArray bytes = fx.readFile("robot.INI");
            const InfoSection info = readInfoSection(IniFile::fromBytes(bytes));
            // Allows a minute in either direction between the stamp in the file and the clock now.
            QVERIFY(qAbs(info.time.secsTo(QDateTime::currentDateTime())) < 60);
            // The version is spelled out here, so this line has to change together with the tool's
            // version.
            QCOMPARE(info.toolVersion, QStringLiteral("1.16"));
            QVERIFY(info.port.isEmpty() && info.firmware.isEmpty() && !info.platformMode);
            // The reader returned empty strings above; looking at the raw bytes shows that the
            // keys are written even without a value.
            QVERIFY(bytes.contains("PORT=") && bytes.contains("FIRMWARE="));
        }
        // The file under the chosen name keeps its content, because the save went to robot.INI.
        if (existing == "robot.txt")
            QCOMPARE(fx.readFile("robot.txt"), QByteArray("; kept\n"));
        QVERIFY(fx.boxes.errors.isEmpty());
    }

    void saveOnAFullDiskSaysSoAndLeavesNoFile()
    {
        SMALL_FILESYSTEM_OR_SKIP(fs);
        // Uses up the space first, so that the save itself runs into ENOSPC.
        QVERIFY(fs.fill());
        WindowFixture fx;
        TForm1 &w = fx.create();
        ui(w).BtSetDefault->click();
        fx.boxes.saveFiles.enqueue(fs.filePath("robot"));
        ui(w).BtSaveFile->click();
        // The system's reason, as Qt words it in the window's language.
        QCOMPARE(fx.boxes.errors, QStringList{"Cannot write " + QDir::toNativeSeparators(fs.filePath("robot.INI"))
                                              + ": " + qt_error_string(ENOSPC)});
        // A failed save may leave neither an empty nor a partial robot.INI behind.
        QCOMPARE(fs.entries(), QStringList());
    }

    void cancelledDialogsChangeNothing()
    {
        WindowFixture fx;
        TForm1 &w = fx.create();
        // The boxes must be filled for the save to get as far as its dialog. No file names are
        // queued, so both dialogs end as cancelled.
        ui(w).BtSetDefault->click();
        ui(w).BtLoadFile->click();
        ui(w).BtSaveFile->click();
        // The recorded filters prove that the dialogs were really shown and that the clicks did
        // not stop earlier.
        QCOMPARE(fx.boxes.openFilters.size(), 1);
        QCOMPARE(fx.boxes.saveFilters, QStringList{QStringLiteral("Zero File (*.INI) (*INI)")});
        QVERIFY(fx.boxes.messages.isEmpty());
        QCOMPARE(QDir(fx.dir.path()).entryList(QStringList{"*.INI"}), QStringList());
    }

    void saveNeedsEveryBox()
    {
        WindowFixture fx;
        TForm1 &w = fx.create();
        ui(w).BtSetDefault->click();
        w.ZpEdits[15]->clear();
        // A name is ready, so the missing file at the end is due to the empty box and not to a
        // cancelled dialog.
        fx.boxes.saveFiles.enqueue(fx.dir.filePath("robot"));
        ui(w).BtSaveFile->click();
        // The message names the empty box and what it must hold.
        QCOMPARE(fx.boxes.messages, QStringList{QString::fromUtf8(
                                        "Zero Point data invalid\n서보 15의 칸이 비어 있습니다. 모든 칸에 0-255 사이의 "
                                        "정수가 있어야 합니다. '영점 조회'을(를) 눌러 로봇의 값을 읽거나 값을 입력하세요.")});
        QVERIFY(fx.boxes.saveFilters.isEmpty()); // no dialog shown
        QVERIFY(!QFile::exists(fx.dir.filePath("robot.INI")));
    }

    void saveThenLoadRestoresTheRow()
    {
        WindowFixture fx;
        TForm1 &w = fx.create();
        ui(w).BtSetDefault->click();
        ui(w).UpDown2->clickHalf(UpDownButton::Up); // 163
        fx.boxes.saveFiles.enqueue(fx.dir.filePath("robot.txt"));
        ui(w).BtSaveFile->click();
        QVERIFY(QFile::exists(fx.dir.filePath("robot.INI")));
        QVERIFY(!QFile::exists(fx.dir.filePath("robot.txt")));
        // The log names the file written, not the one typed.
        QCOMPARE(w.logLines().last(), QString::fromUtf8("영점을 파일에 저장했습니다: ")
                                          + QDir::toNativeSeparators(fx.dir.filePath("robot.INI")));
        const QStringList saved = texts(w);

        // Moves the row away from the saved state, so the load has something to restore.
        ui(w).BtSetDefault->click(); // box 2 back to 162
        fx.boxes.openFiles.enqueue(fx.dir.filePath("robot.INI"));
        ui(w).BtLoadFile->click();
        QCOMPARE(texts(w), saved);
        // No read took place in this test, so the red comes from comparing the file with the
        // previous box value.
        QCOMPARE(boxColor(w.ZpEdits[2]), red()); // 163 over 162
        QCOMPARE(ui(w).UpDown2->position(), 163);
        QVERIFY(fx.boxes.messages.isEmpty() && fx.boxes.errors.isEmpty());
    }

    void unwritableSaveNamesTheFile()
    {
        WindowFixture fx;
        TForm1 &w = fx.create();
        ui(w).BtSetDefault->click();
        // A plain file stands where the path needs a folder, so robot.INI cannot be created below
        // it, whatever rights the user running the test has.
        writeText(fx.dir.filePath("blocker"), "x");
        fx.boxes.saveFiles.enqueue(fx.dir.filePath("blocker/robot"));
        const QStringList before = texts(w);
        ui(w).BtSaveFile->click();
        QCOMPARE(fx.boxes.errors.size(), 1);
        // Only the file name is checked, as the rest of the text depends on the system; on failure
        // the whole error is printed.
        QVERIFY2(fx.boxes.errors[0].contains(QStringLiteral("robot.INI")), qPrintable(fx.boxes.errors[0]));
        QCOMPARE(texts(w), before);
    }
};

// Supplies main() with the application object that the widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestZeroPointRow)
#include "tst_zero_point_row.moc"
