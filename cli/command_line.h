#pragma once
#include <QString>
#include <QStringList>

#include "core/interface_texts.h"
#include <optional>

// What the user asked for on the command line. Parsing only reads the words;
// nothing is opened or sent.
enum class Command { None, Help, Ports, Scan, Read, Write, Backup, Diff, Pose, Key, History, Undo, Show, Completion };

struct CommandLine {
    Command command = Command::None;
    QString commandName;     // as the user typed it; "help" for the help command; also set when the words are wrong
    QStringList arguments;   // the command's words: FILE, zero|basic|off, the key, a command to explain
    QString port;            // --port; empty: the window's settings file
    std::optional<int> baud; // --baud; none: the window's settings file
    std::optional<QString> values; // --values as typed; "-" reads them from standard input
    QString out;             // --out
    QString trace;           // --trace: file for the decoded traffic, "-" for standard error; empty: none
    bool json = false;
    bool quiet = false;      // -q / --quiet: results only; standard error only for a failure
    bool verbose = false;    // -v / --verbose: also the bytes sent and received
    bool exitCode = false;   // diff --exit-code: exit 1 when the file and the robot differ
    bool dryRun = false;
    bool noBackup = false;   // --no-backup: write without saving the robot's values first
    bool help = false;       // --help / -h: explain the command (or the program)
    bool version = false;
    std::optional<Language> language; // --lang en|ko
};

struct ParsedCommandLine {
    CommandLine line;
    QString error; // empty when the words make a valid request
};

// FILE "-" (write, diff) and --values - read from standard input.
// Options may stand before or after the command; "--name=value" and
// "--name value" both work; "--" ends the options. Each command takes only
// the options and words that mean something to it.
ParsedCommandLine parseCommandLine(const QStringList &words);

// The command of this name, or Command::None.
Command commandNamed(const QString &name);
QString commandName(Command command);

// Every command's name and every option, for help and shell completion.
QStringList commandNames();
QStringList optionNames();

// Whether the command talks to a robot (and so takes --port and --baud).
bool talksToRobot(Command command);
