// zeropoint-cli, the real program, against the virtual robot over a pty: for
// each action the robot must receive the bytes the window sends for it.
#include "calibration/zero_point_file.h"
#include "cli/exit_codes.h"
#include "core/interrupt_watch.h"
#include "cli/port_choice.h"
#include "cli/robot_session.h"
#include "core/interface_texts.h"
#include "sim/frame_text.h"
#include "support/cli_program.h"
#include "support/window_controls.h"
#include "support/connection_support.h"
#include "support/robot_window.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <climits>
#include <csignal>

using sim::FrameKind;

namespace {

// The order of the numbers is the servo order, 0 to 15. robotStanding stores this row as the
// robot's zero points, so a test that finds it still there knows nothing was written. Text spelled
// out in dryRunAndDiffPrintTheDifferences and in the write row of
// resultsThatCannotBeWrittenFailTheRun is derived from it; change those along with a number here.
const ZeroPointRow Robot{120, 205, 160, 70, 110, 127, 50, 90, 180, 140, 92, 42, 125, 163, 208, 127};
// Where the servos stand when a test begins, as opposed to the zero points above. The window run
// and the program run both start from this row, so that moves which depend on the current position
// can be compared byte for byte.
const ZeroPointRow Standing{100, 130, 200, 60, 110, 140, 30, 95, 170, 150, 80, 60, 100, 170, 220, 120};
// Chosen against Robot to give a rise, a fall and no change: servo 0 goes from 120 to 124, servo 1
// from 205 to 202, servo 12 stays at 125. The hex line of the dry run and the ID4=108 replaced in
// standardInput repeat these numbers as literals.
const ZeroPointRow NewValues{124, 202, 162, 65, 108, 125, 46, 88, 184, 142, 90, 40, 125, 161, 210, 126};

// The separator decides the use: a comma gives the form passed to --values, a space the form the
// program prints. Robot joined with spaces begins "120 205 160".
QString joined(const ZeroPointRow &row, QLatin1Char separator)
{
    QStringList out;
    for (std::uint8_t v : row)
        out << QString::number(v);
    return out.join(separator);
}

// Values go in as JSON numbers, not strings, because QJsonArray comparison looks at the type of an
// element as well as its content: 120 and "120" would differ.
QJsonArray jsonValues(const ZeroPointRow &row)
{
    QJsonArray out;
    for (std::uint8_t v : row)
        out.append(int(v));
    return out;
}

// The robot hands out its zero points as a plain array; the copy turns them into the row type, so
// that QCOMPARE gets two values of one type. The row must have room for ServoCount elements, since
// std::copy checks no bounds.
ZeroPointRow toRow(const std::array<std::uint8_t, ServoCount> &a)
{
    ZeroPointRow row{};
    std::copy(a.begin(), a.end(), row.begin());
    return row;
}

// Short words make a failed comparison readable. In the lists of this test "L" is the frame that
// leaves direct mode, "S3" a set-up frame for servo 3, and "P" with two hex digits a packet of
// that type: P12 asks the version, P11 the mode, P0B reads the zero points and P0E writes them.
QStringList wordsOf(const std::vector<sim::ReceivedFrame> &frames)
{
    QStringList out;
    for (const sim::ReceivedFrame &f : frames)
        out << frameWord(f);
    return out;
}

// The frames run together here, so their boundaries are lost. That is why tests compare wordsOf
// first, which shows the order and kind of the frames, and then this, which catches a single
// differing byte.
QByteArray bytesOf(const std::vector<sim::ReceivedFrame> &frames)
{
    QByteArray out;
    for (const sim::ReceivedFrame &f : frames)
        out += QByteArray(reinterpret_cast<const char *>(f.bytes.data()), int(f.bytes.size()));
    return out;
}

// Returns null when the robot's line cannot be started, so callers check the pointer before they
// use it. The caller owns the robot and has to keep it alive until the program has finished and
// the log has been read.
std::unique_ptr<sim::VirtualRobot> robotStanding(const sim::RobotConfig &config = {})
{
    auto robot = std::make_unique<sim::VirtualRobot>(config);
    if (!robot->start())
        return nullptr;
    // Starting values are set after start() and before a program connects; a test that needs other
    // zero points, such as aBackupHoldingUnsetValuesIsRestored, sets them again on the returned
    // robot.
    robot->setZeroPoints(Robot);
    robot->setServoPositions(Standing);
    return robot;
}

QString portOf(const sim::VirtualRobot &robot)
{
    return QString::fromStdString(robot.portName());
}

// One run of the program.
struct CliRun {
    // Stays -1 unless the program ended by itself. The tests expect codes from 0 upwards, so a
    // crash cannot pass for an expected result.
    int exitCode = -1;
    QByteArray out;
    QString err;
    // Output that is no JSON object gives an empty object instead of an error. Lookups in it are
    // undefined, and toBool() then reads false and toInt() 0, so a test expecting those needs a
    // second key with a real value; exitCodes asks for schemaVersion 1.
    QJsonObject json() const { return QJsonDocument::fromJson(out).object(); }
    QString problem() const { return QStringLiteral("exit %1, stderr: %2").arg(exitCode).arg(err); }
};

// Runs zeropoint-cli with its user folders in a temporary folder.
class Cli {
public:
    // Must be declared before program, whose initialiser uses it: members are set up in the order
    // of declaration. The process is declared last and so destroyed first, which ends a program
    // still running before its folder is removed.
    QTemporaryDir home;
    // A program of the test's own, in a folder of its own, lets a test decide whether a settings
    // file lies beside it. portFromTheWindowsSettings puts one there; noPortGivenNorSaved relies
    // on there being none.
    QString program = privateCliProgram(home); // home/bin/zeropoint-cli
    // When this is empty the variable is taken out of the environment altogether, so a value set
    // on the machine running the tests has no influence.
    QStringList ports; // ZEROPOINT_PORTS, when not empty
    // The locale variables the program sees, in place of the machine's
    // (LANGUAGE, LC_ALL, LC_MESSAGES, LANG); an empty one is left out.
    QMap<QString, QString> locale{{QStringLiteral("LANG"), QStringLiteral("C.UTF-8")}};
    // With a file set here, CliRun::out stays empty, because QProcess no longer sees the output. A
    // test then judges the run by its exit code and standard error.
    QString outputFile; // where standard output goes instead of a pipe, when not empty
    // Kept from one run to the next until it is assigned again, so several runs of one Cli can
    // read the same input. When empty, the program meets the end of its input at once.
    QByteArray input;   // what standard input holds; it ends after these bytes

    // Has to agree with XDG_DATA_HOME as start() sets it: the part after "data/" is the program's
    // own choice of folder.
    QString backupFolder() const { return home.filePath(QStringLiteral("data/zeropoint/backups")); }
    // The same holds here for XDG_CONFIG_HOME. Neither this file nor its folder is created by Cli;
    // a test that wants settings makes both.
    QString configFile() const { return home.filePath(QStringLiteral("config/zeropoint/zeropoint.INI")); }

