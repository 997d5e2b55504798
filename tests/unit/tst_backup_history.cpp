// The history of a backups folder: its order, which backup an undo takes for
// which robot, and how many servos differ.
#include "calibration/backup_file.h"
#include "calibration/backup_history.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

const AdapterIdentity AdapterX{0x10C4, 0xEA60, QStringLiteral("X1")};
const AdapterIdentity AdapterY{0x0403, 0x6001, QStringLiteral("Y1")};

ZeroPointRow rowOf(int first)
{
    ZeroPointRow row{};
    for (std::size_t i = 0; i < row.size(); ++i)
        row[i] = std::uint8_t(first + int(i));
    return row;
}

struct Backup {
    const char *name; // what the test calls it
    int minute;       // TIME 2026-12-14 08:mm:00
    const char *port;
    AdapterIdentity adapter;
    const char *kind;
    const char *result; // empty: the write never went out
    int firstValue;
};

// Writes the backups in order, one after another; each later one is also
// modified later. Returns their paths by name.
QMap<QString, QString> writeAll(const QString &folder, const std::vector<Backup> &backups)
{
    QMap<QString, QString> paths;
    QDateTime modified = QDateTime::currentDateTime().addSecs(-100);
    for (const Backup &b : backups) {
        InfoSection info;
        info.time = QDateTime(QDate(2026, 12, 14), QTime(8, b.minute, 0));
        info.port = QLatin1String(b.port);
        info.adapter = b.adapter;
        info.result = QLatin1String(b.result);
        const BackupResult written = writeBackup(info, rowOf(b.firstValue), folder, QLatin1String(b.kind));
        QFile file(written.path);
        modified = modified.addSecs(1);
        if (!file.open(QIODevice::ReadWrite) || !file.setFileTime(modified, QFileDevice::FileModificationTime))
            return {};
        paths.insert(QLatin1String(b.name), written.path);
    }
    return paths;
}

} // namespace

class TestBackupHistory : public QObject {
    Q_OBJECT
private slots:
    void newestFirstAndTheUndoOfEachRobot()
    {
        QTemporaryDir dir;
        const QMap<QString, QString> paths = writeAll(dir.path(), {
            {"x-write", 10, "ttyUSB0", AdapterX, "before-write", "ok", 10},
            {"y-write", 20, "ttyUSB1", AdapterY, "before-write", "echo-mismatch", 20},
            {"x-asked", 20, "ttyUSB0", AdapterX, "backup", "", 30},     // same second as y-write, modified later
            {"x-never-sent", 30, "ttyUSB0", AdapterX, "before-write", "", 40},
            {"plain-port", 5, "COM3", AdapterIdentity{}, "before-write", "ok", 50},
        });
        QCOMPARE(paths.size(), 5);
        QFile broken(dir.filePath(QStringLiteral("broken.INI")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("[LINK]\r\nID0=abc\r\n");
        broken.close();

        const std::vector<HistoryEntry> history = readHistory(dir.path());
        QStringList order;
        for (const HistoryEntry &e : history)
            order << paths.key(e.path, QStringLiteral("broken"));
        // The broken file has no TIME: its modification time (now) makes it newest.
        QCOMPARE(order, (QStringList{"broken", "x-never-sent", "x-asked", "y-write", "x-write", "plain-port"}));
        QVERIFY(!history.front().loaded);
        QCOMPARE(history[1].values, rowOf(40));
        QCOMPARE(history[1].info.adapter, AdapterX);

        struct Case {
            const char *port;
            AdapterIdentity adapter;
            QString expected; // empty: nothing to undo
        };
        const Case cases[] = {
            {"ttyUSB0", AdapterX, paths.value("x-write")},     // the newer ones never went out or preceded no write
            {"ttyUSB7", AdapterX, paths.value("x-write")},     // the adapter moved to another port
            {"ttyUSB1", AdapterIdentity{}, paths.value("y-write")}, // adapter unknown now: the port decides
            {"ttyUSB0", AdapterY, paths.value("y-write")},
            {"COM3", AdapterIdentity{0x1A86, 0x7523, {}}, paths.value("plain-port")}, // the backup knows no adapter: the port decides
            {"ttyUSB0", AdapterIdentity{0x1A86, 0x7523, {}}, QString()}, // another robot on the same port name
            {"", AdapterIdentity{}, QString()},
        };
        for (const Case &c : cases) {
            const std::optional<HistoryEntry> last = lastWriteBackup(history, QLatin1String(c.port), c.adapter);
            QCOMPARE(last ? last->path : QString(), c.expected);
        }
    }

    void differingServosCountsEachServo()
    {
        ZeroPointRow a = rowOf(10);
        QCOMPARE(differingServos(a, a).size(), std::size_t(0));
        ZeroPointRow b = a;
        b[0] = 1;
        b[15] = 1;
        QCOMPARE(differingServos(a, b), (std::vector<int>{0, 15}));
        QCOMPARE(differingServos(a, rowOf(11)).size(), std::size_t(ServoCount));
    }

    void adapterTextNamesVendorProductAndSerial()
    {
        QCOMPARE(adapterText(AdapterX), QStringLiteral("10C4:EA60 X1"));
        QCOMPARE(adapterText(AdapterIdentity{0x0403, 0x6001, {}}), QStringLiteral("0403:6001"));
        QCOMPARE(adapterText(AdapterIdentity{}), QString());
    }
};

QTEST_MAIN(TestBackupHistory)
#include "tst_backup_history.moc"
