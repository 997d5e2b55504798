// Zero-point files: what a save writes, what a load accepts, the file name a
// save uses, and that a re-save keeps the rest of a file.
#include "core/safe_file.h"
#include "core/text_decoding.h"
#include "calibration/zero_point_file.h"
#include "core/conversions.h"
#include "calibration/zero_point_tables.h"
#include "support/fifo.h"
#include "support/small_filesystem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Drives saveZeroPointFile() and loadZeroPointFile() on real files in temporary folders, and
// zeroPointFilePath() on plain path strings. The helpers build the input: box texts and an info
// section for a save, and raw [LINK] bytes for a load. Most save tests then read the file back
// twice, once as bytes to check its layout and once through the loader to check the values.
// Failures come back in different ways, as a status, as an error text or as a thrown
// ConversionError, and the tests keep these apart.
Q_DECLARE_METATYPE(ZeroPointFileLoad::Status)

namespace {

// What the window records when it saves while connected.
InfoSection savedInfo()
{
    InfoSection info;
    // This is a local time, so the offset written after it depends on the time zone of the machine
    // running the test.
    info.time = QDateTime(QDate(2026, 12, 14), QTime(8, 15, 30));
    info.toolVersion = QStringLiteral("1.16");
    info.port = QStringLiteral("COM3");
    info.firmware = QStringLiteral("1.7");
    return info;
}

BoxTexts defaultTexts()
{
    BoxTexts texts;
    // The defaults are turned into decimal text because a save takes what the boxes show, not
    // numbers.
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = QString::number(DefaultZeroPoints[i]);
    return texts;
}

// A LINK section with ID0..ID15 = 101..116, one line replaced or dropped.
QByteArray linkSection(int changedKey = -1, const QByteArray &line = QByteArray())
{
    QByteArray out = "[LINK]\r\n";
    for (int i = 0; i < ServoCount; ++i) {
        // With the default of -1 no index matches and the section is complete. With a key but no
        // line that key is left out, so linkSection(7) goes from ID6 straight to ID8.
        if (i == changedKey) {
            if (!line.isEmpty())
                out += line + "\r\n";
            continue;
        }
        // ID4 gets 101 + 4 = 105, which is the value4 expected by the load rows that leave servo 4
        // alone.
        out += "ID" + QByteArray::number(i) + "=" + QByteArray::number(101 + i) + "\r\n";
    }
    return out;
}

// The same text as UTF-16 little-endian with its mark.
QByteArray utf16(const QByteArray &ascii)
{
    return encodeText(QString::fromLatin1(ascii), TextEncoding::Utf16Le);
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A short write counts as a failure too. The file is closed when f goes out of scope, so the
    // bytes are flushed before the caller opens the path again.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened gives the same empty result as an empty file, so comparisons
    // should expect some content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestZeroPointFile : public QObject {
    Q_OBJECT
private slots:
    void savedDefaultsReadBack()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("robot.INI"));
        QString error;
        QVERIFY2(saveZeroPointFile(path, defaultTexts(), savedInfo(), &error), qPrintable(error));

        const QList<QByteArray> lines = readFile(path).split('\n');
        QByteArrayList keys;
        // Trimming takes off the CR left by the split at LF, and blank lines are dropped, so this
        // test does not depend on blank lines between sections.
        for (QByteArray line : lines) {
            line = line.trimmed();
            if (!line.isEmpty())
                keys.append(line);
        }
        // LINK with ID0..ID15, then LINK1 with ID10..ID25, then INFO.
        QCOMPARE(keys.size(), 39);
        // The indexes follow from the layout: [LINK] and its 16 keys fill 0 to 16, [LINK1] and its
        // 16 keys fill 17 to 33, and [INFO] with four keys fills 34 to 38, 39 lines in all.
        QCOMPARE(keys[0], QByteArray("[LINK]"));
        QCOMPARE(keys[1], QByteArray("ID0=124"));
        QCOMPARE(keys[16], QByteArray("ID15=126"));
        QCOMPARE(keys[17], QByteArray("[LINK1]"));
        QCOMPARE(keys[18], QByteArray("ID10=124"));
        // LINK1 numbers the same servos from 10, so ID25 is servo 15 and repeats the value of
        // ID15.
        QCOMPARE(keys[33], QByteArray("ID25=126"));
        QCOMPARE(keys[34], QByteArray("[INFO]"));
        // The expected line is computed because the offset varies by machine; the next check pins
        // the date and time part to fixed text.
        QCOMPARE(keys[35], "TIME=" + isoTimeWithOffset(savedInfo().time).toLatin1());
        QVERIFY(keys[35].startsWith("TIME=2026-12-14T08:15:30"));
        QCOMPARE(keys.mid(36), (QByteArrayList{"VERSION=1.16", "PORT=COM3", "FIRMWARE=1.7"}));

