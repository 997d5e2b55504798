// The interface texts and font on the window, with and without a language
// file beside the program.
#include "app/font_charset.h"
#include "support/window_controls.h"
#include "support/bytes.h"
#include "support/window_fixture.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLibraryInfo>
#include <QTest>

#include <algorithm>

// Qt Test keeps table cells as QVariant, so this enum has to be a known metatype before it can be
// used in addColumn() and QFETCH.
Q_DECLARE_METATYPE(QFontDatabase::WritingSystem)

namespace {

// Decodes the bytes as UTF-8 explicitly, so the expected texts do not depend on a default
// conversion.
QString korean(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QString CableInstruction = korean(
    "PC 케이블로 시리얼 포트와 Zelvaro를 연결하시고, 알맞은 포트를 선택하신 다음 '수동' 또는 '자동'을 누르세요.");

// The fourteen controls the language file captions, in their order, with
// their designed captions.
struct Captioned {
    // The object name from the design, by which control() finds the widget.
    const char *control;
    // The number after the T in the language file's [TEXT] section: T4 captions BtHandy, for
    // example. The same number selects the built-in text.
    int key;
    // The caption in the design as UTF-8, which is also the built-in Korean text.
    const char *designed;
};
// The keys have gaps because other texts use the same numbering: T1 is the window title and T6 the
// cable instruction in the log.
const Captioned CaptionedControls[] = {
    {"Label2", 2, "시리얼포트"},       {"Label3", 3, "통신속도"},          {"BtHandy", 4, "수동"},
    {"BtPortScan", 5, "자동"},         {"BtZpRead", 12, "영점 조회"},      {"BtZpWrite", 13, "영점 기록"},
    {"BtSetDefault", 14, "기본 영점"}, {"BtLoadFile", 15, "파일 읽기"},    {"BtSaveFile", 16, "파일 저장"},
    {"CBoxRun1", 17, "영점 자세 실행"}, {"CBoxRun2", 25, "기본 자세 실행"}, {"ZpGB", 18, "영점 데이터"},
    {"Sbtn_grab1", 26, "물건집기(239)/놓기"}, {"Sbtn_grab2", 27, "물건집기(249)"},
};

// Controls whose font the language file leaves alone.
const char *const UntouchedControls[] = {"Memo1", "ComPortCb1A", "BaudRateCb1A", "ButtonListCb", "Edit1",
                                         "SendBtn", "Sbtn_A", "Sbtn_C", "Label1", "Label_rx1", "Label_tx1"};

// A wrong or renamed object name ends the whole run with that name in the message, so callers can
// use the result without a null check.
QWidget *control(QWidget &w, const char *name)
{
    auto *c = w.findChild<QWidget *>(QLatin1String(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

// Picks the property that holds the caption by the widget's type; check boxes are covered by the
// button case. For any other widget the result is a marker text, so a comparison fails visibly
// instead of matching an empty caption.
QString caption(QWidget *c)
{
    if (auto *label = qobject_cast<QLabel *>(c))
        return label->text();
    if (auto *button = qobject_cast<QAbstractButton *>(c))
        return button->text();
    if (auto *group = qobject_cast<QGroupBox *>(c))
        return group->title();
    return QStringLiteral("<no caption>");
}

// The window's design as loaded, untouched by start-up, to compare against.
struct Design {
    // Parent of the controls that setupUi() creates, so they are destroyed together with it.
    QWidget widget;
    Ui::TForm1 ui;
    Design() { ui.setupUi(&widget); }
};

// The sixteen labels "0" to "15" over the zero-point columns.
QList<QLabel *> servoLabels(TForm1 &w)
{
    // Restricting the search to direct children leaves out labels nested deeper inside the group.
    return ui(w).ZpGB->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
}

// Family and size are left out because the language file sets them; what is compared here must
// survive that change.
bool sameStyle(const QFont &a, const QFont &b)
{
    return a.bold() == b.bold() && a.italic() == b.italic() && a.underline() == b.underline()
        && a.strikeOut() == b.strikeOut() && a.weight() == b.weight();
}

// The range U+AC00 to U+D7A3 is the block of complete Hangul syllables. One such character
// anywhere is enough, and an empty text gives false.
bool containsHangul(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3; });
}

// Every text the window shows, with the control showing it: title,
// captions and box texts. (The log keeps what it has said.)
QStringList shownTexts(TForm1 &w)
{
    // Each text is prefixed with the name of its control, so a failed comparison says where the
    // text was found.
    QStringList shown{QStringLiteral("title: ") + w.windowTitle()};
    for (QWidget *c : w.findChildren<QWidget *>()) {
        QString text;
        if (auto *label = qobject_cast<QLabel *>(c))
            text = label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(c))
            text = button->text();
        else if (auto *group = qobject_cast<QGroupBox *>(c))
            text = group->title();
        else if (auto *box = qobject_cast<QComboBox *>(c))
            text = box->currentText();
        // Widgets without a text are skipped. For a combo box just the current text counts, not
        // its other entries.
        if (!text.isEmpty())
            shown << c->objectName() + QStringLiteral(": ") + text;
    }
    return shown;
}

// The result is compared with an empty list rather than reduced to a bool, so a failure prints the
// offending texts.
QStringList withHangul(const QStringList &texts)
{
    QStringList found;
    for (const QString &t : texts)
        if (containsHangul(t))
            found << t;
    return found;
}

// Cases that need Korean glyphs ask this first and are skipped on systems without such a font.
bool hasKoreanFont()
{
    return !QFontDatabase::families(QFontDatabase::Korean).isEmpty();
}

} // namespace

// The cases set the locale or write language.ini before create(), then compare the window with a
// fresh Design or with the built-in texts. Comparing against Design keeps the expected fonts and
// colours independent of the platform on which the test runs.
class TestUiTextsWindow : public QObject {
    Q_OBJECT
private slots:
    void withoutLanguageFile()
    {
        WindowFixture fx;
        TForm1 &w = fx.create();
        Design design;
        QCOMPARE(w.windowTitle(), korean("Zelvaro 영점 도구 v1.16"));
        for (const Captioned &c : CaptionedControls) {
            QWidget *shown = control(w, c.control);
            QCOMPARE(caption(shown), korean(c.designed));
            QCOMPARE(shown->font(), control(design.widget, c.control)->font());
            // Without a language file the charset property is not set at all, so its presence
            // shows that the file's font was applied.
            QVERIFY(!shown->property(FontCharsetProperty).isValid());
        }
        QCOMPARE(w.logLines(), (QStringList{QString(), CableInstruction}));
        QCOMPARE(ui(w).Memo1->toPlainText(), QStringLiteral("\n") + CableInstruction);
    }

