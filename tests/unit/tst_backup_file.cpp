// Backups made before a write to a robot: where they go, how they are named,
// what they hold, and how a backup that cannot be written says why.
#include "core/ini_file.h"
#include "calibration/backup_file.h"
#include "calibration/zero_point_file.h"
#include "support/small_filesystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>
#include <unistd.h>

// QTest::addColumn and QFETCH look up a column's type in the meta-type system, so the enum has to
// be declared there.
Q_DECLARE_METATYPE(WriteOutcome)

namespace {

// Before and Written differ in the first servo (120 and 121) and the last (127 and 126) only. A
// backup that mixed up the two rows would therefore fail the comparisons below.
const ZeroPointRow Before{120, 205, 160, 70, 110, 127, 50, 90, 180, 140, 92, 42, 125, 163, 208, 127};
const ZeroPointRow Written{121, 205, 160, 70, 110, 127, 50, 90, 180, 140, 92, 42, 125, 163, 208, 126};

// What is known before a write goes out. The result and the adapter stay unset: tests that need
// them set them, and the RESULT line is expected only after recordWriteOutcome.
InfoSection backupInfo()
{
    InfoSection info;
    info.time = QDateTime(QDate(2026, 12, 14), QTime(8, 15, 30));
    info.toolVersion = QStringLiteral("1.16");
    info.port = QStringLiteral("/dev/ttyUSB0");
    info.firmware = QStringLiteral("1.7");
    info.platformMode = 3;
    info.written = Written;
    return info;
}

// A file that cannot be opened gives an empty array, so a comparison with expected content fails
// instead of stopping here.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Hidden entries count too, so a leftover temporary file whose name begins with a dot would also
// show up in the comparisons.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TestBackupFile : public QObject {
    Q_OBJECT
private slots:
    // Exactly this folder on Linux, moved by XDG_DATA_HOME, whatever the
    // application's organisation name; never under "//" when the home is
    // unknown (no HOME: the account's home from the user database).
    void backupFolderFollowsXdgDataHome_data()
    {
        QTest::addColumn<QByteArray>("xdgDataHome"); // null: unset
        QTest::addColumn<QByteArray>("home");        // null: unset
        QTest::addColumn<QString>("expected");       // ~: the account's home
        QTest::newRow("XDG_DATA_HOME") << QByteArray("/srv/data") << QByteArray("/home/kim")
                                       << "/srv/data/zeropoint/backups";
        QTest::newRow("HOME") << QByteArray() << QByteArray("/home/kim")
                              << "/home/kim/.local/share/zeropoint/backups";
        // A relative path does not count as a data folder, so HOME decides, as if XDG_DATA_HOME
        // were unset.
        QTest::newRow("relative XDG_DATA_HOME") << QByteArray("data") << QByteArray("/home/kim")
                                                << "/home/kim/.local/share/zeropoint/backups";
        // Joining the home / with /.local must not give two slashes at the start.
        QTest::newRow("HOME is /") << QByteArray() << QByteArray("/") << "/.local/share/zeropoint/backups";
        QTest::newRow("no HOME") << QByteArray() << QByteArray() << "~/.local/share/zeropoint/backups";
        // QByteArray("") is empty but not null, so HOME is set to nothing here, while the row
        // above removes it. Both lead to the account's home.
        QTest::newRow("empty HOME") << QByteArray() << QByteArray("") << "~/.local/share/zeropoint/backups";
        QTest::newRow("relative HOME") << QByteArray() << QByteArray("kim") << "~/.local/share/zeropoint/backups";
    }
    void backupFolderFollowsXdgDataHome()
    {
        QFETCH(QByteArray, xdgDataHome);
        QFETCH(QByteArray, home);
        QFETCH(QString, expected);
        // Qt's own application data path would contain the organisation name. The expected paths
        // have none, so a folder taken from there would fail.
        QCoreApplication::setOrganizationName(QStringLiteral("Some Maker"));
        // qgetenv gives a null array for a variable that is not set, so the same helper that makes
        // the changes can also restore that state later.
        const QByteArray savedData = qgetenv("XDG_DATA_HOME");
        const QByteArray savedHome = qgetenv("HOME");
        // Null and empty are kept apart: null removes the variable, an empty array sets it to an
        // empty value.
        const auto set = [](const char *name, const QByteArray &value) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        };
        set("XDG_DATA_HOME", xdgDataHome);
        set("HOME", home);
        // getpwuid returns a pointer to storage that a later call may overwrite, so the home is
        // copied into a string before backupFolder() runs.
        const passwd *account = ::getpwuid(::getuid());
        const QString accountHome = QDir::cleanPath(QFile::decodeName(account->pw_dir));
        // The folder is read while the changed variables are in force, and they are put back
        // before anything is compared. A failing QCOMPARE leaves the function at once, and the
        // changed environment would then reach the tests that follow.
        const QString folder = backupFolder();
        set("XDG_DATA_HOME", savedData);
        set("HOME", savedHome);
        // The path is cleaned after ~ is replaced: an account whose home is / would otherwise give
        // an expected path with two slashes at the start.
        QCOMPARE(folder, QDir::cleanPath(expected.replace(QLatin1Char('~'), accountHome)));
        QVERIFY(!folder.startsWith(QStringLiteral("//")));
    }

    // With no home known at all there is no folder: the backup fails and
    // says why, instead of writing under the root folder.
    void noFolderForBackupsIsAClearFailure()
    {
        // An empty folder name stands for no known folder. The message has to mention HOME, the
        // variable that could have supplied one.
        const BackupResult result = writeBackup(backupInfo(), Before, QString());
        QVERIFY(!result.ok());
        QVERIFY2(result.error.contains(QStringLiteral("HOME")), qPrintable(result.error));
    }

    void fileNamesSortByTime()
    {
        // The milliseconds are cut off, not rounded: 08:15:30.999 is named 081530 and not 081531.
        const QDateTime t(QDate(2026, 12, 14), QTime(8, 15, 30, 999));
        QCOMPARE(backupFileName(t), QStringLiteral("2026-12-14_081530_before-write.INI"));
        QCOMPARE(backupFileName(t, 2), QStringLiteral("2026-12-14_081530_before-write_2.INI"));
        // Given out of order on purpose. Plain text order must equal time order: 07:15:30, then
        // 08:15:30, then the second backup of that second, then 08:15:31. The numbered name
        // follows the plain one because '.' sorts before '_'.
        QStringList names{backupFileName(t.addSecs(1)), backupFileName(t, 2), backupFileName(t),
                          backupFileName(t.addSecs(-3600))};
        names.sort();
        QCOMPARE(names, (QStringList{backupFileName(t.addSecs(-3600)), backupFileName(t), backupFileName(t, 2),
                                     backupFileName(t.addSecs(1))}));
    }

    void infoSectionRoundTrips()
    {
        InfoSection info = backupInfo();
        info.result = QStringLiteral("echo-mismatch");
        info.adapter = AdapterIdentity{0x10C4, 0xEA60, QStringLiteral("0001")};
        IniFile file;
        writeInfoSection(file, info);
        // The section is turned into bytes and parsed again, so the text form of each value is
        // tested and not just the object in memory.
        const InfoSection read = readInfoSection(IniFile::fromBytes(file.toBytes()));
        QCOMPARE(read.time, info.time);
        QVERIFY(read.time.isValid());
        QCOMPARE(read.toolVersion, info.toolVersion);
        QCOMPARE(read.port, info.port);
        QCOMPARE(read.firmware, info.firmware);
        QCOMPARE(read.platformMode, info.platformMode);
        QCOMPARE(read.written, info.written);
        QCOMPARE(read.result, info.result);
        QCOMPARE(read.adapter, info.adapter);
        // Pins the text itself: ids as hex digits without a prefix, in this order. A round trip
        // alone would also pass if writing and reading changed together.
        QVERIFY(file.toBytes().contains("ADAPTER VENDOR=10C4\r\nADAPTER PRODUCT=EA60\r\nADAPTER SERIAL=0001"));
    }

    void infoSectionKeysLeftOutOrBrokenReadAsUnset()
    {
        // Each key is broken in its own way: a time that is no date, a platform mode of 300, three
        // values where a row has sixteen. PORT and RESULT are left out. One bad key must not keep
        // the others from being read.
        const IniFile file = IniFile::fromBytes("[INFO]\r\nTIME=yesterday\r\nPLATFORM=300\r\nWRITTEN=1,2,3\r\n");
        const InfoSection read = readInfoSection(file);
        QVERIFY(!read.time.isValid());
        QVERIFY(!read.platformMode);
        QVERIFY(!read.written);
        QVERIFY(read.port.isEmpty() && read.result.isEmpty());
    }

    // A backup is an ordinary zero-point file of the values from before the
    // write: the same sections a save writes, [INFO] after them, and it loads.
    // The outcome of the write is added once known.
    void backupHoldsTheValuesBeforeTheWrite_data()
    {
        QTest::addColumn<WriteOutcome>("outcome");
        QTest::addColumn<QString>("result");
        QTest::newRow("ok") << WriteOutcome::Ok << "ok";
        QTest::newRow("echo mismatch") << WriteOutcome::EchoMismatch << "echo-mismatch";
        QTest::newRow("no echo") << WriteOutcome::NoEcho << "no-echo";
    }
    void backupHoldsTheValuesBeforeTheWrite()
    {
        QFETCH(WriteOutcome, outcome);
        QFETCH(QString, result);
        QTemporaryDir dir;
        // Three levels that do not exist yet, so writeBackup has to create the whole path.
        const QString folder = dir.filePath("data/zeropoint/backups"); // not there yet
        const BackupResult backup = writeBackup(backupInfo(), Before, folder);
        QVERIFY2(backup.ok(), qPrintable(backup.error));
        QCOMPARE(backup.path, folder + "/2026-12-14_081530_before-write.INI");
        QCOMPARE(filesIn(folder), QStringList{"2026-12-14_081530_before-write.INI"});

        const ZeroPointFileLoad load = loadZeroPointFile(backup.path);
        QCOMPARE(load.status, ZeroPointFileLoad::Loaded);
        QCOMPARE(load.values, Before);

        // [LINK] and [LINK1] byte for byte as a save of the same values.
        BoxTexts texts;
        // A save takes the texts of the boxes, so the numbers are turned into text first.
        for (std::size_t i = 0; i < texts.size(); ++i)
            texts[i] = QString::number(Before[i]);
        const QString saved = dir.filePath("saved.INI");
        QString error;
        QVERIFY2(saveZeroPointFile(saved, texts, InfoSection{}, &error), qPrintable(error));
        // Only the part before [INFO] is compared, because this save is given an empty InfoSection
        // and the backup a filled one.
        const QByteArray sections = readFile(saved).left(readFile(saved).indexOf("[INFO]"));
        const QByteArray bytes = readFile(backup.path);
        // This start and the end checked next do not meet: whatever TIME may hold after the
        // seconds is left open.
        QVERIFY(bytes.startsWith(sections + "[INFO]\r\nTIME=2026-12-14T08:15:30"));
        QVERIFY(bytes.endsWith("\r\nVERSION=1.16\r\nPORT=/dev/ttyUSB0\r\nFIRMWARE=1.7\r\nPLATFORM=3\r\n"
                               "WRITTEN=121,205,160,70,110,127,50,90,180,140,92,42,125,163,208,126\r\n"));

        QVERIFY2(recordWriteOutcome(backup.path, outcome, &error), qPrintable(error));
        // Recording the outcome must add exactly one line at the end and leave each earlier byte
        // alone, so the values to restore cannot change.
        QCOMPARE(readFile(backup.path), bytes + "RESULT=" + result.toLatin1() + "\r\n");
        QCOMPARE(readInfoSection(IniFile::load(backup.path)).result, result);
        QCOMPARE(loadZeroPointFile(backup.path).values, Before);
        // Still a single entry: the update leaves neither a second backup nor a temporary file.
        QCOMPARE(filesIn(folder), QStringList{"2026-12-14_081530_before-write.INI"});
    }

    // Both calls use the same time and so want the same name. The second must move on to _2 and
    // not overwrite the first; servo 0 is 99 in the second row, which shows that each file kept
    // its own values.
    void twoBackupsInOneSecondBothSurvive()
    {
        QTemporaryDir dir;
        ZeroPointRow second = Before;
        second[0] = 99;
        const BackupResult a = writeBackup(backupInfo(), Before, dir.path());
        const BackupResult b = writeBackup(backupInfo(), second, dir.path());
        QVERIFY2(a.ok() && b.ok(), qPrintable(a.error + b.error));
        QCOMPARE(filesIn(dir.path()),
                 (QStringList{"2026-12-14_081530_before-write.INI", "2026-12-14_081530_before-write_2.INI"}));
        QCOMPARE(loadZeroPointFile(a.path).values, Before);
        QCOMPARE(loadZeroPointFile(b.path).values, second);
    }

    // A backup that cannot be written names the folder and the reason, and
    // leaves nothing behind.
    void unwritableFolderSaysWhy_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("path is a file") << "file" << "it is not a folder";
        QTest::newRow("a parent is a file") << "parent" << "Not a directory";
        QTest::newRow("full disk") << "full" << "No space left on device";
        QTest::newRow("read-only folder") << "read-only" << "Read-only file system";
    }
    void unwritableFolderSaysWhy()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        std::unique_ptr<SmallFilesystem> fs;
        QTemporaryDir dir;
        QString folder;
        // An ordinary file stands where a folder is needed. For "file" it is the backup folder
        // itself, for "parent" the backup folder would lie two levels below it.
        if (kind == "file" || kind == "parent") {
            QFile blocker(dir.filePath("backups"));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            folder = kind == "file" ? blocker.fileName() : blocker.fileName() + "/zeropoint/backups";
        } else {
            // Mounted only for the two kinds that need it, so without the right to mount just
            // those rows are skipped. The pointer is declared outside this branch because the
            // filesystem must stay mounted until the last check.
            fs = std::make_unique<SmallFilesystem>();
            if (!fs->isValid())
                QSKIP(qPrintable(fs->problem));
            // The folder has to exist before the disk is filled or made read-only; afterwards
            // creating it could fail, and the test would meet another error than the one it wants.
            QVERIFY(QDir().mkpath(fs->filePath("backups")));
            QVERIFY(kind == "full" ? fs->fill() : fs->makeReadOnly());
            folder = fs->filePath("backups");
        }
        const BackupResult backup = writeBackup(backupInfo(), Before, folder);
        QVERIFY(!backup.ok());
        // The whole message is compared, so the folder must appear in the platform's notation and
        // the reason word for word.
        QCOMPARE(backup.error,
                 QStringLiteral("Cannot write a backup in %1: %2").arg(QDir::toNativeSeparators(folder), reason));
        // For the first two kinds there is no folder to list. On the full or read-only disk, no
        // partly written file may remain.
        if (fs)
            QCOMPARE(filesIn(folder), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestBackupFile)
#include "tst_backup_file.moc"
