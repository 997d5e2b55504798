// Port discovery and the automatic scan, over ptys: silent lines and the
// virtual robot.
#include "link/ufindcomport.h"
#include "support/connection_support.h"
#include "support/pty_pair.h"
#include "support/window_fixture.h"

#include <QElapsedTimer>
#include <QSerialPort>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>

using sim::FrameKind;

namespace {

QString pathOf(const sim::VirtualRobot &robot) { return QString::fromStdString(robot.portName()); }
QString pathOf(const sim::SilentLine &line) { return QString::fromStdString(line.portName()); }

QStringList items(const QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

} // namespace

class TestPortScan : public QObject {
    Q_OBJECT
private slots:
    void availabilityOfDevices()
    {
        PtyPair free, held;
        QVERIFY(free.isValid() && held.isValid());
        QSerialPort holder;
        holder.setPortName(held.slavePath());
        QVERIFY(holder.open(QIODevice::ReadWrite));
        QTemporaryFile plainFile;
        QVERIFY(plainFile.open());

        QVERIFY(IsComportAvailable(free.slavePath()));
        QVERIFY(!IsComportAvailable(held.slavePath()));
        QVERIFY(!IsComportAvailable(QStringLiteral("/dev/zeropoint-absent-port")));
        QVERIFY(!IsComportAvailable(plainFile.fileName()));
        QVERIFY(!IsComportAvailable(QString()));
        // The test changed nothing: the free port is still free, and the held
        // one is free again once its holder lets go.
        QVERIFY(IsComportAvailable(free.slavePath()));
        holder.close();
        QVERIFY(IsComportAvailable(held.slavePath()));
    }

    void portListKeepsTheSourceOrder()
    {
        PtyPair a, b;
        QVERIFY(a.isValid() && b.isValid());
        const QStringList names{b.slavePath(), QStringLiteral("/dev/zeropoint-absent-port"), a.slavePath()};
        const PortListSource source = [&] { return names; };

        QStringList list{QStringLiteral("old entry")};
        GetComportList(&list, false, source);
        QCOMPARE(list, names);
        GetComportList(&list, true, source);
        QCOMPARE(list, (QStringList{b.slavePath(), a.slavePath()}));
        GetComportList(nullptr, true, source); // no list: nothing happens
    }

