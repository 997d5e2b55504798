#pragma once
#include "cli/command_line.h"
#include "cli/command_report.h"

// The commands, each run to its end. Input (values, files, key names) is
// checked before a port is opened; a robot command then connects with the
// window's handshake, acts as the window's handler for the same action does,
// and closes the port. Ctrl+C ends a robot command cleanly (exit 130).
CommandReport runPorts(const CommandLine &line);
CommandReport runScan(const CommandLine &line);
CommandReport runRead(const CommandLine &line);
CommandReport runWrite(const CommandLine &line);
CommandReport runBackup(const CommandLine &line);
CommandReport runDiff(const CommandLine &line);
CommandReport runPose(const CommandLine &line);
CommandReport runKey(const CommandLine &line);
CommandReport runHistory(const CommandLine &line);
CommandReport runUndo(const CommandLine &line);
CommandReport runShow(const CommandLine &line);

// Runs the program on its arguments (without the program's name): prints
// the results and errors, returns the exit status. It closes standard output
// at the end, to learn whether every result reached it, so it runs once per
// process.
int runProgram(const QStringList &arguments);
