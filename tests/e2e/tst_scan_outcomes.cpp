// The automatic scan without a window: ports on virtual robots and silent
// lines, recorders of the scan's and the handshake's events, and the result
// the scan returns.
#include "connection/port_scan.h"
#include "support/handshake_recorder.h"
#include "link/comport.h"
#include "sim/silent_line.h"
#include "sim/virtual_robot.h"

#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

namespace {

// Records every event as one line; ports are named by their place in the list.
class ScanRecorder : public ScanEvents {
public:
    // The list and the stop request are held by reference, so both must outlive the recorder. The
    // test passes the same list to the handshake recorder, which puts scan and handshake events
    // into one sequence in the order they happened.
    ScanRecorder(QStringList &calls, StopRequest &stop, bool stopWhileProbing)
        : calls_(calls), stop_(stop), stopWhileProbing_(stopWhileProbing)
    {
    }
    void portsUsable(const QList<SerialPortEntry> &ports) override
    {
        calls_ << QStringLiteral("usable %1").arg(ports.size());
    }
    void noPortUsable(bool noUsbPort, const QList<PortTrouble> &troubles) override
    {
        // The flag is inverted on the way out: noUsbPort true is written as "usb 0".
        calls_ << QStringLiteral("no port, usb %1, troubles %2").arg(int(!noUsbPort)).arg(troubles.size());
    }
    void probing(const QStringList &names, const QList<PortTrouble> &troubles) override
    {
        calls_ << QStringLiteral("probing %1, troubles %2").arg(names.size()).arg(troubles.size());
        // The zero delay puts the request off until the event loop next runs, so the stop arrives
        // after this callback has returned and not from inside it. A scan that never ran the loop
        // while probing would not see it.
        if (stopWhileProbing_)
            QTimer::singleShot(0, &stop_, &StopRequest::request);
    }
    void answeredOn(int index) override { calls_ << QStringLiteral("answered on %1").arg(index); }
    void nothingFound(int lastTried, const QList<PortTrouble> &troubles) override
    {
        // With a stop requested the expected last index is -1, which matches no place in the list.
        calls_ << QStringLiteral("nothing found, last %1, troubles %2").arg(lastTried).arg(troubles.size());
    }

private:
    QStringList &calls_;
    StopRequest &stop_;
    bool stopWhileProbing_;
};

// The far ends of one scan, started from words: "robot", "silent",
// "refused mode", "hangs up on probe", "hangs up on mode query", or a port
// name that selects no device.
class FarEnds {
public:
    // Starts the far ends in the order given and adds one name for each, so a place in `kinds` is
    // the same place in `names` and in the recorded events. It returns false at the first device
    // that fails to start, with `names` filled only up to there.
    bool start(const QStringList &kinds)
    {
        for (const QString &kind : kinds) {
            if (kind == QLatin1String("silent")) {
                lines_.push_back(std::make_unique<sim::SilentLine>());
                if (!lines_.back()->start())
                    return false;
                names << QString::fromStdString(lines_.back()->portName());
                continue;
            }
            // A new config for each word keeps one robot's mode or hang-up setting from reaching
            // the next.
            sim::RobotConfig config;
            if (kind == QLatin1String("refused mode")) {
                config.platformMode = 2;
            } else if (kind == QLatin1String("hangs up on probe")) {
                // The probe is hit by hanging up on packet type 0x12; type 0x11 below comes later,
                // once the version has been reported. The two kinds therefore fail on either side
                // of the "answered on" event.
                config.hangUpOn = sim::FrameKind::Packet;
                config.hangUpOnPacketType = 0x12;
            } else if (kind == QLatin1String("hangs up on mode query")) {
                config.hangUpOn = sim::FrameKind::Packet;
                config.hangUpOnPacketType = 0x11;
            } else if (kind != QLatin1String("robot")) {
                // Any word not matched above is taken as a port name, so a misspelled kind starts
                // no device and turns the row into a missing-port case.
                names << kind;
                continue;
            }
            robots_.push_back(std::make_unique<sim::VirtualRobot>(config));
            if (!robots_.back()->start())
                return false;
            names << QString::fromStdString(robots_.back()->portName());
        }
        return true;
    }

    // Filled by start(), and empty before it.
    QStringList names;

private:
    // Ownership stays here for the whole scan: destroying this object ends the devices behind the
    // names. The pointers also keep each device at a fixed address while the vectors grow.
    std::vector<std::unique_ptr<sim::VirtualRobot>> robots_;
    std::vector<std::unique_ptr<sim::SilentLine>> lines_;
};

} // namespace

