/*
 * Turns the typed words into a CommandLine or the text of the first error found. Two tables name
 * the commands and options, and parsing, help lists and name lookups all read them.
 * parseCommandLine walks the words once, storing option values and setting the other words aside,
 * then takes the first of those as the command. Only then can optionMisuse and checkWords judge
 * whether the options and words suit that command. An error ends the parse at once, with the
 * fields filled so far still in the result.
 */
#include "cli/command_line.h"

#include "core/conversions.h"
#include "core/language_choice.h"

#include <array>

namespace {

struct CommandName {
    Command command;
    const char *name;
};

// A command without a row here cannot be typed, since commandNamed searches only this table. The
// row order is also the order of commandNames.
constexpr std::array<CommandName, 13> CommandNames{{
    {Command::Help, "help"},
    {Command::Ports, "ports"},
    {Command::Scan, "scan"},
    {Command::Read, "read"},
    {Command::Write, "write"},
    {Command::Backup, "backup"},
    {Command::Diff, "diff"},
    {Command::Pose, "pose"},
    {Command::Key, "key"},
    {Command::History, "history"},
    {Command::Undo, "undo"},
    {Command::Show, "show"},
    {Command::Completion, "completion"},
}};

enum class Option {
    Port, Baud, Values, Out, Trace, Json, Quiet, Verbose, ExitCode, DryRun, NoBackup, Help, Version, Lang, Unknown
};

struct OptionName {
    Option option;
    const char *name;
    const char *shortName; // nullptr: none
    bool takesValue;
};

// takesValue steers both commandWord and parseCommandLine, so the two agree on which words are
// values and which may be the command.
constexpr std::array<OptionName, 14> OptionNames{{
    {Option::Port, "--port", nullptr, true},
    {Option::Baud, "--baud", nullptr, true},
    {Option::Values, "--values", nullptr, true},
    {Option::Out, "--out", nullptr, true},
    {Option::Trace, "--trace", nullptr, true},
    {Option::Json, "--json", nullptr, false},
    {Option::Quiet, "--quiet", "-q", false},
    {Option::Verbose, "--verbose", "-v", false},
    {Option::ExitCode, "--exit-code", nullptr, false},
    {Option::DryRun, "--dry-run", nullptr, false},
    {Option::NoBackup, "--no-backup", nullptr, false},
    {Option::Help, "--help", "-h", false},
    {Option::Version, "--version", nullptr, false},
    {Option::Lang, "--lang", nullptr, true},
}};

// Accepts the long or the short name. The pointer leads into the constant table and so stays
// valid; it is null for an unknown name.
const OptionName *optionEntry(const QString &name)
{
    for (const OptionName &o : OptionNames)
        if (name == QLatin1String(o.name) || (o.shortName && name == QLatin1String(o.shortName)))
            return &o;
    return nullptr;
}

Option optionNamed(const QString &name)
{
    const OptionName *entry = optionEntry(name);
    return entry ? entry->option : Option::Unknown;
}

// Unknown has no row and counts as taking no value, so commandWord does not skip the word after an
// unknown option.
bool takesValue(Option option)
{
    for (const OptionName &o : OptionNames)
        if (o.option == option)
            return o.takesValue;
    return false;
}

// The long name of an option given by either name, so "-q --quiet" counts as twice.
QString longName(const QString &name)
{
    const OptionName *entry = optionEntry(name);
    return entry ? QLatin1String(entry->name) : name;
}

// The command word among the words, skipping options and their values; empty
// when there is none. Known before the words are checked, so that even a
// usage error names the command it is about.
QString commandWord(const QStringList &words)
{
    for (int i = 0; i < words.size(); ++i) {
        const QString &word = words.at(i);
        // After "--" the next word is the command even if it begins with a dash. value() gives an
        // empty text when "--" is the last word.
        if (word == QLatin1String("--"))
            return words.value(i + 1);
        // A lone "-" is a word and not an option, because it stands for standard input.
        if (!word.startsWith(QLatin1Char('-')) || word == QLatin1String("-"))
            return word;
        // Steps over a value that is a word of its own: in "--port auto read" the word "auto" is
        // skipped and "read" is returned. In "--port=auto" the value is part of the same word, so
        // nothing more is skipped.
        if (!word.contains(QLatin1Char('=')) && takesValue(optionNamed(word)))
            ++i;
    }
    return QString();
}

// How many words the command takes after its name, and what they are called
// in messages.
struct Words {
    int min = 0;
    int max = 0;
    const char *what = "";
};

// The counts here are only the outer limits. Write has a minimum of 0 because --values can replace
// FILE; checkWords settles which of the two was given.
Words wordsOf(Command command)
{
    switch (command) {
    case Command::Help:
        return {0, 1, "COMMAND"};
    case Command::Completion:
        return {1, 1, "bash|zsh|fish"};
    case Command::Write:
        return {0, 1, "FILE"};
    case Command::Diff:
        return {1, 1, "FILE"};
    case Command::Pose:
        return {1, 1, "zero|basic|off"};
    case Command::Key:
        return {1, 1, "NAME|CODE"};
    case Command::Show:
        return {1, 1, "FILE"};
    default:
        return {};
    }
}

// Checks that each given option means something to the command.
QString optionMisuse(const CommandLine &line, const QStringList &given)
{
    const Command c = line.command;
    // The names come in typed order, so the message is about the first option that does not fit.
    for (const QString &name : given) {
        bool fits = true;
        switch (optionNamed(name)) {
        case Option::Port:
            // Scan talks to the robot but is excepted here, so it takes --baud and --trace but not
            // --port.
            fits = talksToRobot(c) && c != Command::Scan;
            break;
        case Option::Baud:
        case Option::Trace:
            fits = talksToRobot(c);
            break;
        case Option::Values:
        case Option::DryRun:
        case Option::NoBackup:
            fits = c == Command::Write;
            break;
        case Option::Out:
            fits = c == Command::Backup;
            break;
        case Option::ExitCode:
            fits = c == Command::Diff;
            break;
        // The remaining options, such as --json, --quiet and --lang, fit every command.
        default:
            break;
        }
        if (!fits)
            return QStringLiteral("%1 does not take %2").arg(line.commandName, name);
    }
    return QString();
}

// Checks the number of words before their content, because the cases below read the first word
// without testing that it exists.
QString checkWords(const CommandLine &line)
{
    const Words words = wordsOf(line.command);
    const int n = int(line.arguments.size());
    // More words than the maximum means that index words.max exists. For "diff a b" there are 2
    // words and the maximum is 1, so at(1) names "b" as the one too many.
    if (n > words.max) {
        if (words.max == 0)
            return QStringLiteral("%1 takes no further words: '%2'").arg(line.commandName, line.arguments.first());
        return QStringLiteral("%1 takes one %2: '%3' is one too many")
            .arg(line.commandName, QLatin1String(words.what), line.arguments.at(words.max));
    }
    if (n < words.min)
        return QStringLiteral("%1 needs %2").arg(line.commandName, QLatin1String(words.what));
    switch (line.command) {
    case Command::Write:
        // This asks whether --values was given at all, not whether its text is empty, which is why
        // the field is an optional.
        if (n == 1 && line.values)
            return QStringLiteral("write takes FILE or --values, not both");
        if (n == 0 && !line.values)
            return QStringLiteral("write needs FILE or --values");
        break;
    case Command::Pose: {
        const QString &pose = line.arguments.first();
        if (pose != QLatin1String("zero") && pose != QLatin1String("basic") && pose != QLatin1String("off"))
            return QStringLiteral("pose: '%1' is not zero, basic or off").arg(pose);
        break;
    }
    case Command::Completion: {
        const QString &shell = line.arguments.first();
        if (shell != QLatin1String("bash") && shell != QLatin1String("zsh") && shell != QLatin1String("fish"))
            return QStringLiteral("completion: '%1' is not bash, zsh or fish").arg(shell);
        break;
    }
    case Command::Help:
        // Help alone is valid; a word after it must be a name that commandNamed knows.
        if (n == 1 && commandNamed(line.arguments.first()) == Command::None)
            return QStringLiteral("help: '%1' is not a command").arg(line.arguments.first());
        break;
    default:
        break;
    }
    return QString();
}

} // namespace

