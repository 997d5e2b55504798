// Whatever a local user leaves at a lock path of the robot's port (a FIFO, a
// lock naming a process that is not the owner) neither hangs nor blocks the
// command line or the window's connect; the log names the file.
#include "link/lock_files.h"
#include "support/cli_run.h"
#include "support/fifo.h"
#include "support/robot_window.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Where the serial layer keeps its lock for a device: the lock folder in which
// a lock appears while the device is open.
QString serialLayerLockFolder(const QString &device)
{
    QSerialPort port;
    port.setPortName(device);
    if (!port.open(QIODevice::ReadWrite))
        return QString();
    for (const QString &folder : lockFolders())
        if (QFileInfo::exists(folder + '/' + lockFileName(device)))
            return folder;
    return QString();
}

// A lock folder this user may write in that the serial layer does not use.
QString otherLockFolder(const QString &serialLayers)
{
    const QString used = QFileInfo(serialLayers).canonicalFilePath();
    for (const QString &folder : lockFolders()) {
        const QFileInfo info(folder);
        if (info.isDir() && info.isWritable() && info.canonicalFilePath() != used)
            return folder;
    }
    return QString();
}

// Things put at lock paths, removed again when the test ends unless
// something else stands there by then (the serial layer's own lock).
struct StrayFiles {
    struct Placed {
        QString path;
        QByteArray bytes; // empty for a FIFO
    };
    QList<Placed> placed;
    QStringList fifos;
    ~StrayFiles()
    {
        for (const Placed &p : placed) {
            const QFileInfo info(p.path);
            QFile file(p.path);
            const bool ours = p.bytes.isEmpty() ? !info.isFile() && info.exists()
                                                : info.isFile() && file.open(QIODevice::ReadOnly) && file.readAll() == p.bytes;
            file.close();
            if (ours)
                QFile::remove(p.path);
        }
    }
    bool fifo(const QString &path)
    {
        placed.append({path, {}});
        fifos << path;
        return makeFifo(path);
    }
    bool bytes(const QString &path, const QByteArray &content)
    {
        placed.append({path, content});
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    }
};

enum class Stray { FifoElsewhere, GarbageWhereTheSerialLayerLocks, FifoWhereTheSerialLayerLocks };

struct Placed {
    QString path;
    bool opens = true;
};

// Puts `stray` at the lock path for device; empty path when this machine has
// no such folder.
Placed place(StrayFiles &files, Stray stray, const QString &device)
{
    const QString serialLayers = serialLayerLockFolder(device);
    if (serialLayers.isEmpty())
        return {};
    const QString name = '/' + lockFileName(device);
    switch (stray) {
    case Stray::FifoElsewhere: {
        const QString other = otherLockFolder(serialLayers);
        if (other.isEmpty() || !files.fifo(other + name))
            return {};
        return {other + name, true};
    }
    case Stray::GarbageWhereTheSerialLayerLocks:
        // It names PID 1, which runs, but not as the program the file names.
        if (!files.bytes(serialLayers + name, "1\nx\n"))
            return {};
        return {serialLayers + name, true};
    case Stray::FifoWhereTheSerialLayerLocks:
        if (!files.fifo(serialLayers + name))
            return {};
        return {serialLayers + name, false};
    }
    return {};
}

void addStrayRows()
{
    QTest::addColumn<Stray>("stray");
    QTest::newRow("FIFO in another lock folder") << Stray::FifoElsewhere;
    QTest::newRow("garbage lock naming PID 1") << Stray::GarbageWhereTheSerialLayerLocks;
    QTest::newRow("FIFO where the serial layer locks") << Stray::FifoWhereTheSerialLayerLocks;
}

} // namespace

Q_DECLARE_METATYPE(Stray)

class TestStrayLockFiles : public QObject {
    Q_OBJECT
private slots:
    void commandLineIsNeitherHungNorBlocked_data()
    {
        addStrayRows();
    }
    void commandLineIsNeitherHungNorBlocked()
    {
        QFETCH(Stray, stray);
        sim::VirtualRobot robot;
        QVERIFY(robot.start());
        const QString device = QString::fromStdString(robot.portName());
        QTemporaryDir home;
        for (const QStringList &arguments : {QStringList{"read", "--port", device}, QStringList{"scan"}}) {
            StrayFiles files;
            const Placed placed = place(files, stray, device);
            if (placed.path.isEmpty())
                QSKIP("this machine has no second lock folder this user may write in");
            const CliResult run = runCli(home, arguments, device);
            const QString what = arguments.first() + QStringLiteral(": ") + run.problem();
            QVERIFY2(!run.hung, qPrintable(what));
            // Every case names the file in the log.
            QVERIFY2(run.err.contains(placed.path), qPrintable(what));
            if (placed.opens) {
                QVERIFY2(run.exitCode == 0, qPrintable(what));
            } else {
                QVERIFY2(run.exitCode != 0, qPrintable(what));
                QVERIFY2(run.err.contains(QStringLiteral("FIFO")), qPrintable(what));
            }
            // A stale lock where the serial layer locks was taken away for good.
            if (stray == Stray::GarbageWhereTheSerialLayerLocks)
                QVERIFY(!QFileInfo::exists(placed.path));
        }
    }

    void windowConnectIsNeitherHungNorBlocked_data()
    {
        addStrayRows();
    }
    void windowConnectIsNeitherHungNorBlocked()
    {
        QFETCH(Stray, stray);
        StrayFiles files; // outlives the window, which removes its own lock as it closes
        RobotWindow b;
        QVERIFY2(b.start(), qPrintable(b.problem));
        const Placed placed = place(files, stray, b.device());
        if (placed.path.isEmpty())
            QSKIP("this machine has no second lock folder this user may write in");

        {
            FifoWatchdog watchdog(files.fifos);
            b.pressHandy(b.device());
            QVERIFY2(!watchdog.fired(), "the connect blocked on a FIFO");
        }
        const QStringList log = b.w->logLines();
        const QString lines = log.join('\n');
        QCOMPARE(b.w->session().port.isOpen(), placed.opens);
        QVERIFY2(lines.contains(placed.path), qPrintable(lines));
        if (placed.opens)
            QVERIFY2(b.waitForFrames([](const sim::ReceivedFrame &f) { return f.kind == sim::FrameKind::Setting; }, 32),
                     qPrintable(lines));
        QVERIFY(b.w->close());
    }
};

QTEST_MAIN(TestStrayLockFiles)
#include "tst_stray_lock_files.moc"
