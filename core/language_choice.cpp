/*
 * Settles the interface language by trying sources from the most to the least explicit and
 * stopping at the first that gives one. Every name, whether typed, saved or taken from a locale
 * variable, is first cut down to its language part, so all of them are compared by the same rules.
 * An empty optional means "no opinion" and passes the decision on to the next source.
 */
#include "core/language_choice.h"

#include <QStringList>

namespace {

// The language part of a locale name: "ko_KR.UTF-8@x" -> "ko".
QString languagePart(const QString &locale)
{
    QString name = locale.trimmed().toLower();
    // Each pass cuts at the first such mark: "ko_kr.utf-8" becomes "ko_kr" at the dot, then "ko"
    // at the underscore.
    for (QChar end : {QLatin1Char('.'), QLatin1Char('@'), QLatin1Char('_'), QLatin1Char('-')}) {
        const int at = name.indexOf(end);
        if (at >= 0)
            name.truncate(at);
    }
    return name;
}

bool namesNoLanguage(const QString &locale)
{
    const QString name = languagePart(locale);
    return name.isEmpty() || name == QLatin1String("c") || name == QLatin1String("posix");
}

std::optional<Language> fromLocaleName(const QString &locale)
{
    if (namesNoLanguage(locale))
        return std::nullopt;
    return languageNamed(locale).value_or(Language::English);
}

} // namespace

std::optional<Language> languageNamed(const QString &name)
{
    const QString part = languagePart(name);
    if (part == QLatin1String("ko") || part == QLatin1String("kor") || part == QLatin1String("korean"))
        return Language::Korean;
    if (part == QLatin1String("en") || part == QLatin1String("eng") || part == QLatin1String("english"))
        return Language::English;
    return std::nullopt;
}

QString languageCode(Language language)
{
    // These codes must stay among the names languageNamed() accepts, or a saved choice would not
    // be read back.
    return language == Language::English ? QStringLiteral("en") : QStringLiteral("ko");
}

LocaleVariables LocaleVariables::fromEnvironment()
{
    return {qEnvironmentVariable("LANGUAGE"), qEnvironmentVariable("LC_ALL"), qEnvironmentVariable("LC_MESSAGES"),
            qEnvironmentVariable("LANG")};
}

std::optional<Language> localeLanguage(const LocaleVariables &locale)
{
    const QStringList preferences = locale.language.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // The whole list is searched before its first entry is judged, so "fr:ko" gives Korean while
    // "fr:de" gives English.
    for (const QString &preference : preferences) {
        if (const std::optional<Language> known = languageNamed(preference))
            return known;
    }
    // A list starting with "C" and naming neither language decides nothing, and the variables
    // below are asked.
    if (!preferences.isEmpty() && !namesNoLanguage(preferences.first()))
        return Language::English;
    // The first variable with text ends the search even when it names no language: LC_ALL "C"
    // hides LANG "ko_KR", and the caller's fallback applies.
    for (const QString *variable : {&locale.lcAll, &locale.lcMessages, &locale.lang}) {
        if (!variable->trimmed().isEmpty())
            return fromLocaleName(*variable);
    }
    return std::nullopt;
}

Language chooseLanguage(const LanguageSources &sources, Language fallback)
{
    if (sources.commandLine)
        return *sources.commandLine;
    if (sources.saved)
        return *sources.saved;
    return localeLanguage(sources.locale).value_or(fallback);
}

SettledTexts settleChosenTexts(const LanguageSources &sources, Language fallback, const QString &languageFilePath)
{
    const Language language = chooseLanguage(sources, fallback);
    return settleUiTexts(sources.commandLine ? QString() : languageFilePath, language);
}
