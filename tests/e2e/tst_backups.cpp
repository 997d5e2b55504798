// Every write to a robot is preceded by a backup of the robot's values, from
// which the write can be undone: against the virtual robot, with the backups
// folder moved to a temporary home.
#include "app/history_window.h"
#include "app/updown_button.h"
#include "calibration/backup_file.h"
#include "core/interface_texts.h"
#include "calibration/info_section.h"
#include "core/ini_file.h"
#include "support/window_controls.h"
#include "support/robot_window.h"
#include "support/small_filesystem.h"
#include "support/zero_point_row.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

const ZeroPointRow Robot{120, 205, 160, 70, 110, 127, 50, 90, 180, 140, 92, 42, 125, 163, 208, 127};

// Points the backups folder into a temporary home for one test.
struct BackupHome {
    QTemporaryDir home;
    QByteArray before = qgetenv("XDG_DATA_HOME");
    BackupHome() { qputenv("XDG_DATA_HOME", home.path().toLocal8Bit()); }
    ~BackupHome() { qputenv("XDG_DATA_HOME", before); }
    QString folder() const { return home.path() + QStringLiteral("/zeropoint/backups"); }
    QStringList files() const
    {
        return QDir(folder()).entryList({QStringLiteral("*.INI")}, QDir::Files, QDir::Name);
    }
};

ZeroPointRow row(const std::array<std::uint8_t, ServoCount> &a)
{
    ZeroPointRow r{};
    std::copy(a.begin(), a.end(), r.begin());
    return r;
}

} // namespace

class TestBackups : public QObject {
    Q_OBJECT
private slots:
    // Also when the robot held 0 (unset) somewhere: the write says so, and
    // its backup keeps the 0 and writes it back.
    void writeIsUndoneByItsBackup_data()
    {
        QTest::addColumn<int>("unsetServo"); // -1: every value set
        QTest::newRow("every value set") << -1;
        QTest::newRow("servo 5 unset") << 5;
    }
    void writeIsUndoneByItsBackup()
    {
        QFETCH(int, unsetServo);
        ZeroPointRow robot = Robot;
        if (unsetServo >= 0)
            robot[std::size_t(unsetServo)] = 0;
        BackupHome home;
        QVERIFY(home.home.isValid());
        QCOMPARE(backupFolder(), home.folder());
        RobotWindow b;
        QVERIFY2(b.connect(robot), qPrintable(b.problem));
        TForm1 &w = *b.w;
        ui(w).BtZpRead->click();
        ui(w).UpDown3->clickHalf(UpDownButton::Up);   // 71
        ui(w).UpDown12->clickHalf(UpDownButton::Down); // 124
        ui(w).BtZpWrite->click();
        QCOMPARE(b.fx.boxes.messages, QStringList{builtInText(Language::Korean, Text::WriteSucceeded)});
        ZeroPointRow written = robot;
        written[3] = 71;
        written[12] = 124;
        QCOMPARE(row(b.robot->zeroPoints()), written);
        const QString unsetWarning = w.uiTexts[Text::OldValuesUnset].arg(unsetServo);
        QCOMPARE(w.logLines().contains(unsetWarning), unsetServo >= 0);

        const QStringList files = home.files();
        QCOMPARE(files.size(), 1);
        QVERIFY2(files.first().endsWith(QStringLiteral("_before-write.INI")), qPrintable(files.first()));
        const QString path = home.folder() + QLatin1Char('/') + files.first();
        QVERIFY(w.logLines().contains(w.uiTexts[Text::BackupSaved].arg(QDir::toNativeSeparators(path))));
        const InfoSection info = readInfoSection(IniFile::load(path));
        QCOMPARE(info.result, QStringLiteral("ok"));
        QVERIFY(info.written.has_value());
        QCOMPARE(*info.written, written);
        QCOMPARE(info.port, ui(w).ComPortCb1A->currentText());
        QCOMPARE(info.firmware, QStringLiteral("1.7"));

        // Loading the backup shows what it changes, and writing it undoes the write.
        b.fx.boxes.openFiles.enqueue(path);
        ui(w).BtLoadFile->click();
        QCOMPARE(b.fx.boxes.openStartFolders.last(), home.folder()); // no folder chosen before
        QCOMPARE(b.fx.boxes.openSidebarFolders.last(), home.folder());
        QCOMPARE(w.logLines().last(),
                 w.uiTexts[Text::LoadChanges].arg(QString::fromUtf16(u"3: 71\u219270, 12: 124\u2192125")));
        b.fx.boxes.messages.clear();
        ui(w).BtZpWrite->click();
        QCOMPARE(b.fx.boxes.messages, QStringList{builtInText(Language::Korean, Text::WriteSucceeded)});
        QCOMPARE(row(b.robot->zeroPoints()), robot);
        QCOMPARE(home.files().size(), 2); // the undo has a backup of its own

        // The next load dialog opens where the user picked the last file.
        ui(w).BtLoadFile->click();
        QCOMPARE(b.fx.boxes.openStartFolders.last(), home.folder());
    }

