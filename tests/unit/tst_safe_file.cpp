// Reading only regular files of sane size, and saves that complete or leave
// the old file byte for byte, on a real full filesystem too.
#include "core/safe_file.h"
#include "support/fifo.h"
#include "support/small_filesystem.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

// Checks the guarded read and the atomic save against real files, folders, links, FIFOs and a full
// filesystem. One set of fixtures is built once and shared by the read tests and the refused
// saves, while the saves that succeed work in folders of their own. Each refusal is checked for
// its message as well as its result, and the saves also for what is left on disk. The declaration
// lets the status enum be a column type in the test tables.
Q_DECLARE_METATYPE(FileRead::Status)

namespace {

// Writes in place with plain QFile, so fixtures do not depend on the code under test. A short
// write counts as failure. The file is closed on return, before a test reads it.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Gives an empty array both for an empty file and for one that cannot be opened, so the content
// compared through it should not be empty.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestSafeFile : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    QString path(const QString &name) const { return dir_.filePath(name); }

private slots:
    // Runs once, before the first test. Later tests and rows count on these files staying as they
    // are.
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        QVERIFY(writeFile(path("plain.INI"), "[S]\r\nk=v\r\n"));
        // This file and the next sit on either side of the limit: MaxFileBytes is still read, one
        // byte more is refused.
        QVERIFY(writeFile(path("limit.INI"), QByteArray(MaxFileBytes, 'a')));
        QVERIFY(writeFile(path("over.INI"), QByteArray(MaxFileBytes + 1, 'a')));
        QVERIFY(QDir(dir_.path()).mkdir("folder.INI"));
        // With no writer at the other end, a plain blocking open for reading would wait here
        // without end.
        QVERIFY(makeFifo(path("fifo.INI")));
        QVERIFY(QFile::link(path("plain.INI"), path("link.INI")));
        QVERIFY(QFile::link(path("fifo.INI"), path("link-to-fifo.INI")));
        // The target none.INI is not created, which also makes it the missing file of the table.
        QVERIFY(QFile::link(path("none.INI"), path("dangling.INI")));
    }

    // Nothing that is not a regular file is opened: a FIFO would block the
    // window for good, a device like /dev/zero would never end.
    void readOnlyRegularFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<FileRead::Status>("status");
        QTest::addColumn<QString>("reason");
        QTest::newRow("regular file") << "plain.INI" << FileRead::Read << "";
        QTest::newRow("link to a regular file") << "link.INI" << FileRead::Read << "";
        QTest::newRow("exactly 1 MB") << "limit.INI" << FileRead::Read << "";
        QTest::newRow("one byte over 1 MB") << "over.INI" << FileRead::TooLarge << "larger than 1 MB";
        QTest::newRow("missing") << "none.INI" << FileRead::Missing << "";
        QTest::newRow("link to nothing") << "dangling.INI" << FileRead::Missing << "";
        QTest::newRow("folder") << "folder.INI" << FileRead::NotAFile << "not a regular file";
        QTest::newRow("FIFO") << "fifo.INI" << FileRead::NotAFile << "not a regular file";
        QTest::newRow("link to a FIFO") << "link-to-fifo.INI" << FileRead::NotAFile << "not a regular file";
        QTest::newRow("device") << "/dev/zero" << FileRead::NotAFile << "not a regular file";
    }
    void readOnlyRegularFiles()
    {
        QFETCH(QString, name);
        QFETCH(FileRead::Status, status);
        QFETCH(QString, reason);
        // Absolute names such as /dev/zero are used as they stand; the others are fixtures in the
        // temporary folder.
        const QString file = name.startsWith('/') ? name : path(name);
        QElapsedTimer clock;
        clock.start();
        const FileRead read = readFileChecked(file);
        QVERIFY(clock.elapsed() < 5000);
        QCOMPARE(read.status, status);
        // Bytes and error exclude each other: a good read has no error text, and any other status
        // must hand over no bytes, not even a partial read.
        if (status == FileRead::Read) {
            QCOMPARE(read.bytes, readFile(file));
            QVERIFY(read.error.isEmpty());
        } else {
            QVERIFY(read.bytes.isEmpty());
        }
        // Rows with an empty reason leave the error text unchecked, so for a missing file only the
        // status and the empty bytes are fixed.
        if (!reason.isEmpty()) {
            QCOMPARE(read.error,
                     QStringLiteral("Cannot read %1: it is %2").arg(QDir::toNativeSeparators(file), reason));
        }
    }

    void unreadableFileGivesTheSystemsReason()
    {
        // Permission bits do not stop the superuser, so the read would succeed and the test would
        // fail for no fault of the code.
        if (::geteuid() == 0)
            QSKIP("the superuser reads any file");
        const QString file = path("locked.INI");
        QVERIFY(writeFile(file, "x"));
        QVERIFY(QFile::setPermissions(file, QFileDevice::WriteOwner));
        const FileRead read = readFileChecked(file);
        QCOMPARE(read.status, FileRead::Unreadable);
        QVERIFY2(read.error.contains("Permission denied"), qPrintable(read.error));
    }

    void saveReplacesAndLeavesNoTemporaryFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("robot.INI");
        QVERIFY(writeFile(file, "old"));
        // An uncommon mode, readable by others but not by the group, is unlikely to match what a
        // newly created file gets by default. A save that forgot to copy the permissions would
        // show.
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
        // Read back instead of reusing the flags set above, as Qt also reports flags for the
        // current user.
        const QFileDevice::Permissions before = QFile::permissions(file);
        QString error;
        QVERIFY2(writeFileAtomically(file, "new", &error), qPrintable(error));
        QCOMPARE(readFile(file), QByteArray("new"));
        QCOMPARE(QFile::permissions(file), before);
        // Hidden entries are listed too, so a leftover temporary file with a leading dot would be
        // found.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"robot.INI"});
    }

    // A link chosen as the target stays a link; the file it points to changes.
    void saveThroughALinkKeepsTheLink()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("real"));
        const QString real = dir.filePath("real/robot.INI");
        const QString link = dir.filePath("robot.INI");
        QVERIFY(writeFile(real, "old"));
        QVERIFY(QFile::link(real, link));
        QString error;
        QVERIFY2(writeFileAtomically(link, "new", &error), qPrintable(error));
        // Renaming a new file over the link's own path would pass the content check but turn the
        // link into a regular file.
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readFile(real), QByteArray("new"));
    }

    void saveRefusesWhatIsNotARegularFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("folder") << "folder.INI";
        QTest::newRow("FIFO") << "fifo.INI";
        QTest::newRow("link to a FIFO") << "link-to-fifo.INI";
    }
    void saveRefusesWhatIsNotARegularFile()
    {
        QFETCH(QString, name);
        QString error;
        QVERIFY(!writeFileAtomically(path(name), "x", &error));
        QCOMPARE(error, QStringLiteral("Cannot write %1: it is not a regular file")
                            .arg(QDir::toNativeSeparators(path(name))));
        QVERIFY(!QFileInfo(path(name)).isFile());
        // Matters for the link row: a save that followed the link and replaced its target would
        // leave a regular file where the FIFO was.
        QVERIFY(QFileInfo(path("fifo.INI")).exists() && !QFileInfo(path("fifo.INI")).isFile());
    }

    // On a full disk the write itself is accepted into a buffer and only the
    // flush fails: the old file must survive that, whole.
    void fullDiskLeavesTheOldFileAndSaysWhy()
    {
        SMALL_FILESYSTEM_OR_SKIP(fs);
        const QByteArray old = "; the user's note\r\n[RS-232]\r\nCOM Port A=COM7\r\n";
        // Has to come before fill(), as there is no room for it afterwards.
        QVERIFY(fs.writeFile("old.INI", old));
        QVERIFY(fs.fill());

        const QByteArray content(3000, 'x');
        // One name exists and one does not, so both replacing and creating must fail with the same
        // message.
        for (const QString &name : {QStringLiteral("old.INI"), QStringLiteral("new.INI")}) {
            QString error;
            QVERIFY(!writeFileAtomically(fs.filePath(name), content, &error));
            QCOMPARE(error, QStringLiteral("Cannot write %1: No space left on device")
                                .arg(QDir::toNativeSeparators(fs.filePath(name))));
        }
        QCOMPARE(readFile(fs.filePath("old.INI")), old);
        // Neither a temporary file nor an empty new.INI may remain.
        QCOMPARE(fs.entries(), QStringList{"old.INI"});
    }
};

QTEST_GUILESS_MAIN(TestSafeFile)
#include "tst_safe_file.moc"