// The comparison is exact and case-sensitive: "read" is found, "Read" gives None.
Command commandNamed(const QString &name)
{
    for (const CommandName &c : CommandNames)
        if (name == QLatin1String(c.name))
            return c.command;
    return Command::None;
}

QStringList commandNames()
{
    QStringList names;
    for (const CommandName &c : CommandNames)
        names << QLatin1String(c.name);
    return names;
}

QStringList optionNames()
{
    QStringList names;
    for (const OptionName &o : OptionNames) {
        names << QLatin1String(o.name);
        if (o.shortName)
            names << QLatin1String(o.shortName);
    }
    return names;
}

// None has no row in the table, so its name is empty.
QString commandName(Command command)
{
    for (const CommandName &c : CommandNames)
        if (c.command == command)
            return QLatin1String(c.name);
    return QString();
}

// optionMisuse relies on this list: a command added here also starts to accept --port, --baud and
// --trace.
bool talksToRobot(Command command)
{
    switch (command) {
    case Command::Scan:
    case Command::Read:
    case Command::Write:
    case Command::Backup:
    case Command::Diff:
    case Command::Pose:
    case Command::Key:
    case Command::Undo:
        return true;
    default:
        return false;
    }
}

ParsedCommandLine parseCommandLine(const QStringList &words)
{
    ParsedCommandLine parsed;
    CommandLine &line = parsed.line;
    QStringList given;
    QStringList loose; // words that are not options, in order
    bool optionsEnded = false;
    // A JSON report is wanted even when the words turn out wrong.
    line.json = words.mid(0, words.indexOf(QStringLiteral("--"))).contains(QStringLiteral("--json"));
    // A first finding that the early returns below keep for their error report. Once all options
    // have parsed, the first loose word takes its place.
    line.commandName = commandWord(words);

    for (int i = 0; i < words.size(); ++i) {
        const QString &word = words.at(i);
        // Once "--" has been seen, words beginning with a dash are plain words too: "diff --
        // -a.ini" leaves "diff" and "-a.ini" in loose.
        if (optionsEnded || !word.startsWith(QLatin1Char('-')) || word == QLatin1String("-")) {
            loose.append(word);
            continue;
        }
        if (word == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        // Only the first equals sign separates name and value, so "--out=a=b.ini" gives the name
        // "--out" and the value "a=b.ini".
        const int equals = word.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? word : word.left(equals);
        const Option option = optionNamed(name);
        if (option == Option::Unknown) {
            parsed.error = QStringLiteral("unknown option '%1'").arg(name);
            return parsed;
        }
        // given holds long names only, so a repeat is noticed when the two spellings differ, and
        // optionMisuse later reports the long name.
        if (given.contains(longName(name))) {
            parsed.error = QStringLiteral("%1 is given twice").arg(longName(name));
            return parsed;
        }
        given.append(longName(name));
        QString value;
        if (takesValue(option)) {
            // A value after "=" comes first, even an empty one; the next word is used only when
            // there is no "=". That word is taken whatever it begins with, which lets "--trace -"
            // work, and ++i keeps the loop from reading it again.
            if (equals >= 0) {
                value = word.mid(equals + 1);
            } else if (i + 1 < words.size()) {
                value = words.at(++i);
            } else {
                parsed.error = QStringLiteral("%1 needs a value").arg(name);
                return parsed;
            }
        } else if (equals >= 0) {
            parsed.error = QStringLiteral("%1 takes no value").arg(name);
            return parsed;
        }
        switch (option) {
        case Option::Port:
            // Trimming serves only this test for blank names; the port is stored as typed.
            if (value.trimmed().isEmpty()) {
                parsed.error = QStringLiteral("--port needs a port name or auto");
                return parsed;
            }
            line.port = value;
            break;
        case Option::Baud: {
            int baud = 0;
            // Both a text that is no number and a number below 1 are refused, so a baud that is
            // set is always positive.
            if (!TryStrToInt(value, &baud) || baud <= 0) {
                parsed.error = QStringLiteral("--baud: '%1' is not a speed in bits per second").arg(value);
                return parsed;
            }
            line.baud = baud;
            break;
        }
        case Option::Values:
            line.values = value;
            break;
        case Option::Out:
            if (value.isEmpty()) {
                parsed.error = QStringLiteral("--out needs a file name");
                return parsed;
            }
            line.out = value;
            break;
        case Option::Trace:
            if (value.isEmpty()) {
                parsed.error = QStringLiteral("--trace needs a file name, or - for standard error");
                return parsed;
            }
            line.trace = value;
            break;
        case Option::Lang:
            line.language = languageNamed(value);
            if (!line.language) {
                parsed.error = QStringLiteral("--lang: '%1' is not en or ko").arg(value);
                return parsed;
            }
            break;
        case Option::Json:
            line.json = true;
            break;
        case Option::Quiet:
            line.quiet = true;
            break;
        case Option::Verbose:
            line.verbose = true;
            break;
        case Option::ExitCode:
            line.exitCode = true;
            break;
        case Option::DryRun:
            line.dryRun = true;
            break;
        case Option::NoBackup:
            line.noBackup = true;
            break;
        case Option::Help:
            line.help = true;
            break;
        case Option::Version:
            line.version = true;
            break;
        // Unknown names have already returned above; the case completes the switch over Option.
        case Option::Unknown:
            break;
        }
    }

    // The command is looked up after the loop so that options may stand before it. An unknown
    // command is an error even when --help is given.
    if (!loose.isEmpty()) {
        line.commandName = loose.takeFirst();
        line.command = commandNamed(line.commandName);
        if (line.command == Command::None) {
            parsed.error = QStringLiteral("unknown command '%1'").arg(line.commandName);
            return parsed;
        }
        line.arguments = loose;
    }
    if (line.help || line.version)
        return parsed; // the explanation is shown whatever else was typed
    if (line.quiet && line.verbose) {
        parsed.error = QStringLiteral("--quiet and --verbose do not go together");
        return parsed;
    }
    // Asked after the help and version return, so "--help" or "--version" alone needs no command.
    if (line.command == Command::None) {
        parsed.error = QStringLiteral("no command given");
        return parsed;
    }
    // Misplaced options are reported before wrong words: "read --values 1 x" yields "read does not
    // take --values", not the complaint about "x".
    parsed.error = optionMisuse(line, given);
    if (parsed.error.isEmpty())
        parsed.error = checkWords(line);
    return parsed;
}
