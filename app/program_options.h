#pragma once
// The window program's own command-line options. They are read from argv
// before any QApplication exists: "--help" and "--version" must work without a
// display, and a QApplication with no display to open aborts the program.
// Every other argument is left to Qt (-platform, -style, -display, ...).
#include "core/interface_texts.h"

#include <optional>
#include <string>

enum class ProgramRequest { OpenWindow, Help, Version };

// What argv (argv[0] being the program) asks for: the first of "--help",
// "-h" or "--version" decides; "--" ends the options.
ProgramRequest programRequest(int argc, const char *const *argv);

// The language asked for by "--lang NAME" or "--lang=NAME" (en or ko);
// nothing without one. *error is set when NAME is missing or no language.
std::optional<Language> programLanguage(int argc, const char *const *argv, std::string *error);

std::string windowProgramHelp();
std::string windowProgramVersion();

// Prints the help or the version on stdout when argv asks for one, or a
// wrong --lang on stderr, and returns the exit status; nothing when the
// window should open.
std::optional<int> answerProgramRequest(int argc, const char *const *argv);
