// The automatic scan without a window: ports on virtual robots and silent
// lines, a host that records what it is told and runs the handshake on the
// port it is handed, and the result the scan returns.
#include "connection/port_scan.h"
#include "link/comport.h"
#include "sim/silent_line.h"
#include "sim/virtual_robot.h"

#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

namespace {

const char *resultName(HandshakeResult result)
{
    switch (result) {
    case HandshakeResult::Connected:
        return "connected";
    case HandshakeResult::NoVersionReply:
        return "no version";
    case HandshakeResult::NoPlatformReply:
        return "no mode";
    case HandshakeResult::ModeRefused:
        return "mode refused";
    case HandshakeResult::Interrupted:
        return "interrupted";
    }
    return "?";
}

// The handshake's view is not what these tests look at.
class QuietView : public ConnectionView {
public:
    void showOpenLamps() override {}
    void hidePictures() override {}
    void setConnectButtons(bool, bool) override {}
    QString portText() const override { return QString(); }
    void clearLog() override {}
    void appendLog(const QString &) override {}
    void showRobotPicture() override {}
    void showModePicture() override {}
    void showMessage(const QString &) override {}
};

// Records every call as one line; ports are named by their place in the list.
class RecordingHost : public ScanHost {
public:
    RecordingHost(ComPort &port, const QStringList &ports, std::optional<qint32> baud, bool stopWhileProbing)
        : port_(port), ports_(ports), baud_(baud), stopWhileProbing_(stopWhileProbing)
    {
    }

    QStringList calls;

