/*
 * Takes timing, throughput and memory figures of the tool against a virtual robot and returns them
 * as Series. Some are measured in this process; others come from a child copy of the benchmark
 * program started with a --child option, whose run...Child function prints text that the parent
 * parses back. The command-line program is timed as a process of its own. Failed connections and
 * incomplete pose runs are left out, so a series can be shorter than the number of runs, or empty.
 * Frame watchers capture locals by reference and are removed before those locals go out of scope.
 */
#include "bench_figures.h"

#include "link/comport.h"
#include "protocol/controller_exchange.h"
#include "sim/virtual_robot.h"
#include "support/window_controls.h"
#include "support/robot_window.h"
#include "support/window_fixture.h"
#include "app/updown_button.h"

#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <time.h>

namespace {

using Clock = std::chrono::steady_clock;

// CPU time, user and system, of the calling thread alone. The value has no meaning by itself;
// callers subtract two readings taken on the same thread.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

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
double press(RobotWindow &b)
{
    QElapsedTimer clock;
    clock.start();
    b.pressHandy(b.device());
    return clock.nsecsElapsed() / 1e6;
}

// Takes a raw tick count instead of a time_point so that the stamp fits a plain atomic, with 0
// free to mean "not stamped yet". For 0 the result is the time since the clock's epoch, so callers
// check the stamp before they keep the figure.
double msSince(Clock::rep then)
{
    return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch() - Clock::duration(then)).count();
}

// The window figures are taken with the window on screen, as a user has it:
// only then do its repaints reach the display server.
bool showWindow(TForm1 &w)
{
    w.show();
    // False when the window is not exposed in time; the callers then return without a figure.
    return QTest::qWaitForWindowExposed(&w);
}

// The zero points the pose runs go to, and where the servos stand first.
const ZeroPointRow PoseZeroPoints{120, 205, 160, 70, 110, 127, 50, 90, 180, 140, 92, 42, 125, 163, 208, 127};
const ZeroPointRow PoseStanding{100, 130, 200, 60, 110, 140, 30, 95, 170, 150, 80, 60, 100, 170, 220, 120};

Series measureHandshakeMs(int runs)
{
    Series s;
    RobotWindow b;
    if (!b.start()) {
        std::fprintf(stderr, "virtual robot: %s\n", qPrintable(b.problem));
        return s;
    }
    for (int i = 0; i < runs; ++i) {
        const double ms = press(b);
        // The press was timed before this check; one that did not leave the port open is not a
        // handshake time and is left out.
        if (b.w->session().port.isOpen())
            s.add(ms);
        press(b); // disconnect
        b.clearLog(); // the disconnect's frame is through
    }
    return s;
}

Series measureReplyLatencyUs(int runs)
{
    Series s;
    RobotWindow b;
    if (!b.connect(PoseZeroPoints) || !showWindow(*b.w))
        return s;
    // When the robot has taken the request and queued its reply; it writes
    // the reply right after.
    std::atomic<Clock::rep> answered{0};
    // Stamps the moment in an atomic, so the watcher may run on another thread than the loop
    // below.
    b.watchFrames([&](const sim::ReceivedFrame &f) {
        if (f.kind == sim::FrameKind::Packet && f.type == ControllerPacket::ReadZeroPoints)
            answered = Clock::now().time_since_epoch().count();
    });
    for (int i = 0; i < runs; ++i) {
        // Cleared before the request goes out; a stamp left from the previous run would pass for
        // this one's and give a far too long latency.
        answered = 0;
        const ControllerReply reply =
            SendControllerCommand(b.w->session().port, ControllerPacket::ReadZeroPoints, 1, 1, {0x01});
        const bool ok = bool(reply);
        // The window shows the values as its read button does.
        if (reply.zeroPoints)
            b.w->zeroPointsRead(*reply.zeroPoints);
        // Read after the values went into the window, so the figure includes showing them.
        const double ms = msSince(answered.load());
        if (ok && answered.load() != 0)
            s.add(ms * 1000.0);
    }
    // The watcher refers to the local stamp and must be gone before this function returns.
    b.watchFrames(nullptr);
    return s;
}

