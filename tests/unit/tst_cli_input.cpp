// What zeropoint-cli makes of its words, values, files and key names before
// anything is sent, and where its default port comes from.
#include "cli/command_line.h"
#include "cli/key_choice.h"
#include "cli/port_choice.h"
#include "cli/zero_point_input.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One value for each servo, in servo order, all from 1 to 255, so the same row is valid both as a
// list and as a file. It contains no 255, which valueLists() relies on.
const ZeroPointRow Values{120, 205, 160, 70, 110, 127, 50, 90, 180, 140, 92, 42, 125, 163, 208, 127};

QString listOf(const QStringList &values)
{
    return values.join(QLatin1Char(','));
}

// The same row with another separator, such as the blanks that the read command prints.
QString joinedValues(QLatin1Char separator)
{
    QStringList values;
    for (std::uint8_t v : Values)
        values << QString::number(v);
    return values.join(separator);
}

// The first fifteen values of the row and a last one of the caller's choice, as text so that it
// may be wrong. "127" gives back the whole row; anything else puts the test on servo 15.
QStringList sixteen(const QString &last)
{
    QStringList values;
    for (int i = 0; i < 15; ++i)
        values << QString::number(Values[std::size_t(i)]);
    return values << last;
}

} // namespace

class TestCliInput : public QObject {
    Q_OBJECT
private slots:
    void commandLines_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("error"); // empty: accepted
        QTest::newRow("read") << QStringList{"read"} << "";
        // COM3 belongs to --port and must not be taken for the command.
        QTest::newRow("options before the command") << QStringList{"--port", "COM3", "--json", "read"} << "";
        QTest::newRow("option=value") << QStringList{"read", "--port=/dev/ttyUSB0", "--baud=9600"} << "";
        QTest::newRow("write a file") << QStringList{"write", "set.INI", "--dry-run"} << "";
        QTest::newRow("write values") << QStringList{"write", "--values", "1,2"} << "";
        // After -- a word is no longer read as an option, so -x.INI is the file to compare.
        QTest::newRow("a file named like an option") << QStringList{"diff", "--", "-x.INI"} << "";
        QTest::newRow("pose off") << QStringList{"pose", "off"} << "";
        QTest::newRow("backup to a file") << QStringList{"backup", "--out", "b.INI"} << "";
        // Help lifts the other demands: write alone is refused further down for want of a file or
        // values.
        QTest::newRow("help with anything") << QStringList{"write", "--help"} << "";
        QTest::newRow("nothing") << QStringList{} << "no command given";
        QTest::newRow("unknown command") << QStringList{"erase"} << "unknown command 'erase'";
        // An option that no command knows gets this message. One that exists but belongs to
        // another command gets "does not take", as in the rows for --dry-run and --out.
        QTest::newRow("unknown option") << QStringList{"read", "--force"} << "unknown option '--force'";
        QTest::newRow("option twice") << QStringList{"read", "--json", "--json"} << "--json is given twice";
        QTest::newRow("value missing") << QStringList{"read", "--port"} << "--port needs a value";
        // A switch refuses a value even when it is attached with =, instead of ignoring it.
        QTest::newRow("switch with a value") << QStringList{"read", "--json=1"} << "--json takes no value";
        QTest::newRow("speed that is no number") << QStringList{"read", "--baud", "fast"}
                                                 << "--baud: 'fast' is not a speed";
        // 0 is a number but no speed, so it gets the same message as a word.
        QTest::newRow("speed of 0") << QStringList{"read", "--baud", "0"} << "--baud: '0' is not a speed";
        QTest::newRow("write with both") << QStringList{"write", "a.INI", "--values", "1"}
                                         << "write takes FILE or --values, not both";
        QTest::newRow("write with neither") << QStringList{"write"} << "write needs FILE or --values";
        QTest::newRow("dry run elsewhere") << QStringList{"read", "--dry-run"} << "read does not take --dry-run";
        QTest::newRow("no backup elsewhere") << QStringList{"backup", "--no-backup"} << "backup does not take --no-backup";
        QTest::newRow("port for a scan") << QStringList{"scan", "--port", "COM3"} << "scan does not take --port";
        QTest::newRow("port for the list") << QStringList{"ports", "--baud", "9600"} << "ports does not take --baud";
        QTest::newRow("out elsewhere") << QStringList{"read", "--out", "x"} << "read does not take --out";
        QTest::newRow("read with a word") << QStringList{"read", "now"} << "read takes no further words: 'now'";
        QTest::newRow("diff without a file") << QStringList{"diff"} << "diff needs FILE";
        QTest::newRow("two files") << QStringList{"diff", "a", "b"} << "diff takes one FILE: 'b' is one too many";
        QTest::newRow("unknown pose") << QStringList{"pose", "sit"} << "pose: 'sit' is not zero, basic or off";
        QTest::newRow("help on no command") << QStringList{"help", "fly"} << "help: 'fly' is not a command";
        QTest::newRow("quiet, short") << QStringList{"-q", "read"} << "";
        QTest::newRow("verbose, long") << QStringList{"read", "--verbose"} << "";
        // The short and the long name are one option, so giving both counts as twice, and the
        // message uses the long name.
        QTest::newRow("quiet by both names") << QStringList{"read", "-q", "--quiet"} << "--quiet is given twice";
        QTest::newRow("quiet and verbose") << QStringList{"read", "-q", "-v"}
                                           << "--quiet and --verbose do not go together";
        QTest::newRow("diff --exit-code") << QStringList{"diff", "a.INI", "--exit-code"} << "";
        QTest::newRow("exit code elsewhere") << QStringList{"read", "--exit-code"} << "read does not take --exit-code";
        // A single dash is an ordinary word here and not an option without a name.
        QTest::newRow("file from standard input") << QStringList{"write", "-"} << "";
        QTest::newRow("values from standard input") << QStringList{"write", "--values", "-"} << "";
        QTest::newRow("completion") << QStringList{"completion", "fish"} << "";
        QTest::newRow("completion for an unknown shell") << QStringList{"completion", "tcsh"}
                                                         << "completion: 'tcsh' is not bash, zsh or fish";
        QTest::newRow("completion without a shell") << QStringList{"completion"} << "completion needs bash|zsh|fish";
    }

    // A usage error still names the command it is about, for its JSON report.
    void wrongWordsStillNameTheCommand_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("command");
        QTest::newRow("unknown option") << QStringList{"read", "--force"} << "read";
        // To find diff, the parser must know that --port takes the next word, COM3, while
        // --baud=9600 brings its value along. The bad option comes after the command and must not
        // erase it.
        QTest::newRow("after options with values") << QStringList{"--port", "COM3", "--baud=9600", "diff", "--bogus"}
                                                   << "diff";
        QTest::newRow("value missing") << QStringList{"write", "--values"} << "write";
        // The -- ends the options, but the next word is still the command.
        QTest::newRow("after --") << QStringList{"--json", "--", "pose"} << "pose";
        // The name is kept as typed even when there is no such command.
        QTest::newRow("unknown command") << QStringList{"erase", "--json"} << "erase";
        QTest::newRow("no command") << QStringList{"--json"} << "";
    }
    void wrongWordsStillNameTheCommand()
    {
        QFETCH(QStringList, words);
        QFETCH(QString, command);
        QCOMPARE(parseCommandLine(words).line.commandName, command);
    }
    void commandLines()
    {
        QFETCH(QStringList, words);
        QFETCH(QString, error);
        // An accepted line must have no error at all. For a refused one only the start of the
        // message is compared, so a hint may follow it.
        const ParsedCommandLine parsed = parseCommandLine(words);
        if (error.isEmpty())
            QCOMPARE(parsed.error, QString());
        else
            QVERIFY2(parsed.error.startsWith(error), qPrintable(parsed.error));
    }

    void commandLineFields()
    {
        // Mixes both ways of giving a value and puts options on either side of the command, to
        // show that order and form make no difference to the fields.
        const CommandLine line =
            parseCommandLine({"--json", "write", "--port=auto", "--baud", "57600", "--values", " 1, 2", "--dry-run"}).line;
        QCOMPARE(line.command, Command::Write);
        QCOMPARE(line.port, QStringLiteral("auto"));
        QCOMPARE(line.baud, std::optional<int>(57600));
        // The text is kept as given, with its leading blank. Splitting and counting are left to
        // parseValueList, which is why two values pass here although a write needs sixteen.
        QCOMPARE(line.values, std::optional<QString>(QStringLiteral(" 1, 2")));
        QVERIFY(line.json && line.dryRun && !line.help);
        QVERIFY(!line.noBackup);
        QVERIFY(parseCommandLine({"write", "a.INI", "--no-backup"}).line.noBackup);
        // A JSON report is asked for even when the words are wrong.
        QVERIFY(parseCommandLine({"read", "--bogus", "--json"}).line.json);
    }

    void valueLists_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("sixteen values") << listOf(sixteen("127")) << "";
        QTest::newRow("blanks around") << QStringLiteral(" 120 , 205,160,70,110,127,50,90,180,140,92,42,125,163,208, 127")
                                       << "";
        // The first three characters, 120, become 0 and the last value is 255, so both ends of the
        // range are in one accepted list.
        QTest::newRow("0 and 255") << listOf(sixteen("255")).replace(0, 3, QStringLiteral("0")) << "";
        // mid(1) drops the first of sixteen values and leaves fifteen.
        QTest::newRow("fifteen") << listOf(sixteen("1").mid(1)) << "--values: 15 values given, 16 needed";
        QTest::newRow("seventeen") << listOf(sixteen("1") << "2") << "--values: 17 values given, 16 needed";
        // An empty text counts as no values, not as one empty value.
        QTest::newRow("empty") << "" << "--values: 0 values given, 16 needed";
        QTest::newRow("as read prints them") << joinedValues(QLatin1Char(' ')) << "";
        // A leading blank, tabs, a line break with a blank before 70, and a final line break: any
        // run of them counts as one separator, and those at the ends add no value.
        QTest::newRow("blanks and line breaks") << " " + joinedValues(QLatin1Char('\t')).replace(QLatin1String("\t70"), QLatin1String("\n 70")) + "\n" << "";
        QTest::newRow("blanks and commas mixed") << listOf(sixteen("127")).replace(QLatin1Char(','), QLatin1String(" , "))
                                                 << "";
        // Blanks may run together but commas may not: the gap between two commas is a value of its
        // own, so sixteen becomes seventeen.
        QTest::newRow("two commas") << listOf(sixteen("127")).replace(QLatin1String("50,"), QLatin1String("50,,"))
                                    << "--values: 17 values given, 16 needed";
        // The number is readable but too large, so the message gives the range. Servos are counted
        // from 0, which makes the last one servo 15.
        QTest::newRow("300") << listOf(sixteen("300")) << "--values: servo 15: 300 is outside 0-255";
        QTest::newRow("-1") << listOf(sixteen("-1")) << "--values: servo 15: -1 is outside 0-255";
        QTest::newRow("not a number") << listOf(sixteen("12a")) << "--values: servo 15: 12a is not a whole number";
        // The text ends in a comma, and the empty place after it is still the sixteenth value. The
        // count is therefore right and the fault is reported for servo 15, with quotes to make the
        // empty text visible.
        QTest::newRow("empty value") << listOf(sixteen("")) << "--values: servo 15: '' is not a whole number";
    }
    void valueLists()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        const ZeroPointInput input = parseValueList(text);
        QCOMPARE(input.error, error);
        QCOMPARE(input.ok, error.isEmpty());
        // The list with 0 and 255 is the one accepted row that differs from the shared values. The
        // text 255 marks it, and for that row only acceptance is checked.
        if (input.ok && !text.contains(QLatin1String("255")))
            QCOMPARE(input.values, Values);
    }

    void zeroPointFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("error"); // after "<path>: "; empty: loaded
        // A complete [LINK] section, ID0 to ID15, which the rows below damage in one place each.
        QByteArray good = "[LINK]\r\n";
        for (int i = 0; i < ServoCount; ++i)
            good += "ID" + QByteArray::number(i) + "=" + QByteArray::number(Values[std::size_t(i)]) + "\r\n";
        QTest::newRow("as the window saves it") << good << "";
        QTest::newRow("other sections and comments") << QByteArray("; set 3\r\n[INFO]\r\nX=1\r\n") + good << "";
        // A file must hold all sixteen keys. A missing one is named, not filled with a default.
        QTest::newRow("missing key") << QByteArray(good).replace("ID9=140\r\n", "") << "[LINK] has no ID9";
        // The key is there but stands outside any section, so it does not count, and the first key
        // looked for, ID0, is reported as missing.
        QTest::newRow("no section") << QByteArray("ID0=1\r\n") << "[LINK] has no ID0";
        // In a file the lowest value is 1, while a list given with --values may contain 0.
        QTest::newRow("out of range") << QByteArray(good).replace("ID5=127", "ID5=300") << "ID5=300 is outside 1-255";
        QTest::newRow("negative") << QByteArray(good).replace("ID5=127", "ID5=-4") << "ID5=-4 is outside 1-255";
        QTest::newRow("no number") << QByteArray(good).replace("ID2=160", "ID2=16o") << "ID2=16o is not a whole number";
        // The length 8 is needed because the text contains a NUL, at which a plain C string would
        // end: ID2=1, the NUL, a blank and 2. The message prints the NUL as \x00 so that it can be
        // seen.
        QTest::newRow("NUL inside") << QByteArray(good).replace("ID2=160", QByteArray("ID2=1\0 2", 8))
                                    << "ID2=1\\x00 2 is not a whole number";
        QTest::newRow("zero, which the window refuses") << QByteArray(good).replace("ID4=110", "ID4=0")
                                                        << "ID4=0 is outside 1-255";
    }
    void zeroPointFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("set.INI"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        const ZeroPointInput input = loadZeroPointInput(path);
        // Each message starts with the path in the platform's notation, so the expected text is
        // built the same way.
        QCOMPARE(input.error, error.isEmpty() ? QString() : QDir::toNativeSeparators(path) + QStringLiteral(": ") + error);
        if (error.isEmpty())
            QCOMPARE(input.values, Values);
    }

    void pathsThatAreNoFile()
    {
        QTemporaryDir dir;
        // Paths are printed as the platform writes them.
        const QString missing = dir.filePath("none.INI");
        QCOMPARE(loadZeroPointInput(missing).error, QDir::toNativeSeparators(missing) + ": no such file");
        // A folder exists, so "no such file" would be wrong; it gets a reason of its own.
        QCOMPARE(loadZeroPointInput(dir.path()).error, QDir::toNativeSeparators(dir.path()) + ": not a regular file");
    }

    void keys_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code"); // -1: refused
        QTest::addColumn<QString>("name");
        QTest::newRow("BTN_A") << "BTN_A" << 1 << "BTN_A";
        QTest::newRow("BTN_0") << "BTN_0" << 21 << "BTN_0";
        QTest::newRow("BTN_STAR_3") << "BTN_STAR_3" << 35 << "BTN_STAR_3";
        QTest::newRow("BTN_SHARP_0") << "BTN_SHARP_0" << 63 << "BTN_SHARP_0";
        // A number that belongs to a named key gets that name as well: 14 is BTN_3.
        QTest::newRow("a code of the list") << "14" << 14 << "BTN_3";
        // A code without a name in the list is accepted, and its name stays empty.
        QTest::newRow("a grab code") << "239" << 239 << "";
        QTest::newRow("255") << "255" << 255 << "";
        // One above the largest code; the row before it shows that 255 itself is still accepted.
        QTest::newRow("256") << "256" << -1 << "";
        // Refused because it is negative. The -1 in the second column is only this table's mark
        // for a refusal.
        QTest::newRow("-1") << "-1" << -1 << "";
        // Names are matched with their case, so btn_a is not BTN_A.
        QTest::newRow("lower case") << "btn_a" << -1 << "";
        QTest::newRow("button name") << "Sbtn_A" << -1 << "";
    }
    void keys()
    {
        QFETCH(QString, text);
        QFETCH(int, code);
        QFETCH(QString, name);
        const KeyChoice key = chooseKey(text);
        // A choice either succeeds or carries an error, never both and never neither. The code and
        // name of a refused key are not checked.
        QCOMPARE(key.ok, code >= 0);
        QCOMPARE(key.error.isEmpty(), key.ok);
        if (key.ok) {
            QCOMPARE(key.code, code);
            QCOMPARE(key.name, name);
        }
    }

    void defaultPortAndSpeed_data()
    {
        QTest::addColumn<QByteArray>("beside");   // empty: no file
        QTest::addColumn<QByteArray>("fallback"); // empty: no file
        QTest::addColumn<QString>("port");        // --port; empty: none
        QTest::addColumn<int>("baud");            // --baud; 0: none
        QTest::addColumn<QString>("expectedPort");
        QTest::addColumn<int>("expectedBaud");
        // The file stores a position in the list of speeds, not the speed: 11 is expected to give
        // 57600.
        const QByteArray ttyUsb = "[RS-232]\r\nCOM Port A=ttyUSB0\r\nBaud rate A=11\r\n";
        // Section and key in lower case, blanks around = and quotes around the value must all be
        // accepted. No speed is saved here, so 115200 applies.
        const QByteArray com4 = "[rs-232]\r\ncom port a = \"COM4\"\r\n";
        QTest::newRow("no settings") << QByteArray() << QByteArray() << "" << 0 << "" << 115200;
        QTest::newRow("no port saved, port given") << QByteArray() << QByteArray() << "COM2" << 0 << "COM2" << 115200;
        // A key that is present but empty is the same as no saved port and leads to the hint.
        QTest::newRow("saved port empty") << QByteArray("[RS-232]\r\nCOM Port A=\r\n") << QByteArray() << "" << 0 << ""
                                          << 115200;
        QTest::newRow("beside the program") << ttyUsb << QByteArray() << "" << 0 << "ttyUSB0" << 57600;
        // Nothing lies beside the program, so the second file is used.
        QTest::newRow("the user's copy") << QByteArray() << com4 << "" << 0 << "COM4" << 115200;
        QTest::newRow("options win") << ttyUsb << QByteArray() << "auto" << 9600 << "auto" << 9600;
        // Port and speed are decided separately: COM2 comes from the option, 57600 still from the
        // file.
        QTest::newRow("port given, speed from the file") << ttyUsb << QByteArray() << "COM2" << 0 << "COM2" << 57600;
        // Position 15 is not in the list, so the speed falls back to 115200, while the port from
        // the same file is kept.
        QTest::newRow("speed outside the list")
            << QByteArray("[RS-232]\r\nCOM Port A=COM1\r\nBaud rate A=15\r\n") << QByteArray() << "" << 0 << "COM1" << 115200;
    }
    void defaultPortAndSpeed()
    {
        QFETCH(QByteArray, beside);
        QFETCH(QByteArray, fallback);
        QFETCH(QString, port);
        QFETCH(int, baud);
        QFETCH(QString, expectedPort);
        QFETCH(int, expectedBaud);
        QTemporaryDir dir;
        const WindowSettingsFiles files{dir.filePath("zeropoint.INI"), dir.filePath("config/zeropoint.INI")};
        // Opening a file for writing does not create its folder, so config has to exist before the
        // loop.
        QDir().mkpath(dir.filePath("config"));
        // A file is written only where the row has content, because an absent file is a case of
        // its own and not the same as an empty one.
        for (const auto &[path, bytes] : {std::pair{files.beside, beside}, std::pair{files.fallback, fallback}}) {
            if (bytes.isEmpty())
                continue;
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        // The table uses 0 for no --baud, which becomes an empty optional here so that the file or
        // the default can decide.
        const PortChoice choice = choosePort(port, baud ? std::optional<int>(baud) : std::nullopt, files);
        QCOMPARE(choice.port, expectedPort);
        QCOMPARE(choice.baud, expectedBaud);
        // Without a port there is a hint how to give one, never a guessed port.
        QCOMPARE(choice.error.isEmpty(), !expectedPort.isEmpty());
        if (expectedPort.isEmpty())
            QVERIFY2(choice.error.contains("--port") && choice.error.contains("zeropoint-cli ports"),
                     qPrintable(choice.error));
    }
};

QTEST_MAIN(TestCliInput)
#include "tst_cli_input.moc"