    // With an English locale nothing the window shows is Korean; with a
    // locale that names no language, or a Korean one, it is the designed
    // Korean window.
    void languageFromTheLocale_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<bool>("korean");
        QTest::newRow("en_US.UTF-8") << "en_US.UTF-8" << false;
        QTest::newRow("C") << "C" << true;
        QTest::newRow("POSIX") << "POSIX" << true;
        QTest::newRow("ko_KR.UTF-8") << "ko_KR.UTF-8" << true;
    }
    void languageFromTheLocale()
    {
        QFETCH(QString, lang);
        // This local variable hides the function korean() for the rest of the slot, which is why
        // the texts below are decoded with QString::fromUtf8 directly.
        QFETCH(bool, korean);
        WindowFixture fx;
        // The locale has to be set before create(), since start-up chooses the language from it.
        fx.locale.lang = lang;
        TForm1 &w = fx.create();
        QCOMPARE(w.language(), korean ? Language::Korean : Language::English);
        if (korean) {
            QCOMPARE(w.windowTitle(), QString::fromUtf8("Zelvaro 영점 도구 v1.16"));
            QCOMPARE(ui(w).BtHandy->text(), QString::fromUtf8("수동"));
        } else {
            // The log is included because its first lines are written during start-up and must
            // already be in the chosen language.
            QCOMPARE(withHangul(shownTexts(w) + w.logLines()), QStringList());
            QCOMPARE(w.windowTitle(), QStringLiteral("Zelvaro Zero Point Tool v1.16"));
        }
    }