// With the monitor open, only the step figures are kept, in their own series.
void measurePoses(int runs, WindowFigures &out, bool monitorOpen)
{
    RobotWindow b;
    if (!b.connect(PoseZeroPoints, PoseStanding) || !showWindow(*b.w))
        return;
    TForm1 &w = *b.w;
    if (monitorOpen) {
        w.showTrafficWindow();
        QCoreApplication::processEvents();
    }
    std::atomic<Clock::rep> firstMove{0};
    b.watchFrames([&](const sim::ReceivedFrame &f) {
        // compare_exchange_strong stores only while firstMove is still 0, so later Move frames
        // leave the first stamp alone. A failed exchange writes the current value into none, which
        // is why none starts at 0 again for each frame.
        Clock::rep none = 0;
        if (f.kind == sim::FrameKind::Move)
            firstMove.compare_exchange_strong(none, Clock::now().time_since_epoch().count());
    });
    for (int r = 0; r < runs; ++r) {
        // The order matters: the servos go back to the starting pose, the log is emptied, and only
        // then is the stamp cleared. Cleared earlier, it could be set by a late frame of the
        // previous run.
        b.robot->setServoPositions(PoseStanding);
        b.clearLog(); // also waits until the last run's frames are through
        firstMove = 0;
        ui(w).CBoxRun1->setChecked(true);
        w.CBoxRun1Click();
        // Time from the first Move frame to the return of the click handler.
        const double poseMs = msSince(firstMove.load());

        std::vector<double> times;
        for (const sim::ReceivedFrame &f : b.robot->frames())
            if (f.kind == sim::FrameKind::Move)
                times.push_back(f.timeMs);
        // A step is 16 Move frames in a row, one per servo. The division drops an unfinished last
        // step.
        const std::size_t steps = times.size() / 16;
        Series errors, spreads;
        for (std::size_t k = 0; k < steps; ++k) {
            spreads.add(times[16 * k + 15] - times[16 * k]);
            // Compares the first frames of neighbouring steps with the 24 ms period. First frames
            // at 0, 24.3 and 47.9 ms give errors of 0.3 and 0.4 ms. The first step has no
            // predecessor, so 11 steps give 10 errors.
            if (k > 0)
                errors.add(std::abs(times[16 * k] - times[16 * (k - 1)] - 24.0));
        }
        // A full run is 11 steps of 16 frames, 176 in all. With any other count the frame indexes
        // would not line up with the steps, so the whole run is left out.
        if (times.size() == 16 * 11 && firstMove.load() != 0 && monitorOpen) {
            out.monitorStepErrorMedianMs.add(errors.median());
            out.monitorStepErrorMaxMs.add(errors.max());
        } else if (times.size() == 16 * 11 && firstMove.load() != 0) {
            out.poseStepErrorMedianMs.add(errors.median());
            out.poseStepErrorMaxMs.add(errors.max());
            // The ideal duration is 11 x 24 = 264 ms; a measured 265.1 ms counts as an error of
            // 1.1.
            out.poseDurationErrorMs.add(std::abs(poseMs - 11 * 24.0));
            out.poseStepSpreadMs.add(spreads.max());
        }
        // Unticked again so that the next run starts from the same state of the box.
        ui(w).CBoxRun1->setChecked(false);
        w.CBoxRun1Click();
    }
    b.watchFrames(nullptr);
}

// Starts a fresh process for each run and times it from before its start until its "shown" line
// arrives. A child that ends or stays silent without that line adds no value.
Series measureStartupMs(const QString &self, const Platform &platform, int runs)
{
    Series s;
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        usePlatform(child, platform);
        QElapsedTimer clock;
        clock.start();
        child.start(self, {QStringLiteral("--child-startup")});
        QByteArray out;
        // The word may arrive in pieces, so the output is gathered before it is searched. The wait
        // fails after 10 s without new output or when the child ends, which ends the loop.
        while (!out.contains("shown") && child.waitForReadyRead(10000))
            out += child.readAllStandardOutput();
        if (out.contains("shown"))
            s.add(clock.nsecsElapsed() / 1e6);
        // Comes after the clock was read, so the child's shutdown is not part of the figure.
        child.waitForFinished(5000);
    }
    return s;
}

// The lines the window child prints: a name, then the values.
struct Named {
    const char *name;
    // A pointer to member, so one table serves both the child that prints a series and the parent
    // that stores it.
    Series WindowFigures::*series;
};
// A series missing here is lost between child and parent. startupMs is left out because the parent
// measures it itself.
constexpr Named ChildSeries[] = {
    {"reply_latency_us", &WindowFigures::replyLatencyUs},
    {"pose_step_error_median_ms", &WindowFigures::poseStepErrorMedianMs},
    {"pose_step_error_max_ms", &WindowFigures::poseStepErrorMaxMs},
    {"pose_duration_error_ms", &WindowFigures::poseDurationErrorMs},
    {"pose_step_spread_ms", &WindowFigures::poseStepSpreadMs},
    {"monitor_step_error_median_ms", &WindowFigures::monitorStepErrorMedianMs},
    {"monitor_step_error_max_ms", &WindowFigures::monitorStepErrorMaxMs},
};

