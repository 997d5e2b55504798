/*
 * Scans argv by hand and answers what can be settled without opening a window.
 * answerProgramRequest drives the rest: it lets programRequest choose between help, version and
 * window, and has programLanguage check --lang only when the window would open. An empty result
 * means that start-up goes on; a number is the exit status, 0 for printed text, 1 for a failed
 * write and 2 for a wrong language.
 */
#include "app/program_options.h"

#include "core/interface_texts.h"
#include "core/language_choice.h"

#include <cstdio>
#include <cstring>

ProgramRequest programRequest(int argc, const char *const *argv)
{
    // Starts after the program's own name. Arguments not known here are passed over, so the value
    // after --lang is examined too: "--lang --help" asks for help.
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (std::strcmp(arg, "--") == 0)
            break;
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0)
            return ProgramRequest::Help;
        if (std::strcmp(arg, "--version") == 0)
            return ProgramRequest::Version;
    }
    return ProgramRequest::OpenWindow;
}

std::optional<Language> programLanguage(int argc, const char *const *argv, std::string *error)
{
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (std::strcmp(arg, "--") == 0)
            break;
        const char *value = nullptr;
        // A --lang at the very end gets an empty value, so it takes the same error path as an
        // unknown name instead of reading past the arguments.
        if (std::strcmp(arg, "--lang") == 0)
            value = i + 1 < argc ? argv[i + 1] : "";
        else if (std::strncmp(arg, "--lang=", 7) == 0)
            value = arg + 7;
        else
            continue;
        const std::optional<Language> language = languageNamed(QString::fromLocal8Bit(value));
        // *error is written only here, so a caller that passes in an empty string can tell a wrong
        // name from no --lang at all; both return nothing.
        if (!language)
            *error = std::string("zeropoint: --lang: '") + value + "' is not en or ko\n";
        // The first --lang decides, right or wrong; later ones are not looked at. With "--lang=ko
        // --lang=en" the seven characters of the prefix are skipped and "ko" is the name looked
        // up.
        return language;
    }
    return std::nullopt;
}

std::string windowProgramHelp()
{
    return "Usage: zeropoint [--help | --version] [--lang en|ko] [Qt options]\n"
           "Calibrates the servo zero points of a sixteen-servo humanoid robot over a\n"
           "serial line: connect, read, trim and write the zero points, keep sets in\n"
           "files, and press the keys of the robot's remote control.\n"
           "\n"
           "  -h, --help    show this text and exit\n"
           "  --version     print the version and exit\n"
           "  --lang en|ko  show the window in English or Korean for this run\n"
           "\n"
           "Language: --lang, else the language last chosen with the window's language\n"
           "button, else the locale (LANGUAGE, LC_ALL, LC_MESSAGES, LANG: Korean for ko,\n"
           "English for any other language), else Korean. A language.ini file replaces\n"
           "any text it gives (see zeropoint(1)); --lang shows the built-in texts.\n"
           "\n"
           "Qt's own options (-platform NAME, -style NAME, -display DISPLAY, ...) are\n"
           "passed on to Qt.\n"
           "\n"
           "Files:\n"
           "  zeropoint.INI beside the program, or $XDG_CONFIG_HOME/zeropoint/zeropoint.INI\n"
           "      (~/.config/zeropoint/) for an installed copy: the port and speed last used\n"
           "  language.ini beside the program, or share/zeropoint/language.ini of an\n"
           "      installed copy: the interface texts (section [TEXT], keys T1, T2, ...)\n"
           "  $XDG_DATA_HOME/zeropoint/backups/ (~/.local/share/zeropoint/backups/):\n"
           "      the robot's values before every write\n"
           "\n"
           "No robot at hand? Start virtual-robot, type the port it prints\n"
           "(\"port: /dev/pts/N\") into the port box and press the manual connect button.\n"
           "See also: zeropoint(1), zeropoint-cli(1), virtual-robot(1).\n";
}

std::string windowProgramVersion()
{
    // Ends with its own line break, as the help does, because fputs adds none.
    return std::string("zeropoint ") + ProgramVersion + "\n";
}

std::optional<int> answerProgramRequest(int argc, const char *const *argv)
{
    std::string text;
    switch (programRequest(argc, argv)) {
    case ProgramRequest::OpenWindow: {
        std::string error;
        // Called for its error alone; the language itself is read again when the window's options
        // are filled in.
        programLanguage(argc, argv, &error);
        if (error.empty())
            return std::nullopt;
        std::fputs(error.c_str(), stderr);
        return 2;
    }
    case ProgramRequest::Help:
        text = windowProgramHelp();
        break;
    case ProgramRequest::Version:
        text = windowProgramVersion();
        break;
    }
    // A closed or full stdout is a failure the caller should see.
    const bool written = std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
    // Status 0 needs both the write and the flush to succeed, as buffered text may fail only when
    // flushed.
    return written ? 0 : 1;
}
