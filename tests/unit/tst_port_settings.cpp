// The settings file that keeps the last used port and speed between runs.
#include "app/port_settings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class TestPortSettings : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    QString path(const QString &name) const { return dir_.filePath(name); }

    void writeFile(const QString &file, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(bytes), bytes.size());
    }

    static QByteArray readFile(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A plain file where a folder should be: nothing can be written below it,
    // whatever the user's rights.
    QString unwritable(const QString &name)
    {
        const QString blocker = path(name + QStringLiteral("-blocker"));
        writeFile(blocker, "x");
        return blocker + QStringLiteral("/zeropoint.INI");
    }

private slots:
    void cleanup()
    {
        for (const QString &entry : QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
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
        QVERIFY(fallbackPortSettingsPath().endsWith(QStringLiteral("/zeropoint.INI")));
        QVERIFY(QFileInfo(fallbackPortSettingsPath()).isAbsolute());
    }

    void missingFileGivesDefaults()
    {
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
        QTest::newRow("index out of range kept") << QByteArray("[RS-232]\nBaud rate A=99\n") << "COM1" << 99;
        QTest::newRow("no entry selected") << QByteArray("[RS-232]\nBaud rate A=-1\n") << "COM1" << -1;
        QTest::newRow("index not a number") << QByteArray("[RS-232]\nBaud rate A=fast\n") << "COM1" << 12;
        QTest::newRow("index empty") << QByteArray("[RS-232]\nBaud rate A=\n") << "COM1" << 12;
        QTest::newRow("index quoted") << QByteArray("[RS-232]\nBaud rate A='5'\n") << "COM1" << 5;
        QTest::newRow("port name present but empty") << QByteArray("[RS-232]\nCOM Port A=\n") << "" << 12;
        QTest::newRow("other section only") << QByteArray("[RS-485]\nCOM Port A=COM9\n") << "COM1" << 12;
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
        QVERIFY(!QFileInfo::exists(fallback));
        const PortSettings s = readPortSettings(file, fallback);
        QCOMPARE(s.portName, portName);
        QCOMPARE(s.baudIndex, baudIndex);
    }

    void newFileLayout()
    {
        const QString file = path("zeropoint.INI");
        QString error;
        QCOMPARE(writePortSettings({QStringLiteral("COM3"), 12}, file, QString(), &error), file);
        QCOMPARE(readFile(file), QByteArray("[RS-232]\r\nCOM Port A=COM3\r\nBaud rate A=12\r\n"));
    }

    // The adapter of the last successful handshake: three keys after the two
    // older ones, left alone when no handshake gave one, emptied for a port
    // that is no USB adapter.
    void adapterKeys()
    {
        const QString file = path("zeropoint.INI");
        QString error;
        PortSettings settings{QStringLiteral("ttyUSB0"), 12, AdapterIdentity{0x10C4, 0xEA60, QStringLiteral("0001")}};
        QCOMPARE(writePortSettings(settings, file, QString(), &error), file);
        QCOMPARE(readFile(file), QByteArray("[RS-232]\r\nCOM Port A=ttyUSB0\r\nBaud rate A=12\r\nAdapter vendor=10C4\r\n"
                                            "Adapter product=EA60\r\nAdapter serial=0001\r\n"));
        QVERIFY(readPortSettings(file, QString()).adapter == settings.adapter);

        settings.adapter.reset();
        settings.portName = QStringLiteral("ttyUSB1");
        QCOMPARE(writePortSettings(settings, file, QString(), &error), file);
        QCOMPARE(readPortSettings(file, QString()).adapter->productId, quint16(0xEA60));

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
        QCOMPARE(readFile(file),
                 QByteArray("; kept\n[Window]\nLeft=10\n[RS-232]\nBaud rate A=7\nCOM Port B=COM9\nCOM Port A=COM5\n\n"
                            "[Extra]\nx=1\n"));
    }

    void unwritableFolderUsesFallback()
    {
        const QString file = unwritable("program");
        const QString fallback = path("config/sub/zeropoint.INI"); // folder does not exist yet
        QString error;
        QCOMPARE(writePortSettings({QStringLiteral("ttyACM0"), 11}, file, fallback, &error), fallback);
        const PortSettings s = readPortSettings(file, fallback);
        QCOMPARE(s.portName, QStringLiteral("ttyACM0"));
        QCOMPARE(s.baudIndex, 11);
    }

    // A settings file beside the program that can no longer be written must
    // not hide the newer settings kept in the fallback file, and the other way
    // round once the program's folder is written again.
    void newerOfTheTwoFilesIsRead()
    {
        const QString file = path("zeropoint.INI");
        const QString fallback = path("config/zeropoint.INI");
        writeFile(file, "[RS-232]\nCOM Port A=COM2\n");
        writeFile(fallback, "[RS-232]\nCOM Port A=COM5\n");
        const QDateTime now = QDateTime::currentDateTime();

        auto setTime = [](const QString &p, const QDateTime &t) {
            QFile f(p);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(t, QFileDevice::FileModificationTime));
        };
        setTime(file, now.addSecs(-3600));
        setTime(fallback, now);
        QCOMPARE(readPortSettings(file, fallback).portName, QStringLiteral("COM5"));
        setTime(file, now.addSecs(60));
        QCOMPARE(readPortSettings(file, fallback).portName, QStringLiteral("COM2"));
    }

    void bothUnwritable()
    {
        const QString file = unwritable("program");
        const QString fallback = unwritable("config");
        QString error;
        QCOMPARE(writePortSettings({}, file, fallback, &error), QString());
        QVERIFY2(error.contains(QDir::toNativeSeparators(file)), qPrintable(error));
        QVERIFY2(error.contains(QDir::toNativeSeparators(fallback)), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestPortSettings)
#include "tst_port_settings.moc"
