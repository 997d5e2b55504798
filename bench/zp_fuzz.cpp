// zp_fuzz [--cases N] [--seed S]
// Runs the randomized input checks with many cases (default one million of
// each kind) and prints how many ran. Exit code 1 when a check failed.
#include "support/fuzz_inputs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstring>
#include <cstdlib>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    quint64 cases = 1000000;
    quint64 seed = 1;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--cases") && i + 1 < argc)
            cases = std::strtoull(argv[++i], nullptr, 10);
        else if (!std::strcmp(argv[i], "--seed") && i + 1 < argc)
            seed = std::strtoull(argv[++i], nullptr, 10);
        else {
            std::fprintf(stderr, "usage: zp_fuzz [--cases N] [--seed S]\n");
            return 2;
        }
    }

    bool ok = true;
    auto run = [&](const char *name, FuzzReport (*fn)(quint64, quint64)) {
        QElapsedTimer clock;
        clock.start();
        const FuzzReport r = fn(seed, cases);
        std::printf("%-14s %10llu cases  %8.1f s  %s\n", name, static_cast<unsigned long long>(r.cases),
                    clock.elapsed() / 1000.0, r.failures.isEmpty() ? "ok" : "FAILED");
        for (const QString &f : r.failures)
            std::printf("  %s\n", qPrintable(f));
        ok = ok && r.failures.isEmpty();
    };
    run("receive path", fuzzReceivePath);
    run("ini inputs", fuzzIniInputs);
    return ok ? 0 : 1;
}
