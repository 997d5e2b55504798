#pragma once
#include "core/zero_point_row.h"

#include <QString>

// Sixteen zero points given on the command line or in a file, checked before
// anything is sent: every value a whole number, 0-255 on the command line and
// 1-255 in a file (as the window's loader takes them), none missing. A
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
// number and one outside 1-255 are named.
ZeroPointInput loadZeroPointInput(const QString &path);
