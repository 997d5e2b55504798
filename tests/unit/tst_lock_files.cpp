// Lock files for serial devices: what counts as a lock, when its owner still
// holds the device, and that nothing standing at a lock path (a FIFO, a
// folder, a link to a device, a huge file) can hang or block a connect.
#include "link/lock_files.h"
#include "support/fifo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/wait.h>
#include <unistd.h>

// Checks lock handling in four steps that build on each other: parsing a lock's bytes, deciding
// whether its owner still runs, surveying several folders, and readying the one path the serial
// layer will read. The helpers place files, FIFOs, folders or links in temporary folders, so no
// real lock folder is touched. Real PIDs, of this process, of PID 1 and of an ended child, stand
// in for owners. Calls that could block on a FIFO run under a FifoWatchdog, which is asked
// afterwards whether it had to step in.
Q_DECLARE_METATYPE(LockFileNote::Kind)

namespace {

// These two belong together: the lock name is LCK.. and the device path below /dev with its slash
// turned into an underscore, pts/77 to pts_77. Change both or the lookups miss the placed files.
const QString Device = QStringLiteral("/dev/pts/77");
const QString LockName = QStringLiteral("LCK..pts_77");

QString ownProgram()
{
    // /proc/self/exe links to the running test program, so this gives the name a live lock of this
    // process must carry, even if the binary is renamed.
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).fileName();
}

// A PID that ran and has ended.
qint64 endedPid()
{
    // The child leaves through _exit, so it runs none of the parent's exit handlers and does not
    // flush copied output buffers a second time.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    // The child has been waited for by now. Without that it would remain as a zombie, whose PID
    // still exists, and would not count as ended.
    return child;
}

// What a lock path holds in a test's folder.
enum class Standing { Nothing, Fifo, Folder, DeviceLink, DanglingLink, Bytes };

// Returns false when the thing could not be made, so callers wrap it in QVERIFY. The bytes are
// used only for Standing::Bytes.
bool place(const QString &path, Standing what, const QByteArray &bytes = {})
{
    switch (what) {
    case Standing::Nothing:
        return true;
    case Standing::Fifo:
        return makeFifo(path);
    case Standing::Folder:
        return QDir().mkpath(path);
    case Standing::DeviceLink:
        // Reading /dev/zero never reaches an end, so code that follows the link and reads to the
        // end would not return.
        return QFile::link(QStringLiteral("/dev/zero"), path);
    case Standing::DanglingLink:
        // The target with .gone added is not created, so the link exists while what it points to
        // does not.
        return QFile::link(path + QStringLiteral(".gone"), path);
    case Standing::Bytes: {
        QFile file(path);
        // A short write counts as failure too; the file is closed when the block is left, before a
        // test reads it.
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    }
    return false;
}

} // namespace

