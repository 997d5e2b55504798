// INI files read and written by the Windows profile-string rules, in UTF-8 or
// code page 949, changing only the keys written.
#include "core/ini_file.h"
#include "core/text_decoding.h"
#include "support/bytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Needed for the encoding columns below, and placed at global scope because the macro specializes
// a global template.
Q_DECLARE_METATYPE(TextEncoding)

namespace {

const QByteArray Yeongjeom949 = hexBytes("BF B5 C1 A1");  // "영점" in code page 949
const QByteArray Dogu949 = hexBytes("B5 B5 B1 B8");       // "도구"
// The second byte, 63, is also the ASCII letter c, so code page 949 text cannot be split or
// searched as if each byte below 80 were a character of its own.
const QByteArray Ttom949 = hexBytes("8C 63");             // "똠", outside the older EUC-KR set
const QByteArray Utf8Mark = hexBytes("EF BB BF");

// Turns the UTF-8 literals of this file into text explicitly, independent of how a plain literal
// would be converted.
QString korean(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

class TestIniFile : public QObject {
    Q_OBJECT
private slots:
    void readString_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        QTest::newRow("plain") << QByteArray("[S]\nk=v\n") << "S" << "k" << "v";
        // Blanks outside the quotes are trimmed and those inside belong to the value, which is how
        // a value can begin or end with a blank.
        QTest::newRow("double quotes removed, blanks inside kept")
            << QByteArray("[S]\nk=\"  a b  \"\n") << "S" << "k" << "  a b  ";
        QTest::newRow("single quotes removed") << QByteArray("[S]\nk=' x '\n") << "S" << "k" << " x ";
        // Trimming comes before the quotes are looked at; in the other order the blank after the
        // equals sign would hide the opening quote.
        QTest::newRow("quotes after trimming") << QByteArray("[S]\nk= \t\"a\" \t\n") << "S" << "k" << "a";
        // A pair is removed only if both ends carry the same quote character.
        QTest::newRow("mismatched quotes kept") << QByteArray("[S]\nk=\"abc'\n") << "S" << "k" << "\"abc'";
        QTest::newRow("quote at one end kept") << QByteArray("[S]\nk=\"abc\n") << "S" << "k" << "\"abc";
        // One character is both the first and the last here. Removing a pair needs at least two
        // characters, so the quote stays.
        QTest::newRow("lone quote kept") << QByteArray("[S]\nk=\"\n") << "S" << "k" << "\"";
        // Two quotes at each end leave one at each end. writeString relies on this when it wraps a
        // value that already has quotes.
        QTest::newRow("only one pair removed") << QByteArray("[S]\nk=\"\"abc\"\"\n") << "S" << "k" << "\"abc\"";
        QTest::newRow("empty quotes") << QByteArray("[S]\nk=''\n") << "S" << "k" << "";
        QTest::newRow("blanks and tabs trimmed, inner kept")
            << QByteArray("[S]\nk = \t two  words \t\n") << "S" << "k" << "two  words";
        // The key ends at the first equals sign, so later ones are part of the value.
        QTest::newRow("first equals sign splits") << QByteArray("[S]\nk=a=b\n") << "S" << "k" << "a=b";
        QTest::newRow("section name case") << QByteArray("[rs-232]\nk=v\n") << "RS-232" << "k" << "v";
        QTest::newRow("key name case, blanks in key")
            << QByteArray("[RS-232]\ncom port a=COM7\n") << "RS-232" << "COM Port A" << "COM7";
        QTest::newRow("blanks around names") << QByteArray("  [ TEXT ]  \n\t T1 \t= x\n") << "TEXT" << "T1" << "x";
        // A key that is there without a value gives an empty text, not the default; the default is
        // for a missing key or section.
        QTest::newRow("present but empty") << QByteArray("[S]\nk=\n") << "S" << "k" << "";
        QTest::newRow("present but blank") << QByteArray("[S]\nk=   \n") << "S" << "k" << "";
        QTest::newRow("missing key") << QByteArray("[S]\nj=1\n") << "S" << "k" << "<default>";
        QTest::newRow("missing section") << QByteArray("[T]\nk=1\n") << "S" << "k" << "<default>";
        QTest::newRow("empty file") << QByteArray() << "S" << "k" << "<default>";
        // The search stops at the next section header, so B does not see the k of A.
        QTest::newRow("key of another section") << QByteArray("[A]\nk=1\n[B]\nj=2\n") << "B" << "k" << "<default>";
        QTest::newRow("key before any section") << QByteArray("k=1\n[S]\n") << "S" << "k" << "<default>";
        QTest::newRow("first of duplicated keys") << QByteArray("[S]\nk=1\nK=2\n") << "S" << "k" << "1";
        // Section names match without regard to case, so [s] repeats [S], and the value in the
        // first one wins.
        QTest::newRow("first of duplicated sections") << QByteArray("[S]\nk=1\n[s]\nk=2\n") << "S" << "k" << "1";
        QTest::newRow("comment is no key") << QByteArray("[S]\n;k=1\nk=2\n") << "S" << "k" << "2";
        // A semicolon starts a comment even when blanks come before it.
        QTest::newRow("commented key only") << QByteArray("[S]\n ; k=1\n") << "S" << "k" << "<default>";
        QTest::newRow("line without equals sign") << QByteArray("[S]\nk\n") << "S" << "k" << "<default>";
        QTest::newRow("CRLF line ends") << QByteArray("[S]\r\nk=v\r\n") << "S" << "k" << "v";
        // A lone CR ends a line too; otherwise this whole file would be a single line and the key
        // would not be found.
        QTest::newRow("CR line ends") << QByteArray("[S]\rk=v\r") << "S" << "k" << "v";
        QTest::newRow("no final line end") << QByteArray("[S]\nk=v") << "S" << "k" << "v";
        QTest::newRow("UTF-8 value") << QByteArray("[S]\nk=영점 도구\n") << "S" << "k" << korean("영점 도구");
        // The mark has to be dropped before the lines are read, or the first line would not begin
        // with a bracket and its section would be lost.
        QTest::newRow("UTF-8 with mark, section on the first line")
            << Utf8Mark + "[S]\r\nk=영점\r\n" << "S" << "k" << korean("영점");
        // These bytes are not valid UTF-8, which is what makes the reader turn to code page 949.
        QTest::newRow("code page 949 value")
            << "[S]\r\nk=" + Yeongjeom949 + " " + Dogu949 + "\r\n" << "S" << "k" << korean("영점 도구");
        QTest::newRow("code page 949 extended syllable")
            << "[S]\r\nk=" + Ttom949 + "\r\n" << "S" << "k" << korean("똠");
        QTest::newRow("code page 949 quoted with blank")
            << "[S]\r\nk=\" " + Yeongjeom949 + "\"\r\n" << "S" << "k" << korean(" 영점");
    }
    void readString()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QCOMPARE(IniFile::fromBytes(file).readString(section, key, QStringLiteral("<default>")), expected);
    }

