// Which device a port name in the port box selects, per platform.
#include "link/port_names.h"

#include <QTest>

// Checks pure string mappings for both platforms in one run, since the platform is passed as an
// argument and not taken from the build. The data rows pair one typed text with the device
// expected on either side; the later tests cover the COM number parser and the wider mapping used
// for availability checks. An empty device or a number 0 means that the name selects nothing.
class TestPortNames : public QObject {
    Q_OBJECT
private slots:
    void selectedDevice_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("posixDevice");   // empty: selects nothing
        QTest::addColumn<QString>("windowsDevice");
        QTest::newRow("COM1") << "COM1" << "/dev/ttyS0" << "COM1";
        // Posix device numbers start at 0, so COMn becomes ttyS(n-1): COM3 gives /dev/ttyS2 and
        // COM30, the last one accepted, gives /dev/ttyS29.
        QTest::newRow("COM3") << "COM3" << "/dev/ttyS2" << "COM3";
        QTest::newRow("COM10") << "COM10" << "/dev/ttyS9" << "COM10";
        QTest::newRow("COM30") << "COM30" << "/dev/ttyS29" << "COM30";
        QTest::newRow("COM31") << "COM31" << "" << "";
        QTest::newRow("COM0") << "COM0" << "" << "";
        QTest::newRow("lower case") << "com3" << "" << "";
        QTest::newRow("leading zero") << "COM03" << "" << "";
        QTest::newRow("trailing blank") << "COM3 " << "" << "";
        QTest::newRow("leading blank") << " COM3" << "" << "";
        QTest::newRow("bare COM") << "COM" << "" << "";
        QTest::newRow("USB adapter") << "ttyUSB0" << "/dev/ttyUSB0" << "";
        QTest::newRow("ACM device") << "ttyACM0" << "/dev/ttyACM0" << "";
        QTest::newRow("device path") << "/dev/ttyUSB0" << "/dev/ttyUSB0" << "";
        QTest::newRow("pty path") << "/dev/pts/3" << "/dev/pts/3" << "";
        QTest::newRow("controlling terminal name") << "tty" << "" << "";
        QTest::newRow("relative path") << "pts/3" << "" << "";
        QTest::newRow("name and line break") << "ttyUSB0\n" << "" << "";
        // The NUL is added as a QChar because conversion from a plain C string would stop at it
        // and leave the valid path /dev/pts/3.
        QTest::newRow("path with NUL") << QStringLiteral("/dev/pts/3") + QChar(0) + QStringLiteral("x") << "" << "";
        QTest::newRow("path with escape") << "/dev/tty\x1b[2J" << "" << "";
        QTest::newRow("empty") << "" << "" << "";
        QTest::newRow("letters") << "abc" << "" << "";
    }
    void selectedDevice()
    {
        QFETCH(QString, text);
        QFETCH(QString, posixDevice);
        QFETCH(QString, windowsDevice);
        QCOMPARE(deviceForPortName(text, PortPlatform::Posix), posixDevice);
        QCOMPARE(deviceForPortName(text, PortPlatform::Windows), windowsDevice);
    }

    void comPortNumbers()
    {
        for (int n = 1; n <= 30; ++n)
            QCOMPARE(comPortNumber(QStringLiteral("COM%1").arg(n)), n);
        // Past 30 the result is 0, not a shortened match: COM300 must not be read as COM30 with a
        // digit left over, nor may the line break after COM3 be ignored.
        QCOMPARE(comPortNumber(QStringLiteral("COM31")), 0);
        QCOMPARE(comPortNumber(QStringLiteral("COM99")), 0);
        QCOMPARE(comPortNumber(QStringLiteral("COM300")), 0);
        QCOMPARE(comPortNumber(QStringLiteral("COM3\n")), 0);
    }

    // Windows tests every listed name as \\.\NAME, including names beyond
    // COM30 that the port box cannot select.
    void availabilityDevices()
    {
        // Unescaped, the expected text is \\.\COM3, the Win32 device form that ports above COM9
        // need to be opened.
        QCOMPARE(availabilityDevice(QStringLiteral("COM3"), PortPlatform::Windows), QStringLiteral("\\\\.\\COM3"));
        QCOMPARE(availabilityDevice(QStringLiteral("COM31"), PortPlatform::Windows), QStringLiteral("\\\\.\\COM31"));
        QCOMPARE(availabilityDevice(QString(), PortPlatform::Windows), QString());
        QCOMPARE(availabilityDevice(QStringLiteral("ttyUSB0"), PortPlatform::Posix), QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(availabilityDevice(QStringLiteral("/dev/pts/3"), PortPlatform::Posix), QStringLiteral("/dev/pts/3"));
        QCOMPARE(availabilityDevice(QStringLiteral("abc"), PortPlatform::Posix), QString());
    }
};

QTEST_APPLESS_MAIN(TestPortNames)
#include "tst_port_names.moc"