// Writes one line that parseSeries() can read back. The name must hold no space, as the reader
// splits there. An empty series prints its name alone and comes back empty.
void printSeries(const char *name, const Series &s)
{
    std::printf("%s", name);
    for (double v : s.values)
        std::printf(" %.4f", v);
    std::printf("\n");
}

// Picks the lines whose first word is exactly the name, so other output is skipped.
// "pose_step_spread_ms 0.4120 0.3875" gives the two values 0.412 and 0.3875.
Series parseSeries(const QByteArray &out, const char *name)
{
    Series s;
    for (const QByteArray &line : out.split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.value(0) != name)
            continue;
        for (int i = 1; i < words.size(); ++i)
            s.add(words[i].toDouble());
    }
    return s;
}

} // namespace

// Returns 0 even when a series stayed empty; the parent sees that as a missing figure, not as a
// failed child.
int runWindowChild(bool quick)
{
    WindowFigures f;
    f.replyLatencyUs = measureReplyLatencyUs(quick ? 20 : 100);
    measurePoses(quick ? 3 : 7, f, false);
    measurePoses(quick ? 3 : 7, f, true);
    for (const Named &n : ChildSeries)
        printSeries(n.name, f.*n.series);
    std::fflush(stdout);
    return 0;
}

int runHandshakeChild(bool quick)
{
    Series s;
    // Takes off the 100 ms that the protocol itself waits: a press of 103.2 ms gives 3.2.
    for (double ms : measureHandshakeMs(quick ? 3 : 10).values)
        s.add(ms - 100.0);
    printSeries("handshake_overhead_ms", s);
    std::fflush(stdout);
    return 0;
}

Series measureHandshakeAs(const QString &self, const Platform &platform, const ChildUser &user, bool quick,
                          QString *problem)
{
    QProcess child;
    usePlatform(child, platform);
    ChildAccount account(child, user);
    child.start(self, quick ? QStringList{QStringLiteral("--child-handshake"), QStringLiteral("--quick")}
                            : QStringList{QStringLiteral("--child-handshake")});
    // waitForFinished() also fails when the child could not start or runs longer than two minutes.
    // On success problem is left as it was, so a caller can pass one string to several calls and
    // still find an earlier failure.
    if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        *problem = QStringLiteral("handshake child as %1 failed on %2 (exit %3): %4")
                       .arg(user.label, platform.label)
                       .arg(child.exitCode())
                       .arg(QString::fromLocal8Bit(child.readAllStandardError()).trimmed().left(300));
        return {};
    }
    return parseSeries(child.readAllStandardOutput(), "handshake_overhead_ms");
}

// Starts the program anew for each run, all against one virtual robot. The first failing run ends
// the series: the values so far are returned and problem is set.
Series measureCliRuns(const QString &program, const QStringList &arguments, int runs, QString *problem)
{
    Series s;
    sim::VirtualRobot robot;
    if (!startRobot(robot)) {
        *problem = QStringLiteral("the virtual robot did not start");
        return s;
    }
    // The program's settings and backups go to a folder of the run's own.
    QTemporaryDir home;
    // Starts from the full system environment and replaces just the folder variables, so PATH and
    // the rest still reach the program.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
        env.insert(QString::fromLatin1(name), home.path());
    QStringList args = arguments;
    // Done on a copy, so the failure text below shows the arguments with the placeholder. One
    // replacement is enough because the robot keeps its port for all runs.
    args.replaceInStrings(QStringLiteral("{port}"), QString::fromStdString(robot.portName()));
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        child.setProcessEnvironment(env);
        QElapsedTimer clock;
        clock.start();
        child.start(program, args);
        const bool finished = child.waitForFinished(10000);
        // Read before the exit code is checked, so the checks add nothing to the time.
        const double seconds = clock.nsecsElapsed() / 1e9;
        if (!finished || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
            *problem = QStringLiteral("%1 %2 failed (exit %3): %4")
                           .arg(program, arguments.join(QLatin1Char(' ')))
                           .arg(child.exitCode())
                           .arg(QString::fromLocal8Bit(child.readAllStandardError()).trimmed().left(300));
            return s;
        }
        s.add(seconds);
    }
    return s;
}

