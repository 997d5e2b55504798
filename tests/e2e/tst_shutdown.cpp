// Closing the window: the question about unwritten zero points, the leave
// frame and port close, and the settings file written at every close.
#include "core/ini_file.h"
#include "app/updown_button.h"
#include "support/window_controls.h"
#include "support/robot_window.h"
#include "support/small_filesystem.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <cerrno>
#include <QTimer>

namespace {

// The two rows differ in every servo but the fifth, which is 110 in both, so a robot that ends in
// the first row must have moved there from the second.
const ZeroPointRow Robot{120, 205, 160, 70, 110, 127, 50, 90, 180, 140, 92, 42, 125, 163, 208, 127};
const ZeroPointRow Standing{100, 130, 200, 60, 110, 140, 30, 95, 170, 150, 80, 60, 100, 170, 220, 120};
const QString Question = QStringLiteral("종료전 확인|영점이 기록되지 않았습니다. 종료 하시겠습니까?");

// Loads the file anew on each call, so it sees what is on disk and not what the window holds. The
// "<missing>" default keeps an absent key from passing as an empty value.
QString setting(const QString &path, const QString &key)
{
    return IniFile::load(path).readString(QStringLiteral("RS-232"), key, QStringLiteral("<missing>"));
}

} // namespace

class TestShutdown : public QObject {
    Q_OBJECT
private slots:
    void unwrittenValuesAskOncePerRequest()
    {
        RobotWindow b;
        QVERIFY2(b.connect(Robot), qPrintable(b.problem));
        TForm1 &w = *b.w;
        ui(w).BtZpRead->click();
        // Up and then down leaves the numbers as they were read. The question still comes, so it
        // depends on a value having been touched and not on comparing it with the robot's.
        ui(w).UpDown2->clickHalf(UpDownButton::Up);
        ui(w).UpDown2->clickHalf(UpDownButton::Down); // back to the robot's value; still unwritten
        // Empties the robot's log, so the words checked later stem from the close requests alone.
        QVERIFY(b.clearLog());

        // The answer must be queued before close(), which asks the question and uses the answer
        // before it returns.
        b.fx.boxes.answers.enqueue(false);
        QVERIFY(!w.close());
        QCOMPARE(b.fx.boxes.questions, QStringList{Question});
        QVERIFY(w.isVisible());
        QVERIFY(w.session().port.isOpen());
        // A refused close leaves no trace: no leave frame has gone out, the port stays open and no
        // settings file exists yet.
        QCOMPARE(b.wordsSoFar(), QStringList());
        QVERIFY(!QFile::exists(b.fx.settingsPath()));

        b.fx.boxes.answers.enqueue(true);
        QVERIFY(w.close());
        // The earlier refusal is not remembered; the second request asks again.
        QCOMPARE(b.fx.boxes.questions, QStringList({Question, Question}));
        QVERIFY(!w.session().port.isOpen());
        QVERIFY(b.waitUntilWords({"L"})); // the port is closed: the leave frame is the last
        QCOMPARE(setting(b.fx.settingsPath(), QStringLiteral("COM Port A")),
                 QString::fromStdString(b.robot->portName()));
        // The setting holds the place in the speed list, not the speed itself; with nothing
        // selected it is -1, as another test here shows.
        QCOMPARE(setting(b.fx.settingsPath(), QStringLiteral("Baud rate A")), QStringLiteral("12"));
    }

    void readValuesLeftAloneCloseWithoutAQuestion()
    {
        RobotWindow b;
        QVERIFY2(b.connect(Robot), qPrintable(b.problem));
        TForm1 &w = *b.w;
        // Reading fills the boxes from the robot, but that does not count as an unwritten change.
        ui(w).BtZpRead->click();
        QVERIFY(w.close());
        QVERIFY(b.fx.boxes.questions.isEmpty());
    }