    // Values are read up to 2047 bytes of their encoded text, after the quotes
    // are removed, and a character is never cut in two.
    void longValuesCut_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("expected");
        const QString yeong = korean("영");
        QTest::newRow("exactly 2047 bytes") << QByteArray(2047, 'a') << QString(2047, 'a');
        QTest::newRow("2048 bytes") << QByteArray(2048, 'a') << QString(2047, 'a');
        QTest::newRow("3000 bytes") << QByteArray(3000, 'a') << QString(2047, 'a');
        // With its quotes the value is 2049 bytes long. Cutting first would lose the closing quote
        // and leave the opening one in the value.
        QTest::newRow("quotes removed before the cut")
            << "\"" + QByteArray(2047, 'a') + "\"" << QString(2047, 'a');
        // Each syllable takes 3 bytes: 682 of them are 2046 bytes, and the next would end at 2049.
        // The one byte left over is dropped, not filled with a broken character.
        QTest::newRow("UTF-8, cut falls inside a character")
            << yeong.repeated(700).toUtf8() << yeong.repeated(682);
        // The leading a shifts the sum to 1 + 682 * 3 = 2047, so the limit is used up exactly.
        QTest::newRow("UTF-8, cut falls on a boundary")
            << "a" + yeong.repeated(700).toUtf8() << "a" + yeong.repeated(682);
        // Counted in the file's own encoding, at 2 bytes each: 1023 syllables are 2046 bytes.
        // Counted as UTF-8 the same limit would keep just 682.
        QTest::newRow("code page 949, cut falls inside a character")
            << hexBytes("BF B5").repeated(1100) << yeong.repeated(1023);
        QTest::newRow("code page 949, cut falls on a boundary")
            << "a" + hexBytes("BF B5").repeated(1100) << "a" + yeong.repeated(1023);
    }
    void longValuesCut()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, expected);
        const QString read = IniFile::fromBytes("[S]\r\nk=" + value + "\r\n").readString("S", "k", "");
        // The sizes are compared first, so a wrong cut is reported as two numbers before the long
        // texts are compared.
        QCOMPARE(read.size(), expected.size());
        QCOMPARE(read, expected);
    }

    void decodeText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<TextEncoding>("encoding");
        // Plain ASCII is valid in both encodings and is reported as UTF-8, so Korean text added
        // later is written as UTF-8.
        QTest::newRow("ASCII") << QByteArray("T1=Tool") << "T1=Tool" << TextEncoding::Utf8;
        QTest::newRow("UTF-8") << QByteArray("영점 도구") << korean("영점 도구") << TextEncoding::Utf8;
        QTest::newRow("UTF-8 with mark, mark dropped")
            << Utf8Mark + "영점" << korean("영점") << TextEncoding::Utf8Bom;
        // The low byte comes first: 01 C6 is the character C601. The next row has the same text
        // with the bytes of each pair swapped.
        QTest::newRow("UTF-16 little-endian with mark, mark dropped")
            << hexBytes("FF FE 01 C6 10 C8 0A 00") << korean("영점\n") << TextEncoding::Utf16Le;
        QTest::newRow("UTF-16 big-endian with mark, mark dropped")
            << hexBytes("FE FF C6 01 C8 10 00 0A") << korean("영점\n") << TextEncoding::Utf16Be;
        QTest::newRow("code page 949") << Yeongjeom949 + " " + Dogu949 << korean("영점 도구") << TextEncoding::Cp949;
        QTest::newRow("code page 949 extended range")
            << Ttom949 + hexBytes("97 CD") << korean("똠쀍") << TextEncoding::Cp949;
        // FF rules out UTF-8, so the text is read as code page 949, where it is invalid as well
        // and becomes one replacement character, EF BF BD in UTF-8.
        QTest::newRow("invalid byte, line break kept")
            << QByteArray("A\xFF\nB") << korean("A\xEF\xBF\xBD\nB") << TextEncoding::Cp949;
        QTest::newRow("lead byte cut short at the end")
            << QByteArray("AB\xB0") << korean("AB\xEF\xBF\xBD") << TextEncoding::Cp949;
        // B0 expects a second byte, but the line break must not be taken as that byte, or two
        // lines of a file would run together.
        QTest::newRow("lead byte before a line break, line break kept")
            << QByteArray("A\xB0\nB") << korean("A\xEF\xBF\xBD\nB") << TextEncoding::Cp949;
        // C0 AF is a two-byte spelling of the slash, which strict UTF-8 forbids. The expected text
        // is null because this row checks the encoding alone.
        QTest::newRow("overlong UTF-8 is not UTF-8") << hexBytes("C0 AF") << QString() << TextEncoding::Cp949;
        QTest::newRow("overlong three-byte form is not UTF-8")
            << hexBytes("E0 80 AF") << QString() << TextEncoding::Cp949;
        // These are the first two of the three bytes of 영; a sequence that breaks off is enough to
        // rule out UTF-8 for the whole text.
        QTest::newRow("UTF-8 sequence cut short is not UTF-8")
            << QByteArray("\xEC\x98") << QString() << TextEncoding::Cp949;
        // The bytes would stand for D800, half of a surrogate pair, which is not a character on
        // its own.
        QTest::newRow("UTF-8 surrogate is not UTF-8") << hexBytes("ED A0 80") << QString() << TextEncoding::Cp949;
    }
    void decodeText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(TextEncoding, encoding);
        // Starts at a value that just the row with a UTF-8 mark expects, so the other rows fail if
        // the function does not set it.
        TextEncoding used = TextEncoding::Utf8Bom;
        const QString decoded = ::decodeText(bytes, &used);
        QCOMPARE(int(used), int(encoding));
        // A null text means that the row does not say what the decoded text is.
        if (!text.isNull())
            QCOMPARE(decoded, text);
    }

    void encodeText()
    {
        QCOMPARE(spacedHex(::encodeText(korean("영점"), TextEncoding::Cp949)), spacedHex(Yeongjeom949));
        QCOMPARE(spacedHex(::encodeText(korean("똠"), TextEncoding::Cp949)), spacedHex(Ttom949));
        // The character lies outside code page 949 and takes two units in a QString, yet it
        // becomes one question mark. IniFile::save refuses such a value instead of writing the
        // replacement.
        QCOMPARE(::encodeText(korean("a\xF0\x9F\x98\x80" "b"), TextEncoding::Cp949), QByteArray("a?b"));
        // The mark that decodeText drops is put back here, so decoding and encoding again gives
        // the same bytes.
        QCOMPARE(::encodeText(korean("영"), TextEncoding::Utf8Bom), Utf8Mark + "영");
    }

    void writeString_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");

        // An empty file has no line ends or encoding to follow, so CRLF and UTF-8 are used, and
        // the section is created along with the key.
        QTest::newRow("new file: CRLF, UTF-8")
            << QByteArray() << "RS-232" << "COM Port A" << "COM3" << QByteArray("[RS-232]\r\nCOM Port A=COM3\r\n");
        QTest::newRow("key replaced in place, comments and other keys kept")
            << QByteArray("; settings\r\n[RS-232]\r\nCOM Port A=COM1\r\n; note\r\nBaud rate A=12\r\n\r\n[Other]\r\nx=1\r\n")
            << "RS-232" << "COM Port A" << "COM5"
            << QByteArray("; settings\r\n[RS-232]\r\nCOM Port A=COM5\r\n; note\r\nBaud rate A=12\r\n\r\n[Other]\r\nx=1\r\n");
        // The blank line and the section after the key have to survive as well; nothing but the
        // text COM1 changes.
        QTest::newRow("file's own spelling and spacing kept")
            << QByteArray("[rs-232]\n  com port a = COM1\n") << "RS-232" << "COM Port A" << "COM9"
            << QByteArray("[rs-232]\n  com port a = COM9\n");
        // The quotes belong to the old value and go with it, and the new value gets none because
        // it does not need them.
        QTest::newRow("quoted old value replaced whole")
            << QByteArray("[S]\nk=\"old one\"\n") << "S" << "k" << "new" << QByteArray("[S]\nk=new\n");
        // Writing picks the same one of the duplicates that readString returns; changing the
        // second would leave the value read unchanged.
        QTest::newRow("first of duplicated keys replaced")
            << QByteArray("[S]\nk=1\nk=2\n") << "S" << "k" << "9" << QByteArray("[S]\nk=9\nk=2\n");
        // The new line goes directly after x=1 and not before [B], so the comment and the blank
        // line stay next to the section they introduce.
        QTest::newRow("new key after the section's last key")
            << QByteArray("[A]\nx=1\n; about B\n\n[B]\ny=2\n") << "A" << "z" << "3"
            << QByteArray("[A]\nx=1\nz=3\n; about B\n\n[B]\ny=2\n");
        // Without a key to follow, the new line goes directly under the section header.
        QTest::newRow("new key in a section without keys")
            << QByteArray("[A]\n[B]\ny=2\n") << "A" << "z" << "3" << QByteArray("[A]\nz=3\n[B]\ny=2\n");
        // The last line has to be ended first, or the result would be x=1z=3. The LF used is the
        // one already found in the file.
        QTest::newRow("new key, file without final line end")
            << QByteArray("[A]\nx=1") << "A" << "z" << "3" << QByteArray("[A]\nx=1\nz=3\n");
        // The blank line at the end stays where it is and no second one is added before the new
        // section.
        QTest::newRow("new section at the end")
            << QByteArray("[A]\nx=1\n\n") << "B" << "y" << "2" << QByteArray("[A]\nx=1\n\n[B]\ny=2\n");
        QTest::newRow("CRLF file keeps CRLF")
            << QByteArray("[A]\r\nx=1\r\n") << "A" << "y" << "2" << QByteArray("[A]\r\nx=1\r\ny=2\r\n");
        QTest::newRow("section matched regardless of case")
            << QByteArray("[link]\nID0=1\n") << "LINK" << "ID0" << "124" << QByteArray("[link]\nID0=124\n");
        // Lines that are neither section, key nor comment pass through as they are, and [broken
        // without its closing bracket does not start a section.
        QTest::newRow("junk lines kept")
            << QByteArray("junk before\n[A]\n=no key\nno equals\nx=1\n[broken\n")
            << "A" << "x" << "2" << QByteArray("junk before\n[A]\n=no key\nno equals\nx=2\n[broken\n");
        // Reading would trim the leading blank, so the value is wrapped in double quotes, which
        // reading removes again.
        QTest::newRow("leading blank kept by quotes")
            << QByteArray("[S]\n") << "S" << "k" << " v" << QByteArray("[S]\nk=\" v\"\n");
        // Reading would take the single quotes for a pair to remove. With double quotes around
        // them, the outer pair is removed and 'q' is left.
        QTest::newRow("quoted value quoted again")
            << QByteArray("[S]\n") << "S" << "k" << "'q'" << QByteArray("[S]\nk=\"'q'\"\n");
        // Each CR and each LF becomes one blank, hence two blanks before [T] and one before x=1.
        // The value stays on its line and cannot add a section or a key.
        QTest::newRow("line break cannot start a section")
            << QByteArray("[S]\n") << "S" << "k" << "a\r\n[T]\nx=1" << QByteArray("[S]\nk=a  [T] x=1\n");
        QTest::newRow("UTF-8 mark kept")
            << Utf8Mark + "[T]\r\nT1=a\r\n" << "T" << "T2" << korean("영점")
            << Utf8Mark + "[T]\r\nT1=a\r\nT2=영점\r\n";
        // The new key is encoded like the rest of the file. Written as UTF-8 it would leave one
        // file in two encodings.
        QTest::newRow("code page 949 file stays code page 949")
            << "[T]\r\nT1=" + Yeongjeom949 + "\r\n" << "T" << "T2" << korean("도구")
            << "[T]\r\nT1=" + Yeongjeom949 + "\r\nT2=" + Dogu949 + "\r\n";
        // The bytes in the comment cannot be decoded, so they would be lost if the whole file were
        // decoded and encoded again. Lines that are not written have to keep their raw bytes.
        QTest::newRow("invalid code page 949 bytes of other lines untouched")
            << QByteArray("; \x81\xFF\r\n[T]\r\nT1=\xFE\r\n") << "T" << "T1" << "x"
            << QByteArray("; \x81\xFF\r\n[T]\r\nT1=x\r\n");
    }
    void writeString()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        IniFile file = IniFile::fromBytes(before);
        file.writeString(section, key, value);
        QCOMPARE(file.toBytes(), after);
    }

    // Whatever is written reads back unchanged (line breaks aside).
    void writtenValueReadsBack_data()
    {
        QTest::addColumn<QString>("value");
        // The list holds the values that reading would change if they were written bare: blanks or
        // a tab at an end and matching quotes. Others look like a comment, a section or a second
        // equals sign.
        for (const char *v : {"", "COM3", " lead", "trail ", "\t", "\"q\"", "'s'", "\"", "x\"", "'a\"", "a=b",
                              "; not a comment", "[not a section]", "영점 도구"})
            QTest::newRow(v) << QString::fromUtf8(v);
    }
    void writtenValueReadsBack()
    {
        QFETCH(QString, value);
        // The first start makes the section and key anew in UTF-8; the second replaces an existing
        // key in a code page 949 file.
        for (const QByteArray &start : {QByteArray(), QByteArray("[S]\r\nk=" + Yeongjeom949 + "\r\n")}) {
            IniFile file = IniFile::fromBytes(start);
            file.writeString("S", "k", value);
            // A second key after the value shows that the value has not spoiled the lines that
            // follow, as a text like [not a section] could.
            file.writeString("S", "other", "x");
            // Read again from the bytes, so the result depends on what would be in the file and
            // not on what the object remembers.
            const IniFile reread = IniFile::fromBytes(file.toBytes());
            QCOMPARE(reread.readString("S", "k", "<default>"), value);
            QCOMPARE(reread.readString("S", "other", "<default>"), QStringLiteral("x"));
        }
    }

    void unchangedFileKeepsItsBytes()
    {
        // Mixes CRLF, a lone CR, a lone LF and a last line without an end, plus a junk line and
        // odd spacing. Reading must keep all of this and not settle on one style.
        const QByteArray original = Utf8Mark + "; c\r\n[A]\nx = ' 1 '\r\n\r\njunk\r[B]\ny=2";
        QCOMPARE(IniFile::fromBytes(original).toBytes(), original);
        // Holds FF, which cannot be decoded, to show that bytes without a meaning also come back
        // as they were.
        const QByteArray cp949 = "[T]\r\nT1=" + Yeongjeom949 + "\xFF\r\n";
        QCOMPARE(IniFile::fromBytes(cp949).toBytes(), cp949);
    }

    void saveAndLoad()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("settings.INI");

        // Starts at Read, so the check for Missing proves that load sets the status.
        FileRead::Status status = FileRead::Read;
        IniFile file = IniFile::load(path, &status);
        QCOMPARE(status, FileRead::Missing);
        // A missing file still gives an object that can be used: reads return their defaults, and
        // writes followed by save create the file.
        QCOMPARE(file.readString("RS-232", "COM Port A", "COM1"), QStringLiteral("COM1"));

        file.writeString("RS-232", "COM Port A", "COM4");
        QString error;
        QVERIFY2(file.save(path, &error), qPrintable(error));
        // Nothing but the file itself is left in the folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"settings.INI"});

        // The status still says Missing from the first load, so Read must come from this one.
        const IniFile loaded = IniFile::load(path, &status);
        QCOMPARE(status, FileRead::Read);
        QCOMPARE(loaded.readString("rs-232", "com port a", ""), QStringLiteral("COM4"));
    }

    void saveFailureNamesTheFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // A plain file where a folder should be: not writable even for root.
        QFile blocker(dir.filePath("blocker"));
        // Opening for writing creates the file; it can stay empty, since just its being no folder
        // matters.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString path = dir.filePath("blocker/settings.INI");
        IniFile file;
        file.writeString("S", "k", "v");
        QString error;
        QVERIFY(!file.save(path, &error));
        // The message gives the path with the separators of the platform, so the expected path is
        // converted in the same way.
        QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
    }

    void folderIsNotAFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        FileRead::Status status = FileRead::Read;
        QString error;
        const IniFile file = IniFile::load(dir.path(), &status, &error);
        QCOMPARE(status, FileRead::NotAFile);
        QVERIFY2(error.contains(QDir::toNativeSeparators(dir.path())), qPrintable(error));
        // A failed load leaves an empty object and no partial content.
        QCOMPARE(file.toBytes(), QByteArray());
    }

    // UTF-16 with a mark, as some Windows editors save: read as text, and a
    // written key goes in as UTF-16 too, every other byte unchanged.
    void utf16FilesStayUtf16_data()
    {
        QTest::addColumn<TextEncoding>("encoding");
        QTest::newRow("little-endian") << TextEncoding::Utf16Le;
        QTest::newRow("big-endian") << TextEncoding::Utf16Be;
    }
    void utf16FilesStayUtf16()
    {
        QFETCH(TextEncoding, encoding);
        // Built with encodeText, which also puts the mark in front, so both byte orders share one
        // readable source.
        const QByteArray before = ::encodeText(korean("; 영점\r\n[LINK]\r\nID0 = 124\r\n[TEXT]\r\nT1=도구\r\n"), encoding);
        QVERIFY(before.startsWith(encoding == TextEncoding::Utf16Le ? "\xFF\xFE;\0" : "\xFE\xFF\0;"));
        IniFile file = IniFile::fromBytes(before);
        QCOMPARE(int(file.encoding()), int(encoding));
        QCOMPARE(file.readString("link", "id0", ""), QStringLiteral("124"));
        QCOMPARE(file.readString("TEXT", "T1", ""), korean("도구"));
        // Checked before anything is written: reading values must not change the bytes.
        QCOMPARE(file.toBytes(), before);

        // One key replaced and one added, because the two take different ways: the first keeps the
        // spacing around its equals sign, the second gets a new line after the last key of LINK.
        file.writeString("LINK", "ID0", "130");
        file.writeString("LINK", "ID1", korean("영"));
        // An empty text means that the file can be written back in its own encoding, which save
        // depends on.
        QVERIFY(file.encodingProblem().isEmpty());
        QCOMPARE(file.toBytes(),
                 ::encodeText(korean("; 영점\r\n[LINK]\r\nID0 = 130\r\nID1=영\r\n[TEXT]\r\nT1=도구\r\n"), encoding));
    }

    // A file that cannot be written back in its own encoding is not written
    // at all, rather than in two encodings.
    void saveRefusedWhenTheEncodingCannotBeKept_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("value");
        QTest::newRow("code page 949 cannot hold the value")
            << "[T]\r\nT1=" + Yeongjeom949 + "\r\n" << korean("a\xF0\x9F\x98\x80");
        // After the mark and five whole units one byte is left over. The explicit size 13 is
        // needed because the bytes contain NULs.
        QTest::newRow("UTF-16 with an odd byte at the end") << QByteArray("\xFF\xFE[\0T\0]\0\r\0\n\0x", 13) << "v";
        // The last unit is D800, the first half of a pair whose second half never comes, so it
        // cannot be decoded to a character and back.
        QTest::newRow("UTF-16 with a lone surrogate")
            << QByteArray("\xFF\xFE[\0T\0]\0\r\0\n\0\x00\xD8", 14) << "v";
    }
    void saveRefusedWhenTheEncodingCannotBeKept()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, value);
        QTemporaryDir dir;
        const QString path = dir.filePath("file.INI");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(before) == before.size());
        f.close();

        IniFile file = IniFile::load(path);
        // The write itself is accepted in memory; the refusal comes at save, before the file on
        // disk is touched.
        file.writeString("T", "T2", value);
        QString error;
        QVERIFY(!file.save(path, &error));
        QVERIFY2(error.startsWith("Cannot write " + QDir::toNativeSeparators(path) + ": its "), qPrintable(error));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The old content must still be complete, so save may not open and empty the file before
        // it has checked the encoding.
        QCOMPARE(f.readAll(), before);
    }

    void withIniExtension_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no extension") << "/opt/zp/zeropoint" << "/opt/zp/zeropoint.INI";
        QTest::newRow("program extension") << "C:/Tools/Tool.exe" << "C:/Tools/Tool.INI";
        // Only a dot after the last separator starts an extension. Cutting at the dot in a.b would
        // give /home/a.INI.
        QTest::newRow("dot in a folder name") << "/home/a.b/zeropoint" << "/home/a.b/zeropoint.INI";
        // Just the part after the last dot is replaced, so my.tool stays.
        QTest::newRow("several dots") << "my.tool.exe" << "my.tool.INI";
        QTest::newRow("text file") << "robot.txt" << "robot.INI";
        QTest::newRow("bare name") << "robot" << "robot.INI";
        // The extension is replaced whatever its case, so the result ends in capital INI here too.
        QTest::newRow("already INI") << "set.ini" << "set.INI";
        // The dot at the end counts as an empty extension and is not doubled.
        QTest::newRow("trailing dot") << "robot." << "robot.INI";
    }
    void withIniExtension()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        // The leading :: reaches the function under test, which this slot of the same name would
        // hide.
        QCOMPARE(::withIniExtension(path), expected);
    }
};

QTEST_APPLESS_MAIN(TestIniFile)
#include "tst_ini_file.moc"
