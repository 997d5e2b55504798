// SIGTERM, SIGHUP and SIGINT close a connected window as a close does: the
// robot leaves direct mode, the port, its lock and its exclusive flag are
// released, the settings are saved, and unwritten trims are kept in a file
// instead of a question nobody may be there to answer.
#include "app/stop_requests.h"
#include "app/updown_button.h"
#include "calibration/zero_point_file.h"
#include "core/ini_file.h"
#include "link/device_access.h"
#include "link/lock_files.h"
#include "support/robot_window.h"
#include "support/window_controls.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

const ZeroPointRow Robot{120, 205, 160, 70, 110, 127, 50, 90, 180, 140, 92, 42, 125, 163, 208, 127};

// The backups folder follows XDG_DATA_HOME; each test gets its own.
struct OwnDataFolder {
    QTemporaryDir dir;
    QByteArray before = qgetenv("XDG_DATA_HOME");
    OwnDataFolder() { qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path())); }
    ~OwnDataFolder() { qputenv("XDG_DATA_HOME", before); }
    QString backups() const { return dir.filePath(QStringLiteral("zeropoint/backups")); }
};

} // namespace

class TestStopRequests : public QObject {
    Q_OBJECT
private slots:
    void signalsCloseTheWindowAsACloseDoes_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("trimmed");
        QTest::newRow("SIGTERM, trims unwritten") << SIGTERM << true;
        QTest::newRow("SIGHUP, trims unwritten") << SIGHUP << true;
        QTest::newRow("SIGINT, trims unwritten") << SIGINT << true;
        QTest::newRow("SIGTERM, nothing trimmed") << SIGTERM << false;
    }
    void signalsCloseTheWindowAsACloseDoes()
    {
        QFETCH(int, signal);
        QFETCH(bool, trimmed);
        OwnDataFolder data;
        RobotWindow b;
        QVERIFY2(b.connect(Robot), qPrintable(b.problem));
        TForm1 &w = *b.w;
        closeOnStopRequests(w);
        ui(w).BtZpRead->click();
        if (trimmed) {
            ui(w).UpDown2->clickHalf(UpDownButton::Up);
            ui(w).UpDown2->clickHalf(UpDownButton::Up);
        }
        const QStringList trims = [&] {
            QStringList texts;
            for (QLineEdit *box : w.ZpEdits)
                texts << box->text();
            return texts;
        }();
        QVERIFY(b.clearLog());
        const QString device = b.device();

        ::raise(signal);
        QTRY_VERIFY(!w.isVisible());
        QVERIFY(!w.session().port.isOpen());
        QVERIFY(b.fx.boxes.questions.isEmpty());
        QVERIFY(b.fx.boxes.errors.isEmpty());
        QVERIFY(b.waitUntilWords({"L"}));
        QCOMPARE(IniFile::load(b.fx.settingsPath()).readString("RS-232", "COM Port A", "<missing>"), device);

        // Nothing of the window holds the port any more: no live lock, no
        // exclusive flag; another program may open it.
        const DeviceFacts facts = inspectDevice(device, DeviceCheck::Diagnose);
        QVERIFY(!facts.exclusive);
        QCOMPARE(facts.lockOwner.pid, qint64(0));
        QCOMPARE(surveyLockFiles(device).owner.pid, qint64(0));

        const QStringList saved = QDir(data.backups()).entryList({"*_unwritten.INI"}, QDir::Files);
        if (!trimmed) {
            QVERIFY(saved.isEmpty());
            return;
        }
        QCOMPARE(saved.size(), 1);
        const QString path = QDir(data.backups()).filePath(saved.first());
        const ZeroPointFileLoad load = loadZeroPointFile(path);
        QVERIFY2(load.status == ZeroPointFileLoad::Loaded, qPrintable(load.error));
        QCOMPARE(numbers(load.values), trims);
    }
};

QTEST_MAIN(TestStopRequests)
#include "tst_stop_requests.moc"
