#include "bench_figures.h"

#include "link/comport.h"
#include "protocol/controller_exchange.h"
#include "sim/virtual_robot.h"
#include "support/bytes.h"
#include "support/pty_pair.h"
#include "support/window_fixture.h"
#include "app/updown_button.h"

#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <thread>
#include <time.h>

namespace {

using Clock = std::chrono::steady_clock;

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

struct NullSink : ControllerReplySink {
    void zeroPointsRead(const ZeroPointRow &) override {}
    void zeroPointsEchoed(const ZeroPointRow &) override {}
    void platformModeReceived(std::uint8_t) override {}
};

bool startRobot(sim::VirtualRobot &robot)
{
    std::string error;
    if (!robot.start(&error)) {
        std::fprintf(stderr, "virtual robot: %s\n", error.c_str());
        return false;
    }
    return true;
}

// Presses BtHandy once; returns the wall time of the press in ms.
double press(WindowFixture &fx, const QString &device)
{
    QElapsedTimer clock;
    clock.start();
    fx.pressConnect(device);
    return clock.nsecsElapsed() / 1e6;
}

void drawOffscreen(QProcess &child)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
}

} // namespace

Series measureHandshakeMs(int runs)
{
    Series s;
    sim::VirtualRobot robot;
    if (!startRobot(robot))
        return s;
    WindowFixture fx;
    fx.create();
    const QString port = QString::fromStdString(robot.portName());
    for (int i = 0; i < runs; ++i) {
        const double ms = press(fx, port);
        if (fx.form->ApdComPort1.isOpen())
            s.add(ms);
        press(fx, port); // disconnect
        QTest::qWait(20);
    }
    return s;
}

void measureSilentHandshake(int runs, Series &wallMs, Series &cpuMs)
{
    sim::RobotConfig config;
    config.silentController = true;
    sim::VirtualRobot robot(config);
    if (!startRobot(robot))
        return;
    WindowFixture fx;
    fx.create();
    const QString port = QString::fromStdString(robot.portName());
    for (int i = 0; i < runs; ++i) {
        const double cpu0 = threadCpuMs();
        wallMs.add(press(fx, port));
        cpuMs.add(threadCpuMs() - cpu0);
    }
}

Series measureReplyLatencyUs(int runs)
{
    Series s;
    PtyPair pty;
    ComPort port;
    port.setDeviceName(pty.slavePath());
    if (!pty.isValid() || !port.open())
        return s;
    NullSink sink;
    const QByteArray reply = hexBytes("FF FF AA 55 AA 55 37 BA 0B 01 00 00 00 10") + QByteArray(16, '\x64')
                             + QByteArray(1, '\0');
    for (int i = 0; i < runs; ++i) {
        std::atomic<Clock::rep> written{0};
        // The robot's side: wait for the request, then write the reply and note when.
        std::thread robot([&] {
            pty.read(16, 2000);
            pty.write(reply);
            written = Clock::now().time_since_epoch().count();
        });
        PacketData data{0x01};
        const bool ok = bool(SendControllerCommand(port, sink, ControllerPacket::ReadZeroPoints, 1, 1, data));
        const auto returned = Clock::now().time_since_epoch().count();
        robot.join();
        if (ok)
            s.add(std::chrono::duration<double, std::micro>(Clock::duration(returned - written.load())).count());
    }
    return s;
}

void measurePoseSteps(int runs, Series &medianErrorMs, Series &maxErrorMs)
{
    sim::VirtualRobot robot;
    if (!startRobot(robot))
        return;
    WindowFixture fx;
    TForm1 &w = fx.create();
    press(fx, QString::fromStdString(robot.portName()));
    if (!w.ApdComPort1.isOpen())
        return;
    for (int r = 0; r < runs; ++r) {
        robot.clearLog();
        w.CBoxRun1->setEnabled(true);
        w.CBoxRun1->setChecked(true);
        w.CBoxRun1Click();
        QTest::qWait(50);
        std::vector<double> stepStarts;
        int moves = 0;
        for (const sim::ReceivedFrame &f : robot.frames()) {
            if (f.kind != sim::FrameKind::Move)
                continue;
            if (moves++ % 16 == 0)
                stepStarts.push_back(f.timeMs);
        }
        Series errors;
        for (std::size_t i = 1; i < stepStarts.size(); ++i)
            errors.add(std::abs(stepStarts[i] - stepStarts[i - 1] - 24.0));
        if (!errors.empty()) {
            medianErrorMs.add(errors.median());
            maxErrorMs.add(errors.max());
        }
        w.CBoxRun1->setChecked(false);
        w.CBoxRun1Click();
    }
}