    void closeWithThePortClosedWritesTheSettings()
    {
        WindowFixture fx;
        // The file is there before the window is created. It holds a comment and a key of its own,
        // which show later whether closing updates the file or replaces it.
        fx.writeFile(QStringLiteral("zeropoint.INI"), "; mine\r\n[RS-232]\r\nCOM Port A=COM4\r\nOther=kept\r\n");
        TForm1 &w = fx.create();
        w.show();
        // The name is typed in rather than picked from the list, and must be stored exactly as
        // typed.
        ui(w).ComPortCb1A->setEditText(QStringLiteral("ttyUSB7"));
        ui(w).BaudRateCb1A->setCurrentIndex(-1);
        QVERIFY(w.close());
        QVERIFY(fx.boxes.questions.isEmpty());
        QVERIFY(fx.boxes.errors.isEmpty());
        QCOMPARE(setting(fx.settingsPath(), QStringLiteral("COM Port A")), QStringLiteral("ttyUSB7"));
        QCOMPARE(setting(fx.settingsPath(), QStringLiteral("Baud rate A")), QStringLiteral("-1"));
        // Only the window's own keys change; the foreign key and the opening comment with its line
        // ending survive.
        QCOMPARE(setting(fx.settingsPath(), QStringLiteral("Other")), QStringLiteral("kept"));
        QVERIFY(fx.readFile(QStringLiteral("zeropoint.INI")).startsWith("; mine\r\n"));
    }

    void aBoxThatIsNoNumberKeepsTheWindow()
    {
        WindowFixture fx;
        TForm1 &w = fx.create();
        w.show();
        // A box that cannot be read as a number stops the close with an error, before any question
        // about unwritten values and with the window still open.
        w.ZpEdits[1]->setText(QStringLiteral("1x"));
        QVERIFY(!w.close());
        QCOMPARE(fx.boxes.errors, QStringList{"'1x' is not a valid integer value"});
        QVERIFY(fx.boxes.questions.isEmpty());
        QVERIFY(w.isVisible());
        // An empty box is no obstacle, unlike one with wrong text, so this close goes through.
        w.ZpEdits[1]->clear();
        QVERIFY(w.close());
    }

    void settingsGoElsewhereOrNowhereButTheWindowCloses_data()
    {
        QTest::addColumn<bool>("fallbackBlocked");
        QTest::newRow("fallback folder") << false;
        QTest::newRow("nowhere") << true;
    }
    void settingsGoElsewhereOrNowhereButTheWindowCloses()
    {
        QFETCH(bool, fallbackBlocked);
        WindowFixture fx;
        // A folder where the settings file should be cannot be replaced by a file.
        QVERIFY(QDir(fx.dir.path()).mkdir(QStringLiteral("zeropoint.INI")));
        // A plain file takes the name of the folder meant for the fallback, so the settings cannot
        // be kept there either. This has to be done before the window is created.
        if (fallbackBlocked)
            fx.writeFile(QStringLiteral("config"), "not a folder");
        TForm1 &w = fx.create();
        w.show();
        // Start-up says where the settings will be kept.
        QVERIFY2(w.logLines().contains(w.uiTexts[Text::SettingsElsewhere].arg(
                     QDir::toNativeSeparators(fx.fallbackSettingsPath()), QDir::toNativeSeparators(fx.settingsPath()))),
                 qPrintable(w.logLines().join('\n')));
        QVERIFY(w.close());
        if (fallbackBlocked) {
            // Both places fail, but the user gets one message, not one for each.
            QCOMPARE(fx.boxes.errors.size(), 1);
            QVERIFY2(fx.boxes.errors[0].contains(QStringLiteral("zeropoint.INI")), qPrintable(fx.boxes.errors[0]));
        } else {
            QVERIFY(fx.boxes.errors.isEmpty());
            // The fallback file gets the same content the usual one would have had.
            QCOMPARE(setting(fx.fallbackSettingsPath(), QStringLiteral("COM Port A")), ui(w).ComPortCb1A->currentText());
        }
    }

