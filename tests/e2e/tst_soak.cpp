// Two hundred full working cycles against the virtual robot: no descriptor
// leak, no memory growth, every write landing in the robot's store.
#include "app/updown_button.h"
#include "sim/virtual_robot.h"
#include "support/window_fixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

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

} // namespace

class TestSoak : public QObject {
    Q_OBJECT
private slots:
    void connectReadTrimWriteDisconnectCycles()
    {
        constexpr int Cycles = 200;
        constexpr int WarmUp = 20;
        sim::VirtualRobot robot;
        std::string error;
        QVERIFY2(robot.start(&error), error.c_str());
        const QString port = QString::fromStdString(robot.portName());

        WindowFixture fx;
        TForm1 &w = fx.create();
        w.show();

        int descriptorsAfterWarmUp = 0;
        qint64 memoryAfterWarmUp = 0;
        for (int cycle = 0; cycle < Cycles; ++cycle) {
            fx.boxes.messages.clear();
            fx.pressConnect(port);
            QVERIFY2(w.ApdComPort1.isOpen(), qPrintable(QStringLiteral("cycle %1: not connected").arg(cycle)));

            w.BtZpReadClick();
            QVERIFY2(fx.boxes.messages.isEmpty(), qPrintable(fx.boxes.messages.join('|')));

            // Trim one servo a step towards the middle of its range, in turn.
            UpDownButton *updown = w.UpDowns[cycle % 16];
            updown->clickHalf(updown->position() < (updown->min() + updown->max()) / 2 ? UpDownButton::Up
                                                                                       : UpDownButton::Down);
            w.BtZpWriteClick();
            QCOMPARE(fx.boxes.messages, QStringList{QStringLiteral("Zero Point writing successful!")});
            const auto stored = robot.zeroPoints();
            for (int i = 0; i < 16; ++i)
                QCOMPARE(w.ZpEdits[i]->text(), QString::number(stored[i]));

            fx.pressConnect(port);
            QVERIFY(!w.ApdComPort1.isOpen());

            if (cycle + 1 == WarmUp) {
                descriptorsAfterWarmUp = openDescriptors();
                memoryAfterWarmUp = residentKb();
            }
        }
        const int descriptors = openDescriptors();
        QVERIFY2(descriptors <= descriptorsAfterWarmUp,
                 qPrintable(QStringLiteral("%1 descriptors open, %2 after warm-up").arg(descriptors).arg(descriptorsAfterWarmUp)));
        const qint64 growthKb = residentKb() - memoryAfterWarmUp;
#if defined(__SANITIZE_ADDRESS__)
        // AddressSanitizer keeps freed memory in quarantine, so resident
        // memory says nothing about leaks in that build.
        qInfo("resident memory grew by %lld kB (not checked under AddressSanitizer)", growthKb);
#else
        QVERIFY2(growthKb < 1024, qPrintable(QStringLiteral("resident memory grew by %1 kB").arg(growthKb)));
#endif
    }
};

QTEST_MAIN(TestSoak)
#include "tst_soak.moc"
