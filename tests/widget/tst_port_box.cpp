// The port and speed boxes: what start-up restores and selects, where a moved
// adapter is followed, what the drop-down shows, and typed text that never
// becomes an entry.
#include "app/port_box.h"
#include "core/ini_file.h"
#include "support/window_controls.h"
#include "support/window_fixture.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace {

// Ports made here share vendor and product and differ in name and, where given, serial number.
// That lets a case tell the same adapter on a new port from another adapter of the same kind.
SerialPortEntry usbPort(const QString &name, const QString &serial = QStringLiteral("0001"))
{
    SerialPortEntry entry;
    entry.name = name;
    entry.description = QStringLiteral("CP2102 USB to UART Bridge Controller");
    entry.manufacturer = QStringLiteral("Silicon Labs");
    entry.serialNumber = serial;
    entry.vendorId = 0x10C4;
    entry.productId = 0xEA60;
    return entry;
}

// With no vendor, product or description set, this entry stands for a built-in port, which
// start-up does not choose by itself.
SerialPortEntry plainPort(const QString &name)
{
    SerialPortEntry entry;
    entry.name = name;
    return entry;
}

// These keys describe the adapter that usbPort() makes by default, with the ids written in
// hexadecimal without a prefix. They have to follow a line of the [RS-232] section.
const QByteArray RememberedAdapter = "Adapter vendor=10C4\nAdapter product=EA60\nAdapter serial=0001\n";

} // namespace

// The cases that open a window replace the fixture's port list and write the settings before
// create(), because start-up fills and selects the box. The Windows list is checked on the bare
// design instead, with the platform passed as an argument, so that it can run on any host.
class TestPortBox : public QObject {
    Q_OBJECT
private slots:
    // At start the box lists the system's ports (on Linux instead of the
    // designed COM1-COM20), keeps the saved port even when it is absent, and
    // without settings guesses no COM1.
    void startListAndSavedPort_data()
    {
        QTest::addColumn<QByteArray>("settings"); // empty: no file
        QTest::addColumn<QList<SerialPortEntry>>("ports");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("selected");
        // The USB port comes second, so choosing it shows as index 1 and cannot be confused with
        // simply taking the first entry.
        const QList<SerialPortEntry> two{plainPort("ttyS0"), usbPort("ttyACM0")};
        QTest::newRow("no settings, no port") << QByteArray() << QList<SerialPortEntry>{} << QStringList{} << "" << -1;
        QTest::newRow("no settings: the USB port") << QByteArray() << two << QStringList{"ttyS0", "ttyACM0"} << "ttyACM0"
                                                   << 1;
        // A port that is not USB is listed but not selected; the box stays empty until the user
        // chooses.
        QTest::newRow("no settings, no USB port") << QByteArray() << QList<SerialPortEntry>{plainPort("ttyS0")}
                                                  << QStringList{"ttyS0"} << "" << -1;
        QTest::newRow("saved port present") << QByteArray("COM Port A=ttyS0") << two << QStringList{"ttyS0", "ttyACM0"}
                                            << "ttyS0" << 0;
        // The absent port is put in front of the system's two ports, which gives three entries
        // with the saved one at index 0.
        QTest::newRow("saved port absent stays an entry")
            << QByteArray("COM Port A=ttyUSB7") << two << QStringList{"ttyUSB7", "ttyS0", "ttyACM0"} << "ttyUSB7" << 0;
        QTest::newRow("saved pty") << QByteArray("COM Port A=/dev/pts/4") << QList<SerialPortEntry>{}
                                   << QStringList{"/dev/pts/4"} << "/dev/pts/4" << 0;
        // The saved name is kept as written and not rewritten to ttyS2, so it counts as absent
        // from the list and gets its own entry.
        QTest::newRow("saved COM3 still means ttyS2")
            << QByteArray("COM Port A=COM3") << two << QStringList{"COM3", "ttyS0", "ttyACM0"} << "COM3" << 0;
        // Port names are compared with regard to case, so ttys0 does not match ttyS0 and becomes
        // an entry of its own.
        QTest::newRow("other letter case is another name")
            << QByteArray("COM Port A=ttys0") << two << QStringList{"ttys0", "ttyS0", "ttyACM0"} << "ttys0" << 0;
        // An empty value is treated like a missing one: the USB port is chosen and no blank entry
        // is added.
        QTest::newRow("saved port empty") << QByteArray("COM Port A=") << two << QStringList{"ttyS0", "ttyACM0"}
                                          << "ttyACM0" << 1;
    }
    void startListAndSavedPort()
    {
        if (hostPortPlatform() == PortPlatform::Windows)
            QSKIP("the Windows list is checked in windowsKeepsTheDesignedList");
        QFETCH(QByteArray, settings);
        QFETCH(QList<SerialPortEntry>, ports);
        QFETCH(QStringList, entries);
        QFETCH(QString, shown);
        QFETCH(int, selected);
        WindowFixture fx;
        // Empty settings write no file at all, which is a different start from a file with an
        // empty section.
        if (!settings.isEmpty())
            fx.writeFile(QStringLiteral("zeropoint.INI"), "[RS-232]\n" + settings + "\n");
        // The list is captured by value, so the function can be called at any time during start-up
        // and gives the same ports.
        fx.ports.ports = [ports] { return ports; };
        TForm1 &w = fx.create();
        QComboBox *box = ui(w).ComPortCb1A;
        QStringList listed;
        for (int i = 0; i < box->count(); ++i)
            listed << box->itemText(i);
        QCOMPARE(listed, entries);
        QCOMPARE(box->currentText(), shown);
        QCOMPARE(box->currentIndex(), selected);
        // Each system port carries its description, beside its plain name.
        const int usb = box->findText(QStringLiteral("ttyACM0"));
        // findText() gives -1 in the rows without ttyACM0, and those have no description to check.
        if (usb >= 0)
            QVERIFY(box->itemData(usb, Qt::ToolTipRole).toString().contains(QLatin1String("CP2102")));
    }

