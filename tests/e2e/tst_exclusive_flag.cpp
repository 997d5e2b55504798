// A program that ends without closing its port (exit from deep inside, an
// uncaught exception, a crash) still takes the exclusive flag off the device,
// so the next program can open it. SIGKILL runs no code: the flag stays, which
// also shows that the check below sees a flag that is there.
#include "link/comport.h"
#include "support/pty_pair.h"

#include <QFile>
#include <QTest>

#include <csignal>
#include <cstdlib>
#include <stdexcept>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

enum class Ending { Exit, UncaughtException, Abort, Crash, Kill };

// Whether the device carries the exclusive flag: a process that may not
// pass it is refused with EBUSY; one that may reads it back.
bool exclusiveFlagSet(const QString &device)
{
    const int fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return errno == EBUSY;
    int exclusive = 0;
    const bool read = ::ioctl(fd, TIOCGEXCL, &exclusive) == 0;
    ::close(fd);
    return read && exclusive;
}

void throwUncaught()
{
    throw std::runtime_error("uncaught");
}

// noexcept: an exception ends in std::terminate here, as an uncaught one
// does in a program, instead of in the test framework's handler.
[[noreturn]] void openAndEnd(const QString &device, Ending ending) noexcept
{
    // A crash here leaves no core file, and the test framework's own crash
    // report (which this process inherited) stays out of it.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    for (int fatal : {SIGABRT, SIGSEGV})
        ::signal(fatal, SIG_DFL);
    ComPort port;
    port.setDeviceName(device);
    if (!port.open())
        ::_exit(90);
    switch (ending) {
    case Ending::Exit:
        std::exit(0); // the port's destructor never runs
    case Ending::UncaughtException:
        throwUncaught();
    case Ending::Abort:
        std::abort();
    case Ending::Crash:
        ::raise(SIGSEGV);
        break;
    case Ending::Kill:
        ::raise(SIGKILL);
        break;
    }
    ::_exit(91);
}

} // namespace

Q_DECLARE_METATYPE(Ending)

class TestExclusiveFlag : public QObject {
    Q_OBJECT
private slots:
    void everyEndingThatRunsCodeReleasesTheFlag_data()
    {
        QTest::addColumn<Ending>("ending");
        QTest::addColumn<bool>("flagStays");
        QTest::newRow("exit") << Ending::Exit << false;
        QTest::newRow("uncaught exception") << Ending::UncaughtException << false;
        QTest::newRow("abort") << Ending::Abort << false;
        QTest::newRow("crash") << Ending::Crash << false;
        QTest::newRow("SIGKILL") << Ending::Kill << true;
    }
    void everyEndingThatRunsCodeReleasesTheFlag()
    {
        QFETCH(Ending, ending);
        QFETCH(bool, flagStays);
        PtyPair line; // keeps the device open on its side, as the virtual robot does
        QVERIFY(line.isValid());
        QVERIFY(!exclusiveFlagSet(line.slavePath()));
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0)
            openAndEnd(line.slavePath(), ending);
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY2(!(WIFEXITED(status) && WEXITSTATUS(status) >= 90), "the child did not open the port");
        QCOMPARE(exclusiveFlagSet(line.slavePath()), flagStays);
    }
};

QTEST_GUILESS_MAIN(TestExclusiveFlag)
#include "tst_exclusive_flag.moc"
