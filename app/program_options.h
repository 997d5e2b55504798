#pragma once
// The window program's own command-line options. They are read from argv
// before any QApplication exists: "--help" and "--version" must work without a
// display, and a QApplication with no display to open aborts the program.
// Every other argument is left to Qt (-platform, -style, -display, ...).
#include <optional>
#include <string>

enum class ProgramRequest { OpenWindow, Help, Version };

// What argv (argv[0] being the program) asks for: the first of "--help",
// "-h" or "--version" decides; "--" ends the options.
ProgramRequest programRequest(int argc, const char *const *argv);

std::string windowProgramHelp();
std::string windowProgramVersion();

// Prints the help or the version on stdout when argv asks for one and returns
// the exit status; nothing when the window should open.
std::optional<int> answerProgramRequest(int argc, const char *const *argv);
