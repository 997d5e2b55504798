// Which language the interface takes: --lang, the window's choice kept in
// the settings file, the locale, then the front end's default.
#include "core/language_choice.h"
#include "core/port_settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Checks how the interface language is settled and how the choice survives in the settings file.
// localeLanguage reduces four locale variables to a language or to nothing, chooseLanguage ranks
// that result among the other sources, and settleChosenTexts turns the outcome into the texts
// shown, with or without a language file. The last test writes and reads back real settings in a
// temporary folder. The metatype declarations let both types stand as columns in the test tables.
Q_DECLARE_METATYPE(std::optional<Language>)
Q_DECLARE_METATYPE(Language)

namespace {

// Table rows need values of exactly the column's type. A bare Language::Korean would not match a
// column of std::optional<Language>, so the rows use these constants.
const std::optional<Language> None;
const std::optional<Language> Ko = Language::Korean;
const std::optional<Language> En = Language::English;

} // namespace

class TestLanguageChoice : public QObject {
    Q_OBJECT
private slots:
    // The columns stand in order of precedence, strongest first, and an empty string counts as not
    // set. Each result is a language, or None when the locale names none and a later source has to
    // decide.
    void localeLanguage_data()
    {
        QTest::addColumn<QString>("language"); // LANGUAGE
        QTest::addColumn<QString>("lcAll");
        QTest::addColumn<QString>("lcMessages");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<std::optional<Language>>("expected");
        QTest::newRow("nothing set") << "" << "" << "" << "" << None;
        QTest::newRow("C") << "" << "" << "" << "C" << None;
        // The encoding after the dot does not turn C into a language.
        QTest::newRow("C.UTF-8") << "" << "" << "" << "C.UTF-8" << None;
        QTest::newRow("POSIX") << "" << "" << "" << "POSIX" << None;
        QTest::newRow("English") << "" << "" << "" << "en_US.UTF-8" << En;
        QTest::newRow("Korean") << "" << "" << "" << "ko_KR.UTF-8" << Ko;
        QTest::newRow("Korean, EUC-KR") << "" << "" << "" << "ko_KR.eucKR" << Ko;
        // A locale that names a language other than Korean gives English, while C gives None. The
        // difference matters later: None lets the front end's default win, English does not.
        QTest::newRow("another language reads English") << "" << "" << "" << "de_DE.UTF-8" << En;
        QTest::newRow("LC_MESSAGES before LANG") << "" << "" << "ko_KR.UTF-8" << "en_US.UTF-8" << Ko;
        QTest::newRow("LC_ALL before LC_MESSAGES") << "" << "en_GB.UTF-8" << "ko_KR.UTF-8" << "ko_KR.UTF-8" << En;
        // LC_ALL is set, so it decides even though it names no language; LANG with en_US is not
        // asked.
        QTest::newRow("LC_ALL=C names no language") << "" << "C" << "" << "en_US.UTF-8" << None;
        QTest::newRow("LANGUAGE before all") << "ko" << "en_US.UTF-8" << "" << "" << Ko;
        // fr is skipped as unknown and ko comes before en, so the result is Korean although LANG
        // says English.
        QTest::newRow("LANGUAGE's first known entry") << "fr:ko:en" << "" << "" << "en_US.UTF-8" << Ko;
        // A LANGUAGE list with no known entry still decides: the result is English and the Korean
        // LANG is not used.
        QTest::newRow("LANGUAGE without ko or en") << "fr:de" << "" << "" << "ko_KR.UTF-8" << En;
    }
    void localeLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, lcAll);
        QFETCH(QString, lcMessages);
        QFETCH(QString, lang);
        QFETCH(std::optional<Language>, expected);
        // The braces fill the fields by position, so the order here has to stay that of the
        // struct. The :: reaches the free function past this slot's own name.
        QCOMPARE(::localeLanguage({language, lcAll, lcMessages, lang}), expected);
    }

    // In the first three rows the sources below the expected winner name the other language, so
    // picking the wrong one shows. The last two use a C locale, which names nothing, and differ
    // only in the fallback.
    void orderOfChoice_data()
    {
        QTest::addColumn<std::optional<Language>>("commandLine");
        QTest::addColumn<std::optional<Language>>("saved");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<Language>("fallback");
        QTest::addColumn<Language>("expected");
        QTest::newRow("--lang over all") << En << Ko << "ko_KR.UTF-8" << Language::Korean << Language::English;
        QTest::newRow("window's choice over the locale") << None << En << "ko_KR.UTF-8" << Language::Korean
                                                         << Language::English;
        QTest::newRow("locale over the default") << None << None << "ko_KR.UTF-8" << Language::English
                                                 << Language::Korean;
        QTest::newRow("default: the window's") << None << None << "C" << Language::Korean << Language::Korean;
        QTest::newRow("default: the terminal's") << None << None << "C" << Language::English << Language::English;
    }
    void orderOfChoice()
    {
        QFETCH(std::optional<Language>, commandLine);
        QFETCH(std::optional<Language>, saved);
        QFETCH(QString, lang);
        QFETCH(Language, fallback);
        QFETCH(Language, expected);
        LanguageSources sources;
        sources.commandLine = commandLine;
        sources.saved = saved;
        sources.locale.lang = lang;
        QCOMPARE(chooseLanguage(sources, fallback), expected);
    }

    // A language file gives its texts whatever the language, except that
    // --lang shows the built-in texts.
    void languageFileUnlessLangIsGiven()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("language.ini"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Only T4 is given, so ManualCaption comes from the file while ScanCaption has to be
        // filled from the built-in texts.
        f.write("[TEXT]\nT4=Connect\n");
        f.close();
        LanguageSources sources;
        // The saved English differs from the Korean fallback passed below, so the English "Scan
        // Port" proves that texts absent from the file follow the chosen language.
        sources.saved = Language::English;
        SettledTexts settled = settleChosenTexts(sources, Language::Korean, path);
        QVERIFY(settled.fromLanguageFile);
        QCOMPARE(settled.texts[Text::ManualCaption], QStringLiteral("Connect"));
        QCOMPARE(settled.texts[Text::ScanCaption], QStringLiteral("Scan Port"));

        // The file is still there and both the saved choice and the fallback are English, so a
        // Korean caption can only come from the command line's choice.
        sources.commandLine = Language::Korean;
        settled = settleChosenTexts(sources, Language::English, path);
        QVERIFY(!settled.fromLanguageFile);
        QCOMPARE(settled.texts[Text::ManualCaption], QString::fromUtf8("수동"));
    }

    // The window's choice is kept beside the port; a file without it, or
    // with an unknown one, chooses nothing, and saving without a choice
    // keeps the one written before.
    void choiceKeptInTheSettingsFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("zeropoint.INI"));
        // The file does not exist yet; reading it gives settings without a language.
        QVERIFY(!readPortSettings(path, QString()).language);
        PortSettings settings;
        settings.language = Language::English;
        // The return value is the path written to, so comparing it with path also checks that the
        // save succeeded there.
        QCOMPARE(writePortSettings(settings, path, QString(), nullptr), path);
        QCOMPARE(readPortSettings(path, QString()).language, En);
        // Saves a port with no language set. English must still be read afterwards, so an unset
        // language leaves the stored entry alone and does not erase it.
        settings.language.reset();
        settings.portName = QStringLiteral("/dev/ttyUSB0");
        QCOMPARE(writePortSettings(settings, path, QString(), nullptr), path);
        QCOMPARE(readPortSettings(path, QString()).language, En);

        QFile f(path);
        // Truncate drops the saved English, leaving the unknown name as the only entry to read.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[Interface]\nLanguage=klingon\n");
        f.close();
        QCOMPARE(readPortSettings(path, QString()).language, None);
    }
};

QTEST_GUILESS_MAIN(TestLanguageChoice)
#include "tst_language_choice.moc"
