// zeropoint-cli's answers at its edges: help and version as JSON, a file too
// large to be a zero-point file, and --out naming a folder or a FIFO.
#include "calibration/zero_point_file.h"
#include "core/interface_texts.h"
#include "sim/virtual_robot.h"
#include "support/cli_run.h"
#include "support/fifo.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QTest>

namespace {

// In index order these are the same numbers that the ID0 to ID15 keys of the huge-file rows spell
// out.
const ZeroPointRow Robot{120, 205, 160, 70, 110, 127, 50, 90, 180, 140, 92, 42, 125, 163, 208, 127};

} // namespace

// Each test runs the program through runCli with a temporary folder of its own, so the tests share
// no state and can run in any order. Qt Test pairs a slot with the _data slot of the same name and
// runs it once per row.
class TestCliAnswers : public QObject {
    Q_OBJECT
private slots:
    void helpAndVersionAsJson_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("holds");
        // The rows put --json after, between and before the other arguments, since its place must
        // not change the answer.
        QTest::newRow("--help") << QStringList{"--help", "--json"} << "help" << "Usage: zeropoint-cli";
        QTest::newRow("help write") << QStringList{"help", "write", "--json"} << "help" << "zeropoint-cli write";
        QTest::newRow("read --help") << QStringList{"read", "--json", "--help"} << "help" << "zeropoint-cli read";
        QTest::newRow("--version") << QStringList{"--json", "--version"} << "version" << QString(ProgramVersion);
    }
    void helpAndVersionAsJson()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, key);
        QFETCH(QString, holds);
        QTemporaryDir home;
        const CliResult run = runCli(home, arguments);
        QVERIFY2(run.exitCode == 0, qPrintable(run.problem()));
        QJsonParseError error;
        // fromJson also reports an error for text after the document, so one stray line on
        // standard output fails the test.
        const QJsonDocument document = QJsonDocument::fromJson(run.out, &error);
        QVERIFY2(error.error == QJsonParseError::NoError && document.isObject(), run.out.constData());
        QCOMPARE(document.object().value("ok").toBool(), true);
        // A missing key reads as an empty string, which cannot contain the expected text, so this
        // also checks that the key is there.
        QVERIFY2(document.object().value(key).toString().contains(holds), run.out.constData());
    }

    // A file over the size limit is refused for its size, whatever its first
    // bytes hold; nothing is sent.
    void aHugeFileIsRefusedAsTooLarge_data()
    {
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("nothing but size") << QByteArray();
        QTest::newRow("valid keys first")
            << QByteArray("[LINK]\nID0=120\nID1=205\nID2=160\nID3=70\nID4=110\nID5=127\nID6=50\nID7=90\nID8=180\n"
                          "ID9=140\nID10=92\nID11=42\nID12=125\nID13=163\nID14=208\nID15=127\n");
    }
    void aHugeFileIsRefusedAsTooLarge()
    {
        QFETCH(QByteArray, start);
        QTemporaryDir home;
        const QString path = home.filePath(QStringLiteral("huge.INI"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(start);
        // Growing the file keeps the bytes written above and fills the rest with zeros. At
        // 52,428,800 bytes it is far over the limit in either row.
        QVERIFY(file.resize(50 * 1024 * 1024)); // sparse: no disk is used
        file.close();
        const CliResult run = runCli(home, {"write", path, "--port", "/dev/null"});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(QStringLiteral("larger than 1 MB")), qPrintable(run.problem()));
        QVERIFY2(run.err.contains(QStringLiteral("nothing was sent")), qPrintable(run.problem()));
    }

    // --out with a folder saves a backup-named file there.
    void backupIntoAFolder()
    {
        sim::VirtualRobot robot;
        QVERIFY(robot.start());
        robot.setZeroPoints(Robot);
        QTemporaryDir home;
        const QString folder = home.filePath(QStringLiteral("keep"));
        // The folder has to exist before the run, so that --out names a folder and not a new file.
        QVERIFY(QDir().mkpath(folder));
        const CliResult run =
            runCli(home, {"backup", "--out", folder, "--port", QString::fromStdString(robot.portName())});
        QVERIFY2(run.exitCode == 0, qPrintable(run.problem()));
        // The test cannot know the file's name beforehand, so it takes the path from standard
        // output, without the line end.
        const QString saved = QString::fromUtf8(run.out).trimmed();
        // For a file saved as keep/x_backup.INI, absolutePath drops the name and leaves the path
        // of keep.
        QCOMPARE(QFileInfo(saved).absolutePath(), QFileInfo(folder).absoluteFilePath());
        QVERIFY2(saved.endsWith(QStringLiteral("_backup.INI")), qPrintable(saved));
        const ZeroPointFileLoad load = loadZeroPointFile(saved);
        QCOMPARE(int(load.status), int(ZeroPointFileLoad::Loaded));
        QCOMPARE(load.values, Robot);
    }

    // --out at something that is neither a file nor a folder is a usage
    // error found before the robot is asked.
    void backupOutThatCannotTakeAFile()
    {
        QTemporaryDir home;
        const QString fifo = home.filePath(QStringLiteral("pipe"));
        // Opening a FIFO for writing blocks until someone reads it, and nobody does here.
        QVERIFY(makeFifo(fifo));
        const CliResult run = runCli(home, {"backup", "--out", fifo, "--port", "/dev/null"});
        // Checked before the exit code, so that a blocked program is reported as hung and not as a
        // wrong code.
        QVERIFY2(!run.hung, qPrintable(run.problem()));
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(fifo) && run.err.contains(QStringLiteral("not a regular file or a folder")),
                 qPrintable(run.problem()));
    }
};

QTEST_GUILESS_MAIN(TestCliAnswers)
#include "tst_cli_answers.moc"
