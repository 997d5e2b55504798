#pragma once
#include <QString>

// Where an installed copy of the tool finds its files. A copy run from its
// build folder keeps everything beside the program; an installed one (the
// program in <prefix>/bin, its data in <prefix>/share/zeropoint) has no
// folder of its own to write settings into, so they go to the user's
// configuration folder, and the language file may come from the data folder.

// <programDir>/../share/zeropoint when programDir is a "bin" folder next to
// such a data folder; empty otherwise.
QString installedDataFolder(const QString &programDir);

// The same for the running program.
QString installedDataFolder();
