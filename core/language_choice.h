#pragma once
// Which built-in language the interface takes. In order: the command line's
// --lang, then the choice made in the window (kept in the settings file),
// then the system locale, then the front end's own default. A language file
// beside the program overrides texts key by key whatever the language is.
#include "core/interface_texts.h"

#include <QString>
#include <optional>

// "ko"/"en" (any case, also "ko_KR.UTF-8", "en-GB", "korean", "english") as a
// language; nothing for anything else.
std::optional<Language> languageNamed(const QString &name);
// The short name kept in the settings file and taken by --lang.
QString languageCode(Language language);

// The system locale's language, from the variables in their order of
// precedence: LANGUAGE (a colon-separated list of preferences), LC_ALL,
// LC_MESSAGES, LANG. The first variable that is set and not empty decides.
// Korean for a Korean locale; nothing for "C" or "POSIX", which name no
// language; English for any other language, which Korean readers are the
// least likely to read. In LANGUAGE the first entry naming Korean or English
// wins, else the list's first entry decides as above.
struct LocaleVariables {
    QString language, lcAll, lcMessages, lang;
    static LocaleVariables fromEnvironment();
};
std::optional<Language> localeLanguage(const LocaleVariables &locale);

struct LanguageSources {
    std::optional<Language> commandLine; // --lang
    std::optional<Language> saved;       // the window's choice in the settings file
    LocaleVariables locale;
};
Language chooseLanguage(const LanguageSources &sources, Language fallback);

// The texts of the chosen language, with the language file at
// languageFilePath over them, except when --lang was given: a language asked
// for on the command line is shown as built in.
SettledTexts settleChosenTexts(const LanguageSources &sources, Language fallback, const QString &languageFilePath);