WindowFigures measureWindowFigures(const QString &self, const Platform &platform, bool quick)
{
    WindowFigures f;
    QProcess child;
    usePlatform(child, platform);
    child.start(self, quick ? QStringList{QStringLiteral("--child-window"), QStringLiteral("--quick")}
                            : QStringList{QStringLiteral("--child-window")});
    // Allows five minutes for all pose and latency runs together. On failure the start-up runs are
    // skipped too, and the result holds just the problem.
    if (!child.waitForFinished(300000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        f.problem = QStringLiteral("window child failed on %1: %2").arg(platform.label,
                        QString::fromLocal8Bit(child.readAllStandardError()).trimmed().left(300));
        return f;
    }
    const QByteArray out = child.readAllStandardOutput();
    for (const Named &n : ChildSeries)
        f.*n.series = parseSeries(out, n.name);
    // Runs after the window child has ended, so the two do not compete for the processor.
    f.startupMs = measureStartupMs(self, platform, quick ? 3 : 7);
    return f;
}

// Times presses against a controller that does not answer. Wall and CPU time are taken around the
// same press, so comparing them shows how much of the wait keeps this thread busy.
void measureSilentHandshake(int runs, Series &wallMs, Series &cpuMs)
{
    sim::RobotConfig config;
    config.silentController = true;
    RobotWindow b;
    if (!b.start(config)) {
        std::fprintf(stderr, "virtual robot: %s\n", qPrintable(b.problem));
        return;
    }
    for (int i = 0; i < runs; ++i) {
        const double cpu0 = threadCpuMs();
        wallMs.add(press(b));
        cpuMs.add(threadCpuMs() - cpu0);
    }
}

// Sends 1 MiB from the robot through the port and returns bytes per second for each run. A short,
// surplus or altered transfer ends the series with a problem text.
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
    // The i / 251 term keeps the pattern from repeating every 256 bytes: byte 0 is 0, but byte 256
    // is (1792 + 1) & 0xFF = 1. A lost block of 256 bytes therefore shows up as a mismatch.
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
            // The clock starts at the first bytes to arrive, so the delay before the transfer is
            // not counted.
            if (received == 0)
                clock.start();
            const ReceiveBuffer &rx = port.rx();
            for (int i = 0; i < rx.RxCount; ++i)
                intact = intact && rx.RxBuffer[i] == expected(received + i);
            // The count must be added before the reset empties the buffer; received is also the
            // offset at which the next chunk is checked.
            received += rx.RxCount;
            port.rx().reset();
            // Surplus bytes end the loop as well and are caught by the exact comparison after it.
            if (received >= Total)
                loop.quit();
        });
        // Ends a stalled transfer after 60 s. The timer is tied to loop, so it cannot fire on a
        // later run once this one's loop is gone.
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

// Uses a new process for each run because the peak a process reports does not fall again. The
// virtual robot lives in this process, so its memory is not counted.
Series measurePeakRssMb(const QString &self, int runs)
{
    const Platform platform = offscreenPlatform();
    Series s;
    sim::VirtualRobot robot;
    if (!startRobot(robot))
        return s;
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        usePlatform(child, platform);
        child.start(self, {QStringLiteral("--child-session"), QString::fromStdString(robot.portName())});
        child.waitForFinished(30000);
        const QByteArray out = child.readAllStandardOutput();
        // Everything after the 7 characters of "rss_kb " is read as one number, so the child must
        // print nothing after it. "rss_kb 51200" gives 50 MB.
        const int at = out.indexOf("rss_kb ");
        if (at >= 0)
            s.add(out.mid(at + 7).trimmed().toDouble() / 1024.0);
    }
    return s;
}

// Without an exposed window it prints nothing, and the parent then records no figure.
int runStartupChild()
{
    WindowFixture fx;
    TForm1 &w = fx.create();
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        return 1;
    std::printf("shown\n");
    // Into a pipe the text would otherwise stay buffered until exit, and the parent would time the
    // shutdown as well.
    std::fflush(stdout);
    return 0;
}

// Plays one short session: connect, read, one click up on the first up/down, write, disconnect,
// close. The peak is read at the end so that it covers all of these steps.
int runSessionChild(const QString &port)
{
    RobotWindow b;
    b.show();
    TForm1 &w = *b.w;
    b.pressHandy(port);
    w.BtZpReadClick();
    w.UpDowns[0]->clickHalf(UpDownButton::Up);
    w.BtZpWriteClick();
    b.pressHandy(); // disconnect
    w.close();
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    // A line such as "VmHWM:   51200 kB" loses its 6-character label and its unit, leaving
    // "51200".
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            std::printf("rss_kb %s\n", line.mid(6).trimmed().split(' ').first().constData());
    std::fflush(stdout);
    return 0;
}
