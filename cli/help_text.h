#pragma once
#include "cli/command_line.h"

#include <QString>

// What --help prints: the program's help (commands, options, exit status,
// files) or one command's.
QString programHelp();
QString commandHelp(Command command);
QString versionText();