class TestScanOutcomes : public QObject {
    Q_OBJECT
private slots:
    void outcomes_data()
    {
        // The values in each row below are streamed in this column order, and the names must match
        // those fetched in outcomes().
        QTest::addColumn<QStringList>("ports");
        QTest::addColumn<bool>("speedKnown");
        QTest::addColumn<bool>("stop"); // the user stops the scan while its probes run
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("open"); // the scan's port afterwards
        QTest::addColumn<QStringList>("calls");

        // The handshake lines that follow "answered on" when the robot is accepted. Rows where the
        // handshake breaks off spell out their shorter list instead.
        const QStringList connected{"searching", "version 1.7", "mode 4 accepted"};
        QTest::newRow("robot on port 1 of 2")
            << QStringList{"robot", "silent"} << true << false << int(ScanResult::Found) << true
            << QStringList{"usable 2", "probing 2, troubles 0", "answered on 0"} + connected;
        QTest::newRow("robot on port 2 of 2")
            << QStringList{"silent", "robot"} << true << false << int(ScanResult::Found) << true
            << QStringList{"usable 2", "probing 2, troubles 0", "answered on 1"} + connected;
        // Found only says that a robot answered. The refused mode shows in the port, which is
        // closed again afterwards.
        QTest::newRow("robot in a refused mode")
            << QStringList{"refused mode"} << true << false << int(ScanResult::Found) << false
            << QStringList{"usable 1", "probing 1, troubles 0", "answered on 0", "searching", "version 1.7",
                           "mode 2 refused"};
        QTest::newRow("hang-up during the handshake")
            << QStringList{"hangs up on mode query"} << true << false << int(ScanResult::Found) << false
            << QStringList{"usable 1", "probing 1, troubles 0", "answered on 0", "searching", "version 1.7"};
        QTest::newRow("no robot")
            << QStringList{"silent"} << true << false << int(ScanResult::NotFound) << false
            << QStringList{"usable 1", "probing 1, troubles 0", "nothing found, last 0, troubles 0"};
        // A port lost while probing does not end the scan: the silent one at index 1 is still
        // waited for and is the last one reported.
        QTest::newRow("hang-up during the probe")
            << QStringList{"hangs up on probe", "silent"} << true << false << int(ScanResult::NotFound) << false
            << QStringList{"usable 2", "probing 2, troubles 0", "nothing found, last 1, troubles 0"};
        QTest::newRow("stop requested")
            << QStringList{"robot"} << true << true << int(ScanResult::Stopped) << false
            << QStringList{"usable 1", "probing 1, troubles 0", "nothing found, last -1, troubles 0"};
        // Without a speed no probe starts, so the "probing" line is absent although a usable port
        // was listed and a robot is behind it.
        QTest::newRow("speed not a number")
            << QStringList{"robot"} << false << false << int(ScanResult::NotFound) << false
            << QStringList{"usable 1", "nothing found, last 0, troubles 0"};
        QTest::newRow("no port listed")
            << QStringList{} << true << false << int(ScanResult::NoPort) << false
            << QStringList{"usable 0", "no port, usb 0, troubles 0"};
        // Differs from the empty list by its one trouble: the name was listed but could not be
        // used, and the count says so.
        QTest::newRow("only a name that selects no device")
            << QStringList{"NOPORT"} << true << false << int(ScanResult::NoPort) << false
            << QStringList{"usable 0", "no port, usb 0, troubles 1"};
    }

    void outcomes()
    {
        QFETCH(QStringList, ports);
        QFETCH(bool, speedKnown);
        QFETCH(bool, stop);
        QFETCH(int, result);
        QFETCH(bool, open);
        QFETCH(QStringList, calls);

        // Declared before the port so that it is destroyed after it; the port is gone before its
        // far end disappears.
        FarEnds far;
        QVERIFY(far.start(ports));
        ComPort port;
        QStringList told;
        StopRequest stopRequest;
        ScanRecorder events(told, stopRequest, stop);
        HandshakeRecorder handshake(told);
        ScanInputs inputs;
        const QStringList names = far.names;
        // The lambda holds its own copy of the names, so the scan can ask for the list at any time
        // and gets the same entries.
        inputs.listPorts = [names] { return entriesNamed(names); };
        inputs.inspect = [](const QString &) { return DeviceFacts{}; };
        // For the "speed not a number" row the baud rate is left unset rather than given a wrong
        // value.
        if (speedKnown)
            inputs.baud = 115200;

        const ScanOutcome outcome = runPortScan(port, inputs, events, handshake, stopRequest);
        QCOMPARE(int(outcome.result), result);
        QCOMPARE(told, calls);
        QCOMPARE(port.isOpen(), open);
        // The outcome carries a handshake exactly when the result is Found, including the rows
        // where the mode was refused or the line was lost midway.
        QCOMPARE(bool(outcome.handshake), result == int(ScanResult::Found));
    }
};

QTEST_GUILESS_MAIN(TestScanOutcomes)
#include "tst_scan_outcomes.moc"