    // Two writes from the window, then the history window (Ctrl+H) lists
    // their backups newest first with the servos each differs in from the
    // robot now; "Undo last write" puts back the values from before the
    // second write, through the backed-up write; "Load" only fills the boxes.
    void historyWindowUndoesTheLastWrite()
    {
        BackupHome home;
        RobotWindow b;
        QVERIFY2(b.connect(Robot), qPrintable(b.problem));
        TForm1 &w = *b.w;
        ui(w).BtZpRead->click();
        ui(w).UpDown3->clickHalf(UpDownButton::Up); // 71
        ui(w).BtZpWrite->click();
        ZeroPointRow first = Robot;
        first[3] = 71;
        ui(w).UpDown5->clickHalf(UpDownButton::Up); // 128
        ui(w).UpDown6->clickHalf(UpDownButton::Up); // 51
        ui(w).BtZpWrite->click();
        ZeroPointRow second = first;
        second[5] = 128;
        second[6] = 51;
        QCOMPARE(row(b.robot->zeroPoints()), second);

        QTest::keyClick(&w, Qt::Key_H, Qt::ControlModifier);
        auto *history = w.findChild<HistoryWindow *>();
        QVERIFY(history && history->isVisible());
        QVERIFY(!history->accessibleName().isEmpty());
        QCOMPARE(int(history->entries().size()), 2);
        QCOMPARE(history->entries()[0].values, first);
        QCOMPARE(history->entries()[1].values, Robot);
        QCOMPARE(history->list()->item(0, 5)->text(), QStringLiteral("2")); // servos 5 and 6
        QCOMPARE(history->list()->item(1, 5)->text(), QStringLiteral("3"));
        history->selectRow(1);
        QCOMPARE(history->differences()->rowCount(), int(ServoCount));
        QCOMPARE(history->differences()->item(5, 3)->text(), QStringLiteral("-1")); // 127 then, 128 now

        b.clearLog();
        history->findChild<QAbstractButton *>(QStringLiteral("HistoryLoad"))->click();
        QCOMPARE(w.ZpEdits[3]->text(), QStringLiteral("70"));
        QVERIFY(b.framesSoFar().empty()); // loading writes nothing

        b.fx.boxes.messages.clear();
        history->findChild<QAbstractButton *>(QStringLiteral("HistoryUndo"))->click();
        QCOMPARE(b.fx.boxes.messages, QStringList{builtInText(Language::Korean, Text::WriteSucceeded)});
        QCOMPARE(row(b.robot->zeroPoints()), first);
        QCOMPARE(home.files().size(), 3); // the undo is backed up too
        QCOMPARE(int(history->entries().size()), 3);
        QCOMPARE(history->entries()[0].values, second);
    }