    // Closing on a full disk: the settings file keeps its old content (it was
    // left empty before), the error names both files with the system's
    // reason, and the window closes all the same.
    void fullDiskKeepsTheOldSettingsAndTheWindowCloses()
    {
        SMALL_FILESYSTEM_OR_SKIP(fs);
        const QByteArray old = "; my robot's port\r\n[RS-232]\r\nCOM Port A=COM7\r\nBaud rate A=9\r\n";
        // The old file must be written before the disk is filled, or there would be no room for
        // it.
        QVERIFY(fs.writeFile("zeropoint.INI", old));
        QVERIFY(fs.fill());
        RecordingMessageBoxes boxes;
        // The options are set by hand so that every path lies on the small file system. The
        // message recorder is declared before the window and so outlives it.
        TForm1::Options options;
        options.settingsPath = fs.filePath("zeropoint.INI");
        options.fallbackSettingsPath = fs.filePath("config/zeropoint.INI");
        options.languageFilePath = fs.filePath("language.ini");
        options.messages = &boxes;
        TForm1 w(options);
        w.show();
        // COM3 differs from the stored COM7, so a file that was rewritten after all could not be
        // mistaken for the old one.
        ui(w).ComPortCb1A->setEditText(QStringLiteral("COM3"));
        QVERIFY(w.close());
        // The system's reason as Qt words it in the window's language.
        QCOMPARE(boxes.errors, QStringList{QStringLiteral("Cannot write %1: %3\nCannot write %2: %3")
                                               .arg(QDir::toNativeSeparators(options.settingsPath),
                                                    QDir::toNativeSeparators(options.fallbackSettingsPath),
                                                    qt_error_string(ENOSPC))});
        QFile file(options.settingsPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), old);
        // The folder for the fallback has been made, but no partial or temporary file is left in
        // it or beside the settings.
        QCOMPARE(fs.entries(), (QStringList{"config", "zeropoint.INI"}));
    }

    void closeRequestDuringAPoseMoveWaitsForIt()
    {
        RobotWindow b;
        QVERIFY2(b.connect(Robot, Standing), qPrintable(b.problem));
        TForm1 &w = *b.w;
        ui(w).BtZpRead->click();
        QVERIFY(b.clearLog());

        bool closedAtOnce = true;
        // The request comes from inside the move, when its first frame reaches the robot. close()
        // must return false there, as the move is still using the port.
        b.onFrame(isMove, [&] { closedAtOnce = w.close(); });
        ui(w).CBoxRun1->click();
        QVERIFY(!closedAtOnce);
        // Nobody calls close() again: the window remembers the request and carries it out itself
        // once the move is over, possibly after click() has returned.
        QTRY_VERIFY(!w.isVisible());
        QVERIFY(!w.session().port.isOpen());
        // The frames can reach the robot after the port has closed, so their full number is
        // awaited before the log is read: 1 + 16 + 11 * 16 + 1 = 194.
        QVERIFY(b.waitForFrames([](const sim::ReceivedFrame &) { return true; }, 1 + 16 + 11 * 16 + 1));
        const QStringList words = b.words();
        // The whole move went out, then the leave frame.
        QCOMPARE(words.size(), 1 + 16 + 11 * 16 + 1);
        QCOMPARE(words.first(), QStringLiteral("P10"));
        QCOMPARE(words.last(), QStringLiteral("L"));
        // The pose was reached in full, so the close did not cut the last rounds short.
        QCOMPARE(toRowPositions(b), Robot);
        // The zero points were read but not changed, so the delayed close has nothing to ask.
        QVERIFY(b.fx.boxes.questions.isEmpty());
        QCOMPARE(setting(b.fx.settingsPath(), QStringLiteral("Baud rate A")), QStringLiteral("12"));
    }

private:
    // Copies the positions into a ZeroPointRow because QCOMPARE wants the same type on both sides.
    static ZeroPointRow toRowPositions(const RobotWindow &b)
    {
        const auto p = b.robot->servoPositions();
        ZeroPointRow row{};
        std::copy(p.begin(), p.end(), row.begin());
        return row;
    }
};

QTEST_MAIN(TestShutdown)
#include "tst_shutdown.moc"