class TestLockFiles : public QObject {
    Q_OBJECT
private slots:
    // When isLock is false the other fields must be at their blank values, PID 0 and no program,
    // so no half-parsed PID leaks out of a rejected file.
    void whatCountsAsALock_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("isLock");
        QTest::addColumn<qint64>("pid");
        QTest::addColumn<QString>("program");
        QTest::newRow("PID alone") << QByteArray("4321\n") << true << qint64(4321) << QString();
        // Leading blanks are allowed: six of them and four digits make the ten-character PID field
        // common in lock files.
        QTest::newRow("padded PID") << QByteArray("      4321\n") << true << qint64(4321) << QString();
        // Only the first two lines reach the fields checked here; the host and the line after it
        // must not disturb them.
        QTest::newRow("PID and program")
            << QByteArray("4321\nzeropoint-cli\nhost\n0123abcd\n") << true << qint64(4321) << "zeropoint-cli";
        QTest::newRow("garbage naming PID 1") << QByteArray("1\nx\n") << true << qint64(1) << "x";
        QTest::newRow("empty") << QByteArray() << false << qint64(0) << QString();
        QTest::newRow("words") << QByteArray("hello\n") << false << qint64(0) << QString();
        QTest::newRow("PID 0") << QByteArray("0\n") << false << qint64(0) << QString();
        QTest::newRow("negative") << QByteArray("-5\n") << false << qint64(0) << QString();
        QTest::newRow("signed") << QByteArray("+12\n") << false << qint64(0) << QString();
        QTest::newRow("digits then letters") << QByteArray("12ab\n") << false << qint64(0) << QString();
        // The length 4 keeps the zero bytes in the array; without it the text would end at the
        // first of them.
        QTest::newRow("binary") << QByteArray("\x39\x30\x00\x00", 4) << false << qint64(0) << QString();
        // The first line alone would be a good lock. The whole is five bytes over MaxLockFileSize,
        // and size alone must reject it.
        QTest::newRow("over the size limit")
            << (QByteArray("4321\n") + QByteArray(MaxLockFileSize, 'x')) << false << qint64(0) << QString();
    }
    void whatCountsAsALock()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, isLock);
        QFETCH(qint64, pid);
        QFETCH(QString, program);
        const LockFileContent content = parseLockFile(bytes);
        QCOMPARE(content.isLock, isLock);
        QCOMPARE(content.pid, pid);
        QCOMPARE(content.program, program);
    }

    void whoStillHoldsTheDevice_data()
    {
        QTest::addColumn<qint64>("pid");
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("runs");
        const qint64 self = QCoreApplication::applicationPid();
        QTest::newRow("this process, named") << self << ownProgram() << true;
        QTest::newRow("this process, no name") << self << QString() << true;
        // A lock may hold the program's full path; it has to match the same process as the bare
        // name does.
        QTest::newRow("this process, by its path") << self << QFile::symLinkTarget("/proc/self/exe") << true;
        // The PID runs, but under another name, so the lock is stale. With no name given, as in
        // the second row, a running PID is enough.
        QTest::newRow("PID reused by another program") << self << "minicom" << false;
        QTest::newRow("PID 1 named as another program") << qint64(1) << "x" << false;
        QTest::newRow("ended process") << endedPid() << QString() << false;
        QTest::newRow("PID 1, no name") << qint64(1) << QString() << true; // PID 1 always runs
    }
    void whoStillHoldsTheDevice()
    {
        QFETCH(qint64, pid);
        QFETCH(QString, program);
        QFETCH(bool, runs);
        QCOMPARE(lockOwnerRuns(pid, program), runs);
    }

    // Every kind of thing at a lock path, one folder each; the survey ends at
    // once, names the live owner and tells about the rest.
    void surveyNeverHangsAndNamesOnlyALiveOwner()
    {
        QTemporaryDir root;
        const qint64 self = QCoreApplication::applicationPid();
        const QByteArray ended = QByteArray::number(endedPid());
        // The live lock comes last, so the survey has to get past every obstacle before it finds
        // the owner. The garbage entry names PID 1, which runs but is not called x, and the huge
        // one is 1 << 20 digits, or 1,048,576 bytes.
        const struct {
            const char *folder;
            Standing what;
            QByteArray bytes;
        } layout[] = {
            {"fifo", Standing::Fifo, {}},
            {"garbage", Standing::Bytes, "1\nx\n"},
            {"words", Standing::Bytes, "no lock here\n"},
            {"huge", Standing::Bytes, QByteArray(1 << 20, '7')},
            {"folder", Standing::Folder, {}},
            {"zero", Standing::DeviceLink, {}},
            {"dangling", Standing::DanglingLink, {}},
            {"gone", Standing::Bytes, ended + '\n'},
            {"empty", Standing::Nothing, {}},
            {"live", Standing::Bytes, QByteArray::number(self) + '\n' + ownProgram().toUtf8() + '\n'},
        };
        QStringList folders, fifos;
        for (const auto &entry : layout) {
            const QString folder = root.filePath(QLatin1String(entry.folder));
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(place(folder + '/' + LockName, entry.what, entry.bytes));
            folders << folder;
            // The watchdog needs the paths of the FIFOs, so they are gathered while the folders
            // are filled.
            if (entry.what == Standing::Fifo)
                fifos << folder + '/' + LockName;
        }

        LockFileSurvey survey;
        {
            // The watchdog must exist before the survey starts, since a blocked call would never
            // reach code placed after it. The block ends its life before the results are compared.
            FifoWatchdog watchdog(fifos);
            survey = surveyLockFiles(Device, folders);
            QVERIFY2(!watchdog.fired(), "the survey blocked on a FIFO");
        }
        // Only the last folder can supply this PID together with this name, so the match shows
        // that the survey went through to the end.
        QCOMPARE(survey.owner.pid, self);
        QCOMPARE(survey.owner.program, ownProgram());

        using Kind = LockFileNote::Kind;
        const auto at = [&](const char *folder) { return root.filePath(QLatin1String(folder)) + '/' + LockName; };
        // Eight notes for ten folders, in the order the folders were given. The empty folder has
        // nothing to tell, and the live lock is reported as the owner instead of as a note.
        const QList<LockFileNote> expected{
            {Kind::NotAFile, at("fifo"), "FIFO"},
            {Kind::OwnerGone, at("garbage"), "1"},
            {Kind::NotALock, at("words"), {}},
            {Kind::NotALock, at("huge"), {}},
            {Kind::NotAFile, at("folder"), "folder"},
            {Kind::NotAFile, at("zero"), "device"},
            {Kind::NotAFile, at("dangling"), "link to nothing"},
            {Kind::OwnerGone, at("gone"), QString::fromLatin1(ended)},
        };
        // Compared before the loop because a failed QCOMPARE leaves the slot, so the loop cannot
        // index past the end of a shorter list.
        QCOMPARE(survey.notes.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            QCOMPARE(survey.notes[i].path, expected[i].path);
            QCOMPARE(int(survey.notes[i].kind), int(expected[i].kind));
            QCOMPARE(survey.notes[i].detail, expected[i].detail);
        }
    }

    // The serial layer reads whatever stands at its own lock path with a
    // blocking open: that path is made safe first, or the open is refused.
    void theSerialLayersLockPathIsReadiedFirst_data()
    {
        // opens is the expected return value, and kept tells whether something still stands at the
        // path afterwards. The two are independent: a live lock opens and stays, a stale one opens
        // and goes, and a FIFO stays but refuses the open.
        QTest::addColumn<Standing>("what");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QString>("errorNames");
        // A PID with no program name: this process runs, so the lock counts as live and must not
        // be removed.
        const QByteArray live = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
        QTest::newRow("nothing") << Standing::Nothing << QByteArray() << true << false << QString();
        QTest::newRow("live lock") << Standing::Bytes << live << true << true << QString();
        QTest::newRow("garbage lock") << Standing::Bytes << QByteArray("1\nx\n") << true << false << QString();
        // Bytes that are no lock at all are cleared away like a stale lock, so the serial layer
        // finds the path free.
        QTest::newRow("words") << Standing::Bytes << QByteArray("x") << true << false << QString();
        // What is not a regular file is left where it stands. The call fails instead, and the
        // error has to say what is in the way.
        QTest::newRow("FIFO") << Standing::Fifo << QByteArray() << false << true << "a FIFO";
        QTest::newRow("folder") << Standing::Folder << QByteArray() << false << true << "a folder";
        QTest::newRow("link to a device") << Standing::DeviceLink << QByteArray() << false << true << "a device";
    }
    void theSerialLayersLockPathIsReadiedFirst()
    {
        QFETCH(Standing, what);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, opens);
        QFETCH(bool, kept);
        QFETCH(QString, errorNames);
        QTemporaryDir root;
        // A folder that cannot be read is passed over, as the serial layer does.
        const QString unreadable = root.filePath(QStringLiteral("missing"));
        const QString folder = root.filePath(QStringLiteral("locks"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + '/' + LockName;
        QVERIFY(place(path, what, bytes));

        QList<LockFileNote> told;
        // Has to be in place before prepareSerialLockPath runs, as the notes are told during that
        // call and collected in told.
        LockNoteReporting reporting([&](const LockFileNote &note) { told << note; });
        QString error;
        bool opened = false;
        {
            // Rows without a FIFO give the watchdog an empty list, so it has no path to watch.
            FifoWatchdog watchdog(what == Standing::Fifo ? QStringList{path} : QStringList());
            opened = prepareSerialLockPath(Device, &error, {unreadable, folder});
            QVERIFY2(!watchdog.fired(), "readying the lock path blocked on a FIFO");
        }
        QCOMPARE(opened, opens);
        // exists() follows links and would miss one whose target is gone, so isSymLink() is asked
        // as well.
        QCOMPARE(QFileInfo(path).exists() || QFileInfo(path).isSymLink(), kept);
        // A refusal names both the full path and the kind of thing found there, and is told once
        // as NotAFile, with no Removed note after it.
        if (!errorNames.isEmpty()) {
            QVERIFY2(error.contains(path) && error.contains(errorNames), qPrintable(error));
            QCOMPARE(told.size(), 1);
            QCOMPARE(int(told[0].kind), int(LockFileNote::Kind::NotAFile));
        }
        // Picks the rows where something was cleared away, here the garbage lock and the words.
        // The count is checked before told[1] is read.
        if (opens && !kept && what != Standing::Nothing) {
            // Why it was stale, then that it went; each once.
            QCOMPARE(told.size(), 2);
            QCOMPARE(int(told[1].kind), int(LockFileNote::Kind::Removed));
            QCOMPARE(told[1].path, path);
        }
    }
};

QTEST_GUILESS_MAIN(TestLockFiles)
#include "tst_lock_files.moc"