    // On Windows the designed COM1-COM20 stay, the system's other ports are
    // added with their details, and COM1 is shown without settings.
    void windowsKeepsTheDesignedList()
    {
        // The design is loaded into a plain widget without any start-up, so the box holds just its
        // designed entries before the call under test.
        QWidget form;
        Ui::TForm1 designed;
        designed.setupUi(&form);
        QComboBox *box = designed.ComPortCb1A;
        installPortDetails(box);
        listStartPorts(box, {usbPort("COM3"), usbPort("COM34", "0002")}, PortPlatform::Windows);
        // COM3 is already among the 20 designed entries and only gains its details; COM34 is new,
        // so the count is 20 + 1 = 21 and it lands at index 20.
        QCOMPARE(box->count(), 21);
        QCOMPARE(box->itemText(2), QStringLiteral("COM3"));
        QCOMPARE(box->itemText(20), QStringLiteral("COM34"));
        QVERIFY(box->itemData(2, Qt::ToolTipRole).toString().contains(QLatin1String("CP2102")));
        QVERIFY(box->itemData(20, Qt::ToolTipRole).toString().contains(QLatin1String("(0002)")));
        // On Windows COM1 is shown even when a USB port is present. With the Posix rules the USB
        // port is taken.
        QCOMPARE(portWithoutSettings({usbPort("COM3")}, PortPlatform::Windows), QStringLiteral("COM1"));
        QCOMPARE(portWithoutSettings({usbPort("ttyUSB0")}, PortPlatform::Posix), QStringLiteral("ttyUSB0"));
    }

    void adapterThatMovedIsFollowed_data()
    {
        QTest::addColumn<QList<SerialPortEntry>>("ports");
        QTest::addColumn<QByteArray>("adapterKeys");
        QTest::addColumn<QString>("shown");
        // The saved ttyUSB0 is gone and the adapter with serial 0001 is now at ttyUSB1, so the box
        // follows it.
        QTest::newRow("moved to ttyUSB1")
            << QList<SerialPortEntry>{plainPort("ttyS0"), usbPort("ttyUSB1")} << RememberedAdapter << "ttyUSB1";
        QTest::newRow("saved port still there")
            << QList<SerialPortEntry>{usbPort("ttyUSB0"), usbPort("ttyUSB1", "0002")} << RememberedAdapter << "ttyUSB0";
        // Vendor and product match but the serial number is 0002, so this is not the remembered
        // adapter and the saved name stays.
        QTest::newRow("another adapter of the same kind")
            << QList<SerialPortEntry>{usbPort("ttyUSB1", "0002")} << RememberedAdapter << "ttyUSB0";
        // Without the remembered keys there is nothing to recognise the adapter by, even though it
        // is the one USB port present.
        QTest::newRow("no adapter remembered")
            << QList<SerialPortEntry>{usbPort("ttyUSB1")} << QByteArray() << "ttyUSB0";
    }
    void adapterThatMovedIsFollowed()
    {
        QFETCH(QList<SerialPortEntry>, ports);
        QFETCH(QByteArray, adapterKeys);
        QFETCH(QString, shown);
        WindowFixture fx;
        // Each row starts from the same saved port, so a shown name other than ttyUSB0 means that
        // the adapter was followed.
        fx.writeFile(QStringLiteral("zeropoint.INI"), "[RS-232]\nCOM Port A=ttyUSB0\n" + adapterKeys);
        fx.ports.ports = [ports] { return ports; };
        TForm1 &w = fx.create();

        QCOMPARE(ui(w).ComPortCb1A->currentText(), shown);
        QStringList log{w.uiTexts[Text::ConnectHint]};
        // Following the adapter changes the user's saved choice, so the log must name both the old
        // and the new port. When nothing moved, that line must be absent.
        if (shown != QLatin1String("ttyUSB0"))
            log << w.uiTexts[Text::AdapterMoved].arg(QStringLiteral("ttyUSB0"), shown);
        // mid(1) drops the blank line that opens the log.
        QCOMPARE(w.logLines().mid(1), log);
    }

