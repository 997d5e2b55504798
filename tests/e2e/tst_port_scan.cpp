// Port discovery and the automatic scan, over ptys: silent lines and the
// virtual robot.
#include "link/ufindcomport.h"
#include "support/window_controls.h"
#include "support/connection_support.h"
#include "support/pty_pair.h"
#include "support/robot_window.h"

#include <QElapsedTimer>
#include <QSerialPort>
#include <QTemporaryFile>
#include <QTest>
#include <QRegularExpression>

#include <algorithm>
#include <chrono>

using sim::FrameKind;

namespace {

QString pathOf(const sim::VirtualRobot &robot) { return QString::fromStdString(robot.portName()); }

// Runs the scan; empty when it took about one silent probe (generous
// bounds), else how long it took.
QString scanLongerThanOneProbe(TForm1 &w)
{
    QElapsedTimer clock;
    clock.start();
    w.BtPortScanClick();
    const qint64 ms = clock.elapsed();
    return ms >= 1600 && ms < 3300 ? QString() : QStringLiteral("the scan took %1 ms").arg(ms);
}

// n virtual robots whose controllers stay silent, but for the one at
// answering (none when it is -1), which is the fixture's own robot; the
// others are its extra far ends. Their device paths in order; the window
// is shown last.
bool startRobots(RobotWindow &b, int n, int answering, std::vector<sim::VirtualRobot *> &robots, QStringList &ports)
{
    sim::RobotConfig silent;
    silent.silentController = true;
    for (int i = 0; i < n; ++i) {
        if (i == answering) {
            if (!b.start())
                return false;
            robots.push_back(b.robot.get());
        } else {
            robots.push_back(b.addRobot(silent));
            if (!robots.back())
                return false;
        }
        ports << pathOf(*robots.back());
    }
    return answering >= 0 || b.show();
}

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
        RobotWindow b;
        const QString first = b.addSilentLine();
        QVERIFY2(b.start(), qPrintable(b.problem));
        const QString third = b.addSilentLine();
        QVERIFY2(!first.isEmpty() && !third.isEmpty(), qPrintable(b.problem));
        const QStringList ports{first, b.device(), third};
        TForm1 &w = *b.w;
        WindowFixture &fx = b.fx;
        w.portListSource = [&] { return ports; };
        PortEvents events(w);
        QElapsedTimer clock;
        clock.start();

        ui(w).BtPortScan->click();

        // The silent first port had to end its probe before the second counted.
        QVERIFY2(clock.elapsed() >= 1600, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(events.opened, (QStringList{ports[1]}));
        QVERIFY(w.session().port.isOpen());
        QCOMPARE(items(ui(w).ComPortCb1A), ports);
        QCOMPARE(ui(w).ComPortCb1A->currentText(), ports[1]);
        QVERIFY(!ui(w).BtPortScan->isEnabled());
        QVERIFY(ui(w).BtHandy->isEnabled());
        QVERIFY(!ui(w).ImageORLU->isHidden());
        QCOMPARE(w.logLines(), (QStringList{w.uiTexts[11] + QStringLiteral(" 1.7]"), w.uiTexts[9]}));
        QVERIFY(w.session().handshake);
        QCOMPARE(int(w.session().handshake->result), int(HandshakeResult::Connected));
        QVERIFY(!w.session().operations.busy());
        QVERIFY(fx.boxes.messages.isEmpty() && fx.boxes.errors.isEmpty());
    }