    // The language chosen in the window takes effect at once, on captions
    // and names alike, and is there again at the next start.
    void languageChosenInTheWindow()
    {
        // The fixture outlives the block below, so the settings saved by the first window are
        // still in its folder for the second.
        WindowFixture fx;
        {
            TForm1 &w = fx.create();
            // Makes sure that the window starts in Korean; otherwise the English checks after the
            // switch would prove nothing.
            QVERIFY(!withHangul(shownTexts(w)).isEmpty());
            auto *english = w.findChild<QAction *>(QStringLiteral("LanguageAction_en"));
            QVERIFY(english);
            english->trigger();
            QCOMPARE(withHangul(shownTexts(w)), QStringList());
            // The captions are compared with the built-in English table too, because a blank or
            // mixed-up caption would also be free of Hangul.
            for (const Captioned &c : CaptionedControls)
                QCOMPARE(caption(control(w, c.control)), builtInText(Language::English, c.key));
            QCOMPARE(ui(w).Memo1->accessibleName(), QStringLiteral("Log"));
            QCOMPARE(ui(w).ComPortCb1A->accessibleName(), QStringLiteral("COM Port"));
            QCOMPARE(w.ZpEdits[3]->accessibleName(), QStringLiteral("Servo 3 zero point"));
            // The remote's keys are named in the chosen language too.
            QStringList keyNames;
            for (const QAbstractButton *key : ui(w).Panel5->findChildren<QAbstractButton *>())
                keyNames << key->accessibleName();
            // An empty list would pass the next check without having tested a single key.
            QVERIFY(!keyNames.isEmpty());
            QCOMPARE(withHangul(keyNames), QStringList());
            // The chosen language reaches the settings file by the time the window has closed, and
            // the next check reads it there.
            QVERIFY(w.close());
        }
        QVERIFY2(fx.readFile(QStringLiteral("zeropoint.INI")).contains("Language=en"),
                 fx.readFile(QStringLiteral("zeropoint.INI")).constData());
        fx.locale.lang = QStringLiteral("ko_KR.UTF-8"); // the choice outranks the locale
        TForm1 &again = fx.create();
        // The locale now asks for Korean, so English can only come from the saved choice.
        QCOMPARE(again.language(), Language::English);
        QCOMPARE(withHangul(shownTexts(again)), QStringList());

        // And back: the Korean window as designed.
        again.findChild<QAction *>(QStringLiteral("LanguageAction_ko"))->trigger();
        for (const Captioned &c : CaptionedControls)
            QCOMPARE(caption(control(again, c.control)), korean(c.designed));
    }

    // Qt's own buttons speak the window's language, from Qt's translations.
    void qtButtonsFollowTheLanguage()
    {
        // The translations come with Qt's installation and not with the program, so the case is
        // skipped where that file is absent.
        if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ko.qm")))
            QSKIP("Qt's Korean translations are not installed (qt6-translations-l10n)");
        // The lookup runs anew on each call, so it reflects the translators installed at that
        // moment. Context and source text must match those in Qt's own translation file.
        const auto no = [] { return QCoreApplication::translate("QPlatformTheme", "&No"); };
        WindowFixture fx;
        TForm1 &w = fx.create();
        QVERIFY2(containsHangul(no()), qPrintable(no()));
        w.switchLanguage(Language::English);
        // translate() returns the source text when no translator knows it, so a Korean translator
        // left installed after the switch would show up here.
        QCOMPARE(no(), QStringLiteral("&No"));
    }

    // An empty file gives its font, while every text stays the built-in one:
    // no caption is blank.
    void emptyLanguageFile()
    {
        WindowFixture fx;
        // An empty file is not the same as a missing one: it turns on the language file's font
        // with its defaults of Arial, 8 points and charset 1.
        fx.writeFile(QStringLiteral("language.ini"), QByteArray());
        TForm1 &w = fx.create();
        Design design;
        QCOMPARE(w.windowTitle(), korean("Zelvaro 영점 도구 v1.16"));
        for (const Captioned &c : CaptionedControls) {
            QWidget *shown = control(w, c.control);
            QWidget *designed = control(design.widget, c.control);
            QCOMPARE(caption(shown), korean(c.designed));
            QCOMPARE(shown->font().family(), QStringLiteral("Arial"));
            QCOMPARE(shown->font().pointSize(), 8);
            QCOMPARE(shown->property(FontCharsetProperty).toInt(), 1);
            // Style and colour as designed.
            QVERIFY2(sameStyle(shown->font(), designed->font()), c.control);
            // Text colours are checked next to the style because setting a new font must not reset
            // what the design gave the control.
            QCOMPARE(shown->palette().color(QPalette::WindowText), designed->palette().color(QPalette::WindowText));
            QCOMPARE(shown->palette().color(QPalette::ButtonText), designed->palette().color(QPalette::ButtonText));
        }
        // These two are checked by name so that the style comparison above cannot pass merely
        // because both sides lost their bold.
        QVERIFY(ui(w).BtHandy->font().bold());
        QVERIFY(ui(w).ZpGB->font().bold());

        // The labels and the boxes of the zero-point row follow the group's font.
        const QList<QLabel *> labels = servoLabels(w);
        QCOMPARE(labels.size(), ServoCount);
        // The labels and boxes are not in the captioned list. They have to take the font over from
        // ZpGB, bold included.
        for (QWidget *child : QList<QWidget *>(labels.begin(), labels.end()) + QList<QWidget *>(w.ZpEdits.begin(), w.ZpEdits.end())) {
            QCOMPARE(child->font().family(), QStringLiteral("Arial"));
            QCOMPARE(child->font().pointSize(), 8);
            QVERIFY2(child->font().bold(), qPrintable(child->objectName()));
        }

        for (const char *name : UntouchedControls)
            QCOMPARE(control(w, name)->font(), control(design.widget, name)->font());
        // The window's own font stays as designed, so the new font has to be set on the captioned
        // controls and not on the window, from where it could spread to the untouched ones.
        QCOMPARE(w.font(), design.widget.font());

        QCOMPARE(w.logLines(), (QStringList{QString(), CableInstruction}));
    }