    void robotOnTheSecondPortIsFound()
    {
        auto first = startSilentLine();
        auto robot = startRobot();
        auto third = startSilentLine();
        QVERIFY(first && robot && third);
        const QStringList ports{pathOf(*first), pathOf(*robot), pathOf(*third)};
        WindowFixture fx;
        TForm1 &w = fx.create();
        w.portListSource = [&] { return ports; };
        PortEvents events(w);
        QElapsedTimer clock;
        clock.start();

        w.BtPortScan->click();

        QVERIFY2(clock.elapsed() >= 1600, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(events.opened, (QStringList{ports[0], ports[1]}));
        QVERIFY(w.ApdComPort1.isOpen());
        QCOMPARE(items(w.ComPortCb1A), ports);
        QCOMPARE(w.ComPortCb1A->currentText(), ports[1]);
        QVERIFY(!w.BtPortScan->isEnabled());
        QVERIFY(w.BtHandy->isEnabled());
        QVERIFY(!w.ImageORLU->isHidden());
        QCOMPARE(w.logLines(), (QStringList{w.uiTexts[11] + QStringLiteral(" 1.7]"), w.uiTexts[9]}));
        QVERIFY(!w.ControllerFound);
        QVERIFY(!w.operations.busy());
        QVERIFY(fx.boxes.messages.isEmpty() && fx.boxes.errors.isEmpty());
    }

    void refusedModeEndsTheScan()
    {
        sim::RobotConfig config;
        config.platformMode = 2;
        auto robot = startRobot(config);
        auto next = startSilentLine();
        QVERIFY(robot && next);
        const QStringList ports{pathOf(*robot), pathOf(*next)};
        WindowFixture fx;
        TForm1 &w = fx.create();
        w.portListSource = [&] { return ports; };
        PortEvents events(w);

        w.BtPortScanClick();

        QCOMPARE(fx.boxes.messages, QStringList{w.uiTexts[19] + QLatin1Char(' ') + w.uiTexts[20]});
        QCOMPARE(events.opened, QStringList{ports[0]});
        QCOMPARE(notConnectedMismatch(w), QString());
        QCOMPARE(w.ComPortCb1A->currentText(), ports[0]);
    }

    void noOpenablePort_data()
    {
        QTest::addColumn<bool>("listSomething");
        QTest::newRow("the system lists no port") << false;
        QTest::newRow("no listed port can be opened") << true;
    }
    void noOpenablePort()
    {
        QFETCH(bool, listSomething);
        PtyPair held;
        QVERIFY(held.isValid());
        QSerialPort holder;
        holder.setPortName(held.slavePath());
        QVERIFY(holder.open(QIODevice::ReadWrite));
        WindowFixture fx;
        TForm1 &w = fx.create();
        const QString textBefore = w.ComPortCb1A->currentText();
        w.portListSource = [&] {
            return listSomething ? QStringList{QStringLiteral("/dev/zeropoint-absent-port"), held.slavePath()}
                                 : QStringList{};
        };
        PortEvents events(w);

        w.BtPortScanClick();

        QCOMPARE(fx.boxes.messages, QStringList{w.uiTexts[24]});
        QVERIFY(w.BtPortScan->isEnabled());
        QCOMPARE(w.ComPortCb1A->count(), 0);
        QCOMPARE(w.ComPortCb1A->currentText(), textBefore);
        QVERIFY(events.opened.isEmpty());
        QVERIFY(!w.ApdComPort1.isOpen());
    }

    void secondScanInsideARunningOneIsRefused()
    {
        auto robot = startRobot();
        QVERIFY(robot);
        WindowFixture fx;
        TForm1 &w = fx.create();
        w.portListSource = [&] { return QStringList{pathOf(*robot)}; };
        PortEvents events(w);
        bool ranDuringTheScan = false;
        QTimer::singleShot(50, &w, [&] {
            ranDuringTheScan = w.operations.busy();
            w.BtPortScanClick();
        });

        w.BtPortScanClick();

        QVERIFY(ranDuringTheScan);
        QCOMPARE(events.opened.size(), 1);
        QCOMPARE(events.closed, 0);
        QVERIFY(w.ApdComPort1.isOpen());
        QVERIFY(fx.boxes.messages.isEmpty());
    }

    void scanWhileConnectedDisconnectsFirst()
    {
        auto robot = startRobot();
        QVERIFY(robot);
        WindowFixture fx;
        TForm1 &w = fx.create();
        fx.pressConnect(pathOf(*robot));
        QVERIFY(w.ApdComPort1.isOpen());
        QTRY_COMPARE(int(framesOfKind(*robot, FrameKind::Setting).size()), 32);
        robot->clearLog();
        w.portListSource = [&] { return QStringList{pathOf(*robot)}; };
        PortEvents events(w);

        w.BtPortScanClick();

        QCOMPARE(events.closed, 1);
        QCOMPARE(events.opened.size(), 1);
        QVERIFY(w.ApdComPort1.isOpen());
        QTRY_COMPARE(int(framesOfKind(*robot, FrameKind::Setting).size()), 32);
        const auto frames = robot->frames();
        // The disconnect's frame, then the new handshake's own.
        QCOMPARE(frames[0].kind, FrameKind::LeaveDirectMode);
        QCOMPARE(frames[1].kind, FrameKind::LeaveDirectMode);
        QCOMPARE(frames[2].kind, FrameKind::Packet);
    }

    void manualDisconnectEndsTheScan()
    {
        auto first = startSilentLine();
        auto robot = startRobot();
        QVERIFY(first && robot);
        const QStringList ports{pathOf(*first), pathOf(*robot)};
        WindowFixture fx;
        TForm1 &w = fx.create();
        w.portListSource = [&] { return ports; };
        PortEvents events(w);
        QTimer::singleShot(250, &w, [&] { QTest::mouseClick(w.BtHandy, Qt::LeftButton); });

        w.BtPortScanClick();

        QCOMPARE(events.opened, QStringList{ports[0]});
        QCOMPARE(notConnectedMismatch(w), QString());
        QVERIFY(!w.operations.busy());
        QVERIFY(robot->frames().empty());
    }
};

QTEST_MAIN(TestPortScan)
#include "tst_port_scan.moc"
