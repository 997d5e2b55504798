// zp_bench: measures the tool against the virtual robot and prints one table,
// each figure the median of repeated runs with its min and max. The window
// figures are taken twice, on Qt's offscreen platform and on an X server,
// where a repaint costs a trip to the display server as it does for users.
//   zp_bench [--quick] [--display :N]
// Without --display, a private Xvfb is started on a free display.
#include "bench_figures.h"
#include "bench_scan.h"

#include <QApplication>
#include <QFile>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <cstring>

namespace {

struct Goal {
    double limit; // the figure's median on the X server must not exceed it
    const char *text;
};

// Goals for the figures on the X server, compared with the median of the runs.
constexpr Goal HandshakeGoal{5, "<= 5"};
constexpr Goal HandshakeOffscreenGoal{3, "<= 3"};
constexpr Goal StepMedianGoal{0.5, "<= 0.5"};
constexpr Goal StepWorstGoal{2, "<= 2"};
constexpr Goal DurationGoal{2, "<= 2"};
constexpr Goal SpreadGoal{1, "<= 1"};
constexpr Goal StartupGoal{300, "<= 300"};

void cell(const Series &s)
{
    if (s.empty())
        std::printf(" %8s %17s", "-", "");
    else
        std::printf(" %8.2f [%7.2f..%7.2f]", s.median(), s.min(), s.max());
}

const char *verdict(const Series &s, const Goal &goal)
{
    return s.empty() ? "no figure" : s.median() <= goal.limit ? "met" : "MISSED";
}

// offGoal, when given, is the goal of the offscreen figure too.
void row(const char *name, const Series &off, const Series &x, const char *unit, const Goal *goal = nullptr,
         const Goal *offGoal = nullptr)
{
    std::printf("%-28s", name);
    cell(off);
    cell(x);
    std::printf("  %-5s", unit);
    if (goal)
        std::printf(" %-8s %s", goal->text, verdict(x, *goal));
    if (offGoal)
        std::printf("; offscreen %s %s", offGoal->text, verdict(off, *offGoal));
    std::printf("\n");
}

void single(const char *name, const Series &s, const char *unit, const char *note = "")
{
    std::printf("%-28s", name);
    cell(s);
    std::printf(" %8s %17s  %-5s %s\n", "", "", unit, note);
}

} // namespace

// Qt Serial Port writes a lock file into /run/lock on every open and syncs it
// to disk. Debian mounts /run as tmpfs, where that costs nothing; on a disk
// it adds about a millisecond to every handshake, so the table says which.
QString lockFolderNote()
{
    const QStorageInfo folder(QStringLiteral("/run/lock"));
    if (!folder.isValid())
        return QStringLiteral("lock folder /run/lock: absent (the serial layer writes no lock file)");
    return QStringLiteral("lock folder /run/lock: %1%2")
        .arg(QString::fromLatin1(folder.fileSystemType()),
             folder.fileSystemType() == "tmpfs" ? QString()
                                                : QStringLiteral(" (not tmpfs: each open syncs its lock file to disk)"));
}

