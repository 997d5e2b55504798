#include "link/exclusive_release.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <mutex>

#include <sys/ioctl.h>

namespace {

// Descriptors held with the flag, each stored plus one so that 0 (the value
// before anything was stored) marks a free slot. Lock-free atomics, so a
// signal handler may read them.
constexpr int Slots = 32;
std::atomic<int> held[Slots];

constexpr int FatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int FatalCount = int(sizeof FatalSignals / sizeof FatalSignals[0]);
struct sigaction previous[FatalCount];
std::terminate_handler previousTerminate = nullptr;

extern "C" void releaseOnFatalSignal(int signal)
{
    releaseAllExclusive();
    // The handling that was there before (the default: end the program and
    // dump core) goes on with the same signal.
    for (int i = 0; i < FatalCount; ++i) {
        if (FatalSignals[i] == signal) {
            ::sigaction(signal, &previous[i], nullptr);
            break;
        }
    }
    ::raise(signal);
}

void releaseAtExit()
{
    releaseAllExclusive();
}

void releaseOnTerminate()
{
    releaseAllExclusive();
    if (previousTerminate)
        previousTerminate();
    std::abort();
}

void installOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        std::atexit(releaseAtExit);
        previousTerminate = std::set_terminate(releaseOnTerminate);
        struct sigaction action {};
        action.sa_handler = releaseOnFatalSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_NODEFER;
        for (int i = 0; i < FatalCount; ++i)
            ::sigaction(FatalSignals[i], &action, &previous[i]);
    });
}

} // namespace

void holdExclusive(int descriptor)
{
    if (descriptor < 0)
        return;
    installOnce();
    for (auto &slot : held) {
        int free = 0;
        if (slot.compare_exchange_strong(free, descriptor + 1))
            return;
    }
}

void releasedExclusive(int descriptor)
{
    if (descriptor < 0)
        return;
    for (auto &slot : held) {
        int mine = descriptor + 1;
        slot.compare_exchange_strong(mine, 0);
    }
}

void releaseAllExclusive()
{
#ifdef TIOCNXCL
    for (auto &slot : held) {
        const int stored = slot.load();
        if (stored > 0)
            ::ioctl(stored - 1, TIOCNXCL);
    }
#endif
}
