// Full working cycles against the virtual robot: no descriptor leak, no
// memory growth, every write landing in the robot's store. The heap is
// measured to the byte where the C library tells it, so a few dozen cycles
// show a leak of a few hundred bytes per cycle.
#include "app/updown_button.h"
#include "support/robot_window.h"

#include <QDir>
#include <QFile>
#include <QTest>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
}

qint64 residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

// Bytes the program holds from the heap; -1 where that is not known.
qint64 heapInUse()
{
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    return qint64(mallinfo2().uordblks);
#else
    return -1;
#endif
}

} // namespace

class TestSoak : public QObject {
    Q_OBJECT
private slots:
    void connectReadTrimWriteDisconnectCycles()
    {
        constexpr int Cycles = 60;
        constexpr int WarmUp = 20;
        constexpr qint64 HeapGrowthLimit = 64 * 1024; // about a kilobyte per measured cycle
        RobotWindow b;
        QVERIFY2(b.start(), qPrintable(b.problem));
        TForm1 &w = *b.w;

        int descriptorsAfterWarmUp = 0;
        qint64 memoryAfterWarmUp = 0;
        qint64 heapAfterWarmUp = 0;
        for (int cycle = 0; cycle < Cycles; ++cycle) {
            b.fx.boxes.messages.clear();
            QVERIFY2(b.connect(), qPrintable(QStringLiteral("cycle %1: %2").arg(cycle).arg(b.problem)));

            w.BtZpReadClick();
            QVERIFY2(b.fx.boxes.messages.isEmpty(), qPrintable(b.fx.boxes.messages.join('|')));

            // Trim one servo a step towards the middle of its range, in turn.
            UpDownButton *updown = w.UpDowns[cycle % 16];
            updown->clickHalf(updown->position() < (updown->min() + updown->max()) / 2 ? UpDownButton::Up
                                                                                       : UpDownButton::Down);
            w.BtZpWriteClick();
            QCOMPARE(b.fx.boxes.messages, QStringList{QStringLiteral("Zero Point writing successful!")});
            const auto stored = b.robot->zeroPoints();
            for (int i = 0; i < ServoCount; ++i)
                QCOMPARE(w.ZpEdits[i]->text(), QString::number(stored[i]));

            b.pressHandy(); // disconnect
            QVERIFY(!w.session().port.isOpen());
            b.robot->clearLog(); // the robot's log lives in this process too

            if (cycle + 1 == WarmUp) {
                descriptorsAfterWarmUp = openDescriptors();
                memoryAfterWarmUp = residentKb();
                heapAfterWarmUp = heapInUse();
            }
        }
        const int descriptors = openDescriptors();
        QVERIFY2(descriptors <= descriptorsAfterWarmUp,
                 qPrintable(QStringLiteral("%1 descriptors open, %2 after warm-up").arg(descriptors).arg(descriptorsAfterWarmUp)));
        const qint64 growthKb = residentKb() - memoryAfterWarmUp;
        const qint64 heapGrowth = heapInUse() - heapAfterWarmUp;
        qInfo("over %d cycles: resident memory grew by %lld kB, the heap by %lld bytes", Cycles - WarmUp, growthKb,
              heapGrowth);
#if defined(__SANITIZE_ADDRESS__)
        // AddressSanitizer keeps freed memory in quarantine, so resident
        // memory says nothing about leaks in that build.
#else
        QVERIFY2(growthKb < 1024, qPrintable(QStringLiteral("resident memory grew by %1 kB").arg(growthKb)));
        if (heapAfterWarmUp >= 0)
            QVERIFY2(heapGrowth < HeapGrowthLimit, qPrintable(QStringLiteral("the heap grew by %1 bytes").arg(heapGrowth)));
#endif
    }
};

QTEST_MAIN(TestSoak)
#include "tst_soak.moc"
