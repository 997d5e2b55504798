#pragma once
#include "calibration/info_section.h"
#include "calibration/zero_point_rules.h"

#include <QString>

class IniFile;

// A ZeroPointFile: an INI file whose section "LINK" holds the sixteen zero
// points under ID0..ID15, and whose section "LINK1" holds them again under
// ID10..ID25 (written, never read).

struct ZeroPointFileLoad {
    enum Status { Loaded, Invalid, Unreadable };
    Status status = Invalid;
    ZeroPointRow values{};
    QString error; // Unreadable: names the file and the reason
};

// Reads ID0..ID15 of "LINK" in order; a missing file, section or key reads as
// "0". A value outside 1..255 makes the file Invalid (a servo never holds 0,
// and no value is cut to 8 bits); in a file with this tool's [INFO] section
// (a backup) 0..255, since it keeps what the robot held, 0 = unset included; a value that is not a whole number stops the
// reading with ConversionError. A path that is not a regular file, a file over the
// size limit or one that cannot be read is Unreadable; nothing is read then.
ZeroPointFileLoad loadZeroPointFile(const QString &path);

// The name a save writes to: the chosen name with its extension replaced by
// ".INI" (added when it has none). A name that already ends in ".ini" in any
// case is kept, so choosing an existing file updates that file.
QString zeroPointFilePath(const QString &chosen);

// Puts the box texts as they are into both sections: ID0..ID15 of "LINK",
// then ID10..ID25 of "LINK1".
void putZeroPoints(IniFile &file, const BoxTexts &texts);

// Writes the box texts into both sections and info into [INFO], keeping every
// other line of an existing file; atomic. False with *error naming the file
// when it cannot be read first (not a regular file, too large, unreadable),
// cannot be written back in its own encoding, or cannot be written; the file
// is then untouched.
// Which value rule the file's zero points follow: OwnFile with this tool's
// [INFO] section, File otherwise.
ZeroPointSource zeroPointSourceOf(const IniFile &file);

bool saveZeroPointFile(const QString &path, const BoxTexts &texts, const InfoSection &info, QString *error);