    void setScanButtonEnabled(bool enabled) override { calls << QStringLiteral("scan button %1").arg(int(enabled)); }
    QList<SerialPortEntry> listPorts() override { return entriesNamed(ports_); }
    DeviceFacts inspect(const QString &) override { return {}; }
    void replacePortList(const QList<SerialPortEntry> &ports) override
    {
        listed_ = int(ports.size());
        calls << QStringLiteral("list %1").arg(listed_);
    }
    int portCount() const override { return listed_; }
    void selectPort(int index) override { calls << QStringLiteral("select %1").arg(index); }
    std::optional<qint32> baudRate() const override { return baud_; }
    void showProbing(const QStringList &names, const QList<PortTrouble> &troubles) override
    {
        calls << QStringLiteral("probing %1, troubles %2").arg(names.size()).arg(troubles.size());
        if (stopWhileProbing_)
            QTimer::singleShot(0, &stop_, &StopRequest::request);
    }
    std::optional<HandshakeResult> connectProbedPort(int index, const QString &device,
                                                     std::unique_ptr<QSerialPort> port,
                                                     const VersionAnswer &answer) override
    {
        if (!port_.adopt(std::move(port), device)) {
            calls << QStringLiteral("connect %1: not taken over").arg(index);
            return std::nullopt;
        }
        QuietView view;
        const HandshakeResult result = runHandshake(port_, view, HandshakeTexts{}, answer).result;
        calls << QStringLiteral("connect %1: %2").arg(index).arg(QLatin1String(resultName(result)));
        return result;
    }
    void showNoPortMessage(bool noUsbPort, const QList<PortTrouble> &troubles) override
    {
        calls << QStringLiteral("no port, usb %1, troubles %2").arg(int(!noUsbPort)).arg(troubles.size());
    }
    void showNothingFound(const QList<PortTrouble> &troubles) override
    {
        calls << QStringLiteral("nothing found, troubles %1").arg(troubles.size());
    }
    StopRequest &stopRequest() override { return stop_; }

private:
    ComPort &port_;
    QStringList ports_;
    std::optional<qint32> baud_;
    bool stopWhileProbing_;
    int listed_ = 0;
    StopRequest stop_;
};

// The far ends of one scan, started from words: "robot", "silent",
// "refused mode", "hangs up on probe", "hangs up on mode query", or a port
// name that selects no device.
class FarEnds {
public:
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
            sim::RobotConfig config;
            if (kind == QLatin1String("refused mode")) {
                config.platformMode = 2;
            } else if (kind == QLatin1String("hangs up on probe")) {
                config.hangUpOn = sim::FrameKind::Packet;
                config.hangUpOnPacketType = 0x12;
            } else if (kind == QLatin1String("hangs up on mode query")) {
                config.hangUpOn = sim::FrameKind::Packet;
                config.hangUpOnPacketType = 0x11;
            } else if (kind != QLatin1String("robot")) {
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

    QStringList names;

private:
    std::vector<std::unique_ptr<sim::VirtualRobot>> robots_;
    std::vector<std::unique_ptr<sim::SilentLine>> lines_;
};

} // namespace

class TestScanOutcomes : public QObject {
    Q_OBJECT
private slots:
    void outcomes_data()
    {
        QTest::addColumn<QStringList>("ports");
        QTest::addColumn<bool>("speedKnown");
        QTest::addColumn<bool>("stop"); // the user stops the scan while its probes run
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("open"); // the scan's port afterwards
        QTest::addColumn<QStringList>("calls");

        const QString start = QStringLiteral("scan button 0");
        const QString enabled = QStringLiteral("scan button 1");

        QTest::newRow("robot on port 1 of 2")
            << QStringList{"robot", "silent"} << true << false << int(ScanResult::Found) << true
            << QStringList{start, "list 2", "probing 2, troubles 0", "select 0", "connect 0: connected"};
        QTest::newRow("robot on port 2 of 2")
            << QStringList{"silent", "robot"} << true << false << int(ScanResult::Found) << true
            << QStringList{start, "list 2", "probing 2, troubles 0", "select 1", "connect 1: connected"};
        QTest::newRow("robot in a refused mode")
            << QStringList{"refused mode"} << true << false << int(ScanResult::Found) << false
            << QStringList{start, "list 1", "probing 1, troubles 0", "select 0", "connect 0: mode refused"};
        QTest::newRow("hang-up during the handshake")
            << QStringList{"hangs up on mode query"} << true << false << int(ScanResult::Found) << false
            << QStringList{start, "list 1", "probing 1, troubles 0", "select 0", "connect 0: interrupted"};
        QTest::newRow("no robot")
            << QStringList{"silent"} << true << false << int(ScanResult::NotFound) << false
            << QStringList{start, "list 1", "probing 1, troubles 0", "select 0", "nothing found, troubles 0", enabled};
        QTest::newRow("hang-up during the probe")
            << QStringList{"hangs up on probe", "silent"} << true << false << int(ScanResult::NotFound) << false
            << QStringList{start, "list 2", "probing 2, troubles 0", "select 1", "nothing found, troubles 0", enabled};
        QTest::newRow("stop requested")
            << QStringList{"robot"} << true << true << int(ScanResult::Stopped) << false
            << QStringList{start, "list 1", "probing 1, troubles 0", "nothing found, troubles 0", enabled};
        QTest::newRow("speed not a number")
            << QStringList{"robot"} << false << false << int(ScanResult::NotFound) << false
            << QStringList{start, "list 1", "select 0", enabled};
        QTest::newRow("no port listed")
            << QStringList{} << true << false << int(ScanResult::NoPort) << false
            << QStringList{start, "list 0", "no port, usb 0, troubles 0", enabled};
        QTest::newRow("only a name that selects no device")
            << QStringList{"NOPORT"} << true << false << int(ScanResult::NoPort) << false
            << QStringList{start, "list 0", "no port, usb 0, troubles 1", enabled};
    }

    void outcomes()
    {
        QFETCH(QStringList, ports);
        QFETCH(bool, speedKnown);
        QFETCH(bool, stop);
        QFETCH(int, result);
        QFETCH(bool, open);
        QFETCH(QStringList, calls);

        FarEnds far;
        QVERIFY(far.start(ports));
        ComPort port;
        RecordingHost host(port, far.names, speedKnown ? std::optional<qint32>(115200) : std::nullopt, stop);

        QCOMPARE(int(runPortScan(port, host)), result);
        QCOMPARE(host.calls, calls);
        QCOMPARE(port.isOpen(), open);
    }
};

QTEST_GUILESS_MAIN(TestScanOutcomes)
#include "tst_scan_outcomes.moc"