    void refusedModeEndsTheScan()
    {
        sim::RobotConfig config;
        config.platformMode = 2;
        RobotWindow b;
        QVERIFY2(b.start(config), qPrintable(b.problem));
        const QString next = b.addSilentLine();
        QVERIFY2(!next.isEmpty(), qPrintable(b.problem));
        const QStringList ports{b.device(), next};
        TForm1 &w = *b.w;
        WindowFixture &fx = b.fx;
        w.portListSource = [&] { return ports; };
        PortEvents events(w);

        w.BtPortScanClick();

        QCOMPARE(fx.boxes.messages, QStringList{w.uiTexts[19] + QLatin1Char(' ') + w.uiTexts[20]});
        QCOMPARE(events.opened, QStringList{ports[0]});
        QCOMPARE(notConnectedMismatch(w), QString());
        QCOMPARE(ui(w).ComPortCb1A->currentText(), ports[0]);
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
        RobotWindow b;
        QVERIFY2(b.show(), qPrintable(b.problem));
        TForm1 &w = *b.w;
        WindowFixture &fx = b.fx;
        const QString textBefore = ui(w).ComPortCb1A->currentText();
        w.portListSource = [&] {
            return listSomething ? QStringList{QStringLiteral("/dev/zeropoint-absent-port"), held.slavePath()}
                                 : QStringList{};
        };
        PortEvents events(w);

        w.BtPortScanClick();

        QCOMPARE(fx.boxes.messages, QStringList{w.uiTexts[24]});
        QVERIFY(ui(w).BtPortScan->isEnabled());
        QCOMPARE(ui(w).ComPortCb1A->count(), 0);
        QCOMPARE(ui(w).ComPortCb1A->currentText(), textBefore);
        QVERIFY(events.opened.isEmpty());
        QVERIFY(!w.session().port.isOpen());
    }

    void secondScanInsideARunningOneIsRefused()
    {
        RobotWindow b;
        QVERIFY2(b.start(), qPrintable(b.problem));
        TForm1 &w = *b.w;
        WindowFixture &fx = b.fx;
        w.portListSource = [&] { return QStringList{b.device()}; };
        PortEvents events(w);
        bool ranDuringTheScan = false;
        // Once the probe is on the line.
        b.onFrame([](const sim::ReceivedFrame &f) { return isPacket(f, 0x12); }, [&] {
            ranDuringTheScan = w.session().operations.busy();
            w.BtPortScanClick();
        });

        w.BtPortScanClick();

        QVERIFY(ranDuringTheScan);
        QCOMPARE(events.opened.size(), 1);
        QCOMPARE(events.closed, 0);
        QVERIFY(w.session().port.isOpen());
        QVERIFY(fx.boxes.messages.isEmpty());
    }

    void scanWhileConnectedDisconnectsFirst()
    {
        RobotWindow b;
        QVERIFY2(b.start() && b.connect(), qPrintable(b.problem));
        TForm1 &w = *b.w;
        w.portListSource = [&] { return QStringList{b.device()}; };
        PortEvents events(w);

        w.BtPortScanClick();

        QCOMPARE(events.closed, 1);
        QCOMPARE(events.opened.size(), 1);
        QVERIFY(w.session().port.isOpen());
        const auto frames = b.framesSoFar();
        QVERIFY2(b.problem.isEmpty(), qPrintable(b.problem));
        QCOMPARE(int(std::count_if(frames.begin(), frames.end(),
                                   [](const sim::ReceivedFrame &f) { return f.kind == FrameKind::Setting; })),
                 32);
        // The disconnect's frame, then the new handshake's own.
        QCOMPARE(frames[0].kind, FrameKind::LeaveDirectMode);
        QCOMPARE(frames[1].kind, FrameKind::LeaveDirectMode);
        QCOMPARE(frames[2].kind, FrameKind::Packet);
    }

    void manualDisconnectEndsTheScan()
    {
        RobotWindow b;
        const QString first = b.addSilentLine();
        QVERIFY2(!first.isEmpty() && b.start(), qPrintable(b.problem));
        const QStringList ports{first, b.device()};
        TForm1 &w = *b.w;
        w.portListSource = [&] { return ports; };
        PortEvents events(w);
        QElapsedTimer clock;
        clock.start();
        // Once the robot has its probe, while the first port's still runs.
        b.onFrame([](const sim::ReceivedFrame &f) { return isPacket(f, 0x12); },
                  [&] { QTest::mouseClick(ui(w).BtHandy, Qt::LeftButton); });

        w.BtPortScanClick();

        // The robot answered its probe at once, but the first port's probe
        // was still running: the press ended the scan before any connection.
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(events.opened.isEmpty());
        QCOMPARE(notConnectedMismatch(w), QString());
        QVERIFY(!w.session().operations.busy());
        QStringList sent = b.wordsSoFar();
        QCOMPARE(sent.count(QStringLiteral("P12")), 1);
        QCOMPARE(sent.count(QStringLiteral("P11")), 0);
        QVERIFY2(sent.filter(QRegularExpression(QStringLiteral("^S|timeout"))).isEmpty(), qPrintable(sent.join(' ')));
    }