        const ZeroPointFileLoad load = loadZeroPointFile(path);
        QCOMPARE(load.status, ZeroPointFileLoad::Loaded);
        QCOMPARE(load.values, DefaultZeroPoints);
    }

    void boxTextIsStoredAsItIs()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("robot.INI"));
        BoxTexts texts = defaultTexts();
        texts[4] = QStringLiteral("300");
        QString error;
        QVERIFY(saveZeroPointFile(path, texts, savedInfo(), &error));
        QVERIFY(readFile(path).contains("ID4=300\r\n"));
        // Box 4 is stored a second time as ID14 in LINK1, with the same unchanged text.
        QVERIFY(readFile(path).contains("ID14=300\r\n"));
        // ... and is refused when loaded, never cut to 8 bits.
        QCOMPARE(loadZeroPointFile(path).status, ZeroPointFileLoad::Invalid);
    }

    void load_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<ZeroPointFileLoad::Status>("status");
        QTest::addColumn<QString>("badText"); // null: every value is a number
        // Compared only in rows that expect Loaded; elsewhere the 0 is just a filler.
        QTest::addColumn<int>("value4");

        QTest::newRow("sound") << linkSection() << ZeroPointFileLoad::Loaded << QString() << 105;
        QTest::newRow("names in any case") << linkSection().toLower() << ZeroPointFileLoad::Loaded << QString() << 105;
        QTest::newRow("255 is the top") << linkSection(4, "ID4=255") << ZeroPointFileLoad::Loaded << QString() << 255;
        QTest::newRow("1 is the bottom") << linkSection(4, "ID4=1") << ZeroPointFileLoad::Loaded << QString() << 1;
        // Cut to 8 bits, 300 would become 300 - 256 = 44 and -1 would become 255. Both would pass
        // as ordinary values, so the load has to refuse them before narrowing.
        QTest::newRow("300 is not cut to 44") << linkSection(4, "ID4=300") << ZeroPointFileLoad::Invalid << QString()
                                              << 0;
        QTest::newRow("-1 is not cut to 255") << linkSection(4, "ID4=-1") << ZeroPointFileLoad::Invalid << QString()
                                              << 0;
        QTest::newRow("UTF-16 file") << utf16(linkSection()) << ZeroPointFileLoad::Loaded << QString() << 105;
        // The sixteen keys are all there, but under LINK1 alone they do not make a file that
        // loads.
        QTest::newRow("only LINK1") << linkSection().replace("[LINK]", "[LINK1]") << ZeroPointFileLoad::Invalid
                                    << QString() << 0;
        QTest::newRow("empty file") << QByteArray() << ZeroPointFileLoad::Invalid << QString() << 0;
        QTest::newRow("key missing") << linkSection(7) << ZeroPointFileLoad::Invalid << QString() << 0;
        QTest::newRow("ID9=0") << linkSection(9, "ID9=0") << ZeroPointFileLoad::Invalid << QString() << 0;
        // A file of ours (a backup) keeps what the robot held: 0 = unset loads.
        const QByteArray ours = "[INFO]\r\nTIME=2026-12-14T08:15:30+09:00\r\nVERSION=1.16\r\n";
        QTest::newRow("0 in a backup") << ours + linkSection(4, "ID4=0") << ZeroPointFileLoad::Loaded << QString() << 0;
        // The allowance for a backup covers 0 only; the upper limit of 255 still holds.
        QTest::newRow("256 in a backup") << ours + linkSection(4, "ID4=256") << ZeroPointFileLoad::Invalid << QString()
                                         << 0;
        // The section name is not enough: without the TIME and VERSION keys used in the backup
        // rows, a 0 is refused as in a file with no [INFO].
        QTest::newRow("0 under an [INFO] of another kind")
            << "[INFO]\r\nAUTHOR=me\r\n" + linkSection(4, "ID4=0") << ZeroPointFileLoad::Invalid << QString() << 0;
        QTest::newRow("256") << linkSection(3, "ID3=256") << ZeroPointFileLoad::Invalid << QString() << 0;
        // A value that is no number stops the load; the error names it whole.
        QTest::newRow("abc") << linkSection(4, "ID4=abc") << ZeroPointFileLoad::Invalid << QStringLiteral("abc") << 0;
        // QStringLiteral("") is empty but not null. That difference matters, since load() expects
        // an exception for any badText that is not null, and QString() would make it expect a
        // status.
        QTest::newRow("empty value") << linkSection(4, "ID4=") << ZeroPointFileLoad::Invalid << QStringLiteral("")
                                     << 0;
        // Servo order decides which fault counts: the 0 of ID2 comes first.
        QTest::newRow("0 before abc") << linkSection(2, "ID2=0").replace("ID6=107", "ID6=abc")
                                      << ZeroPointFileLoad::Invalid << QString() << 0;
    }
    void load()
    {
        QFETCH(QByteArray, content);
        QFETCH(ZeroPointFileLoad::Status, status);
        QFETCH(QString, badText);
        QFETCH(int, value4);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("set.INI"));
        QVERIFY(writeFile(path, content));
        // A value that is no number leaves loadZeroPointFile() by an exception, so there is no
        // status to compare and these rows end inside this block.
        if (!badText.isNull()) {
            try {
                loadZeroPointFile(path);
                QFAIL("loaded a value that is no number");
            } catch (const ConversionError &e) {
                // The expected message is built from the same bad text, so the test holds the
                // loader to naming that text in full without fixing the wording here.
                QCOMPARE(e.message(), ConversionError(badText).message());
            }
            return;
        }
        const ZeroPointFileLoad load = loadZeroPointFile(path);
        QCOMPARE(load.status, status);
        if (status == ZeroPointFileLoad::Loaded)
            QCOMPARE(int(load.values[4]), value4);
    }

    // What is not a regular file is never opened, and nothing over the size
    // limit is read: both are refused with a message naming the file.
    void onlyRegularFilesAreRead_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("FIFO") << "fifo.INI" << "it is not a regular file";
        QTest::newRow("folder") << "folder.INI" << "it is not a regular file";
        QTest::newRow("over 1 MB") << "big.INI" << "it is larger than 1 MB";
    }
    void onlyRegularFilesAreRead()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        // All three objects are made for each row, because the checks at the end look at the FIFO
        // and the big file whichever name is being tested.
        QVERIFY(makeFifo(dir.filePath("fifo.INI")));
        QVERIFY(QDir(dir.path()).mkdir("folder.INI"));
        // The file starts with a sound section and exceeds MaxFileBytes by exactly the length of
        // that section, so its size is what gets it refused.
        QVERIFY(writeFile(dir.filePath("big.INI"), linkSection() + QByteArray(MaxFileBytes, ';')));
        const QString path = dir.filePath(name);
        const QString expected = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), reason);

        // Opening a FIFO for reading normally waits for a writer. None exists here, so a loader
        // that opened it first would hang instead of returning Unreadable.
        const ZeroPointFileLoad load = loadZeroPointFile(path);
        QCOMPARE(load.status, ZeroPointFileLoad::Unreadable);
        QCOMPARE(load.error, "Cannot read " + expected);

        QString error;
        // A save into an existing path has to read the old content to keep the rest of it, so it
        // fails with the same "Cannot read" text as the load.
        QVERIFY(!saveZeroPointFile(path, defaultTexts(), savedInfo(), &error));
        QCOMPARE(error, "Cannot read " + expected);
        // Being there is not enough: a save that replaced the FIFO with a new regular file would
        // pass exists() but fail the isFile() check.
        QVERIFY(QFileInfo(dir.filePath("fifo.INI")).exists() && !QFileInfo(dir.filePath("fifo.INI")).isFile());
        QCOMPARE(QFileInfo(dir.filePath("big.INI")).size(), linkSection().size() + MaxFileBytes);
    }

    // A file a Windows editor saved as UTF-16 stays UTF-16 when saved into.
    void resaveKeepsUtf16()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("robot.INI"));
        QVERIFY(writeFile(path, utf16("; mine\r\n" + linkSection())));
        // Saving the same texts and info to a path with no file yields the expected lines, so they
        // need not be spelled out. The comment line is put in front before encoding, which leaves
        // a single mark at the start.
        const QString fresh = dir.filePath(QStringLiteral("fresh.INI"));
        QString error;
        QVERIFY2(saveZeroPointFile(path, defaultTexts(), savedInfo(), &error), qPrintable(error));
        QVERIFY2(saveZeroPointFile(fresh, defaultTexts(), savedInfo(), &error), qPrintable(error));
        // The same lines a new file gets, after the user's comment, all UTF-16.
        QCOMPARE(readFile(path), utf16("; mine\r\n" + readFile(fresh)));
        QCOMPARE(loadZeroPointFile(path).values, DefaultZeroPoints);
    }

    // A save that runs out of space leaves an existing file as it was and
    // creates no file where there was none, and says why.
    void fullDiskLeavesFilesAlone()
    {
        SMALL_FILESYSTEM_OR_SKIP(fs);
        const QByteArray old = "; robot 7\r\n" + linkSection();
        QVERIFY(fs.writeFile("robot.INI", old));
        // The old file has to be written before the space is used up, otherwise there would be
        // nothing to preserve.
        QVERIFY(fs.fill());
        for (const QString &name : {QStringLiteral("robot.INI"), QStringLiteral("new.INI")}) {
            QString error;
            QVERIFY(!saveZeroPointFile(fs.filePath(name), defaultTexts(), savedInfo(), &error));
            QCOMPARE(error, QStringLiteral("Cannot write %1: No space left on device")
                                .arg(QDir::toNativeSeparators(fs.filePath(name))));
        }
        QCOMPARE(readFile(fs.filePath("robot.INI")), old);
        // Listing the whole folder catches a leftover temporary file as well as an unwanted
        // new.INI.
        QCOMPARE(fs.entries(), QStringList{"robot.INI"});
    }

    void missingFileIsInvalid()
    {
        QTemporaryDir dir;
        // A path with nothing there counts as Invalid, unlike a folder or FIFO, which is
        // Unreadable.
        QCOMPARE(loadZeroPointFile(dir.filePath(QStringLiteral("none.INI"))).status, ZeroPointFileLoad::Invalid);
    }

    void saveName_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("robot.txt") << "/d/robot.txt" << "/d/robot.INI";
        QTest::newRow("robot") << "/d/robot" << "/d/robot.INI";
        QTest::newRow("robot.INI") << "/d/robot.INI" << "/d/robot.INI";
        // Only the part after the last dot is replaced, so ".v2" survives as part of the name.
        QTest::newRow("last extension only") << "/d/robot.v2.txt" << "/d/robot.v2.INI";
        // A dot before the last slash belongs to the folder; taking it for an extension would turn
        // the path into "/d.INI".
        QTest::newRow("dot in the folder") << "/d.v2/robot" << "/d.v2/robot.INI";
        // An existing file chosen in the dialog is updated, not doubled.
        QTest::newRow("robot.ini") << "/d/robot.ini" << "/d/robot.ini";
    }
    void saveName()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QCOMPARE(zeroPointFilePath(chosen), written);
    }

    void resaveKeepsEverythingElse()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("robot.INI"));
        // LINK holds only ID0 here, so the save has to replace that key and add the other fifteen.
        // Name, Note and Robot are keys a save does not write itself and has to carry over.
        QVERIFY(writeFile(path, "; robot 7\r\n[Owner]\r\nName=Kim\r\n[LINK]\r\nID0=1\r\nNote=left alone\r\n"
                                "[INFO]\r\nRobot=7\r\nPORT=COM9\r\n"));
        // Saved while not connected: no port, and none left from the last save.
        InfoSection info = savedInfo();
        // Empty fields are still written, as "PORT=" and "FIRMWARE=". Leaving them out would let
        // the old COM9 stand as if it belonged to this save.
        info.port.clear();
        info.firmware.clear();
        QString error;
        QVERIFY(saveZeroPointFile(path, defaultTexts(), info, &error));
        const QByteArray bytes = readFile(path);
        QVERIFY(bytes.startsWith("; robot 7\r\n[Owner]\r\nName=Kim\r\n[LINK]\r\nID0=124\r\nNote=left alone\r\n"));
        // The line end in the pattern matters: "ID0=1" alone would also be found in the new
        // "ID0=124".
        QVERIFY(!bytes.contains("ID0=1\r\n"));
        // PORT keeps its old place and only loses its value, while the missing keys follow at the
        // end of the section and the new LINK1 section comes after [INFO].
        QVERIFY(bytes.contains("[INFO]\r\nRobot=7\r\nPORT=\r\nTIME="));
        QVERIFY(bytes.contains("\r\nVERSION=1.16\r\nFIRMWARE=\r\n[LINK1]\r\n"));
        // The load would be Invalid with a key missing, so matching values also show that ID1 to
        // ID15 were added.
        QCOMPARE(loadZeroPointFile(path).values, DefaultZeroPoints);
    }

    void unwritableFileIsNamedAndLeftAlone()
    {
        QTemporaryDir dir;
        // A folder that is a regular file: nothing can be created in it.
        QVERIFY(writeFile(dir.filePath(QStringLiteral("blocker")), "x"));
        const QString path = dir.filePath(QStringLiteral("blocker/robot.INI"));
        QString error;
        QVERIFY(!saveZeroPointFile(path, defaultTexts(), savedInfo(), &error));
        // Only the file name is looked for, which leaves the wording of the reason open.
        QVERIFY2(error.contains(QStringLiteral("robot.INI")), qPrintable(error));
        QCOMPARE(readFile(dir.filePath(QStringLiteral("blocker"))), QByteArray("x"));
    }
};

QTEST_APPLESS_MAIN(TestZeroPointFile)
#include "tst_zero_point_file.moc"
