// Choosing the interface texts and font at start-up, with and without a
// language file.
#include "core/interface_texts.h"
#include "core/text_decoding.h"
#include "support/bytes.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

// Decodes the literals explicitly as UTF-8, which a plain conversion from Latin-1 would garble.
QString korean(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Covers the block of precomposed syllables, U+AC00 to U+D7A3; single letters outside it do not
// count.
bool containsHangul(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3; });
}

// The %1, %2, ... a text holds, sorted and without repeats.
QStringList placeholders(const QString &text)
{
    // Sorting and removing repeats allows a translation to order its placeholders differently or
    // use one twice. The pattern takes one digit only, so %10 would count as %1.
    QStringList found;
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("%[1-9]")).globalMatch(text);
    while (it.hasNext())
        found << it.next().captured();
    found.sort();
    found.removeDuplicates();
    return found;
}

} // namespace

// Settles texts and font through the same call the tests share, settleUiTexts(), with no file,
// with small files written for one row, and with the shipped templates. A row's file lives at a
// single path and is removed after the row. The tests at the end look at the built-in texts and
// the text table directly, since the fallback of every key rests on them.
class TestUiTexts : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    // Replaces the one language file and returns its path. It ends the program on failure, because
    // the QVERIFY macros return without a value and cannot be used in a function that returns one.
    QString languageFile(const QByteArray &bytes)
    {
        const QString path = dir_.filePath(QStringLiteral("language.ini"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

private slots:
    // Qt Test calls this after each test and each table row, so no file is left over for
    // withoutLanguageFile(), whatever the order.
    void cleanup() { QFile::remove(dir_.filePath(QStringLiteral("language.ini"))); }

    void withoutLanguageFile()
    {
        // No language is passed, and the built-in texts expected for that are the Korean ones.
        const SettledTexts s = settleUiTexts(dir_.filePath(QStringLiteral("language.ini")));
        QVERIFY(!s.fromLanguageFile);
        QCOMPARE(s.texts[1], korean("Zelvaro 영점 도구 v1.16"));
        QCOMPARE(s.texts[6], korean("PC 케이블로 시리얼 포트와 Zelvaro를 연결하시고, 알맞은 포트를 선택하신 다음 "
                                    "'수동' 또는 '자동'을 누르세요."));
        QCOMPARE(s.texts[7], korean("영점이 기록되지 않았습니다. 종료 하시겠습니까?"));
        QCOMPARE(s.texts[8], korean("종료전 확인"));
        QCOMPARE(s.texts[9], korean("Zelvaro(ORLU)와 통신에 성공하였습니다."));
        QCOMPARE(s.texts[10], korean("에서 메인컨트롤러 검색중..."));
        QCOMPARE(s.texts[11], korean("[컨트롤박스 펌웨어"));
        QCOMPARE(s.texts[19], korean("영점 설정은 ORLU 상태에서만 할 수 있습니다."));
        QCOMPARE(s.texts[20], korean("PF1 버튼을 3초이상 눌러 PF1 LED가 파랑색이 되도록 맞춰주세요."));
        QCOMPARE(s.texts[21], korean("¶¶플랫폼 조회에 실패하였습니다"));
        QCOMPARE(s.texts[22], korean("¶버전 조회에 실패하였습니다."));
        QCOMPARE(s.texts[23], korean(" ]이 응답하지 않습니다"));
        QCOMPARE(s.texts[24], korean("사용가능한 COM포트가 없습니다"));
        // The captions are the window's designed ones.
        QCOMPARE(s.texts[Text::ManualCaption], korean("수동"));
        QCOMPARE(s.texts[Text::Grab1Caption], korean("물건집기(239)/놓기"));
        // Without a file no font is asked for: empty name, charset 0, size 0. An empty file
        // differs, as it gives Arial, 1 and 8.
        QVERIFY(s.font.name.isEmpty());
        QCOMPARE(int(s.font.charset), 0);
        QCOMPARE(s.font.size, 0);
    }

    // An empty or partial file falls back, key by key, to the built-in text
    // of the language chosen: nothing is ever blank.
    void languageFileFallsBackKeyByKey_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("givenKey"); // 0: the file gives no text
        QTest::addColumn<QString>("givenText");
        QTest::newRow("empty, Korean") << QByteArray() << int(Language::Korean) << 0 << QString();
        QTest::newRow("empty, English") << QByteArray() << int(Language::English) << 0 << QString();
        // A key with nothing after the '=' counts as not given.
        QTest::newRow("keys present but empty, English")
            << QByteArray("[TEXT]\nT1=\nT2=\nT6=\nT24=\n") << int(Language::English) << 0 << QString();
        // The file says T4, so this row also fixes the number behind ManualCaption, which users'
        // files depend on.
        QTest::newRow("one text given, Korean")
            << QByteArray("[TEXT]\nT4=Connect\n") << int(Language::Korean) << int(Text::ManualCaption) << "Connect";
    }
    void languageFileFallsBackKeyByKey()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, language);
        QFETCH(int, givenKey);
        QFETCH(QString, givenText);
        const Language lang = Language(language);
        const SettledTexts s = settleUiTexts(languageFile(file), lang);
        QVERIFY(s.fromLanguageFile);
        // The title is checked apart from the loop because the version is appended to it.
        QCOMPARE(s.texts[Text::Title], builtInText(lang, Text::Title) + QStringLiteral(" v1.16"));
        for (int key = Text::Title + 1; key <= UiTexts::Count; ++key) {
            const QString expected = key == givenKey ? givenText : builtInText(lang, key);
            // QVERIFY2 is used to name the key in the failure message, which a plain compare
            // inside a loop would not do.
            QVERIFY2(s.texts[key] == expected, qPrintable(QStringLiteral("T%1: %2").arg(key).arg(s.texts[key])));
        }
    }

    void emptyLanguageFileFont()
    {
        const SettledTexts s = settleUiTexts(languageFile(QByteArray()));
        QCOMPARE(s.font.name, QStringLiteral("Arial"));
        QCOMPARE(int(s.font.charset), 1);
        QCOMPARE(s.font.size, 8);
    }

    // Each row is a language file and what it must give.
    void languageFile_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("key"); // 0: check the font only
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fontName");
        QTest::addColumn<int>("charset");
        QTest::addColumn<int>("size");

        // Keys that are absent get their defaults one by one, here charset 1 and size 8.
        QTest::newRow("only FONT") << QByteArray("[CONFIG]\r\nFONT=Tahoma\r\n") << 0 << "" << "Tahoma" << 1 << 8;
        // Section and key names match in either case, and blanks around the '=' are dropped.
        QTest::newRow("all three font keys")
            << QByteArray("[config]\nfont = Gulim\nchset=129\nfsize=11\n") << 0 << "" << "Gulim" << 129 << 11;
        // 300 - 256 = 44. In the next row -1 has all low bits set, which gives 255.
        QTest::newRow("CHSET 300 keeps the low 8 bits")
            << QByteArray("[CONFIG]\nCHSET=300\n") << 0 << "" << "Arial" << 44 << 8;
        QTest::newRow("CHSET -1 keeps the low 8 bits")
            << QByteArray("[CONFIG]\nCHSET=-1\n") << 0 << "" << "Arial" << 255 << 8;
        // A bad size does not spoil the charset beside it: each value falls back alone.
        QTest::newRow("FSIZE not a number gives 8")
            << QByteArray("[CONFIG]\nFSIZE=abc\nCHSET=2\n") << 0 << "" << "Arial" << 2 << 8;
        // 12x must not be read as 12; the whole value has to be a number.
        QTest::newRow("CHSET not a number gives 1")
            << QByteArray("[CONFIG]\nCHSET=12x\nFSIZE=10\n") << 0 << "" << "Arial" << 1 << 10;
        QTest::newRow("CHSET empty gives 1")
            << QByteArray("[CONFIG]\nCHSET=\n") << 0 << "" << "Arial" << 1 << 8;
        // Unlike a text, an empty FONT is kept as an empty name. Arial stands in only when the key
        // is absent.
        QTest::newRow("FONT present but empty")
            << QByteArray("[CONFIG]\nFONT=\n") << 0 << "" << "" << 1 << 8;
        QTest::newRow("T1 present but empty keeps the built-in title")
            << QByteArray("[TEXT]\nT1=\n") << 1 << korean("Zelvaro 영점 도구 v1.16") << "Arial" << 1 << 8;
        // The version is added to a title from the file as well.
        QTest::newRow("T1 given") << QByteArray("[TEXT]\nT1=My Tool\n") << 1 << "My Tool v1.16" << "Arial" << 1 << 8;
        // The quotes go and the blank inside them stays. It matters for this key, whose built-in
        // text also starts with a blank.
        QTest::newRow("quoted T23 keeps its leading blank")
            << QByteArray("[TEXT]\nT23=\" ] does not answer\"\n") << 23 << " ] does not answer" << "Arial" << 1 << 8;
        QTest::newRow("T27 is read") << QByteArray("[TEXT]\nT27=Grab\n") << 27 << "Grab" << "Arial" << 1 << 8;
        QTest::newRow("T2 present but empty keeps the built-in caption")
            << QByteArray("[TEXT]\nT2=\n") << 2 << korean("시리얼포트") << "Arial" << 1 << 8;
        // The key number is put in from the enum, so the row follows if the keys are renumbered.
        QTest::newRow("a zero-point message is a key too")
            << QByteArray("[TEXT]\nT%1=Port closed\n").replace("%1", QByteArray::number(int(Text::PortNotOpen)))
            << int(Text::PortNotOpen) << "Port closed" << "Arial" << 1 << 8;
        QTest::newRow("UTF-8 texts") << QByteArray("[TEXT]\nT6=케이블을 연결하세요\n") << 6
                                     << korean("케이블을 연결하세요") << "Arial" << 1 << 8;
        // These bytes are not valid UTF-8, since B1 and BF cannot begin a character there. That is
        // what lets the reader tell the two encodings apart.
        QTest::newRow("code page 949 texts and font name")
            << "[CONFIG]\r\nFONT=" + hexBytes("B1 BC B8 B2") + "\r\n[TEXT]\r\nT8=" + hexBytes("BF B5 C1 A1") + "\r\n"
            << 8 << korean("영점") << korean("굴림") << 1 << 8;
        QTest::newRow("UTF-16 texts and font name, as Windows editors save them")
            << encodeText(korean("[CONFIG]\r\nFONT=굴림\r\n[TEXT]\r\nT8=영점\r\n"), TextEncoding::Utf16Le)
            << 8 << korean("영점") << korean("굴림") << 1 << 8;
    }
    void languageFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(QString, fontName);
        QFETCH(int, charset);
        QFETCH(int, size);
        // No language is passed, so texts the file leaves out are expected in Korean.
        const SettledTexts s = settleUiTexts(languageFile(file));
        QVERIFY(s.fromLanguageFile);
        if (key != 0)
            QCOMPARE(s.texts[key], text);
        QCOMPARE(s.font.name, fontName);
        QCOMPARE(int(s.font.charset), charset);
        QCOMPARE(s.font.size, size);
    }

    // Every key has a text in both languages; the English one has no Hangul,
    // and both use the same placeholders, so a filled-in message reads whole.
    void everyKeyInBothLanguages_data()
    {
        QTest::addColumn<int>("key");
        for (int key = 1; key <= UiTexts::Count; ++key)
            QTest::addRow("T%d", key) << key;
    }
    void everyKeyInBothLanguages()
    {
        QFETCH(int, key);
        const QString ko = builtInText(Language::Korean, key);
        const QString en = builtInText(Language::English, key);
        QVERIFY(!ko.trimmed().isEmpty());
        QVERIFY(!en.trimmed().isEmpty());
        // The name of the Korean language may be written in Hangul among the English texts too.
        const bool namesKorean = key == Text::KoreanLanguage;
        QVERIFY2(namesKorean || !containsHangul(en), qPrintable(en));
        // A placeholder missing in one language would lose a value there when the message is
        // filled in.
        QCOMPARE(placeholders(en), placeholders(ko));
    }

    // The shipped templates give every key, each the built-in text of their
    // language (a line break written as a blank), whatever language is chosen.
    void shippedTemplatesAreComplete_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("language");
        QTest::newRow("English") << "language.en.ini" << int(Language::English);
        QTest::newRow("Korean") << "language.ko.ini" << int(Language::Korean);
    }
    void shippedTemplatesAreComplete()
    {
        QFETCH(QString, file);
        QFETCH(int, language);
        const Language own = Language(language);
        // The opposite language is passed as the fallback on purpose: a key missing from a
        // template would then show up in the wrong language instead of passing unnoticed.
        const Language other = own == Language::English ? Language::Korean : Language::English;
        // The path starts from the source folder set at build time, so the test reads the
        // templates in the source tree.
        const SettledTexts s = settleUiTexts(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../dist/") + file, other);
        QVERIFY(s.fromLanguageFile);
        QCOMPARE(s.texts[Text::Title], builtInText(own, Text::Title) + QStringLiteral(" v1.16"));
        for (int key = Text::Title + 1; key <= UiTexts::Count; ++key) {
            // A value in the file is a single line, so a built-in line break appears there as a
            // blank.
            const QString expected = builtInText(own, key).replace(QLatin1Char('\n'), QLatin1Char(' '));
            QVERIFY2(s.texts[key] == expected, qPrintable(QStringLiteral("T%1: %2").arg(key).arg(s.texts[key])));
        }
    }

    // Valid keys run from 1 to Count. Setting a key outside that range has no effect, and reading
    // one, even -1, gives an empty text instead of going out of bounds.
    void unknownKeysReadEmpty()
    {
        UiTexts texts;
        texts.set(0, QStringLiteral("x"));
        texts.set(UiTexts::Count + 1, QStringLiteral("x"));
        QVERIFY(texts[0].isEmpty());
        QVERIFY(texts[UiTexts::Count + 1].isEmpty());
        QVERIFY(texts[-1].isEmpty());
    }
};

QTEST_APPLESS_MAIN(TestUiTexts)
#include "tst_ui_texts.moc"