    // Five ports probed at the same time; the robot on the third answers and
    // the window connects there. That robot's probe was the handshake's
    // opening, so it receives one handshake, as from a manual connect.
    void parallelScanFindsTheRobotOnTheThirdOfFive()
    {
        RobotWindow b;
        std::vector<sim::VirtualRobot *> robots;
        QStringList ports;
        QVERIFY2(startRobots(b, 5, 2, robots, ports), qPrintable(b.problem));
        TForm1 &w = *b.w;
        WindowFixture &fx = b.fx;
        w.portListSource = [&] { return ports; };
        PortEvents events(w);
        // Two silent ports came first; one silent probe's time, not two.
        QCOMPARE(scanLongerThanOneProbe(w), QString());
        QVERIFY(w.session().port.isOpen());
        QCOMPARE(events.opened, QStringList{ports[2]});
        QCOMPARE(ui(w).ComPortCb1A->currentText(), ports[2]);
        QCOMPARE(w.logLines(), (QStringList{w.uiTexts[11] + QStringLiteral(" 1.7]"), w.uiTexts[9]}));
        QVERIFY(fx.boxes.messages.isEmpty());

        const auto frames = b.framesSoFar();
        QVERIFY2(b.problem.isEmpty(), qPrintable(b.problem));
        QCOMPARE(int(frames.size()), 35);
        QCOMPARE(frames[0].kind, FrameKind::LeaveDirectMode);
        QCOMPARE(frames[1].kind, FrameKind::Packet);
        QCOMPARE(int(frames[1].type), 0x12);
        QVERIFY2(frames[1].timeMs - frames[0].timeMs >= 95, qPrintable(QString::number(frames[1].timeMs - frames[0].timeMs)));
        QCOMPARE(frames[2].kind, FrameKind::Packet);
        QCOMPARE(int(frames[2].type), 0x11);

        // The probes overlapped in time: every robot had its leave frame
        // before any probe sent its last version query.
        const auto reference = robots[0]->startTime();
        double lastStart = -1e9, firstEnd = 1e9;
        for (std::size_t i = 0; i < robots.size(); ++i) {
            const double offset = std::chrono::duration<double, std::milli>(robots[i]->startTime() - reference).count();
            const auto received = robots[i]->frames();
            QVERIFY(!received.empty());
            QCOMPARE(received.front().kind, FrameKind::LeaveDirectMode);
            const auto queries = framesOfKind(*robots[i], FrameKind::Packet);
            QVERIFY(!queries.empty());
            if (i < 2) // silent ports before the robot ran all three attempts
                QCOMPARE(packetCount(*robots[i], 0x12), 3);
            lastStart = std::max(lastStart, offset + received.front().timeMs);
            double lastQuery = 0;
            for (const sim::ReceivedFrame &f : queries)
                if (f.type == 0x12)
                    lastQuery = f.timeMs;
            firstEnd = std::min(firstEnd, offset + lastQuery);
        }
        QVERIFY2(lastStart < firstEnd, qPrintable(QStringLiteral("%1 >= %2").arg(lastStart).arg(firstEnd)));
    }

    // n silent ports cost about one silent probe (1.64 s), whatever n is;
    // one after another they cost 1.75 s each.
    void silentPortsCostAboutOneProbe_data()
    {
        QTest::addColumn<int>("n");
        QTest::newRow("1") << 1;
        QTest::newRow("4") << 4;
        QTest::newRow("8") << 8;
    }
    void silentPortsCostAboutOneProbe()
    {
        QFETCH(int, n);
        RobotWindow b;
        std::vector<sim::VirtualRobot *> robots;
        QStringList ports;
        QVERIFY2(startRobots(b, n, -1, robots, ports), qPrintable(b.problem));
        TForm1 &w = *b.w;
        WindowFixture &fx = b.fx;
        w.portListSource = [&] { return ports; };
        PortEvents events(w);
        QCOMPARE(scanLongerThanOneProbe(w), QString());
        QVERIFY(events.opened.isEmpty());
        QCOMPARE(notConnectedMismatch(w, {w.uiTexts[Text::ScanNoAnswer].arg(ports.join(QStringLiteral(", ")))}), QString());
        QCOMPARE(ui(w).ComPortCb1A->currentText(), ports.last());
        QVERIFY(fx.boxes.messages.isEmpty());
        for (const sim::VirtualRobot *robot : robots) {
            QCOMPARE(int(robot->frames().size()), 4);
            QCOMPARE(robot->frames().front().kind, FrameKind::LeaveDirectMode);
            QCOMPARE(packetCount(*robot, 0x12), 3);
        }
    }

