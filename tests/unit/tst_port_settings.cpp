// The settings file that keeps the last used port and speed between runs.
#include "core/port_settings.h"
#include "core/safe_file.h"
#include "core/text_decoding.h"
#include "support/fifo.h"
#include "support/small_filesystem.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// Writes settings files into a temporary folder and checks what readPortSettings and
// writePortSettings make of them. Both take the file beside the program first and the one in the
// configuration folder as a fallback; the writer returns the path it wrote, or an empty string
// with the reasons in its error argument. The tests share dir_, which cleanup() empties after each
// test and each data row, so every case starts without files. Cases that need a full or read-only
// disk use a small filesystem of their own.
class TestPortSettings : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    QString path(const QString &name) const { return dir_.filePath(name); }

    // Creates missing parent folders first, since paths such as config/zeropoint.INI point into
    // folders that cleanup() has removed. A failed check in here marks the test as failed but
    // returns only from this helper, not from the test that called it.
    void writeFile(const QString &file, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(bytes), bytes.size());
    }

    // A file that cannot be opened gives the same empty array as an empty file.
    static QByteArray readFile(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A plain file where a folder should be: nothing can be written below it,
    // whatever the user's rights.
    QString unwritable(const QString &name)
    {
        // For "program" this makes the plain file program-blocker and returns
        // program-blocker/zeropoint.INI, so creating the parent folder fails as well.
        const QString blocker = path(name + QStringLiteral("-blocker"));
        writeFile(blocker, "x");
        return blocker + QStringLiteral("/zeropoint.INI");
    }

private slots:
    void cleanup()
    {
        // The System flag is needed to list FIFOs, which some rows create, and NoDotAndDotDot
        // keeps the folder itself and its parent out of the deletion.
        for (const QString &entry :
             QDir(dir_.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
            const QString p = path(entry);
            if (QFileInfo(p).isDir())
                QDir(p).removeRecursively();
            else
                QFile::remove(p);
        }
    }

    void filePaths()
    {
        QCOMPARE(portSettingsPath(), QCoreApplication::applicationDirPath() + QStringLiteral("/unit_port_settings.INI"));
        // Named after the program, like the file beside it.
        QVERIFY(fallbackPortSettingsPath().endsWith(QStringLiteral("/unit_port_settings.INI")));
        QVERIFY(QFileInfo(fallbackPortSettingsPath()).isAbsolute());
    }

    void missingFileGivesDefaults()
    {
        // Neither file exists here, so these are the built-in defaults. The rows of readFromFile
        // expect the same COM1 and 12 wherever a key is absent or unusable.
        const PortSettings s = readPortSettings(path("zeropoint.INI"), path("config/zeropoint.INI"));
        QCOMPARE(s.portName, QStringLiteral("COM1"));
        QCOMPARE(s.baudIndex, 12);
    }

    void readFromFile_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("portName");
        QTest::addColumn<int>("baudIndex");
        QTest::newRow("both keys") << QByteArray("[RS-232]\r\nCOM Port A=COM7\r\nBaud rate A=9\r\n") << "COM7" << 9;
        QTest::newRow("names in other case") << QByteArray("[rs-232]\ncom port a = COM8\nBAUD RATE A=3\n") << "COM8" << 3;
        // Reading does not check the index against a list: 99 and -1 come back as they are, and
        // only text that is no number falls back to 12.
        QTest::newRow("index out of range kept") << QByteArray("[RS-232]\nBaud rate A=99\n") << "COM1" << 99;
        QTest::newRow("no entry selected") << QByteArray("[RS-232]\nBaud rate A=-1\n") << "COM1" << -1;
        QTest::newRow("index not a number") << QByteArray("[RS-232]\nBaud rate A=fast\n") << "COM1" << 12;
        QTest::newRow("index empty") << QByteArray("[RS-232]\nBaud rate A=\n") << "COM1" << 12;
        QTest::newRow("index quoted") << QByteArray("[RS-232]\nBaud rate A='5'\n") << "COM1" << 5;
        // An empty port name is a value of its own and does not turn into COM1, whereas an empty
        // index does turn into the default.
        QTest::newRow("port name present but empty") << QByteArray("[RS-232]\nCOM Port A=\n") << "" << 12;
        QTest::newRow("UTF-16 big-endian")
            << encodeText(QStringLiteral("[RS-232]\r\nCOM Port A=COM6\r\nBaud rate A=4\r\n"), TextEncoding::Utf16Be)
            << "COM6" << 4;
        QTest::newRow("other section only") << QByteArray("[RS-485]\nCOM Port A=COM9\n") << "COM1" << 12;
        // The length is given because the array would otherwise end at the NUL. It counts 9 bytes
        // for the section line, 24 for the port line with the NUL and 14 for the speed line, 47 in
        // all. The bad name falls back to COM1 while the index 4 is still taken, so one refused
        // key does not spoil the other.
        QTest::newRow("port name with NUL")
            << QByteArray("[RS-232]\nCOM Port A=/dev/pts/3\0x\nBaud rate A=4\n", 47) << "COM1" << 4;
        QTest::newRow("port name with a control character")
            << QByteArray("[RS-232]\nCOM Port A=COM\x1b[2J\nBaud rate A=4\n") << "COM1" << 4;
    }
    void readFromFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, portName);
        QFETCH(int, baudIndex);
        writeFile(path("zeropoint.INI"), file);
        const PortSettings s = readPortSettings(path("zeropoint.INI"), path("config/zeropoint.INI"));
        QCOMPARE(s.portName, portName);
        QCOMPARE(s.baudIndex, baudIndex);
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("portName");
        QTest::addColumn<int>("baudIndex");
        QTest::newRow("listed port") << "COM3" << 5;
        QTest::newRow("no entry selected") << "COM1" << -1;
        QTest::newRow("index out of range") << "COM2" << 20;
        QTest::newRow("system port name") << "ttyUSB0" << 12;
        QTest::newRow("device path") << "/dev/pts/3" << 0;
        // Blanks and quotes have to survive the trip although the reader strips quotes around a
        // value, as the row with the quoted index shows. The writer therefore has to store such
        // names in a form that reads back unchanged.
        QTest::newRow("typed with blanks around") << " my port " << 14;
        QTest::newRow("typed in quotes") << "\"COM4\"" << 12;
    }
    void roundTrip()
    {
        QFETCH(QString, portName);
        QFETCH(int, baudIndex);
        const QString file = path("zeropoint.INI");
        const QString fallback = path("config/zeropoint.INI");
        QString error;
        QCOMPARE(writePortSettings({portName, baudIndex}, file, fallback, &error), file);
        // The fallback is written only when the first file cannot be, so a successful save must
        // not leave a second copy behind.
        QVERIFY(!QFileInfo::exists(fallback));
        const PortSettings s = readPortSettings(file, fallback);
        QCOMPARE(s.portName, portName);
        QCOMPARE(s.baudIndex, baudIndex);
    }

    // A port name that cannot stand for a port never reaches the file; the
    // port saved before stays.
    void portNameWithControlCharactersIsNotWritten_data()
    {
        QTest::addColumn<QString>("portName");
        QTest::newRow("NUL") << QStringLiteral("/dev/pts/3") + QChar(0) + QStringLiteral("x");
        // Written as it stands, this name would put a second "Baud rate A" line into the file.
        QTest::newRow("line break") << QStringLiteral("COM3\nBaud rate A=1");
        QTest::newRow("escape") << QStringLiteral("COM\x1b[2J");
    }
    void portNameWithControlCharactersIsNotWritten()
    {
        QFETCH(QString, portName);
        const QString file = path("zeropoint.INI");
        writeFile(file, "[RS-232]\r\nCOM Port A=COM7\r\nBaud rate A=9\r\n");
        QString error;
        // Dropping the name does not make the save fail: the path is still returned, the index
        // changes from 9 to 5 and COM7 stays.
        QCOMPARE(writePortSettings({portName, 5}, file, path("config/zeropoint.INI"), &error), file);
        QVERIFY(!readFile(file).contains('\0'));
        const PortSettings s = readPortSettings(file, path("config/zeropoint.INI"));
        QCOMPARE(s.portName, QStringLiteral("COM7"));
        QCOMPARE(s.baudIndex, 5);
    }

    void newFileLayout()
    {
        const QString file = path("zeropoint.INI");
        QString error;
        QCOMPARE(writePortSettings({QStringLiteral("COM3"), 12}, file, QString(), &error), file);
        // A new file gets CRLF line endings and the port before the speed, compared byte for byte.
        QCOMPARE(readFile(file), QByteArray("[RS-232]\r\nCOM Port A=COM3\r\nBaud rate A=12\r\n"));
    }

    // The adapter of the last successful handshake: three keys after the two
    // older ones, left alone when no handshake gave one, emptied for a port
    // that is no USB adapter.
    void adapterKeys()
    {
        const QString file = path("zeropoint.INI");
        QString error;
        // The ids are stored as four upper-case hex digits without a prefix, so 0x10C4 becomes
        // 10C4, while the serial number is kept as text with its leading zeros.
        PortSettings settings{QStringLiteral("ttyUSB0"), 12, AdapterIdentity{0x10C4, 0xEA60, QStringLiteral("0001")}};
        QCOMPARE(writePortSettings(settings, file, QString(), &error), file);
        QCOMPARE(readFile(file), QByteArray("[RS-232]\r\nCOM Port A=ttyUSB0\r\nBaud rate A=12\r\nAdapter vendor=10C4\r\n"
                                            "Adapter product=EA60\r\nAdapter serial=0001\r\n"));
        QVERIFY(readPortSettings(file, QString()).adapter == settings.adapter);

        // An adapter without a value means nothing is known, so the three keys keep their content
        // although the port name changes to ttyUSB1.
        settings.adapter.reset();
        settings.portName = QStringLiteral("ttyUSB1");
        QCOMPARE(writePortSettings(settings, file, QString(), &error), file);
        // The cast is needed because QCOMPARE wants both sides to have the same type, and the
        // literal alone is an int.
        QCOMPARE(readPortSettings(file, QString()).adapter->productId, quint16(0xEA60));

        // An adapter that is present but empty is different from an absent one: it blanks the
        // three values, and blank values read back as no adapter.
        settings.adapter = AdapterIdentity{};
        QCOMPARE(writePortSettings(settings, file, QString(), &error), file);
        QVERIFY(readFile(file).contains("Adapter vendor=\r\nAdapter product=\r\nAdapter serial=\r\n"));
        QVERIFY(!readPortSettings(file, QString()).adapter);
    }

    void otherKeysKept()
    {
        const QString file = path("zeropoint.INI");
        writeFile(file, "; kept\n[Window]\nLeft=10\n[RS-232]\nBaud rate A=3\nCOM Port B=COM9\n\n[Extra]\nx=1\n");
        QString error;
        QCOMPARE(writePortSettings({QStringLiteral("COM5"), 7}, file, QString(), &error), file);
        // The speed is changed in place from 3 to 7. The missing port key is added at the end of
        // its own section, before the blank line, and takes the LF endings the file already uses.
        // Comments and other sections stay as they were.
        QCOMPARE(readFile(file),
                 QByteArray("; kept\n[Window]\nLeft=10\n[RS-232]\nBaud rate A=7\nCOM Port B=COM9\nCOM Port A=COM5\n\n"
                            "[Extra]\nx=1\n"));
    }

    void unwritableFolderUsesFallback()
    {
        const QString file = unwritable("program");
        const QString fallback = path("config/sub/zeropoint.INI"); // folder does not exist yet
        QString error;
        // The writer has to create both config and sub on the way, and it reports the fallback as
        // the file it used.
        QCOMPARE(writePortSettings({QStringLiteral("ttyACM0"), 11}, file, fallback, &error), fallback);
        const PortSettings s = readPortSettings(file, fallback);
        QCOMPARE(s.portName, QStringLiteral("ttyACM0"));
        QCOMPARE(s.baudIndex, 11);
    }

    // The file beside the program wins whenever it can be read, however old;
    // the one in the configuration folder stands in only for a missing or
    // unusable one. A FIFO or a huge file is never opened, and reported.
    void fileBesideTheProgramWins_data()
    {
        QTest::addColumn<QString>("beside"); // what stands beside the program
        QTest::addColumn<QString>("portName");
        // The reason expected in the refusal message; empty where nothing is to be reported, which
        // includes a file that is simply missing.
        QTest::addColumn<QString>("refused");
        QTest::newRow("readable, older than the other") << "file" << "COM2" << "";
        QTest::newRow("missing") << "none" << "COM5" << "";
        QTest::newRow("FIFO") << "fifo" << "COM5" << "it is not a regular file";
        QTest::newRow("folder") << "folder" << "COM5" << "it is not a regular file";
        QTest::newRow("over 1 MB") << "big" << "COM5" << "it is larger than 1 MB";
    }
    void fileBesideTheProgramWins()
    {
        QFETCH(QString, beside);
        QFETCH(QString, portName);
        QFETCH(QString, refused);
        const QString file = path("zeropoint.INI");
        const QString fallback = path("config/zeropoint.INI");
        // The big file is MaxFileBytes semicolons after 25 bytes of settings, so it is just over
        // the limit. It still names COM2 at its start, so getting COM5 shows that its content was
        // not used.
        if (beside == "file" || beside == "big")
            writeFile(file, "[RS-232]\nCOM Port A=COM2\n" + QByteArray(beside == "big" ? MaxFileBytes : 0, ';'));
        else if (beside == "fifo")
            QVERIFY(makeFifo(file));
        else if (beside == "folder")
            QVERIFY(QDir().mkpath(file));
        writeFile(fallback, "[RS-232]\nCOM Port A=COM5\n");
        // Makes the file beside the program a day older than the fallback, so that choosing the
        // newer file would give COM5 and fail the first row. FIFOs, folders and missing files are
        // passed over; the time can only be set on an open file.
        if (QFileInfo(file).isFile()) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
        }

        QStringList refusals;
        QCOMPARE(readPortSettings(file, fallback, &refusals).portName, portName);
        if (refused.isEmpty())
            QCOMPARE(refusals, QStringList());
        else
            QCOMPARE(refusals, QStringList{"Cannot read " + QDir::toNativeSeparators(file) + ": " + refused});
    }

    // A file beside the program on a read-only filesystem: every close writes
    // the configuration folder's file, so start-up reads that one once it is
    // there, and the old file beside the program only until then.
    void readOnlyFileBesideGivesWayToTheWrittenOne()
    {
        SMALL_FILESYSTEM_OR_SKIP(fs);
        // The file has to be written before the filesystem turns read-only. The fallback lies in
        // dir_, outside that filesystem, and so stays writable.
        QVERIFY(fs.writeFile("zeropoint.INI", "[RS-232]\nCOM Port A=COM2\n"));
        QVERIFY(fs.makeReadOnly());
        const QString file = fs.filePath("zeropoint.INI");
        const QString fallback = path("config/zeropoint.INI");
        QVERIFY(!canSaveSettingsAt(file));
        // Being unable to save there is not enough to pass over the file: with no fallback yet,
        // its COM2 is still used.
        QCOMPARE(readPortSettings(file, fallback).portName, QStringLiteral("COM2"));

        QString error;
        QCOMPARE(writePortSettings({QStringLiteral("ttyUSB0"), 12}, file, fallback, &error), fallback);
        // Both files are readable now, yet the fallback wins, because the file beside the program
        // can no longer be saved. Without this, the port saved on closing would be lost at the
        // next start.
        QCOMPARE(readPortSettings(file, fallback).portName, QStringLiteral("ttyUSB0"));
        QVERIFY(canSaveSettingsAt(fallback));
    }

    // Closing on a full disk: neither file can take the settings; the file
    // beside the program keeps its old content, the message names both files
    // with the system's reason, and no temporary file is left behind.
    void fullDiskKeepsTheOldSettings()
    {
        SMALL_FILESYSTEM_OR_SKIP(fs);
        const QByteArray old = "; my robot's port\r\n[RS-232]\r\nCOM Port A=COM7\r\nBaud rate A=9\r\n";
        QVERIFY(fs.writeFile("zeropoint.INI", old));
        // Filled only after the old file is in place. The fallback path is on the same filesystem,
        // so both attempts run out of space.
        QVERIFY(fs.fill());
        const QString file = fs.filePath("zeropoint.INI");
        const QString fallback = fs.filePath("config/zeropoint.INI");
        QString error;
        QCOMPARE(writePortSettings({QStringLiteral("COM3"), 12}, file, fallback, &error), QString());
        QCOMPARE(error, QStringLiteral("Cannot write %1: No space left on device\nCannot write %2: No space left on device")
                            .arg(QDir::toNativeSeparators(file), QDir::toNativeSeparators(fallback)));
        QCOMPARE(readFile(file), old);
        // The config folder is expected although nothing could be stored in it: it is made before
        // the write fails. Hidden entries are listed below as well, so a leftover temporary file
        // with a leading dot would show up.
        QCOMPARE(fs.entries(), (QStringList{"config", "zeropoint.INI"}));
        QCOMPARE(QDir(fs.filePath("config")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }

    void bothUnwritable()
    {
        const QString file = unwritable("program");
        const QString fallback = unwritable("config");
        QString error;
        // An empty path tells the caller that nothing was saved; the error then has to name both
        // files, since either could be the one to repair.
        QCOMPARE(writePortSettings({}, file, fallback, &error), QString());
        QVERIFY2(error.contains(QDir::toNativeSeparators(file)), qPrintable(error));
        QVERIFY2(error.contains(QDir::toNativeSeparators(fallback)), qPrintable(error));
    }
};

// Creates a QCoreApplication without any GUI, which applicationDirPath() in filePaths() needs.
QTEST_GUILESS_MAIN(TestPortSettings)
#include "tst_port_settings.moc"