Series measureRxThroughput(int runs, QString *problem)
{
    Series s;
    sim::VirtualRobot robot;
    if (!startRobot(robot))
        return s;
    ComPort port;
    port.setDeviceName(QString::fromStdString(robot.portName()));
    if (!port.open())
        return s;
    constexpr int Total = 1 << 20;
    auto expected = [](qint64 i) { return std::uint8_t((i * 7 + i / 251) & 0xFF); };
    std::vector<std::uint8_t> payload(Total);
    for (int i = 0; i < Total; ++i)
        payload[i] = expected(i);

    for (int r = 0; r < runs; ++r) {
        qint64 received = 0;
        bool intact = true;
        QElapsedTimer clock;
        QEventLoop loop;
        // Take the bytes in as a request would: check them, then reset the count.
        auto conn = QObject::connect(&port, &ComPort::dataReceived, &loop, [&] {
            if (received == 0)
                clock.start();
            const ReceiveBuffer &rx = port.rx();
            for (int i = 0; i < rx.RxCount; ++i)
                intact = intact && rx.RxBuffer[i] == expected(received + i);
            received += rx.RxCount;
            port.rx().reset();
            if (received >= Total)
                loop.quit();
        });
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        port.rx().reset();
        robot.sendRaw(payload);
        loop.exec();
        QObject::disconnect(conn);
        if (received != Total || !intact) {
            *problem = QStringLiteral("received %1 of %2 bytes%3").arg(received).arg(Total).arg(intact ? "" : ", corrupted");
            return s;
        }
        s.add(Total / (clock.nsecsElapsed() / 1e9));
    }
    return s;
}

Series measureStartupMs(const QString &self, int runs)
{
    Series s;
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        drawOffscreen(child);
        QElapsedTimer clock;
        clock.start();
        child.start(self, {QStringLiteral("--child-startup")});
        QByteArray out;
        while (!out.contains("shown") && child.waitForReadyRead(10000))
            out += child.readAllStandardOutput();
        if (out.contains("shown"))
            s.add(clock.nsecsElapsed() / 1e6);
        child.waitForFinished(5000);
    }
    return s;
}

Series measurePeakRssMb(const QString &self, int runs)
{
    Series s;
    sim::VirtualRobot robot;
    if (!startRobot(robot))
        return s;
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        drawOffscreen(child);
        child.start(self, {QStringLiteral("--child-session"), QString::fromStdString(robot.portName())});
        child.waitForFinished(30000);
        const QByteArray out = child.readAllStandardOutput();
        const int at = out.indexOf("rss_kb ");
        if (at >= 0)
            s.add(out.mid(at + 7).trimmed().toDouble() / 1024.0);
    }
    return s;
}

int runStartupChild()
{
    WindowFixture fx;
    TForm1 &w = fx.create();
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        return 1;
    std::printf("shown\n");
    std::fflush(stdout);
    return 0;
}

int runSessionChild(const QString &port)
{
    WindowFixture fx;
    TForm1 &w = fx.create();
    w.show();
    fx.pressConnect(port);
    w.BtZpReadClick();
    w.UpDowns[0]->clickHalf(UpDownButton::Up);
    w.BtZpWriteClick();
    fx.pressConnect(port); // disconnect
    w.close();
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            std::printf("rss_kb %s\n", line.mid(6).trimmed().split(' ').first().constData());
    std::fflush(stdout);
    return 0;
}
