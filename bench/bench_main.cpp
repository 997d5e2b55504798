// zp_bench: measures the tool against the virtual robot and prints one table,
// each figure the median of repeated runs with its min and max.
//   zp_bench [--quick]
#include "bench_figures.h"
#include "bench_scan.h"

#include <QApplication>
#include <QThread>
#include <cstdio>
#include <cstring>

namespace {

void row(const char *name, const Series &s, const char *unit, const char *note = "")
{
    if (s.empty()) {
        std::printf("%-26s %12s %12s %12s  %-6s %s\n", name, "-", "-", "-", unit, note);
        return;
    }
    std::printf("%-26s %12.2f %12.2f %12.2f  %-6s %s\n", name, s.median(), s.min(), s.max(), unit, note);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 2 && !std::strcmp(argv[1], "--child-startup")) {
        QApplication app(argc, argv);
        return runStartupChild();
    }
    if (argc >= 3 && !std::strcmp(argv[1], "--child-session")) {
        QApplication app(argc, argv);
        return runSessionChild(QString::fromLocal8Bit(argv[2]));
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool quick = argc >= 2 && !std::strcmp(argv[1], "--quick");
    const int runs = quick ? 3 : 10;
    const QString self = QCoreApplication::applicationFilePath();

    std::printf("zeropoint benchmarks on %d cores (%s)\n\n", QThread::idealThreadCount(),
                quick ? "quick run" : "full run");
    std::printf("%-26s %12s %12s %12s  %-6s\n", "figure", "median", "min", "max", "unit");

    const Series handshake = measureHandshakeMs(runs);
    row("handshake_ms", handshake, "ms");
    if (!handshake.empty()) {
        Series overhead;
        for (double v : handshake.values)
            overhead.add(v - 100.0);
        row("  overhead above 100 ms", overhead, "ms");
    }

    Series silentWall, silentCpu;
    measureSilentHandshake(quick ? 1 : 3, silentWall, silentCpu);
    row("silent_handshake_wall_ms", silentWall, "ms");
    row("silent_handshake_cpu_ms", silentCpu, "ms", "tool thread, user+sys");

    row("reply_latency_us", measureReplyLatencyUs(quick ? 20 : 100), "us");

    Series poseMedian, poseMax;
    measurePoseSteps(quick ? 2 : 5, poseMedian, poseMax);
    row("pose_step_error_ms median", poseMedian, "ms", "|interval - 24 ms| per run");
    row("pose_step_error_ms max", poseMax, "ms");

    QString problem;
    const Series rx = measureRxThroughput(quick ? 1 : 3, &problem);
    row("rx_throughput_Bps", rx, "B/s", problem.isEmpty() ? "1 MiB, every byte checked" : qPrintable(problem));

    for (int n : {1, 4, 8}) {
        const QByteArray name = "scan_silent_ports_ms n=" + QByteArray::number(n);
        row(name.constData(), measureScanOverSilentPorts(n, quick ? 1 : 3), "ms", "scan over n silent ports, goal <= 1900");
    }

    row("startup_ms", measureStartupMs(self, quick ? 3 : 5), "ms", "process start to window shown (offscreen)");
    row("peak_rss_mb", measurePeakRssMb(self, quick ? 1 : 3), "MB", "connect, read, write, close");
    return problem.isEmpty() ? 0 : 1;
}