    // Starts the program and returns while it runs, for tests that must send it a signal. The
    // pointer stays owned by this Cli and is valid until the next start(), which replaces the
    // process. Follow it with finish() to collect the result.
    QProcess *start(const QStringList &arguments)
    {
        process_ = std::make_unique<QProcess>();
        // Built on the machine's environment, so the program still finds its libraries and PATH,
        // with the variables that could change a result replaced below.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.remove(QStringLiteral("ZEROPOINT_PORTS"));
        // The removal comes before the insertion and covers all four names, because they outrank
        // one another: an inherited LC_ALL would beat the LANG a test sets, and an inherited
        // LANGUAGE could choose the language of the messages.
        for (const char *name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            env.remove(QLatin1String(name));
        for (auto it = locale.cbegin(); it != locale.cend(); ++it)
            env.insert(it.key(), it.value());
        // The list separator is the one PATH uses, ':' on Unix, so two ports arrive as
        // "first:second".
        if (!ports.isEmpty())
            env.insert(QStringLiteral("ZEROPOINT_PORTS"), ports.join(QDir::listSeparator()));
        process_->setProcessEnvironment(env);
        if (!outputFile.isEmpty())
            process_->setStandardOutputFile(outputFile);
        process_->start(program, arguments);
        process_->waitForStarted();
        // The input can be written only once the process has started. Closing the channel
        // afterwards lets the queued bytes go out first and then gives the program the end of its
        // input; a program reading up to the end would otherwise wait on.
        process_->write(input);
        process_->closeWriteChannel();
        return process_.get();
    }

    // Waits for the process begun by start() and gathers what it left behind. Precondition:
    // start() has been called, since there is no process before that.
    CliRun finish()
    {
        CliRun run;
        if (!process_->waitForFinished(30000))
            process_->kill();
        // An exit code has meaning only after a normal exit. This also separates two endings in
        // the signal tests: a program that handles SIGINT and exits with 130 gives 130 here,
        // whereas one killed by the signal itself gives -1.
        run.exitCode = process_->exitStatus() == QProcess::NormalExit ? process_->exitCode() : -1;
        // Standard output stays as bytes, because it may be JSON or a shell script to be saved
        // unchanged; standard error is decoded, since tests search it for messages, Korean ones
        // included.
        run.out = process_->readAllStandardOutput();
        run.err = QString::fromUtf8(process_->readAllStandardError());
        return run;
    }

    CliRun run(const QStringList &arguments)
    {
        start(arguments);
        return finish();
    }

    // Bare file names sorted by name; join them with backupFolder() to open one. A missing folder
    // gives an empty list, so "no backup was made" needs no separate check for the folder.
    // undoAfterTwoWrites counts on the first name being the oldest backup.
    QStringList backups() const { return QDir(backupFolder()).entryList(QDir::Files, QDir::Name); }

private:
    std::unique_ptr<QProcess> process_;
};

// Runs command with --port (the robot's) and --json; received gets every
// frame the robot took in during the run. False when the robot's log could
// not be closed with a mark.
bool runOn(Cli &cli, const sim::VirtualRobot &robot, const QStringList &command, CliRun &run,
           std::vector<sim::ReceivedFrame> &received)
{
    // The run has ended before the log is read, so received holds the whole conversation. Callers
    // check the returned flag first: without the mark the list cannot be taken as complete.
    run = cli.run(command + QStringList{"--port", portOf(robot), "--json"});
    bool marked = false;
    received = framesSoFar(robot, &marked);
    return marked;
}

// What the window does for each action, once connected.
enum class WindowAction { Read, ZeroPose, BasicPose, LeavePose, KeyButtonA, KeyListStar3 };

// Performs the action through the window's own controls where there is one to click, so the
// reference bytes come from the same path a user takes. The window must be connected already;
// windowRun sees to that.
void act(TForm1 &w, WindowAction action)
{
    switch (action) {
    // Also the reference for diff, backup and write --dry-run. Those commands may do no more on
    // the line than a read, so an extra frame from one of them shows up as a difference.
    case WindowAction::Read:
        ui(w).BtZpRead->click();
        break;
    case WindowAction::ZeroPose:
        ui(w).CBoxRun1->click();
        break;
    case WindowAction::BasicPose:
        ui(w).CBoxRun2->click();
        break;
    case WindowAction::LeavePose:
        w.LeaveDirectMode(); // what unticking a pose box runs
        break;
    case WindowAction::KeyButtonA:
        w.findChild<QAbstractButton *>(QStringLiteral("Sbtn_A"))->click();
        break;
    // The name goes into the box's editable text and is sent with the button, the route for keys
    // chosen by list name. The row that passes the code 35 is compared with this same action, so
    // both ways of naming the key must give equal bytes.
    case WindowAction::KeyListStar3:
        ui(w).ButtonListCb->setEditText(QStringLiteral("BTN_STAR_3"));
        ui(w).SendBtn->click();
        break;
    }
}

// Everything a robot receives from the window: the connect, then `actions`.
struct WindowRun {
    // Kept apart so a test can put them together again as it needs: writeMakesABackupThenWrites
    // takes the handshake once and picks frames out of two different runs.
    std::vector<sim::ReceivedFrame> handshake, actions;
    QString problem;
};

// Connects a window to a robot of its own, runs the actions and returns what that robot received.
// Window and robot are gone when it returns. On failure problem is set and the frame lists may be
// empty, so a caller checks problem before it compares anything.
WindowRun windowRun(const std::function<void(TForm1 &)> &actions)
{
    WindowRun run;
    RobotWindow b;
    if (!b.connect(Robot, Standing)) {
        run.problem = b.problem;
        return run;
    }
    // Taken right after connecting, so that framesSoFar below yields the frames of the actions
    // without those of the connect.
    run.handshake = b.handshake;
    actions(*b.w);
    run.actions = b.framesSoFar();
    if (!b.problem.isEmpty()) {
        run.problem = b.problem;
        return run;
    }
    // No message box, or exactly one with the success text, counts as a clean run. Two boxes or
    // another text make it a problem, so an action the window complained about is not used as the
    // reference for the program.
    if (!b.fx.boxes.messages.isEmpty()
        && b.fx.boxes.messages != QStringList{QStringLiteral("Zero Point writing successful!")})
        run.problem = QStringLiteral("window messages: ") + b.fx.boxes.messages.join(QLatin1Char('|'));
    return run;
}

// The values are text, so that a test can plant "300" or "8x". For NewValues the file begins with
// [LINK], then ID0=124, ID1=202, with CRLF line ends. A failed QVERIFY in here records the failure
// and leaves this helper, not the test that called it.
void writeZeroPointFile(const QString &path, const QStringList &values)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QByteArray text = "[LINK]\r\n";
    for (int i = 0; i < values.size(); ++i)
        text += QStringLiteral("ID%1=%2\r\n").arg(i).arg(values.at(i)).toUtf8();
    // The file is flushed and closed when f goes out of scope at the return, so the program
    // started afterwards reads it whole.
    f.write(text);
}

// A handshake with firmware 1.7: leave direct mode, version, mode, two
// set-up frames for each servo.
QStringList handshakeWords()
{
    // With 16 servos this makes 3 + 2 * 16 = 35 words: L, P12, P11, S0, S0, S1, S1 and so on up to
    // S15, S15.
    QStringList words{"L", "P12", "P11"};
    for (int i = 0; i < ServoCount; ++i)
        words << QStringLiteral("S%1").arg(i) << QStringLiteral("S%1").arg(i);
    return words;
}

// The lines of a --trace file, as JSON objects; a line that is no object
// makes the list empty.
QList<QJsonObject> traceLines(const QByteArray &text)
{
    QList<QJsonObject> lines;
    for (const QByteArray &line : text.split('\n')) {
        // The newline after the last object leaves an empty piece behind, which is no broken line.
        if (line.trimmed().isEmpty())
            continue;
        const QJsonDocument doc = QJsonDocument::fromJson(line);
        // Giving up on the whole list, instead of leaving one line out, makes the caller's check
        // for an empty list catch a trace that is damaged in a single place.
        if (!doc.isObject())
            return {};
        lines << doc.object();
    }
    return lines;
}

// A file that cannot be opened reads as empty; the trace test then fails on its empty list of
// lines and needs no check of its own for the file.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Lets the enum travel through a QTest data column and QFETCH, which store values as QVariant. The
// macro has to stand at global scope, outside the unnamed namespace, and before the first use in a
// test.
Q_DECLARE_METATYPE(WindowAction)

class TestCli : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls a function ending in _data first and then runs the test of the same name once
    // for each row. Several rows share a window action, because different commands must look the
    // same to the robot.
    void sameBytesAsTheWindow_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<WindowAction>("action");
        const QString values = joined(NewValues, QLatin1Char(','));
        QTest::newRow("read") << QStringList{"read"} << WindowAction::Read;
        // The placeholder is needed because the file lies in a temporary folder that exists only
        // once the test itself is running; the test puts the real path in.
        QTest::newRow("diff") << QStringList{"diff", "{file}"} << WindowAction::Read;
        QTest::newRow("write --dry-run") << QStringList{"write", "--dry-run", "--values", values} << WindowAction::Read;
        QTest::newRow("backup") << QStringList{"backup"} << WindowAction::Read;
        QTest::newRow("pose zero") << QStringList{"pose", "zero"} << WindowAction::ZeroPose;
        QTest::newRow("pose basic") << QStringList{"pose", "basic"} << WindowAction::BasicPose;
        QTest::newRow("pose off") << QStringList{"pose", "off"} << WindowAction::LeavePose;
        QTest::newRow("key by name") << QStringList{"key", "BTN_A"} << WindowAction::KeyButtonA;
        QTest::newRow("key by list name") << QStringList{"key", "BTN_STAR_3"} << WindowAction::KeyListStar3;
        QTest::newRow("key by code") << QStringList{"key", "35"} << WindowAction::KeyListStar3;
    }
    void sameBytesAsTheWindow()
    {
        QFETCH(QStringList, arguments);
        QFETCH(WindowAction, action);
        // The window run is over before the program's robot is started. Both robots begin with the
        // same zero points and positions, so differing frames can be put down to the sender.
        const WindowRun window = windowRun([action](TForm1 &w) { act(w, action); });
        QVERIFY2(window.problem.isEmpty(), qPrintable(window.problem));

        auto robot = robotStanding();
        QVERIFY(robot);
        Cli cli;
        const QString file = cli.home.filePath(QStringLiteral("set.INI"));
        writeZeroPointFile(file, numbers(NewValues));
        // Changes the fetched copy of this row only. Rows without the placeholder are left as they
        // are.
        arguments.replaceInStrings(QStringLiteral("{file}"), file);
        const CliRun run = cli.run(arguments + QStringList{"--port", portOf(*robot), "--json"});
        bool marked = false;
        const auto received = framesSoFar(*robot, &marked);
        QVERIFY(marked);
        QVERIFY2(run.exitCode == 0, qPrintable(run.problem()));

        // The program connects anew for each command, so it has to send the handshake as well as
        // the action, in this order. The lambda is called on the spot, which lets the joined list
        // be const.
        const auto expected = [&] {
            auto all = window.handshake;
            all.insert(all.end(), window.actions.begin(), window.actions.end());
            return all;
        }();
        // Words first, bytes second: a missing or extra frame is then reported by name, and the
        // byte comparison is reached when only the contents can still differ.
        QCOMPARE(wordsOf(received), wordsOf(expected));
        QCOMPARE(bytesOf(received), bytesOf(expected));

        const QJsonObject json = run.json();
        QCOMPARE(json.value("command").toString(), arguments.first());
        QCOMPARE(json.value("ok").toBool(), true);
        QCOMPARE(json.value("exitCode").toInt(), 0);
        QCOMPARE(json.value("port").toString(), portOf(*robot));
        QCOMPARE(json.value("firmware").toString(), QStringLiteral("1.7"));
        QCOMPARE(json.value("mode").toInt(), 4);
        if (arguments.first() == QLatin1String("read") || arguments.first() == QLatin1String("backup"))
            QCOMPARE(json.value("values").toArray(), jsonValues(Robot));
        // Applies to the commands that report a comparison with the robot, such as diff and the
        // dry run.
        if (arguments.first() != QLatin1String("read") && json.contains("robot")) {
            QCOMPARE(json.value("robot").toArray(), jsonValues(Robot));
            const QJsonArray servos = json.value("servos").toArray();
            QCOMPARE(servos.size(), ServoCount);
            // The difference is the new value minus the robot's: for servo 3 that is 65 - 70 = -5.
            // The casts to int make the negative result explicit.
            QCOMPARE(servos.at(3).toObject().value("difference").toInt(), int(NewValues[3]) - int(Robot[3]));
        }
    }

    // The write: the backup read comes between leaving direct mode and the
    // write request, and the request carries the window's bytes.
    void writeMakesABackupThenWrites()
    {
        // Two separate window runs, each with a fresh robot, because the program's write joins
        // what the window does in two actions: the read that feeds the backup, and the write.
        const WindowRun read = windowRun([](TForm1 &w) { ui(w).BtZpRead->click(); });
        const WindowRun write = windowRun([](TForm1 &w) {
            // The edits have to hold the new values before the click, since the click sends what
            // they show at that moment.
            for (std::size_t i = 0; i < ServoCount; ++i)
                w.ZpEdits[i]->setText(QString::number(NewValues[i]));
            ui(w).BtZpWrite->click();
        });
        QVERIFY2(read.problem.isEmpty() && write.problem.isEmpty(), qPrintable(read.problem + write.problem));
        auto expected = read.handshake;
        expected.insert(expected.end(), read.actions.begin(), read.actions.end()); // leave direct mode, read
        // From the window's write only the type 0x0E packet is taken. The program has left direct
        // mode before its backup read, so other frames of that action would be counted twice.
        // After the handshake the expected list is L, P0B, P0E.
        for (const sim::ReceivedFrame &f : write.actions)
            if (f.kind == FrameKind::Packet && f.type == 0x0E)
                expected.push_back(f);

        auto robot = robotStanding();
        QVERIFY(robot);
        Cli cli;
        const CliRun run = cli.run({"write", "--values", joined(NewValues, QLatin1Char(',')), "--port", portOf(*robot)});
        bool marked = false;
        const auto received = framesSoFar(*robot, &marked);
        QVERIFY(marked);
        QVERIFY2(run.exitCode == 0, qPrintable(run.problem()));
        QCOMPARE(wordsOf(received), wordsOf(expected));
        QCOMPARE(bytesOf(received), bytesOf(expected));
        // Receiving the right bytes is one thing, storing them another; this asks the robot what
        // it holds now.
        QCOMPARE(toRow(robot->zeroPoints()), NewValues);

        // The backup holds the values from before the write, and writing it
        // back undoes the write.
        const QStringList backups = cli.backups();
        QCOMPARE(backups.size(), 1);
        QVERIFY2(backups.first().endsWith(QLatin1String("_before-write.INI")), qPrintable(backups.first()));
        const QString backup = QDir(cli.backupFolder()).filePath(backups.first());
        const ZeroPointFileLoad saved = loadZeroPointFile(backup);
        QCOMPARE(saved.status, ZeroPointFileLoad::Loaded);
        QCOMPARE(saved.values, Robot);
        const QStringList lines = QString::fromUtf8(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Without --json the whole of standard output is these two lines: first where the old
        // values went, then what was written. A further line would fail the comparison.
        QCOMPARE(lines, (QStringList{"backup " + backup, "written " + joined(NewValues, QLatin1Char(' '))}));

        // The backup is passed like any other zero-point file. This write makes a backup too, now
        // of NewValues, which is why two are counted below.
        const CliRun undo = cli.run({"write", backup, "--port", portOf(*robot)});
        QVERIFY2(undo.exitCode == 0, qPrintable(undo.problem()));
        QCOMPARE(toRow(robot->zeroPoints()), Robot);
        QCOMPARE(cli.backups().size(), 2);
    }

    // A controller whose reply checksums never match computes them its own
    // way: the program says so once, takes its replies and sends the write
    // once. A controller that computes them right, whose read replies arrive
    // corrupted three times, fails the read: no values, no write.
    void checksumRuleOnTheCommandLine_data()
    {
        // The test puts L and P12 in front of the words column. For a controller with its own
        // checksums the column therefore starts with a second P12: the version is asked twice
        // before the program goes on.
        QTest::addColumn<QString>("controller");
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("words"); // after the handshake's leave frame and version query
        QTest::addColumn<bool>("noted");
        const QStringList write{"write", "--values", joined(NewValues, QLatin1Char(','))};
        QTest::newRow("own checksums, read") << "own checksums" << QStringList{"read"} << 0
                                             << QStringList{"P12", "P11", "L", "P0B"} << true;
        // P0E stands once although the echo's checksum differs as well: the write must not be
        // repeated on that account.
        QTest::newRow("own checksums, write") << "own checksums" << write << 0
                                              << QStringList{"P12", "P11", "L", "P0B", "P0E"} << true;
        // Three P0B are the three attempts at the read. The write row has the same words and no
        // P0E, because without a good read there is nothing to back up and so nothing is sent.
        QTest::newRow("corrupted reads, read") << "corrupted reads" << QStringList{"read"} << 1
                                               << QStringList{"P11", "L", "P0B", "P0B", "P0B"} << false;
        QTest::newRow("corrupted reads, write") << "corrupted reads" << write << 1
                                                << QStringList{"P11", "L", "P0B", "P0B", "P0B"} << false;
    }
    void checksumRuleOnTheCommandLine()
    {
        QFETCH(QString, controller);
        QFETCH(QStringList, command);
        QFETCH(int, exitCode);
        QFETCH(QStringList, words);
        QFETCH(bool, noted);
        sim::RobotConfig config;
        // INT_MAX keeps the differing checksums from running out during the run, so no reply with
        // a matching one turns up to change the program's judgement.
        if (controller == QLatin1String("own checksums")) {
            config.badChecksumType = 0;
            config.badChecksumReplies = INT_MAX;
        } else {
            // Three corrupted replies use up the three attempts. With one, a later attempt
            // succeeds, as the "one corrupted reply, read" row of the next test shows.
            config.corruptReads = 3;
            config.corruptServo = 3;
        }
        auto robot = robotStanding(config);
        QVERIFY(robot);
        Cli cli;
        CliRun run;
        std::vector<sim::ReceivedFrame> received;
        QVERIFY(runOn(cli, *robot, command, run, received));
        QCOMPARE(run.exitCode, exitCode);

        // The set-up frames of the handshake are dropped to keep the expected lists short; the
        // order of the remaining words is still checked.
        QStringList sent;
        for (const QString &word : wordsOf(received))
            if (!word.startsWith(QLatin1Char('S')))
                sent << word;
        QCOMPARE(sent, (QStringList{"L", "P12"} + words));
        // The sentence comes from the table of interface texts, with the port filled in, so a
        // rewording there needs no change here. English is right because Cli runs the program with
        // LANG=C.UTF-8.
        const QString note = settleUiTexts(QString(), Language::English).texts[Text::ChecksumsDiffer].arg(portOf(*robot));
        // Counting, instead of searching, also catches a note that is repeated with each reply.
        QCOMPARE(run.err.count(note), noted ? 1 : 0);
        const QJsonObject json = run.json();
        if (exitCode == 0) {
            if (command.first() == QLatin1String("read"))
                QCOMPARE(json.value("values").toArray(), jsonValues(Robot));
            QCOMPARE(toRow(robot->zeroPoints()), command.first() == QLatin1String("write") ? NewValues : Robot);
        } else {
            // Limited to read, since the JSON of a write carries the values that were asked for
            // even when it fails.
            if (command.first() == QLatin1String("read"))
                QVERIFY2(!json.contains("values"), qPrintable(QString::fromUtf8(run.out)));
            QVERIFY(!json.value("written").toBool());
            QCOMPARE(toRow(robot->zeroPoints()), Robot);
        }
    }

    // Replies that cannot be trusted are never acted on: three corrupted
    // zero-point replies, or a reply behind bytes that start no reply (even
    // reply-shaped ones, from a controller whose checksums cannot tell), make
    // read, pose and write fail with nothing moved or written. Every robot
    // command's JSON lists what went unused under "warnings".
    void untrustedRepliesAreNeverActedOn_data()
    {
        // The fault column is a small language of its own, taken apart at the start of the test;
        // an empty one means a robot that behaves.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("warnings");
        const QStringList write{"write", "--values", joined(NewValues, QLatin1Char(','))};
        const QStringList pose{"pose", "zero"};
        QTest::newRow("clean read") << "" << QStringList{"read"} << 0 << QStringList{};
        // One corrupted reply is made good by a further attempt: the command succeeds and the
        // values are right, but the warning remains in the report.
        QTest::newRow("one corrupted reply, read") << "corrupted 1" << QStringList{"read"} << 0
                                                   << QStringList{"checksum-differs"};
        // The same fault is tried with a command that shows values, one that moves servos and one
        // that writes, since each would do a different harm if it used the reply.
        for (const QStringList &command : {QStringList{"read"}, pose, write})
            QTest::newRow(qPrintable("three corrupted replies, " + command.first()))
                << "corrupted 3" << command << 1 << QStringList{"checksum-differs"};
        for (const QStringList &command : {QStringList{"read"}, pose, write})
            QTest::newRow(qPrintable("reply-shaped noise, own checksums, " + command.first()))
                << "reply-shaped noise" << command << 1 << QStringList{"checksums-own-way", "noise-before-reply"};
        QTest::newRow("a stray byte before the read reply") << "stray byte" << QStringList{"read"} << 1
                                                            << QStringList{"noise-before-reply"};
    }
    void untrustedRepliesAreNeverActedOn()
    {
        QFETCH(QString, fault);
        QFETCH(QStringList, command);
        QFETCH(int, exitCode);
        QFETCH(QStringList, warnings);
        sim::RobotConfig config;
        if (fault.startsWith(QLatin1String("corrupted"))) {
            // "corrupted 3" split at the space gives "3" as section 1, the number of spoiled
            // replies.
            config.corruptReads = fault.section(QLatin1Char(' '), 1).toInt();
            config.corruptServo = 3;
        } else if (fault == QLatin1String("reply-shaped noise")) {
            // A header announcing a 16-byte read reply, then the real reply:
            // taken at byte 0, its payload would be the real reply's header.
            config.badChecksumType = 0;
            config.badChecksumReplies = INT_MAX;
            config.noiseBeforeReplies = {0xFF, 0xFF, 0xAA, 0x55, 0xAA, 0x55, 0x37, 0xBA, 0x0B, 0x01, 0, 0, 0, 0x10};
            // Only replies of type 0x0B, the read's, get the noise. The handshake's replies arrive
            // unharmed, so the command gets as far as the read.
            config.noiseTypes = {0x0B};
        } else if (fault == QLatin1String("stray byte")) {
            config.noiseBeforeReplies = {0x00};
            config.noiseTypes = {0x0B};
        }
        auto robot = robotStanding(config);
        QVERIFY(robot);
        Cli cli;
        CliRun run;
        std::vector<sim::ReceivedFrame> received;
        QVERIFY(runOn(cli, *robot, command, run, received));
        QVERIFY2(run.exitCode == exitCode, qPrintable(run.problem()));
        const QJsonObject json = run.json();
        // Compares the whole list in order: a missing warning, an extra one or one listed twice
        // fails the test.
        QCOMPARE(json.value("warnings").toArray(), QJsonArray::fromStringList(warnings));
        const QStringList words = wordsOf(received);
        if (exitCode == 0) {
            QCOMPARE(json.value("values").toArray(), jsonValues(Robot));
            // What follows holds for refused replies only; a successful read does show values.
            return;
        }
        QVERIFY2(!words.contains(QStringLiteral("P0E")), qPrintable(words.join(' ')));
        QCOMPARE(std::count_if(received.begin(), received.end(), isMove), 0);
        // No value read from the robot is shown: a write's "values" are the ones asked for.
        QVERIFY(!json.contains(command.first() == QLatin1String("write") ? "robot" : "values"));
        // read and pose may leave the key out, while a write has to say false. Another value,
        // "unknown" included, would be wrong, as no write packet went out.
        QVERIFY(json.value("written").isUndefined() || json.value("written") == QJsonValue(false));
        QCOMPARE(toRow(robot->zeroPoints()), Robot);
        // Values that were not accepted must not end up in a backup either, where a later undo
        // could write them to the robot.
        QVERIFY(cli.backups().isEmpty());
    }

    // A stop signal during a write tells what the robot holds: before the
    // write goes out it stops the write; once it is out the echo is awaited,
    // and without a confirming echo the answer is "unknown", never false.
    void stopSignalsDuringAWrite_data()
    {
        // Each row names a moment by a packet and its count instead of by a delay, so the signal
        // falls into the same step on a slow machine too.
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("stopAt"); // the packet whose arrival at the robot the signal follows
        QTest::addColumn<int>("nth");        // which one of them
        QTest::addColumn<QJsonValue>("written");
        QTest::addColumn<QString>("result");       // the backup's RESULT; empty: no backup
        QTest::addColumn<QStringList>("afterWrite"); // what the robot receives after the write
        // The first P0B is the read for the backup. Stopping there leaves nothing written, no
        // backup and a definite false.
        QTest::newRow("SIGINT during the read before the write")
            << SIGINT << "slow" << "P0B" << 1 << QJsonValue(false) << "" << QStringList{};
        // The echo arrives after the signal and confirms the write, so the answer is true and the
        // backup says ok, although the exit code still reports the signal.
        QTest::newRow("SIGTERM during the echo wait")
            << SIGTERM << "slow" << "P0E" << 1 << QJsonValue(true) << "ok" << QStringList{"L"};
        QTest::newRow("SIGHUP, echo lost behind noise") << SIGHUP << "echo behind noise" << "P0E" << 1
                                                        << QJsonValue(QStringLiteral("unknown")) << "interrupted"
                                                        << QStringList{"L"};
        QTest::newRow("SIGINT, echo corrupted") << SIGINT << "echo corrupted" << "P0E" << 1
                                                << QJsonValue(QStringLiteral("unknown")) << "echo-mismatch"
                                                << QStringList{"L"};
        // The second P0B is the read-back the program starts because the echo was of no use. It
        // has already gone out when the signal comes, so it stands before the final L.
        QTest::newRow("SIGTERM during the read-back after a lost echo")
            << SIGTERM << "echo behind noise" << "P0B" << 2 << QJsonValue(QStringLiteral("unknown")) << "interrupted"
            << QStringList{"P0B", "L"};
    }
    void stopSignalsDuringAWrite()
    {
        QFETCH(int, signal);
        QFETCH(QString, fault);
        QFETCH(QString, stopAt);
        QFETCH(int, nth);
        QFETCH(QJsonValue, written);
        QFETCH(QString, result);
        QFETCH(QStringList, afterWrite);
        sim::RobotConfig config;
        config.replyDelayMs = 300; // every reply comes late, so the signal falls into the wait for it
        if (fault == QLatin1String("echo behind noise")) {
            // The stray byte comes before the echo only, type 0x0E, so the backup read succeeds
            // and the write really goes out.
            config.noiseBeforeReplies = {0x00};
            config.noiseTypes = {0x0E};
        }
        if (fault == QLatin1String("echo corrupted"))
            config.corruptEchoes = 1;
        auto robot = robotStanding(config);
        QVERIFY(robot);
        Cli cli;
        // start() and not run(), since the program has to be working when the signal is sent.
        QProcess *process = cli.start({"write", "--values", joined(NewValues, QLatin1Char(',')), "--port",
                                       portOf(*robot), "--json"});
        // Turns the column's word back into a packet type: "P0E" without its first letter is "0E",
        // in base 16 the number 14.
        const std::uint8_t type = std::uint8_t(stopAt.mid(1).toInt(nullptr, 16));
        const auto isStopPacket = [type](const sim::ReceivedFrame &f) { return isPacket(f, type); };
        // Waiting comes before the signal, so that the program is known to have reached the step.
        // After 10 seconds without the nth packet the test fails here.
        QVERIFY(robot->waitForFrames(isStopPacket, std::size_t(nth), 10000));
        ::kill(pid_t(process->processId()), signal);
        const CliRun run = cli.finish();
        bool marked = false;
        const auto received = framesSoFar(*robot, &marked);
        QVERIFY(marked);
        // The shell's way of reporting a signal: SIGINT is 2 and gives 130. The program has to
        // catch the signal and exit by itself, since finish() turns a death by signal into -1.
        QCOMPARE(run.exitCode, 128 + signal);
        const QJsonObject json = run.json();
        // Compared as a JSON value and not through toBool(), which would read the string "unknown"
        // as false and blur the difference that matters here.
        QCOMPARE(json.value("written"), written);
        // "unknown" counts as sent: the robot has received and stored the new values, even though
        // the program had no proof of it.
        const bool sent = written != QJsonValue(false);
        QCOMPARE(toRow(robot->zeroPoints()), sent ? NewValues : Robot);
        const QStringList words = wordsOf(received);
        // The write goes out once; a lost or damaged echo together with a stop must not lead to a
        // second one.
        QCOMPARE(words.count(QStringLiteral("P0E")), sent ? 1 : 0);
        // After the stop, no further read: the controller is taken out of
        // direct mode and the line closed.
        if (sent)
            QCOMPARE(words.mid(words.indexOf(QStringLiteral("P0E")) + 1), afterWrite);
        QCOMPARE(cli.backups().size(), result.isEmpty() ? 0 : 1);
        if (!result.isEmpty()) {
            QCOMPARE(json.value("result").toString(), result);
            QFile backup(QDir(cli.backupFolder()).filePath(cli.backups().first()));
            QVERIFY(backup.open(QIODevice::ReadOnly));
            // The file has to tell the same as the JSON report, because it is what remains for a
            // later history or undo.
            QVERIFY(backup.readAll().contains("RESULT=" + result.toUtf8()));
        }
    }

    // A stop that arrives while the backup is being saved (no event is
    // handled then) is seen before the write packet goes out: nothing is
    // sent, and the backup records that.
    void stopDuringTheBackupSendsNothing()
    {
        auto robot = robotStanding();
        QVERIFY(robot);
        // This test drives RobotSession inside the test program, since the signal has to fall
        // exactly into the saving of the backup, and a callback can place it there.
        QTemporaryDir data;
        // Here the test program's own environment counts, so the variable that Cli sets for its
        // process is set directly. It must be in place before the write looks for the backup
        // folder.
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        RobotSession session;
        InterruptWatch watch;
        // The watch has to be in place before the callback raises SIGTERM, whose default action
        // would end the test program.
        QObject::connect(&watch, &InterruptWatch::interruptRequested, [&session] { session.interrupt(); });
        QVERIFY(session.connect(PortChoice{portOf(*robot), 115200}).ok());
        BackedUpWrite write;
        // raise() returns after the signal has been handled, so the stop is already known when
        // saving goes on, yet no event loop has run in between to pass it along.
        const auto raiseWhileSaving = [](const QString &) { ::raise(SIGTERM); };
        const Outcome outcome = session.writeZeroPoints(NewValues, BackupPolicy::Required, raiseWhileSaving, &write);
        // Removed before the outcome is checked, because a failed QCOMPARE returns from the
        // function at once and the variable would stay set for the tests after it.
        qunsetenv("XDG_DATA_HOME");
        QCOMPARE(outcome.exitCode, int(ExitCode::Interrupted));
        QCOMPARE(int(write.status), int(BackedUpWrite::Stopped));
        // Both are asked because there are three answers: written, not written and unknown. A stop
        // before sending must come out as definitely not written.
        QVERIFY(!write.written() && !write.writtenUnknown());
        bool marked = false;
        const QStringList words = wordsOf(framesSoFar(*robot, &marked));
        QVERIFY(marked);
        QVERIFY2(!words.contains(QStringLiteral("P0E")), qPrintable(words.join(' ')));
        QCOMPARE(toRow(robot->zeroPoints()), Robot);
        QFile backup(write.backupPath);
        QVERIFY(backup.open(QIODevice::ReadOnly));
        // The backup was already saved when the stop was noticed, so it is kept, marked as
        // belonging to a write that did not go out.
        QVERIFY(backup.readAll().contains("RESULT=not-sent"));
    }

    // A backup holds what the robot held, 0 (unset) included: the write
    // that made it warns, and writing the backup back restores the 0.
    void aBackupHoldingUnsetValuesIsRestored()
    {
        // Robot with a single change: servo 5 is 0 instead of 127.
        const ZeroPointRow robotWithUnset{120, 205, 160, 70, 110, 0, 50, 90, 180, 140, 92, 42, 125, 163, 208, 127};
        auto robot = robotStanding();
        QVERIFY(robot);
        // Replaces the zero points robotStanding has set; it must happen before the first run,
        // whose read fills the backup.
        robot->setZeroPoints(robotWithUnset);
        Cli cli;
        const CliRun write = cli.run({"write", "--values", joined(NewValues, QLatin1Char(',')), "--port",
                                      portOf(*robot), "--json"});
        QVERIFY2(write.exitCode == 0, qPrintable(write.problem()));
        QCOMPARE(write.json().value("warnings").toArray(), QJsonArray{QStringLiteral("old-values-contain-unset")});
        // The warning names the servos concerned, here just "5". It does not stop the write, which
        // ends with exit code 0.
        QVERIFY2(write.err.contains(settleUiTexts(QString(), Language::English).texts[Text::OldValuesUnset].arg(QStringLiteral("5"))),
                 qPrintable(write.err));
        QCOMPARE(cli.backups().size(), 1);

        const QString backup = QDir(cli.backupFolder()).filePath(cli.backups().first());
        // The backup contains a 0, which the write must accept from such a file; refusing it would
        // make this robot's earlier state impossible to restore.
        const CliRun restore = cli.run({"write", backup, "--port", portOf(*robot), "--json"});
        QVERIFY2(restore.exitCode == 0, qPrintable(restore.problem()));
        QCOMPARE(toRow(robot->zeroPoints()), robotWithUnset);
    }

    void dryRunAndDiffPrintTheDifferences()
    {
        auto robot = robotStanding();
        QVERIFY(robot);
        Cli cli;
        // A dry run reads the robot and prints what a write would do. The unchanged zero points
        // and the empty backup folder further down show that it stops there.
        const CliRun dry = cli.run({"write", "--dry-run", "--values", joined(NewValues, QLatin1Char(',')), "--port",
                                    portOf(*robot)});
        QVERIFY2(dry.exitCode == 0, qPrintable(dry.problem()));
        const QStringList lines = QString::fromUtf8(dry.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // One heading, 16 servo lines and the line with the bytes make 18.
        QCOMPARE(lines.size(), 18);
        QCOMPARE(lines.at(0), QStringLiteral("# servo new robot difference"));
        // The columns are servo, new, robot and difference, with the sign written out: 124 - 120 =
        // +4 here and 202 - 205 = -3 in the next line.
        QCOMPARE(lines.at(1), QStringLiteral("0 124 120 +4"));
        QCOMPARE(lines.at(2), QStringLiteral("1 202 205 -3"));
        // Index 13 is servo 12, as the heading takes index 0. Equal values give a plain 0 without
        // a sign, and the line is printed all the same.
        QCOMPARE(lines.at(13), QStringLiteral("12 125 125 0"));
        // 0E is the packet type of a write and 10 the length, 16 in decimal. The values follow in
        // hex in servo order: 7C is 124, CA is 202, A2 is 162.
        QCOMPARE(lines.at(17), QStringLiteral("send FF FF AA 55 AA 55 37 BA 0E 01 00 00 00 10 "
                                              "7C CA A2 41 6C 7D 2E 58 B8 8E 5A 28 7D A1 D2 7E 06"));
        QCOMPARE(toRow(robot->zeroPoints()), Robot);
        QVERIFY(cli.backups().isEmpty());

        const QString file = cli.home.filePath(QStringLiteral("set.INI"));
        writeZeroPointFile(file, numbers(NewValues));
        const CliRun diff = cli.run({"diff", file, "--port", portOf(*robot)});
        QVERIFY2(diff.exitCode == 0, qPrintable(diff.problem()));
        const QStringList diffLines = QString::fromUtf8(diff.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(diffLines.at(0), QStringLiteral("# servo file robot difference"));
        // diff prints the same 16 lines under another heading. Since the rest of its output is
        // compared with exactly these, it cannot end with a "send" line.
        QCOMPARE(diffLines.mid(1), lines.mid(1, 16));

        // The bytes the dry run showed are the ones the write sends.
        robot->clearLog();
        const CliRun write = cli.run({"write", "--values", joined(NewValues, QLatin1Char(',')), "--port", portOf(*robot)});
        QVERIFY2(write.exitCode == 0, qPrintable(write.problem()));
        bool marked = false;
        QByteArray sent;
        // One packet of this type is expected; should there be more, sent would hold the last of
        // them.
        for (const sim::ReceivedFrame &f : framesSoFar(*robot, &marked))
            if (isPacket(f, 0x0E))
                sent = QByteArray(reinterpret_cast<const char *>(f.bytes.data()), int(f.bytes.size()));
        QVERIFY(marked);
        // mid(5) cuts off "send ", five characters. toHex writes small letters, hence toUpper
        // before the comparison.
        QCOMPARE(sent.toHex(' ').toUpper(), lines.at(17).mid(5).toLatin1());
    }

    // No backup, no write: with the backup folder unusable nothing reaches
    // the robot after the read. --no-backup writes once, without reading or
    // saving anything first, and warns.
    void writeWithoutABackup_data()
    {
        // The words show the difference on the line: with a backup the read P0B comes first and,
        // if saving fails, ends the exchange; with --no-backup P0E follows the leave frame
        // directly.
        QTest::addColumn<bool>("folderUsable");
        QTest::addColumn<bool>("noBackup");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("words"); // after the handshake
        QTest::newRow("folder unusable: nothing written") << false << false << 1 << QStringList{"L", "P0B"};
        QTest::newRow("folder unusable, --no-backup: written once") << false << true << 0 << QStringList{"L", "P0E"};
        QTest::newRow("--no-backup: no backup made") << true << true << 0 << QStringList{"L", "P0E"};
    }
    void writeWithoutABackup()
    {
        QFETCH(bool, folderUsable);
        QFETCH(bool, noBackup);
        QFETCH(int, exitCode);
        QFETCH(QStringList, words);
        auto robot = robotStanding();
        QVERIFY(robot);
        Cli cli;
        // A file in the folder's place stops the program from creating or using the folder even
        // when the tests run as root, for whom folder permissions would be no obstacle. The parent
        // folder has to be made first.
        if (!folderUsable) { // the backups folder's place is taken by a file
            QVERIFY(QDir().mkpath(QFileInfo(cli.backupFolder()).absolutePath()));
            QFile blocker(cli.backupFolder());
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        QStringList arguments{"write", "--values", joined(NewValues, QLatin1Char(',')), "--port", portOf(*robot), "--json"};
        if (noBackup)
            arguments << QStringLiteral("--no-backup");
        const CliRun run = cli.run(arguments);
        bool marked = false;
        const auto received = framesSoFar(*robot, &marked);
        QVERIFY(marked);
        QCOMPARE(run.exitCode, exitCode);
        // Compares the complete list, set-up frames included, so a packet sent after the failed
        // backup could not slip through.
        QCOMPARE(wordsOf(received), handshakeWords() + words);
        QCOMPARE(toRow(robot->zeroPoints()), noBackup ? NewValues : Robot);
        const QJsonObject json = run.json();
        if (noBackup) {
            QVERIFY2(run.err.contains(QLatin1String("warning: --no-backup")), qPrintable(run.err));
            // The key must be there with null as its value. contains() is needed as well, because
            // it tells a key that says "no backup" from one that was forgotten.
            QVERIFY(json.contains("backup") && json.value("backup").isNull());
            QCOMPARE(json.value("written").toBool(), true);
            QVERIFY(!folderUsable || cli.backups().isEmpty());
        } else {
            // The error has to name the folder that could not be used, so the user knows where to
            // look. The path is put into the system's notation first, as the message shows it.
            QVERIFY2(json.value("error").toString().contains(QDir::toNativeSeparators(cli.backupFolder())),
                     qPrintable(json.value("error").toString()));
            QCOMPARE(json.value("written"), QJsonValue(false));
        }
    }

    void exitCodes_data()
    {
        // The fault column sets up the robot or the port; the arguments hold placeholders for
        // files the test creates. Empty robotWords mean the program must give up before it sends
        // anything.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("robotWords"); // what the robot receives; "{handshake}" for a whole one
        const QString values = joined(NewValues, QLatin1Char(','));
        // Three P12 are three attempts at the version query. With no answer the program goes no
        // further: no mode query and no set-up frames follow.
        QTest::newRow("silent robot") << "silent" << QStringList{"read"} << 1 << "no controller answered"
                                      << QStringList{"L", "P12", "P12", "P12"};
        // After the write the robot's values are read back (the last P0B).
        for (int servo : {0, 7, 15})
            QTest::newRow(qPrintable(QStringLiteral("wrong echo at servo %1").arg(servo)))
                << QStringLiteral("wrong echo %1").arg(servo) << QStringList{"write", "--values", values} << 4
                << "Zero Point writing failed. Read back from the robot: " + joined(NewValues, QLatin1Char(' '))
                << QStringList{"{handshake}", "L", "P0B", "P0E", "P0B"};
        // The mode is known after P11, and a refused one ends the run there: no set-up frame for a
        // servo may be sent.
        QTest::newRow("refused mode") << "mode 2" << QStringList{"read"} << 1 << "mode 2"
                                      << QStringList{"L", "P12", "P11"};
        QTest::newRow("value out of range in a file")
            << "" << QStringList{"write", "{bad file}"} << 2 << "ID3=300 is outside 1-255" << QStringList{};
        QTest::newRow("value out of range") << "" << QStringList{"write", "--values", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,-1"}
                                            << 2 << "servo 15: -1 is outside 0-255" << QStringList{};
        QTest::newRow("file that is no number") << "" << QStringList{"diff", "{text file}"} << 2
                                                << "ID7=8x is not a whole number" << QStringList{};
        QTest::newRow("missing file") << "" << QStringList{"write", "{missing}"} << 2 << "no such file"
                                      << QStringList{};
        QTest::newRow("unknown key name") << "" << QStringList{"key", "BTN_Z"} << 2 << "'BTN_Z' is no key name"
                                          << QStringList{};
        QTest::newRow("unknown option") << "" << QStringList{"read", "--force"} << 2 << "unknown option '--force'"
                                        << QStringList{};
        // A port that cannot be opened gets the line the window's log shows.
        const UiTexts texts = settleUiTexts(QString(), Language::English).texts;
        QTest::newRow("absent port") << "absent" << QStringList{"read"} << 3
                                     << texts[Text::PortMissing].arg(QStringLiteral("/dev/zeropoint-absent-port"))
                                     << QStringList{};
        // Takes the part of the sentence after its second placeholder, as what the program fills
        // in before it is not fixed for the test.
        QTest::newRow("port in use") << "busy" << QStringList{"read"} << 3
                                     << texts[Text::PortInUseBy].section(QStringLiteral("%2"), 1) << QStringList{};
        QTest::newRow("name that is no port") << "no port" << QStringList{"read"} << 3
                                              << texts[Text::UnknownPortName].arg(QStringLiteral("COM31"))
                                              << QStringList{};
    }
    void exitCodes()
    {
        QFETCH(QString, fault);
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QFETCH(QStringList, robotWords);
        sim::RobotConfig config;
        // Turns the word in the fault column into settings. Words that fit none of these lines,
        // such as "busy" or "absent", leave the robot healthy and change the port further down.
        config.silentController = fault == QLatin1String("silent");
        // "wrong echo 7" split at spaces has "7" as section 2. The -1 stands for no servo, because
        // 0 would name the first one.
        config.wrongEchoServo = fault.startsWith(QLatin1String("wrong echo")) ? fault.section(QLatin1Char(' '), 2).toInt() : -1;
        config.platformMode = fault == QLatin1String("mode 2") ? 2 : 4;
        auto robot = robotStanding(config);
        QVERIFY(robot);
        QString port = portOf(*robot);
        QSerialPort holder;
        if (fault == QLatin1String("absent"))
            port = QStringLiteral("/dev/zeropoint-absent-port");
        if (fault == QLatin1String("no port"))
            port = QStringLiteral("COM31");
        if (fault == QLatin1String("busy")) {
            holder.setPortName(port);
            // QSerialPort opens a port for exclusive use, so the program finds it taken. The
            // holder must stay open until the run is over.
            QVERIFY(holder.open(QIODevice::ReadWrite));
        }

        Cli cli;
        // One wrong entry in a good row: number 3 becomes ID3=300, and in the second file number 7
        // becomes ID7=8x. The messages have to name these entries.
        QStringList bad = numbers(NewValues);
        bad[3] = QStringLiteral("300");
        // The files are made for every row, needed or not. The third placeholder points to a path
        // at which nothing is created.
        writeZeroPointFile(cli.home.filePath(QStringLiteral("bad.INI")), bad);
        QStringList text = numbers(NewValues);
        text[7] = QStringLiteral("8x");
        writeZeroPointFile(cli.home.filePath(QStringLiteral("text.INI")), text);
        arguments.replaceInStrings(QStringLiteral("{bad file}"), cli.home.filePath(QStringLiteral("bad.INI")));
        arguments.replaceInStrings(QStringLiteral("{text file}"), cli.home.filePath(QStringLiteral("text.INI")));
        arguments.replaceInStrings(QStringLiteral("{missing}"), cli.home.filePath(QStringLiteral("missing.INI")));

        const CliRun run = cli.run(arguments + QStringList{"--port", port, "--json"});
        holder.close(); // the test's mark goes through the robot's line itself
        bool marked = false;
        const auto received = framesSoFar(*robot, &marked);
        QVERIFY(marked);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        const QJsonObject json = run.json();
        QCOMPARE(json.value("exitCode").toInt(), exitCode);
        QCOMPARE(json.value("ok").toBool(), false);
        QCOMPARE(json.value("schemaVersion").toInt(), 1);
        QCOMPARE(json.value("command").toString(), arguments.first());
        // A stable English word per kind of failure, whatever the language of "error".
        const QString errorCode = json.value("errorCode").toString();
        // Exit code 2 has two words here: "usage" for a command line that cannot be understood and
        // "bad-input" for a value or file that is wrong. The comparison below the table settles
        // which one a row must give.
        const QHash<int, QStringList> codes{{1, {"robot-failed"}},
                                            {2, {"usage", "bad-input"}},
                                            {3, {"port-unavailable"}},
                                            {4, {"write-not-confirmed"}}};
        QVERIFY2(codes.value(exitCode).contains(errorCode), qPrintable(errorCode));
        // True on both sides or false on both: of these rows only the one with --force is a usage
        // error, so an unknown key name or a missing file has to report "bad-input".
        QCOMPARE(errorCode == QLatin1String("usage"), arguments.contains(QStringLiteral("--force")));
        // The window's layout markers ("¶") stay in the window.
        QVERIFY2(!run.err.contains(QChar(0x00B6)), qPrintable(run.err));
        QVERIFY(!json.value("error").toString().contains(QChar(0x00B6)));
        QVERIFY2(json.value("error").toString().contains(message), qPrintable(json.value("error").toString()));

        QStringList expected;
        // Spells the placeholder out into the 35 words of a whole handshake and takes other words
        // as they are.
        for (const QString &word : robotWords)
            expected += word == QLatin1String("{handshake}") ? handshakeWords() : QStringList{word};
        QCOMPARE(wordsOf(received), expected);
        if (fault.startsWith(QLatin1String("wrong echo"))) {
            // The echo decides over "written". It stays false here even though the read-back below
            // shows the new values in the robot, and the exit code 4 tells the user to look.
            QCOMPARE(json.value("written").toBool(), false);
            QCOMPARE(json.value("result").toString(), QStringLiteral("echo-mismatch"));
            QCOMPARE(json.value("readBack").toArray(), jsonValues(NewValues)); // the robot stored them
            QCOMPARE(cli.backups().size(), 1);
        }
    }

    void portFromTheWindowsSettings_data()
    {
        QTest::addColumn<bool>("besideTheProgram");
        QTest::newRow("beside the program") << true;
        QTest::newRow("in the user's configuration folder") << false;
    }
    void portFromTheWindowsSettings()
    {
        QFETCH(bool, besideTheProgram);
        auto robot = robotStanding();
        QVERIFY(robot);
        Cli cli;
        // Confirms where the program lies before relying on it: with another folder, the settings
        // of the first row would not be beside the program and the test would check something
        // else.
        QCOMPARE(QFileInfo(cli.program).absolutePath(), cli.home.filePath(QStringLiteral("bin")));
        const QString settings = besideTheProgram ? cli.home.filePath(QStringLiteral("bin/zeropoint.INI"))
                                                  : cli.configFile();
        // Needed for the row in the configuration folder, which does not exist yet; for an
        // existing folder mkpath simply succeeds.
        QVERIFY(QDir().mkpath(QFileInfo(settings).absolutePath()));
        QFile f(settings);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[RS-232]\r\nCOM Port A=" + portOf(*robot).toUtf8() + "\r\nBaud rate A=12\r\n");
        // Closing flushes the text to disk. The program starts next and would otherwise find an
        // empty file.
        f.close();

        // No --port is given, so the robot's values can appear only if the port came from the
        // settings file.
        const CliRun run = cli.run({"read"});
        QVERIFY2(run.exitCode == 0, qPrintable(run.problem()));
        QCOMPARE(QString::fromUtf8(run.out), joined(Robot, QLatin1Char(' ')) + QLatin1Char('\n'));
    }

    // Results, progress and errors are English unless Korean is chosen: by
    // --lang, by the window's choice in its settings file, or by the locale.
    void languageOfTheOutput_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("language"); // LANGUAGE
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("windowChoice"); // "Language" in the settings file
        QTest::addColumn<bool>("korean");
        QTest::newRow("English locale") << "en_US.UTF-8" << "" << QStringList() << QByteArray() << false;
        QTest::newRow("C locale") << "C.UTF-8" << "" << QStringList() << QByteArray() << false;
        QTest::newRow("German locale") << "de_DE.UTF-8" << "" << QStringList() << QByteArray() << false;
        QTest::newRow("Korean locale") << "ko_KR.UTF-8" << "" << QStringList() << QByteArray() << true;
        // LANGUAGE holds a list in order of preference, so "ko:en" asks for Korean first and
        // outranks the English LANG.
        QTest::newRow("LANGUAGE before LANG") << "en_US.UTF-8" << "ko:en" << QStringList() << QByteArray() << true;
        QTest::newRow("--lang ko in an English locale")
            << "en_US.UTF-8" << "" << QStringList{"--lang", "ko"} << QByteArray() << true;
        // The option stands against two other sources that both say Korean, and it is written as
        // --lang=en, so the form with an equals sign is covered too.
        QTest::newRow("--lang en over the window's choice")
            << "ko_KR.UTF-8" << "" << QStringList{"--lang=en"} << QByteArray("ko") << false;
        QTest::newRow("the window's choice over the locale")
            << "en_US.UTF-8" << "" << QStringList() << QByteArray("ko") << true;
    }
    void languageOfTheOutput()
    {
        QFETCH(QString, lang);
        QFETCH(QString, language);
        QFETCH(QStringList, options);
        QFETCH(QByteArray, windowChoice);
        QFETCH(bool, korean);
        auto robot = robotStanding();
        QVERIFY(robot);
        Cli cli;
        // Replaces the whole map, the default C.UTF-8 included; LANGUAGE is added only in the row
        // that tests it.
        cli.locale = {{QStringLiteral("LANG"), lang}};
        if (!language.isEmpty())
            cli.locale.insert(QStringLiteral("LANGUAGE"), language);
        if (!windowChoice.isEmpty()) {
            QVERIFY(QDir().mkpath(QFileInfo(cli.configFile()).absolutePath()));
            QFile f(cli.configFile());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[Interface]\r\nLanguage=" + windowChoice + "\r\n");
        }
        // U+AC00 to U+D7A3 is the Unicode block of Hangul syllables, of which Korean sentences are
        // made. A single such character is enough to call a text Korean.
        const auto hangul = [](const QString &text) {
            return std::any_of(text.begin(), text.end(),
                               [](QChar c) { return c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3; });
        };
        // A read tells its progress on stderr; a port that is not there gives
        // an error, in the JSON report too.
        const CliRun read = cli.run(QStringList{"read", "--port", portOf(*robot)} + options);
        QVERIFY2(read.exitCode == 0, qPrintable(read.problem()));
        QCOMPARE(hangul(read.err), korean);
        // Empty output contains no Hangul, so without this check the English rows would pass with
        // no message at all.
        QVERIFY2(!read.err.trimmed().isEmpty(), "no progress was told");
        const CliRun missing = cli.run(QStringList{"read", "--port", "/dev/zeropoint-no-such-port", "--json"} + options);
        QCOMPARE(missing.exitCode, 3);
        QCOMPARE(hangul(missing.json().value("error").toString()), korean);
        QVERIFY(missing.json().contains("ok")); // the keys stay the same
        // The values printed as a result are the same in both languages, so that a script can read
        // them under every locale.
        QVERIFY(!hangul(QString::fromUtf8(read.out)));
    }

    void scanFindsTheRobot()
    {
        sim::SilentLine silent;
        QVERIFY(silent.start());
        auto robot = robotStanding();
        QVERIFY(robot);
        Cli cli;
        // The line that gives no answer comes first, so the scan has to give up on it and go on
        // before it can find the robot.
        cli.ports = QStringList{QString::fromStdString(silent.portName()), portOf(*robot)};
        const CliRun scan = cli.run({"scan"});
        QVERIFY2(scan.exitCode == 0, qPrintable(scan.problem()));
        // The whole output is one line: a port without an answer is not listed.
        QCOMPARE(QString::fromUtf8(scan.out), portOf(*robot) + QStringLiteral(" firmware 1.7 mode 4\n"));
        bool marked = false;
        const QStringList received = wordsOf(framesSoFar(*robot, &marked));
        QVERIFY(marked);
        // The scan asks the version once on the line that answers, without a repeated query.
        QCOMPARE(received.count(QStringLiteral("P12")), 1);

        // read --port auto reads where the scan found the robot.
        cli.ports = QStringList{portOf(*robot)};
        const CliRun read = cli.run({"read", "--port", "auto", "--json"});
        QVERIFY2(read.exitCode == 0, qPrintable(read.problem()));
        QCOMPARE(read.json().value("port").toString(), portOf(*robot));
        QCOMPARE(read.json().value("values").toArray(), jsonValues(Robot));

        const CliRun ports = cli.run({"ports"});
        // The port name is followed by three empty columns separated by tabs. They are printed
        // even when there is nothing to say, so that a script can count on a fixed number of
        // fields.
        QCOMPARE(QString::fromUtf8(ports.out), portOf(*robot) + QStringLiteral("\t\t\t\n"));
    }

    // Ctrl+C, kill or timeout (SIGTERM) and a closed terminal (SIGHUP) stop
    // a pose move alike; the exit status tells which, as a shell reports it.
    void stopSignalsEndAPoseMoveAndLeaveDirectMode_data()
    {
        // The codes are 128 plus the number of the signal: 2 for SIGINT, 15 for SIGTERM and 1 for
        // SIGHUP.
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("SIGINT") << SIGINT << 130;
        QTest::newRow("SIGTERM") << SIGTERM << 143;
        QTest::newRow("SIGHUP") << SIGHUP << 129;
    }
    void stopSignalsEndAPoseMoveAndLeaveDirectMode()
    {
        QFETCH(int, signal);
        QFETCH(int, exitCode);
        sim::RobotConfig slow;
        slow.replyDelayMs = 30; // the position queries take a while, so the move is under way long enough
        auto robot = robotStanding(slow);
        QVERIFY(robot);
        Cli cli;
        QProcess *process = cli.start({"pose", "basic", "--port", portOf(*robot)});
        // Four position queries show that the pose command is past the handshake and at work. A
        // signal sent earlier would test the connect instead.
        QVERIFY(robot->waitForFrames([](const sim::ReceivedFrame &f) { return f.kind == FrameKind::PositionQuery; },
                                     4, 10000));
        ::kill(pid_t(process->processId()), signal);
        const CliRun run = cli.finish();
        bool marked = false;
        const auto received = framesSoFar(*robot, &marked);
        QVERIFY(marked);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(QLatin1String("interrupted")), qPrintable(run.err));
        // Sending stopped before the move's end, and the last frame took the
        // controller out of direct mode.
        QCOMPARE(wordsOf(received).last(), QStringLiteral("L"));
        QVERIFY(!robot->inDirectMode());
        // 11 * 16 = 176 servo moves is the mark of a move carried through, so a smaller count
        // means that sending was cut short.
        QVERIFY(std::count_if(received.begin(), received.end(), isMove) < 11 * ServoCount);
    }

    // A result that cannot reach standard output is a failure, not a success;
    // after a write the error line still says the robot was written and
    // where its earlier values are.
    void resultsThatCannotBeWrittenFailTheRun_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("told");
        QTest::newRow("read") << QStringList{"read"} << "";
        QTest::newRow("read --json") << QStringList{"read", "--json"} << "";
        // These are Robot's values with 71 instead of 70 for servo 3, a real change that moves the
        // robot's settings as little as possible.
        QTest::newRow("write") << QStringList{"write", "--values", "120,205,160,71,110,127,50,90,180,140,92,42,125,163,208,127"}
                               << "WERE written";
    }
    void resultsThatCannotBeWrittenFailTheRun()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, told);
        // On Linux, writes to this device fail as on a full disk, which gives an output error
        // without filling anything. Other systems may lack it.
        if (!QFileInfo::exists(QStringLiteral("/dev/full")))
            QSKIP("this system has no /dev/full");
        auto robot = robotStanding();
        QVERIFY(robot);
        Cli cli;
        // Standard output goes to the device and fails, while standard error remains a pipe the
        // test can read.
        cli.outputFile = QStringLiteral("/dev/full");
        const CliRun run = cli.run(arguments + QStringList{"--port", portOf(*robot)});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QLatin1String("could not be written to standard output")), qPrintable(run.err));
        if (!told.isEmpty()) {
            QVERIFY2(run.err.contains(told), qPrintable(run.err));
            // The write had been carried out before printing failed, so there is a backup, and the
            // error must name it: the user got no other word of where the old values are.
            QCOMPARE(cli.backups().size(), 1);
            QVERIFY2(run.err.contains(cli.backups().first()), qPrintable(run.err));
        }
    }

    // With neither --port nor a saved port the program names no port of its
    // own (no COM1 on Linux): it says how to give one, and sends nothing.
    void noPortGivenNorSaved()
    {
        Cli cli; // its program has no settings beside it
        const CliRun run = cli.run({"read", "--json"});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(QLatin1String("--port")) && run.err.contains(QLatin1String("zeropoint-cli ports")),
                 qPrintable(run.err));
        QCOMPARE(run.json().value("errorCode").toString(), QStringLiteral("no-port"));
        // The key is left out and not filled with an empty or invented name, since no port was
        // chosen.
        QVERIFY(!run.json().contains("port"));
    }

    // -q leaves standard error empty on success and keeps the error of a
    // failure; -v adds the bytes each way; the results stay the same.
    void quietAndVerbose_data()
    {
        // The columns are independent of one another: silent describes the robot, while progress
        // and bytes say which kinds of line must appear on standard error.
        QTest::addColumn<QString>("option"); // empty: neither
        QTest::addColumn<bool>("silent");    // the controller does not answer
        QTest::addColumn<bool>("progress");  // progress lines on standard error
        QTest::addColumn<bool>("bytes");     // "> ..." and "< ..." lines
        QTest::newRow("plain") << "" << false << true << false;
        QTest::newRow("-q") << "-q" << false << false << false;
        QTest::newRow("--quiet, failing") << "--quiet" << true << false << false;
        QTest::newRow("-v") << "-v" << false << true << true;
        QTest::newRow("--verbose, failing") << "--verbose" << true << true << true;
    }
    void quietAndVerbose()
    {
        QFETCH(QString, option);
        QFETCH(bool, silent);
        QFETCH(bool, progress);
        QFETCH(bool, bytes);
        sim::RobotConfig config;
        config.silentController = silent;
        auto robot = robotStanding(config);
        QVERIFY(robot);
        Cli cli;
        QStringList arguments{"read", "--port", portOf(*robot)};
        if (!option.isEmpty())
            arguments << option;
        const CliRun run = cli.run(arguments);
        QCOMPARE(run.exitCode, silent ? 1 : 0);
        // Standard output is the same for each option. When the controller stays silent it is
        // empty, with no partial result.
        QCOMPARE(QString::fromUtf8(run.out), silent ? QString() : joined(Robot, QLatin1Char(' ')) + QLatin1Char('\n'));
        const QStringList lines = run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Sorts standard error into three kinds: errors begin with the program's name, traffic is
        // '>' or '<' followed by hex bytes, and what is left counts as progress.
        const QStringList errors = lines.filter(QRegularExpression(QStringLiteral("^zeropoint-cli: ")));
        const QStringList traffic = lines.filter(QRegularExpression(QStringLiteral("^[<>] [0-9A-F]{2}( [0-9A-F]{2})*$")));
        QCOMPARE(errors.size(), silent ? 1 : 0);
        // Progress is what remains after the other two kinds. With 6 lines, 1 error and 4 of
        // traffic, 6 > 5 means a progress line was printed.
        QCOMPARE(lines.size() > errors.size() + traffic.size(), progress);
        QCOMPARE(!traffic.isEmpty(), bytes);
        if (bytes) {
            // The version query (type 12) goes out as one packet.
            QVERIFY2(!traffic.filter(QRegularExpression(QStringLiteral("^> FF FF AA 55 AA 55 37 BA 12 "))).isEmpty(),
                     qPrintable(traffic.join(QLatin1Char('|'))));
            // Bytes received are shown exactly when the controller answers; a silent one leaves
            // only the '>' lines of the queries.
            QCOMPARE(traffic.filter(QRegularExpression(QStringLiteral("^< "))).isEmpty(), silent);
        }
    }

    // '-' reads the values, or a whole file, from standard input: what read
    // prints can be written to another robot, and diff --exit-code tells a
    // difference by its exit status.
    void standardInput()
    {
        auto robot = robotStanding();
        QVERIFY(robot);
        Cli cli;
        const QString port = portOf(*robot);
        // Separated by spaces and ended by a newline, the form in which read prints its values, so
        // the output of one run can be piped into another.
        cli.input = joined(NewValues, QLatin1Char(' ')).toUtf8() + "\n";
        const CliRun write = cli.run({"write", "--values", "-", "--port", port, "-q"});
        QVERIFY2(write.exitCode == 0, qPrintable(write.problem()));
        // With -q a successful write leaves standard error quite empty, which matters in a pipe or
        // script.
        QCOMPARE(write.err, QString());
        QCOMPARE(toRow(robot->zeroPoints()), NewValues);

        QByteArray file = "[LINK]\r\n";
        for (std::size_t i = 0; i < ServoCount; ++i)
            file += QStringLiteral("ID%1=%2\r\n").arg(i).arg(NewValues[i]).toUtf8();
        cli.input = file;
        const CliRun same = cli.run({"diff", "-", "--exit-code", "--port", port, "--json"});
        QCOMPARE(same.exitCode, 0);
        QCOMPARE(same.json().value("differs").toBool(), false);
        // replace() changes file itself as well as giving the input. From here on it says ID4=109,
        // the text the later replacement looks for, so the order of these steps counts.
        cli.input = file.replace("ID4=108", "ID4=109");
        const CliRun differs = cli.run({"diff", "-", "--exit-code", "--port", port, "--json"});
        // Exit code 1 also stands for a failed robot, so the JSON word "differences" is what tells
        // a script the two apart.
        QCOMPARE(differs.exitCode, 1);
        QCOMPARE(differs.json().value("differs").toBool(), true);
        QCOMPARE(differs.json().value("errorCode").toString(), QStringLiteral("differences"));
        // Without --exit-code a difference is a result, not a failure.
        const CliRun plain = cli.run({"diff", "-", "--port", port});
        QCOMPARE(plain.exitCode, 0);
        // The columns are servo, file, robot and difference: 109 - 108 = +1. The input is still
        // the changed file of the run before.
        QVERIFY(plain.out.contains("4 109 108 +1\n"));

        // A bad file on standard input is named as such and nothing is sent.
        cli.input = file.replace("ID4=109", "ID4=300");
        const CliRun bad = cli.run({"write", "-", "--port", port});
        QCOMPARE(bad.exitCode, 2);
        QVERIFY2(bad.err.contains(QLatin1String("standard input: ID4=300 is outside 1-255")), qPrintable(bad.err));
        // The robot still holds the values of the first write, so the input with 300 changed
        // nothing.
        QCOMPARE(toRow(robot->zeroPoints()), NewValues);
    }

    // The bash script completes commands, pose names and files from the
    // program's own words.
    void bashCompletion_data()
    {
        QTest::addColumn<QStringList>("words"); // the last one is being completed
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("command") << QStringList{"po"} << QStringList{"ports", "pose"};
        // The option and its value come before the command, so the script has to skip both to see
        // that "b" belongs to pose.
        QTest::newRow("pose after an option") << QStringList{"--port", "COM3", "pose", "b"} << QStringList{"basic"};
        QTest::newRow("option") << QStringList{"read", "--q"} << QStringList{"--quiet"};
        QTest::newRow("shell") << QStringList{"completion", "f"} << QStringList{"fish"};
        QTest::newRow("speed") << QStringList{"read", "--baud", "1152"} << QStringList{"115200"};
    }
    void bashCompletion()
    {
        QFETCH(QStringList, words);
        QFETCH(QStringList, offered);
        if (QStandardPaths::findExecutable(QStringLiteral("bash")).isEmpty())
            QSKIP("no bash here");
        Cli cli;
        const CliRun script = cli.run({"completion", "bash"});
        QCOMPARE(script.exitCode, 0);
        const QString path = cli.home.filePath(QStringLiteral("completion.bash"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(script.out);
        // The script must be complete on disk before bash reads it.
        f.close();
        QProcess bash;
        // Plays the part of an interactive shell. After -c the first argument becomes $0, the
        // script's path, and the rest are the words. COMP_CWORD=$# points at the last word,
        // because index 0 is the program: for "read --q" it is 2. The empty complete() swallows
        // the script's registration, which is not needed when the function is called directly.
        const QStringList arguments =
            QStringList{QStringLiteral("-c"),
                        QStringLiteral("complete() { :; }; source \"$0\"; COMP_WORDS=(zeropoint-cli \"$@\"); "
                                       "COMP_CWORD=$#; _zeropoint_cli; printf '%s\\n' \"${COMPREPLY[@]}\""),
                        path}
            + words;
        bash.start(QStringLiteral("bash"), arguments);
        QVERIFY(bash.waitForFinished(10000));
        QCOMPARE(bash.exitCode(), 0);
        // The offers must match exactly and in order. If there are none, printf still prints one
        // empty line, which the split drops.
        QCOMPARE(QString::fromUtf8(bash.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts), offered);
    }

    void helpForTheProgramAndEachCommand_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("usage");
        QTest::newRow("--help") << QStringList{"--help"} << "Usage: zeropoint-cli COMMAND";
        QTest::newRow("help") << QStringList{"help"} << "Usage: zeropoint-cli COMMAND";
        // Both ways of asking are tried for each name, and both must start with the same usage
        // line. A new command has to be added to this list to be covered.
        for (const char *command : {"ports", "scan", "read", "write", "backup", "diff", "pose", "key", "history", "undo",
                                    "show", "completion"}) {
            QTest::newRow(command) << QStringList{command, "--help"}
                                   << QStringLiteral("Usage: zeropoint-cli %1").arg(QLatin1String(command));
            QTest::newRow(qPrintable(QStringLiteral("help %1").arg(QLatin1String(command))))
                << QStringList{"help", command} << QStringLiteral("Usage: zeropoint-cli %1").arg(QLatin1String(command));
        }
    }
    void helpForTheProgramAndEachCommand()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, usage);
        Cli cli;
        const CliRun run = cli.run(arguments);
        QCOMPARE(run.exitCode, 0);
        const QString text = QString::fromUtf8(run.out);
        QVERIFY2(text.startsWith(usage), qPrintable(text));
        // A single argument means the help of the whole program, which also has to explain the
        // exit codes 0 to 4. The blanks around the digits keep a number elsewhere in the text from
        // matching.
        if (arguments.size() == 1) {
            for (const char *code : {"  0 ", "  1 ", "  2 ", "  3 ", "  4 "})
                QVERIFY2(text.contains(QLatin1String(code)), code);
        }
    }

    // The trace of a read and of a write: every frame the robot logged, in
    // its order and with its bytes, as tx lines, and the robot's replies
    // decoded as rx lines, with times that never go back.
    void traceMatchesWhatTheRobotReceived_data()
    {
        // The reply column is the name the trace gives the decoded answer; replyValues are the 16
        // values that answer must carry, the old ones for a read and the new ones for a write.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("toStandardError");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QJsonArray>("replyValues");
        const QString values = joined(NewValues, QLatin1Char(','));
        QTest::newRow("read, into a file") << QStringList{"read"} << false << "ReadZeroPoints" << jsonValues(Robot);
        QTest::newRow("read, onto standard error") << QStringList{"read"} << true << "ReadZeroPoints" << jsonValues(Robot);
        // -v beside --trace: both see every byte.
        QTest::newRow("write, with -v") << QStringList{"write", "--values", values, "-v"} << false << "WriteZeroPoints"
                                        << jsonValues(NewValues);
    }
    void traceMatchesWhatTheRobotReceived()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, toStandardError);
        QFETCH(QString, reply);
        QFETCH(QJsonArray, replyValues);
        auto robot = robotStanding();
        QVERIFY(robot);
        Cli cli;
        const QString traceFile = cli.home.filePath(QStringLiteral("t.jsonl"));
        // The argument "-" sends the trace to standard error, a path sends it to that file.
        const CliRun run = cli.run(arguments + QStringList{"--port", portOf(*robot), "--trace",
                                                           toStandardError ? QStringLiteral("-") : traceFile});
        QVERIFY2(run.exitCode == 0, qPrintable(run.problem()));
        bool marked = false;
        const auto received = framesSoFar(*robot, &marked);
        QVERIFY(marked);

        QByteArray trace = toStandardError ? run.err.toUtf8() : readAll(traceFile);
        if (toStandardError) { // progress lines share standard error; keep the objects
            QByteArray objects;
            for (const QByteArray &line : trace.split('\n'))
                if (line.startsWith('{'))
                    objects += line + '\n';
            trace = objects;
        }
        const QList<QJsonObject> lines = traceLines(trace);
        QVERIFY2(!lines.isEmpty(), trace.constData());
        QStringList sent, robotLog;
        // Starts below zero, so a first line at time 0 is accepted. Equal times are allowed too,
        // as two frames can fall into the same tick.
        double last = -1;
        bool replySeen = false;
        // One pass sorts the lines: tx lines are collected for the comparison with the robot's
        // log, and among the rx lines the reply named by the row is checked for its values.
        for (const QJsonObject &line : lines) {
            for (const char *key : {"t", "dir", "hex", "what"})
                QVERIFY2(line.contains(QLatin1String(key)), key);
            const double t = line.value(QStringLiteral("t")).toDouble(-1);
            QVERIFY2(t >= last, qPrintable(QStringLiteral("time went back to %1").arg(t)));
            last = t;
            const QString dir = line.value(QStringLiteral("dir")).toString();
            QVERIFY(dir == QLatin1String("tx") || dir == QLatin1String("rx"));
            if (dir == QLatin1String("tx"))
                sent << line.value(QStringLiteral("hex")).toString();
            else if (line.value(QStringLiteral("name")).toString() == reply)
                replySeen = line.value(QStringLiteral("values")).toArray() == replyValues;
        }
        for (const sim::ReceivedFrame &frame : received)
            robotLog << QString::fromStdString(sim::hexBytes(frame.bytes));
        // Line by line, the trace has to show what arrived at the robot: a frame left out, split
        // in two or noted in another order makes the lists differ.
        QCOMPARE(sent, robotLog);
        QVERIFY2(replySeen, qPrintable(reply));
        QVERIFY(sent.contains(QStringLiteral("FF E0 FB 01 00 1A"))); // the handshake starts by leaving direct mode
        if (arguments.contains(QLatin1String("-v"))) {
            QStringList printed;
            // The lines -v prints are joined before the comparison, as are those of the trace. The
            // stream of bytes has to agree, not the way it is cut into lines.
            for (const QString &line : run.err.split(QLatin1Char('\n')))
                if (line.startsWith(QLatin1String("> ")))
                    printed << line.mid(2);
            QCOMPARE(printed.join(QLatin1Char(' ')), sent.join(QLatin1Char(' ')));
        }
    }

    void traceThatCannotBeWrittenSendsNothing()
    {
        auto robot = robotStanding();
        QVERIFY(robot);
        Cli cli;
        // The folders in this path do not exist, so the trace file cannot be created. The program
        // must notice that before it opens the conversation with the robot.
        const CliRun run = cli.run({"read", "--port", portOf(*robot), "--trace", cli.home.filePath("no/such/folder/t")});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(QLatin1String("--trace")), qPrintable(run.err));
        // Gives bytes that might still be on their way time to arrive; without the pause an empty
        // log would prove little.
        QTest::qWait(100);
        QVERIFY(robot->frames().empty());
    }

    // Two writes, then the history lists their backups newest first, and an
    // undo puts back the values from before the second write, with a backup
    // of its own.
    void undoAfterTwoWrites()
    {
        auto robot = robotStanding();
        QVERIFY(robot);
        Cli cli;
        const QStringList port{"--port", portOf(*robot)};
        // Differs from both Robot and NewValues for each servo, so the three states of this test
        // cannot be mistaken for one another.
        const ZeroPointRow first{110, 200, 150, 60, 100, 120, 40, 80, 170, 130, 82, 32, 115, 153, 198, 117};
        CliRun run = cli.run(QStringList{"write", "--values", joined(first, QLatin1Char(','))} + port);
        QVERIFY2(run.exitCode == 0, qPrintable(run.problem()));
        run = cli.run(QStringList{"write", "--values", joined(NewValues, QLatin1Char(','))} + port);
        QVERIFY2(run.exitCode == 0, qPrintable(run.problem()));
        QCOMPARE(toRow(robot->zeroPoints()), NewValues);

        run = cli.run({"history", "--json"});
        QVERIFY2(run.exitCode == 0, qPrintable(run.problem()));
        const QJsonArray entries = run.json().value(QStringLiteral("entries")).toArray();
        QCOMPARE(entries.size(), 2);
        // A backup holds the values from before its write. The newest entry belongs to the second
        // write and so shows the first row; the older one shows Robot.
        QCOMPARE(entries.at(0).toObject().value(QStringLiteral("values")).toArray(), jsonValues(first));
        QCOMPARE(entries.at(1).toObject().value(QStringLiteral("values")).toArray(), jsonValues(Robot));
        for (const QJsonValue &entry : entries) {
            const QJsonObject e = entry.toObject();
            QCOMPARE(e.value(QStringLiteral("port")).toString(), portOf(*robot));
            QCOMPARE(e.value(QStringLiteral("result")).toString(), QStringLiteral("ok"));
            QCOMPARE(e.value(QStringLiteral("firmware")).toString(), QStringLiteral("1.7"));
            for (const char *key : {"time", "path", "adapter"})
                QVERIFY2(e.contains(QLatin1String(key)), key);
        }

        run = cli.run(QStringList{"undo", "--json"} + port);
        QVERIFY2(run.exitCode == 0, qPrintable(run.problem()));
        // One step back, not two: the undo restores the state before the last write and not the
        // values the robot started with.
        QCOMPARE(toRow(robot->zeroPoints()), first);
        // The report names the backup it used, which must be the newest entry of the history read
        // before the undo.
        QCOMPARE(run.json().value(QStringLiteral("restored")).toString(),
                 entries.at(0).toObject().value(QStringLiteral("path")).toString());
        QCOMPARE(cli.backups().size(), 3); // the undo is undoable too

        // The first name is the oldest backup, made by the first write. It records both sides of
        // that write: Robot as the old values and the first row as the ones written.
        run = cli.run({"show", QDir(cli.backupFolder()).filePath(cli.backups().first())});
        QVERIFY2(run.exitCode == 0, qPrintable(run.problem()));
        QVERIFY2(run.out.startsWith(joined(Robot, QLatin1Char(' ')).toUtf8() + '\n'), run.out.constData());
        QVERIFY2(run.out.contains("written: " + joined(first, QLatin1Char(' ')).toUtf8()), run.out.constData());
        QVERIFY2(run.out.contains("result: ok"), run.out.constData());
    }

    void undoWithNothingToUndo()
    {
        auto robot = robotStanding();
        QVERIFY(robot);
        Cli cli;
        // A backup made on request precedes no write: nothing to undo.
        QCOMPARE(cli.run({"backup", "--port", portOf(*robot)}).exitCode, 0);
        // Clears away the frames of the backup run, so that the packet count below speaks of the
        // undo alone.
        robot->clearLog();
        const CliRun run = cli.run({"undo", "--port", portOf(*robot)});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QLatin1String("nothing to undo")), qPrintable(run.err));
        // The exit code alone could hide a write that went out before the message; the robot's log
        // and its values rule that out.
        QCOMPARE(packetCount(*robot, 0x0E), 0);
        QCOMPARE(toRow(robot->zeroPoints()), Robot);
    }
};

// Supplies main() and with it the application object that the window in windowRun needs, and runs
// the private slots above as tests.
QTEST_MAIN(TestCli)
#include "tst_cli.moc"
