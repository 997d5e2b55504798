// What the port list shows about a port, and finding a remembered adapter
// again under another name.
#include "link/adapter_identity.h"

#include <QTest>

namespace {

// Vendor and product 0 mean a port without USB ids; such a port, ttyS0 for one, must give no valid
// identity.
SerialPortEntry port(const QString &name, quint16 vendor = 0, quint16 product = 0, const QString &serial = {})
{
    SerialPortEntry entry;
    entry.name = name;
    entry.vendorId = vendor;
    entry.productId = product;
    entry.serialNumber = serial;
    return entry;
}

// The remembered adapter that each movedAdapter row looks for. Both usb0 and usb1 below carry
// these same three values, so they differ by port name alone.
const AdapterIdentity Cp2102{0x10C4, 0xEA60, QStringLiteral("0001")};

} // namespace

class TestAdapterIdentity : public QObject {
    Q_OBJECT
private slots:
    void details_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("maker");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("shown");
        const QString dash = QStringLiteral(" \u2014 ");
        // The full form: port name, dash, description, a comma and the maker, then the serial
        // number in brackets. The other rows show which separators go when a part is empty.
        QTest::newRow("all three") << "CP2102 USB to UART" << "Silicon Labs" << "0001"
                                   << "ttyUSB0" + dash + "CP2102 USB to UART, Silicon Labs (0001)";
        // A maker already named in the description is not added again, so FTDI appears once.
        QTest::newRow("maker inside the description") << "FTDI FT232R USB UART" << "FTDI" << "A50285BI"
                                                      << "ttyUSB0" + dash + "FTDI FT232R USB UART (A50285BI)";
        QTest::newRow("no serial number") << "USB2.0-Serial" << "" << ""
                                          << "ttyUSB0" + dash + "USB2.0-Serial";
        QTest::newRow("serial number only") << "" << "" << "0001" << "ttyUSB0" + dash + "(0001)";
        QTest::newRow("nothing known") << "" << "" << "" << "ttyUSB0";
    }
    void details()
    {
        QFETCH(QString, description);
        QFETCH(QString, maker);
        QFETCH(QString, serial);
        QFETCH(QString, shown);
        SerialPortEntry entry = port(QStringLiteral("ttyUSB0"));
        entry.description = description;
        entry.manufacturer = maker;
        entry.serialNumber = serial;
        QCOMPARE(portDetails(entry), shown);
    }

    void movedAdapter_data()
    {
        QTest::addColumn<QList<SerialPortEntry>>("ports");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("moved");
        const auto usb0 = port(QStringLiteral("ttyUSB0"), 0x10C4, 0xEA60, QStringLiteral("0001"));
        const auto usb1 = port(QStringLiteral("ttyUSB1"), 0x10C4, 0xEA60, QStringLiteral("0001"));
        const auto other = port(QStringLiteral("ttyUSB0"), 0x1A86, 0x7523);
        // The saved name is not in the list and usb1 matches in vendor, product and serial number,
        // so its name is the answer. ttyS0 has no ids to match.
        QTest::newRow("moved to ttyUSB1") << QList<SerialPortEntry>{port("ttyS0"), usb1} << "ttyUSB0" << "ttyUSB1";
        // The saved name may carry the /dev/ prefix; the answer is still the bare port name.
        QTest::newRow("saved as a device path") << QList<SerialPortEntry>{usb1} << "/dev/ttyUSB0" << "ttyUSB1";
        // An empty answer means that the saved name stays as it is.
        QTest::newRow("still where it was") << QList<SerialPortEntry>{usb0} << "ttyUSB0" << "";
        // ttyUSB0 is still listed, though with the ids 1A86:7523, while the remembered adapter is
        // at ttyUSB1. A saved name that is present is not replaced.
        QTest::newRow("saved port holds another adapter") << QList<SerialPortEntry>{other, usb1} << "ttyUSB0" << "";
        QTest::newRow("adapter absent") << QList<SerialPortEntry>{port("ttyS0")} << "ttyUSB0" << "";
        // The same vendor and product are not enough: serial number 0002 is not the remembered
        // 0001.
        QTest::newRow("another serial number") << QList<SerialPortEntry>{port("ttyUSB1", 0x10C4, 0xEA60, "0002")}
                                               << "ttyUSB0" << "";
    }
    void movedAdapter()
    {
        QFETCH(QList<SerialPortEntry>, ports);
        QFETCH(QString, saved);
        QFETCH(QString, moved);
        QCOMPARE(movedAdapterName(ports, saved, Cp2102), moved);
    }

    // Without a serial number, vendor and product have to do, and that works only while a single
    // port has them. ttyUSB3 alone is taken; with ttyUSB4 beside it both fit, so the result is
    // empty. An empty identity finds nothing.
    void twinAdaptersWithoutSerialNumbersAreNotGuessed()
    {
        const AdapterIdentity ch340{0x1A86, 0x7523, QString()};
        const QList<SerialPortEntry> one{port("ttyUSB3", 0x1A86, 0x7523)};
        const QList<SerialPortEntry> two{port("ttyUSB3", 0x1A86, 0x7523), port("ttyUSB4", 0x1A86, 0x7523)};
        QCOMPARE(movedAdapterName(one, QStringLiteral("ttyUSB0"), ch340), QStringLiteral("ttyUSB3"));
        QCOMPARE(movedAdapterName(two, QStringLiteral("ttyUSB0"), ch340), QString());
        QCOMPARE(movedAdapterName(one, QStringLiteral("ttyUSB0"), AdapterIdentity{}), QString());
        QVERIFY(!identityOf(port("ttyS0")).isValid());
    }

    void usbIdsInTheSettingsFile()
    {
        // Written as four upper-case hex digits, so 0x0403 keeps its leading zero.
        QCOMPARE(usbIdText(0x10C4), QStringLiteral("10C4"));
        QCOMPARE(usbIdText(0x0403), QStringLiteral("0403"));
        // Reading is more lenient than writing: lower case and blanks around the digits are
        // accepted.
        QCOMPARE(usbIdFromText(QStringLiteral("10c4")), quint16(0x10C4));
        QCOMPARE(usbIdFromText(QStringLiteral(" 0403 ")), quint16(0x0403));
        // Five hex digits do not fit 16 bits. The result is 0, as for text that is no number, and
        // not a cut-off 2345.
        QCOMPARE(usbIdFromText(QStringLiteral("12345")), quint16(0));
        QCOMPARE(usbIdFromText(QStringLiteral("xyz")), quint16(0));
        QCOMPARE(usbIdFromText(QString()), quint16(0));
    }
};

QTEST_MAIN(TestAdapterIdentity)
#include "tst_adapter_identity.moc"
