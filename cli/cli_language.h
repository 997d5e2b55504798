#pragma once
// The language of the terminal program's texts: --lang, then the language
// chosen in the window (its settings file), then the system locale, then
// English. A language file beside the program overrides texts unless --lang
// is given. Settled once per run, before the command runs.
#include "core/interface_texts.h"

#include <optional>

void settleCliTexts(std::optional<Language> commandLine);
// The settled texts; settles them without --lang when nothing has yet.
const UiTexts &cliTexts();