    // Entries keep the plain name as their text; the details go to the
    // drop-down and the tooltip.
    void entriesShowDetails()
    {
        WindowFixture fx;
        TForm1 &w = fx.create();
        // The text is set before the entries are replaced, to show that a refresh of the list does
        // not overwrite what the box holds.
        ui(w).ComPortCb1A->setEditText(QStringLiteral("COM1"));
        setPortEntries(ui(w).ComPortCb1A, {usbPort(QStringLiteral("ttyUSB0")), plainPort(QStringLiteral("ttyS0"))});

        // The two new entries replace the earlier list. COM1 is not among them and remains as
        // plain text.
        QCOMPARE(ui(w).ComPortCb1A->count(), 2);
        QCOMPARE(ui(w).ComPortCb1A->currentText(), QStringLiteral("COM1"));
        QCOMPARE(ui(w).ComPortCb1A->itemText(0), QStringLiteral("ttyUSB0"));
        QCOMPARE(ui(w).ComPortCb1A->itemData(0, Qt::ToolTipRole).toString(),
                 QStringLiteral("ttyUSB0 \u2014 CP2102 USB to UART Bridge Controller, Silicon Labs (0001)"));
        // A port without details gets no tooltip at all, not one that repeats its name.
        QVERIFY(!ui(w).ComPortCb1A->itemData(1, Qt::ToolTipRole).isValid());
        // The drop-down is wide enough for the details.
        QVERIFY(ui(w).ComPortCb1A->view()->minimumWidth() > ui(w).ComPortCb1A->width());

        // Choosing an entry must put the plain name into the box, since that text is what is used
        // as the port name.
        ui(w).ComPortCb1A->setCurrentIndex(0);
        QCOMPARE(ui(w).ComPortCb1A->currentText(), QStringLiteral("ttyUSB0"));
    }

    // Text typed into any of the three boxes and confirmed with Enter never
    // becomes an entry, so the saved speed index stays one of the 15 speeds.
    void typedTextIsNeverInserted()
    {
        WindowFixture fx;
        TForm1 &w = fx.create();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        for (QComboBox *box : {ui(w).ComPortCb1A, ui(w).BaudRateCb1A, ui(w).ButtonListCb}) {
            const int count = box->count();
            // Selecting the old text first makes the typed digits replace it rather than extend
            // it.
            box->lineEdit()->selectAll();
            QTest::keyClicks(box->lineEdit(), QStringLiteral("5000"));
            // By default an editable combo box in Qt adds the typed text as a new entry on Enter.
            // The count must stay the same here, so that default has to be turned off for all
            // three boxes.
            QTest::keyClick(box->lineEdit(), Qt::Key_Return);
            QCOMPARE(box->count(), count);
            QCOMPARE(box->currentText(), QStringLiteral("5000"));
        }
        QVERIFY(ui(w).BaudRateCb1A->currentIndex() < 15);

        // Closing the window writes the settings, so the file is read back only after close() has
        // succeeded.
        QVERIFY(w.close());
        const IniFile settings = IniFile::load(fx.settingsPath());
        const int saved = settings.readString(QStringLiteral("RS-232"), QStringLiteral("Baud rate A"), QString()).toInt();
        // -1 is allowed because 5000 is not a listed speed and may leave the box without a
        // selection. An index of 15 or more would point at an entry that the next start does not
        // have.
        QVERIFY2(saved >= -1 && saved < 15, qPrintable(QString::number(saved)));
    }
};

QTEST_MAIN(TestPortBox)
#include "tst_port_box.moc"
