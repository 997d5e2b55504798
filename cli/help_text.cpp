/*
 * Supplies the fixed texts behind the program's help and version output as strings ready to print.
 * The help texts are UTF-8 literals, and the three functions at the end build a new QString on
 * each call, so they share no changing state and can be called in any order. The general help is
 * put together from two pieces: ProgramHelp holds a placeholder, which programHelp fills with the
 * FilesHelp chosen for the platform at compile time. commandHelp looks a command up in a table and
 * falls back on the general help. Nothing is printed here; that is left to the caller.
 */
#include "cli/help_text.h"

#include "core/interface_texts.h"

namespace {

// Where the settings and backups are: the places Qt's standard paths give on
// each system.
#ifdef Q_OS_WIN
const char *const FilesHelp = R"(Files and environment:
  zeropoint.INI beside the program, or in %LOCALAPPDATA%\zeropoint\: the
      window's settings, where the default port and speed come from
  %LOCALAPPDATA%\zeropoint\backups\: the backups made before every write
  ZEROPOINT_PORTS: ports to list and scan instead of the system's, separated
      by ';', for devices the system does not list

)";
#else
// Both branches define the same name, so programHelp needs no platform test of its own. Q_OS_WIN
// comes from Qt's headers, which cli/help_text.h brings in through QString; were they included
// after the #ifdef, a Windows build would silently take this branch. Variables such as
// $XDG_CONFIG_HOME are printed as written, not expanded. The text ends with an empty line because
// the sentence behind %FILES% follows it directly. What holds on both systems, such as
// ZEROPOINT_PORTS, is told in both texts and has to be changed in both.
const char *const FilesHelp = R"(Files and environment:
  zeropoint.INI beside the program, or in $XDG_CONFIG_HOME/zeropoint/: the
      window's settings, where the default port and speed come from
  $XDG_DATA_HOME/zeropoint/backups/ (default ~/.local/share/zeropoint/backups/):
      the backups made before every write
  ZEROPOINT_PORTS: ports to list and scan instead of the system's, separated
      by ':' (';' on Windows), for devices the system does not list

)";
#endif

// In this raw literal, line breaks and leading blanks reach the terminal as typed. The first
// closing parenthesis followed directly by a double quote ends it, so that pair cannot occur
// inside the text; the reverse order, quote then parenthesis, is harmless. Some facts repeat
// values kept elsewhere and must change with them: the exit statuses follow cli/exit_codes.h,
// where RobotFailed and Differences are both 1, and the schemaVersion follows JsonSchemaVersion.
// %FILES% must stay spelled as programHelp looks for it, or it is printed as it stands.
const char *const ProgramHelp = R"(Usage: zeropoint-cli COMMAND [ARGUMENTS] [OPTIONS]

Reads and writes the servo zero points of the sixteen-servo robot over its
serial line, with the same exchanges and safety rules as the zeropoint window.

Commands:
  ports                        list the system's serial ports
  scan                         find the port where a controller answers
  read                         print the robot's sixteen zero points
  write FILE | --values LIST   write zero points, after a backup of the robot's values
  backup [--out FILE]          save the robot's zero points to a file
  diff FILE                    compare a file's zero points with the robot's
  pose zero|basic|off          show a pose on the robot, or leave direct mode
  key NAME|CODE                send one key of the remote control
  history                      list the backups and saved files, newest first
  undo                         put back the values from before the last write
  show FILE                    print a file's zero points and its [INFO]
  help [COMMAND]               explain the program or a command
  completion bash|zsh|fish     print a script that completes this program's words

Options:
  --port P      the port: COM3, ttyUSB0, /dev/ttyUSB0, or auto to scan for the
                robot; default: the port the window used last (none saved:
                exit 2; 'zeropoint-cli ports' lists the ports)
  --baud N      the line speed; default: the window's last speed, else 115200
  --json        print one JSON object on standard output instead of text
                (its keys: see 'man zeropoint-cli'; "schemaVersion" is 1)
  -q, --quiet   results only: nothing on standard error unless the run fails
  -v, --verbose also the bytes sent ("> FF FF ...") and received ("< ...")
  --trace FILE  on a robot command: write every frame on the line, decoded,
                as one JSON object per line (t, dir, hex, what, and the
                decoded fields) into FILE; "-" writes them to standard error
  --lang en|ko  the language of messages; default: the window's choice, else
                the locale (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), else English
  --help, -h    explain the program, or the command given with it
  --version     print the version