int main(int argc, char **argv)
{
    if (argc >= 2 && !std::strcmp(argv[1], "--child-window")) {
        QApplication app(argc, argv);
        return runWindowChild(argc >= 3 && !std::strcmp(argv[2], "--quick"));
    }
    if (argc >= 2 && !std::strcmp(argv[1], "--child-handshake")) {
        QApplication app(argc, argv);
        return runHandshakeChild(argc >= 3 && !std::strcmp(argv[2], "--quick"));
    }
    if (argc >= 2 && !std::strcmp(argv[1], "--child-startup")) {
        QApplication app(argc, argv);
        return runStartupChild();
    }
    if (argc >= 3 && !std::strcmp(argv[1], "--child-session")) {
        QApplication app(argc, argv);
        return runSessionChild(QString::fromLocal8Bit(argv[2]));
    }
    bool quick = false;
    QString display;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--quick")) {
            quick = true;
        } else if (!std::strcmp(argv[i], "--display") && i + 1 < argc) {
            display = QString::fromLocal8Bit(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: zp_bench [--quick] [--display :N]\n");
            return 2;
        }
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The children connect, read and write: their settings and backups go to
    // folders of this run's own, never into the user's history.
    QTemporaryDir userFolders;
    if (userFolders.isValid()) {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(userFolders.filePath(QStringLiteral("config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(userFolders.filePath(QStringLiteral("data"))));
    }
    QApplication app(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    const double loadBefore = loadAverage();

    XServer x(display);
    std::printf("zeropoint benchmarks on %d cores (%s), load average %.2f at start\n",
                QThread::idealThreadCount(), quick ? "quick run" : "full run", loadBefore);
    std::printf("%s\n", qPrintable(x.description()));
    std::printf("%s\n\n", qPrintable(lockFolderNote()));
    std::fflush(stdout);

    const WindowFigures off = measureWindowFigures(self, offscreenPlatform(), quick);
    const WindowFigures onX = x.ok() ? measureWindowFigures(self, x.platform(), quick) : WindowFigures{};

    const QString xLabel = x.ok() ? x.platform().label : QStringLiteral("X server");
    std::printf("%-28s %-26s %-26s  %-5s %s\n", "figure", "offscreen", qPrintable(xLabel), "unit", "goal on X");
    std::printf("%-28s %-26s %s\n", "", "median [min..max]", " median [min..max]");
    QStringList problems{off.problem, onX.problem};
    for (const ChildUser &user : childUsers()) {
        QString problem;
        const Series userOff = measureHandshakeAs(self, offscreenPlatform(), user, quick, &problem);
        const Series userX = x.ok() ? measureHandshakeAs(self, x.platform(), user, quick, &problem) : Series{};
        problems << problem;
        const QByteArray name = "handshake overhead, " + user.label.toLocal8Bit();
        row(name.constData(), userOff, userX, "ms", &HandshakeGoal, &HandshakeOffscreenGoal);
    }
    row("pose step error, median", off.poseStepErrorMedianMs, onX.poseStepErrorMedianMs, "ms", &StepMedianGoal);
    row("pose step error, worst", off.poseStepErrorMaxMs, onX.poseStepErrorMaxMs, "ms", &StepWorstGoal);
    row("  with traffic monitor open", off.monitorStepErrorMedianMs, onX.monitorStepErrorMedianMs, "ms",
        &StepMedianGoal);
    row("  worst, monitor open", off.monitorStepErrorMaxMs, onX.monitorStepErrorMaxMs, "ms", &StepWorstGoal);
    row("whole-pose duration error", off.poseDurationErrorMs, onX.poseDurationErrorMs, "ms", &DurationGoal);
    row("step's 16 frames, spread", off.poseStepSpreadMs, onX.poseStepSpreadMs, "ms", &SpreadGoal);
    row("reply latency", off.replyLatencyUs, onX.replyLatencyUs, "us");
    row("start-up to window shown", off.startupMs, onX.startupMs, "ms", &StartupGoal);

    Series silentWall, silentCpu;
    measureSilentHandshake(quick ? 1 : 3, silentWall, silentCpu);
    QString problem;
    Series rx;
    for (double bytesPerSecond : measureRxThroughput(quick ? 1 : 3, &problem).values)
        rx.add(bytesPerSecond / 1e6);
    std::printf("\noffscreen only:\n");
    single("silent handshake, wall", silentWall, "ms");
    single("silent handshake, CPU", silentCpu, "ms", "tool thread, user+sys");
    single("rx throughput", rx, "MB/s", problem.isEmpty() ? "1 MiB, every byte checked" : qPrintable(problem));
    single("peak RSS", measurePeakRssMb(self, quick ? 1 : 3), "MB", "connect, read, write, close");

    const QString cli = QCoreApplication::applicationDirPath() + QStringLiteral("/../zeropoint-cli");
    QString cliProblem;
    const int cliRuns = quick ? 10 : 50;
    single("zeropoint-cli --version", measureCliRuns(cli, {QStringLiteral("--version")}, cliRuns, &cliProblem), "s",
           "process start and exit, the floor");
    single("zeropoint-cli read", measureCliRuns(cli, {QStringLiteral("read"), QStringLiteral("--port"),
                                                      QStringLiteral("{port}")}, cliRuns, &cliProblem),
           "s", "floor 0.15: the handshake waits 0.10, the read's leave-direct 0.05");
    problems << cliProblem;

    for (int n : {1, 4, 8}) {
        const QByteArray name = "scan over n silent ports, n=" + QByteArray::number(n);
        single(name.constData(), measureScanOverSilentPorts(n, quick ? 1 : 3), "ms", "goal <= 1900");
    }

    std::printf("\nload average %.2f at the end\n", loadAverage());
    problems << problem;
    problems.removeAll(QString());
    for (const QString &p : problems)
        std::printf("problem: %s\n", qPrintable(p));
    return problems.isEmpty() ? 0 : 1;
}