    // Listed ports the scan cannot use count as silent; the log says why,
    // and a name that maps to no device opens no other port.
    void portsThatCannotBeUsedAreNamed()
    {
        PtyPair held;
        QVERIFY(held.isValid());
        QSerialPort holder;
        holder.setPortName(held.slavePath());
        QVERIFY(holder.open(QIODevice::ReadWrite));
        sim::RobotConfig silent;
        silent.silentController = true;
        RobotWindow b;
        QVERIFY2(b.start(silent), qPrintable(b.problem));
        const QString absent = QStringLiteral("/dev/zeropoint-absent-port");
        const QString unknown = QStringLiteral("COM31");
        const QStringList ports{absent, held.slavePath(), unknown, b.device()};
        TForm1 &w = *b.w;
        w.portListSource = [&] { return ports; };
        PortEvents events(w);

        w.BtPortScanClick();

        QCOMPARE(items(ui(w).ComPortCb1A), QStringList{b.device()});
        QVERIFY(events.opened.isEmpty());
        const QStringList why = w.logLines().mid(1);
        QCOMPARE(why.size(), 4);
        QCOMPARE(why[0], w.uiTexts[Text::PortMissing].arg(absent));
        QCOMPARE(why[1], w.uiTexts[Text::PortInUseBy].arg(held.slavePath(), thisProgram()));
        QCOMPARE(why[2], w.uiTexts[Text::UnknownPortName].arg(unknown));
        // The scan ends by naming the ports it tried, none of which answered.
        QCOMPARE(why[3], QString::fromUtf8("자동 검색: %1 포트를 시도했지만 응답한 컨트롤러가 없습니다. "
                                           "케이블과 전원을 확인하세요.").arg(b.device()));
        QCOMPARE(notConnectedMismatch(w, why), QString());
    }

    // With no port to use, the message adds a hint when the braille-display
    // service's rule is installed and the system lists no USB serial port.
    void noPortMessageHint_data()
    {
        QTest::addColumn<bool>("ruleInstalled");
        QTest::addColumn<bool>("usbPortListed");
        QTest::addColumn<bool>("hint");
        QTest::newRow("rule installed, no USB port") << true << false << true;
        QTest::newRow("rule installed, a USB port listed") << true << true << false;
        QTest::newRow("no rule") << false << false << false;
    }
    void noPortMessageHint()
    {
        QFETCH(bool, ruleInstalled);
        QFETCH(bool, usbPortListed);
        QFETCH(bool, hint);
        RobotWindow b;
        WindowFixture &fx = b.fx;
        fx.ports.ports = [usbPortListed] {
            SerialPortEntry entry;
            entry.name = QStringLiteral("/dev/zeropoint-absent-port");
            if (usbPortListed) {
                entry.vendorId = 0x10C4;
                entry.productId = 0xEA60;
            }
            return QList<SerialPortEntry>{entry};
        };
        fx.ports.adapterClaimRule = [ruleInstalled] {
            return ruleInstalled ? QStringLiteral("/usr/lib/udev/rules.d/85-brltty.rules") : QString();
        };
        QVERIFY2(b.show(), qPrintable(b.problem));
        TForm1 &w = *b.w;

        w.BtPortScanClick();

        QString expected = w.uiTexts[Text::NoPort];
        if (hint)
            expected += QLatin1Char('\n') + w.uiTexts[Text::AdapterClaimHint].arg(QStringLiteral("85-brltty.rules"));
        QCOMPARE(fx.boxes.messages, QStringList{expected});
        QVERIFY(!expected.contains(QStringLiteral("remove")) && !expected.contains(QStringLiteral("purge")));
    }
};

QTEST_MAIN(TestPortScan)
#include "tst_port_scan.moc"
