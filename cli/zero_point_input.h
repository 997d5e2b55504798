#pragma once
#include "core/zero_point_row.h"

#include <QString>

// Sixteen zero points given on the command line or in a file, checked before
// anything is sent: every value a whole number in 0-255, none missing. A
// message names the value (and the key of a file) that is wrong.
struct ZeroPointInput {
    bool ok = false;
    ZeroPointRow values{};
    QString error;
};

// "a,b,...": exactly sixteen whole numbers separated by commas; blanks around
// a number are allowed.
ZeroPointInput parseValueList(const QString &text);

// A zero-point file as the window loads it (ID0..ID15 of [LINK]). The file
// must be a readable regular file; a missing key, a value that is not a whole
// number, one outside 0-255 and one the window's loader refuses are named.
ZeroPointInput loadZeroPointInput(const QString &path);