    // The font keys, each missing or odd in its own way.
    void languageFileFont_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("charset");
        QTest::addColumn<int>("size"); // 0: each control keeps its designed size

        // The missing CHSET and FSIZE give 1 and 8, while the family comes from the file.
        QTest::newRow("only FONT") << QByteArray("[CONFIG]\r\nFONT=DejaVu Serif\r\n") << "DejaVu Serif" << 1 << 8;
        // Section and key names match in any letter case, and blanks and either kind of quotes
        // around a value are removed.
        QTest::newRow("names in any case, blanks, quotes")
            << QByteArray("[config]\n  Font = 'DejaVu Sans'  \nchSet= 0 \nfsize=\"11\"\n") << "DejaVu Sans" << 0 << 11;
        // 300 - 256 = 44, so the number is cut to a byte and neither rejected nor limited to 255.
        QTest::newRow("CHSET 300 keeps the low 8 bits") << QByteArray("[CONFIG]\nCHSET=300\n") << "Arial" << 44 << 8;
        // An unreadable CHSET falls back to 1 while the valid FSIZE of 9 still counts: a bad key
        // does not spoil its neighbours.
        QTest::newRow("CHSET not a whole number") << QByteArray("[CONFIG]\nCHSET=1.5\nFSIZE=9\n") << "Arial" << 1 << 9;
        QTest::newRow("FSIZE not a whole number") << QByteArray("[CONFIG]\nCHSET=0\nFSIZE=big\n") << "Arial" << 0 << 8;
        // The value is larger than 2147483647 and is treated as unreadable, giving the default 8
        // instead of a wrapped number.
        QTest::newRow("FSIZE beyond 32 bits") << QByteArray("[CONFIG]\nFSIZE=99999999999\n") << "Arial" << 1 << 8;
        QTest::newRow("FSIZE empty") << QByteArray("[CONFIG]\nFSIZE=\n") << "Arial" << 1 << 8;
        // Zero is a readable number and so does not give the default 8; it means that no size is
        // set and the designed ones remain.
        QTest::newRow("FSIZE zero keeps the designed sizes") << QByteArray("[CONFIG]\nFSIZE=0\n") << "Arial" << 1 << 0;
        QTest::newRow("FSIZE 14") << QByteArray("[CONFIG]\nFSIZE=14\n") << "Arial" << 1 << 14;
    }
    void languageFileFont()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, family);
        QFETCH(int, charset);
        QFETCH(int, size);
        WindowFixture fx;
        fx.writeFile(QStringLiteral("language.ini"), file);
        TForm1 &w = fx.create();
        Design design;
        for (const Captioned &c : CaptionedControls) {
            QWidget *shown = control(w, c.control);
            QCOMPARE(shown->font().family(), family);
            // A size of 0 in the table stands for the designed size of that control, read from the
            // untouched design.
            QCOMPARE(shown->font().pointSize(), size ? size : control(design.widget, c.control)->font().pointSize());
            QCOMPARE(shown->property(FontCharsetProperty).toInt(), charset);
        }
        for (QLabel *label : servoLabels(w)) {
            QCOMPARE(label->font().family(), family);
            // The charset property has to reach the labels too, not just the font.
            QCOMPARE(label->property(FontCharsetProperty).toInt(), charset);
            // The label still shows its whole number.
            QVERIFY(label->width() >= QFontMetrics(label->font()).horizontalAdvance(label->text()));
        }
        for (QLineEdit *box : w.ZpEdits) {
            QCOMPARE(box->font(), ui(w).ZpGB->font());
            // A larger font needs a taller box, so the height must follow the size hint; at 14
            // points the designed height could cut off the digits.
            QCOMPARE(box->height(), box->sizeHint().height());
        }
        // Start-up ran to its end.
        QCOMPARE(w.logLines().size(), 2);
        // No row has a [TEXT] section, so the title must still be the built-in one whatever the
        // font keys contain.
        QCOMPARE(w.windowTitle(), korean("Zelvaro 영점 도구 v1.16"));
    }

    // A language file written on Windows in the Korean code page.
    void koreanCodePageLanguageFile()
    {
        WindowFixture fx;
        // The texts are given as raw bytes because this source file is UTF-8, and Korean literals
        // would not produce the code page that is being tested.
        const QByteArray gulim = hexBytes("B1 BC B8 B2");            // 굴림
        const QByteArray yeongjeom = hexBytes("BF B5 C1 A1");        // 영점
        const QByteArray dogu = hexBytes("B5 B5 B1 B8");             // 도구
        const QByteArray sudong = hexBytes("BC F6 B5 BF");           // 수동
        const QByteArray deiteo = hexBytes("B5 A5 C0 CC C5 CD");     // 데이터
        // The file has no byte order mark and its bytes are not valid UTF-8, so they must be read
        // in the Korean code page. The font name has to be decoded in the same way as the texts.
        fx.writeFile(QStringLiteral("language.ini"),
                     "[CONFIG]\r\nFONT=" + gulim + "\r\nCHSET=129\r\nFSIZE=9\r\n[TEXT]\r\nT1=" + yeongjeom + " " + dogu
                         + "\r\nT4=" + sudong + "\r\nT6=" + yeongjeom + "\r\nT18=" + yeongjeom + " " + deiteo
                         + "\r\n");
        TForm1 &w = fx.create();
        // T1 replaces the name in the title, and the version is still added after it.
        QCOMPARE(w.windowTitle(), korean("영점 도구 v1.16"));
        QCOMPARE(ui(w).BtHandy->text(), korean("수동"));
        QCOMPARE(ui(w).ZpGB->title(), korean("영점 데이터"));
        // What the file does not give keeps the built-in text.
        QCOMPARE(ui(w).Label2->text(), korean("시리얼포트"));
        // T12 is absent from the file, so this button keeps its built-in caption although others
        // around it changed.
        QCOMPARE(ui(w).BtZpRead->text(), korean("영점 조회"));
        // T6 takes the place of the whole cable instruction, after the same blank first line.
        QCOMPARE(w.logLines(), (QStringList{QString(), korean("영점")}));
        QCOMPARE(ui(w).BtHandy->font().family(), korean("굴림"));
        QCOMPARE(ui(w).BtHandy->font().pointSize(), 9);
        QCOMPARE(ui(w).BtHandy->property(FontCharsetProperty).toInt(), 129);

        // The checks above need no glyphs, so they run before the case may be skipped for lack of
        // a Korean font.
        if (!hasKoreanFont())
            QSKIP("no font with Korean glyphs is installed");
        // The named font is not installed here: a Korean family stands behind
        // it, so the captions get their glyphs.
        for (QWidget *c : std::initializer_list<QWidget *>{ui(w).BtHandy, ui(w).ZpGB, w.ZpEdits[0]}) {
            const QStringList families = c->font().families();
            QCOMPARE(families.size(), 2);
            QVERIFY(QFontDatabase::writingSystems(families[1]).contains(QFontDatabase::Korean));
            // Confirms on a real syllable that the font as resolved can draw Korean, beyond what
            // the family list promises.
            QVERIFY(QFontMetrics(c->font()).inFont(korean("수").at(0)));
        }
    }

    void utf8LanguageFileWithMark()
    {
        WindowFixture fx;
        // EF BB BF is the UTF-8 byte order mark. It must be dropped, or the first line would not
        // be recognised as a section header. The quotes around T6 keep its two leading blanks,
        // which would otherwise be trimmed.
        fx.writeFile(QStringLiteral("language.ini"),
                     hexBytes("EF BB BF") + "[TEXT]\r\nT5=자동 검색\r\nT6=\"  케이블을 연결하세요\"\r\nT26=Grab\r\n");
        TForm1 &w = fx.create();
        QCOMPARE(ui(w).BtPortScan->text(), korean("자동 검색"));
        QCOMPARE(ui(w).Sbtn_grab1->text(), QStringLiteral("Grab"));
        // T27 is not in the file, so the second button keeps its built-in caption while its
        // neighbour changes.
        QCOMPARE(ui(w).Sbtn_grab2->text(), korean("물건집기(249)"));
        QCOMPARE(w.logLines(), (QStringList{QString(), korean("  케이블을 연결하세요")}));
    }

    void writingSystemForCharset_data()
    {
        QTest::addColumn<int>("charset");
        // False means that the charset names no particular script; the Any in the next column is
        // then a filler and is not compared.
        QTest::addColumn<bool>("mapped");
        QTest::addColumn<QFontDatabase::WritingSystem>("system");
        QTest::newRow("0 ANSI") << 0 << true << QFontDatabase::Latin;
        // The default charset leaves the script open, so there is nothing to look for in a font.
        QTest::newRow("1 default") << 1 << false << QFontDatabase::Any;
        QTest::newRow("2 symbol") << 2 << true << QFontDatabase::Symbol;
        QTest::newRow("44 (300 cut to a byte)") << 44 << false << QFontDatabase::Any;
        QTest::newRow("128 Shift-JIS") << 128 << true << QFontDatabase::Japanese;
        QTest::newRow("129 Hangeul") << 129 << true << QFontDatabase::Korean;
        // Johab is another encoding of Korean, so 129 and 130 lead to the same writing system.
        QTest::newRow("130 Johab") << 130 << true << QFontDatabase::Korean;
        QTest::newRow("134 GB2312") << 134 << true << QFontDatabase::SimplifiedChinese;
        QTest::newRow("136 Big5") << 136 << true << QFontDatabase::TraditionalChinese;
        QTest::newRow("161 Greek") << 161 << true << QFontDatabase::Greek;
        QTest::newRow("177 Hebrew") << 177 << true << QFontDatabase::Hebrew;
        QTest::newRow("178 Arabic") << 178 << true << QFontDatabase::Arabic;
        QTest::newRow("204 Russian") << 204 << true << QFontDatabase::Cyrillic;
        QTest::newRow("222 Thai") << 222 << true << QFontDatabase::Thai;
        QTest::newRow("238 East Europe") << 238 << true << QFontDatabase::Latin;
        QTest::newRow("255 OEM") << 255 << false << QFontDatabase::Any;
    }
    void writingSystemForCharset()
    {
        QFETCH(int, charset);
        QFETCH(bool, mapped);
        QFETCH(QFontDatabase::WritingSystem, system);
        // The leading :: is needed because this slot has the same name as the function under test
        // and would hide it.
        const auto found = ::writingSystemForCharset(std::uint8_t(charset));
        QCOMPARE(found.has_value(), mapped);
        // The optional is read only when a value is expected, and the comparison before has then
        // proved that it holds one.
        if (mapped)
            QCOMPARE(*found, system);
    }

    // A second family is asked for only when the named one cannot show the
    // character set's script.
    void fallbackFamilyOnlyWhenNeeded()
    {
        const QString installed = QStringLiteral("DejaVu Sans");
        if (!QFontDatabase::hasFamily(installed))
            QSKIP("DejaVu Sans is not installed");
        // The font covers the script of the charset, so no second family is added.
        QCOMPARE(fontFamiliesFor(installed, 0), QStringList{installed});  // has Latin
        QCOMPARE(fontFamiliesFor(installed, 204), QStringList{installed}); // has Cyrillic
        QCOMPARE(fontFamiliesFor(QStringLiteral("No Such Font"), 1), QStringList{"No Such Font"});
        QCOMPARE(fontFamiliesFor(QStringLiteral("No Such Font"), 44), QStringList{"No Such Font"});

        if (!hasKoreanFont())
            QSKIP("no font with Korean glyphs is installed");
        for (const QString &name : {installed, QStringLiteral("No Such Font")}) {
            const QStringList families = fontFamiliesFor(name, 129);
            QCOMPARE(families.size(), 2);
            // The requested name stays first even when it is missing, so it is used wherever it is
            // available.
            QCOMPARE(families[0], name);
            QVERIFY(QFontDatabase::writingSystems(families[1]).contains(QFontDatabase::Korean));
        }
        // A family that already has Korean must come back alone, without a second entry or a copy
        // of itself.
        const QString koreanFamily = QFontDatabase::families(QFontDatabase::Korean).first();
        QCOMPARE(fontFamiliesFor(koreanFamily, 129), QStringList{koreanFamily});
    }
};

QTEST_MAIN(TestUiTextsWindow)
#include "tst_ui_texts_window.moc"