    void failedWritesAreRecordedInTheBackup_data()
    {
        QTest::addColumn<bool>("wrongEcho");
        QTest::addColumn<QString>("result");
        QTest::newRow("echo differs") << true << "echo-mismatch";
        QTest::newRow("no echo") << false << "no-echo";
    }
    void failedWritesAreRecordedInTheBackup()
    {
        QFETCH(bool, wrongEcho);
        QFETCH(QString, result);
        BackupHome home;
        RobotWindow b;
        QVERIFY2(b.connect(Robot), qPrintable(b.problem));
        TForm1 &w = *b.w;
        ui(w).BtZpRead->click();
        sim::RobotConfig config;
        config.wrongEchoServo = wrongEcho ? ServoCount - 1 : -1;
        config.ignoreWrites = !wrongEcho;
        b.robot->setConfig(config);
        ui(w).UpDown0->clickHalf(UpDownButton::Up);
        ui(w).BtZpWrite->click();
        QCOMPARE(b.fx.boxes.messages, QStringList{builtInText(Language::Korean, Text::WriteFailed)});
        QCOMPARE(home.files().size(), 1);
        const IniFile file = IniFile::load(home.folder() + QLatin1Char('/') + home.files().first());
        QCOMPARE(readInfoSection(file).result, result);
        // The backup holds the values from before the write.
        for (int i = 0; i < ServoCount; ++i)
            QCOMPARE(file.readString(QStringLiteral("LINK"), QStringLiteral("ID%1").arg(i), QString()),
                     QString::number(Robot[std::size_t(i)]));
    }

    // When no backup can be saved the box offers to write without one, and
    // its default is not to: then nothing reaches the robot after the read.
    // Taking the offer writes once, with no further read.
    void noBackupNoWrite_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<bool>("writeAnyway");
        QTest::newRow("backups path is a file") << "file" << false;
        QTest::newRow("read-only filesystem") << "read-only" << false;
        QTest::newRow("full disk") << "full" << false;
        QTest::newRow("full disk, written without a backup") << "full" << true;
    }
    void noBackupNoWrite()
    {
        QFETCH(QString, obstacle);
        QFETCH(bool, writeAnyway);
        SMALL_FILESYSTEM_OR_SKIP(fs);
        const QByteArray before = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", fs.filePath(QStringLiteral("data")).toLocal8Bit());
        const auto restore = qScopeGuard([&] { qputenv("XDG_DATA_HOME", before); });
        const QString folder = backupFolder();
        QVERIFY(QDir().mkpath(QFileInfo(folder).absolutePath()));
        if (obstacle == QLatin1String("file")) {
            QVERIFY(fs.writeFile(QStringLiteral("data/zeropoint/backups"), "not a folder"));
        } else {
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(obstacle == QLatin1String("full") ? fs.fill() : fs.makeReadOnly());
        }
        RobotWindow b;
        QVERIFY2(b.connect(Robot), qPrintable(b.problem));
        TForm1 &w = *b.w;
        ui(w).BtZpRead->click();
        ui(w).UpDown0->clickHalf(UpDownButton::Up);
        QVERIFY(b.clearLog());
        if (writeAnyway)
            b.fx.boxes.riskAnswers.enqueue(true);
        ui(w).BtZpWrite->click();
        const QStringList question = b.fx.boxes.riskQuestions.value(0).split(QLatin1Char('|'));
        QCOMPARE(b.fx.boxes.riskQuestions.size(), 1);
        QVERIFY2(question.first().contains(QDir::toNativeSeparators(folder)), qPrintable(question.first()));
        QCOMPARE(question.mid(1), (QStringList{QString::fromUtf8("기록하지 않음"), QString::fromUtf8("백업 없이 기록")}));
        if (!writeAnyway) {
            QVERIFY(b.fx.boxes.messages.isEmpty());
            QCOMPARE(b.wordsSoFar(), QStringList({"L", "P0B"})); // the read, and no write
            QCOMPARE(row(b.robot->zeroPoints()), Robot);
            QVERIFY(w.ZpNotWritten);
            return;
        }
        ZeroPointRow written = Robot;
        written[0] = std::uint8_t(Robot[0] + 1);
        QCOMPARE(b.fx.boxes.messages, QStringList{builtInText(Language::Korean, Text::WriteSucceeded)});
        QCOMPARE(b.wordsSoFar(), QStringList({"L", "P0B", "P0E"}));
        QCOMPARE(row(b.robot->zeroPoints()), written);
        QCOMPARE(w.session().zeroPoints, written);
        QVERIFY(!w.ZpNotWritten);
    }
};

QTEST_MAIN(TestBackups)
#include "tst_backups.moc"
