/*
 * Holds the terminal program's texts in one place that settleCliTexts fills and cliTexts reads,
 * filling it first when it is still empty.
 */
#include "cli/cli_language.h"

#include "cli/port_choice.h"
#include "core/language_choice.h"
#include "core/port_settings.h"

namespace {

std::optional<UiTexts> &settled()
{
    static std::optional<UiTexts> texts;
    return texts;
}

} // namespace

void settleCliTexts(std::optional<Language> commandLine)
{
    const WindowSettingsFiles files = windowSettingsFiles();
    LanguageSources sources;
    sources.commandLine = commandLine;
    // Without --lang the saved language is looked up; with it the settings files need not be read.
    if (!commandLine)
        sources.saved = readPortSettings(files.beside, files.fallback).language;
    sources.locale = LocaleVariables::fromEnvironment();
    settled() = settleChosenTexts(sources, Language::English, languageFilePath()).texts;
}

const UiTexts &cliTexts()
{
    if (!settled())
        settleCliTexts(std::nullopt);
    return *settled();
}