Results go to standard output, progress and errors to standard error. The
program never asks a question. A FILE (write, diff) or --values given as '-'
is read from standard input. Every robot command first connects as the
window does (the handshake), then acts, then closes the port.

Exit status:
  0    success
  1    the robot did not answer or refused, or no backup could be made
       before a write (nothing was written then)
  2    wrong usage, or a bad input file or value; nothing was sent
  3    the port cannot be opened
  4    the write was not confirmed by the robot's echo
  1    also diff --exit-code when the file and the robot differ
  130  interrupted by Ctrl+C; a pose move stops and direct mode is left
  143  stopped by SIGTERM (kill, timeout), 129 by SIGHUP (terminal closed):
       the same clean stop as Ctrl+C
  1    also when a result could not be written to standard output

%FILES%Run 'zeropoint-cli help COMMAND' for the details of a command.
)";

// Pairs a command with its help. The text points at a string literal, which lives as long as the
// program, so nothing here is owned or freed.
struct CommandHelp {
    Command command;
    const char *text;
};

// commandHelp compares the command field, so the order of the entries is free and need not follow
// the enum; with two entries for one command, the first would win. The compiler does not notice a
// command without an entry: its help then shows the general text. Each text brings its own final
// line break, so it can be printed unchanged. These texts do not go through the %FILES%
// replacement, so a placeholder put here would be shown literally. A command added here also needs
// its line in ProgramHelp, which lists the commands separately.
const CommandHelp CommandHelps[] = {
    {Command::Ports, R"(Usage: zeropoint-cli ports [--json]

Lists the system's serial ports, one per line: the name to give to --port,
then its description, maker and USB serial number, separated by tabs (a
field the system does not know is empty).
)"},
    {Command::Scan, R"(Usage: zeropoint-cli scan [--baud N] [--json]

Tries the ports that can be opened, one after another, as the window's scan
does (the handshake on each), and prints the first where a controller
answers: "PORT firmware MAJOR.MINOR mode M" (no mode for firmware 1.6 and
older). Exit 1 when no controller answers, 3 when no port can be opened.
)"},
    {Command::Read, R"(Usage: zeropoint-cli read [--port P] [--baud N] [--json]

Connects, takes the controller out of direct mode, reads the sixteen zero
points and prints them in servo order (0 to 15) on one line, separated by
blanks.
)"},
    {Command::Write, R"(Usage: zeropoint-cli write FILE|- [--dry-run] [--no-backup] [--port P] [--baud N] [--json]
       zeropoint-cli write --values LIST|- [--dry-run] [--no-backup] [--port P] [--baud N] [--json]

Writes sixteen zero points to the robot: from a zero-point file as the window
saves it ([LINK] ID0..ID15, each 1-255), or from sixteen numbers 0-255
separated by commas or blanks ("1,2,..." or "1 2 ...", as read prints them).
'-' reads the file, or the numbers, from standard input:
  zeropoint-cli read --port A | zeropoint-cli write --values - --port B
The values are checked before anything is sent (exit 2
names the bad value). Then it connects, takes the controller out of direct
mode, reads the robot's current values and saves them as a backup; only then
does it write, and it checks the robot's echo (exit 4 when it differs or is
missing; the robot's values are then read back and reported). If the read or
the backup fails, nothing is written (exit 1). A file with the [INFO]
section this tool writes (a backup) may hold 0 (unset): it is written back
as 0, and a write warns when the robot held 0 before it.
Prints "backup PATH" and "written V0 ... V15".

A stop signal (Ctrl+C, SIGTERM, SIGHUP) before the write goes out stops it:
nothing is sent, "written" is false. Once it is out, the robot's echo is
still awaited: "written" is then true, or "unknown" (RESULT=interrupted in
the backup) when no echo came.

  --dry-run    read the robot's values and print, per servo, the new value,
               the robot's value and the difference, then the bytes the write
               would send ("send FF FF ..."); write nothing, save no backup
  --no-backup  write without reading and saving the robot's values first (when
               the backup folder cannot be used); warns on standard error, and
               the JSON's "backup" is null. Such a write cannot be undone from
               a backup.
)"},
    {Command::Backup, R"(Usage: zeropoint-cli backup [--out FILE] [--port P] [--baud N] [--json]

Connects, reads the robot's zero points and saves them as a zero-point file
in the backup folder, or in FILE; when FILE is a folder, in a file named as
a backup in that folder. Prints the file's path.
)"},
    {Command::Diff, R"(Usage: zeropoint-cli diff FILE|- [--exit-code] [--port P] [--baud N] [--json]

Connects, reads the robot's zero points and prints, per servo, the file's
value, the robot's value and the difference (file minus robot), one servo
per line after a header line that starts with '#'. Writes nothing. '-' reads
the file from standard input.

  --exit-code  exit 1 when a value differs, 0 when all are equal
)"},
    {Command::Pose, R"(Usage: zeropoint-cli pose zero|basic|off [--port P] [--baud N] [--json]

zero, basic: moves the robot into its zero pose or basic pose, as ticking the
window's pose box does: direct mode, a read of the zero points, then ten
small steps from where each servo stands. The robot stays in the pose, in
direct mode, until 'pose off'. If a servo does not answer, nothing moves and
direct mode is left again. Ctrl+C during the move stops sending and leaves
direct mode.

off: takes the controller out of direct mode, as unticking the box does.
)"},
    {Command::Key, R"(Usage: zeropoint-cli key NAME|CODE [--port P] [--baud N] [--json]

Sends one key of the remote control, as the window's key pad does. NAME is a
name of the window's key list: BTN_A, BTN_B, BTN_LR, BTN_U, BTN_RR, BTN_L,
BTN_C, BTN_R, BTN_LA, BTN_D, BTN_RA, BTN_1 ... BTN_9, BTN_0, each also with
the prefix BTN_STAR_ or BTN_SHARP_ (BTN_STAR_3). CODE is a key code 0-255.
)"},
    {Command::History, R"(Usage: zeropoint-cli history [--json]

Lists every zero-point file in the backups folder, newest first: the backups
made before writes, those made by 'backup', and files saved there. Each line
holds the time, the port, the USB adapter (vendor:product/serial, when known),
the firmware, the write's result and the file. With --json, "entries" is an
array of objects with time, path, port, adapter, firmware, result and values.
The controller reports no serial number, so the adapter stands for the robot.
)"},
    {Command::Undo, R"(Usage: zeropoint-cli undo [--port P] [--baud N] [--trace FILE] [--json]

Writes back the values from before the last write to this robot (the same USB
adapter when known, else the same port), with a backup of its present values
first, so an undo can itself be undone. Prints, per servo, the restored value,
the robot's value before and the difference. Exits 1 when there is nothing to
undo.
)"},
    {Command::Show, R"(Usage: zeropoint-cli show FILE [--json]

Prints a zero-point file's sixteen values and what its [INFO] section records
(time, port, firmware, values written, result, adapter). Nothing is sent.
)"},
    {Command::Help, R"(Usage: zeropoint-cli help [COMMAND]

Explains the program, or one command.
)"},
    {Command::Completion, R"(Usage: zeropoint-cli completion bash|zsh|fish

Prints a script that completes this program's commands, options, pose names
and port names in that shell. Load it for the running shell with
  source <(zeropoint-cli completion bash)      (zsh likewise)
  zeropoint-cli completion fish | source
or keep it where the shell loads completions from.
)"},
};

} // namespace

QString programHelp()
{
    // A named mark with replace() is used rather than %1 with arg(), so other percent signs, like
    // those of %LOCALAPPDATA% in the Windows text, are left alone. replace() changes every
    // occurrence of the mark and does not search the inserted text again. It works on the
    // temporary QString, so the literals stay as they are for the next call.
    return QString::fromUtf8(ProgramHelp).replace(QStringLiteral("%FILES%"), QString::fromUtf8(FilesHelp));
}

// Finds the help of one command by walking the table from its start; the match is returned whole,
// with its usage line first.
QString commandHelp(Command command)
{
    for (const CommandHelp &help : CommandHelps)
        if (help.command == command)
            return QString::fromUtf8(help.text);
    // Reached when no entry matches. The caller still gets a useful text instead of an empty one,
    // but no sign that the command's own help is absent.
    return programHelp();
}

QString versionText()
{
    // The line break is part of the text, as in the help texts, since printResult adds none.
    // QLatin1String reads the version one byte per character, so it should stay plain ASCII; a
    // version "2.0" would give "zeropoint-cli 2.0" and a line break.
    return QStringLiteral("zeropoint-cli %1\n").arg(QLatin1String(ProgramVersion));
}
