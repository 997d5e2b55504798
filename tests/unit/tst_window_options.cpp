// The window program answers --help and --version on a terminal with no
// display: a QApplication created first would abort the program there.
#include "app/program_options.h"
#include "core/interface_texts.h"

#include <QProcess>
#include <QTest>

#include <vector>

// Covers the command line answers in two ways: one test calls programRequest() in this process
// with a hand-built argv, the other starts the built program as a child process and looks at how
// it ended and what it printed. Each test slot runs once per row of the slot with the same name
// plus _data, and its QFETCH names have to match the columns set up there. The metatype
// declaration lets a ProgramRequest be stored in such a column.
Q_DECLARE_METATYPE(ProgramRequest)

class TestWindowOptions : public QObject {
    Q_OBJECT
private slots:
    void request_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<ProgramRequest>("expected");
        QTest::newRow("nothing") << QStringList{} << ProgramRequest::OpenWindow;
        QTest::newRow("--help") << QStringList{"--help"} << ProgramRequest::Help;
        QTest::newRow("-h") << QStringList{"-h"} << ProgramRequest::Help;
        QTest::newRow("--version") << QStringList{"--version"} << ProgramRequest::Version;
        QTest::newRow("after Qt's options") << QStringList{"-platform", "offscreen", "--version"}
                                            << ProgramRequest::Version;
        QTest::newRow("the first one decides") << QStringList{"--version", "--help"} << ProgramRequest::Version;
        QTest::newRow("after --") << QStringList{"--", "--version"} << ProgramRequest::OpenWindow;
        QTest::newRow("only whole words") << QStringList{"--versions", "-help", "--h"} << ProgramRequest::OpenWindow;
        QTest::newRow("Qt's options alone") << QStringList{"-style", "fusion"} << ProgramRequest::OpenWindow;
    }
    void request()
    {
        QFETCH(QStringList, arguments);
        QFETCH(ProgramRequest, expected);
        std::vector<QByteArray> bytes{QByteArrayLiteral("zeropoint")};
        for (const QString &a : arguments)
            bytes.push_back(a.toUtf8());
        // These are bare pointers into the byte arrays, so bytes has to stay alive and unchanged
        // until programRequest() has returned.
        std::vector<const char *> argv;
        for (const QByteArray &b : bytes)
            argv.push_back(b.constData());
        // The null ends the list the way main() receives it, but the count passed below leaves it
        // out: for {"--help"} the count is 2 and argv has 3 entries.
        argv.push_back(nullptr);
        QCOMPARE(programRequest(static_cast<int>(bytes.size()), argv.data()), expected);
    }

    // The built program, started the way a terminal with no display would:
    // no DISPLAY, no WAYLAND_DISPLAY and no QT_QPA_PLATFORM.
    void answersWithoutDisplay_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("expectedStart");
        QTest::newRow("--version") << "--version" << QStringLiteral("zeropoint %1\n").arg(ProgramVersion);
        QTest::newRow("--help") << "--help" << QStringLiteral("Usage: zeropoint ");
    }
    void answersWithoutDisplay()
    {
        QFETCH(QString, option);
        QFETCH(QString, expectedStart);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Only the copy handed to the child loses these variables; the environment of the test
        // itself stays as it is.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QLatin1String(name));
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(ZP_WINDOW_PROGRAM), {option});
        // This is also false when the program could not be started at all.
        QVERIFY2(program.waitForFinished(30000), "the program did not end");
        const QString err = QString::fromUtf8(program.readAllStandardError());
        // Checked before the exit code, which means nothing after a crash.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QVERIFY2(program.exitCode() == 0, qPrintable(QStringLiteral("exit %1: %2").arg(program.exitCode()).arg(err)));
        QVERIFY2(err.isEmpty(), qPrintable(err));
        // A Windows console turns each line end into CR LF.
        const QString out = QString::fromUtf8(program.readAllStandardOutput()).remove(QLatin1Char('\r'));
        QVERIFY2(out.startsWith(expectedStart), qPrintable(out));
    }
};

QTEST_APPLESS_MAIN(TestWindowOptions)
#include "tst_window_options.moc"
