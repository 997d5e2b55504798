#pragma once
#include "core/zero_point_row.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Sixteen zero points given on the command line or in a file, checked before
// anything is sent: every value a whole number, 0-255 on the command line and
// 1-255 in a file (as the window's loader takes them), none missing. A
// message names the value (and the key of a file) that is wrong.
struct ZeroPointInput {
    bool ok = false;
    ZeroPointRow values{};
    QString error;
};

// Exactly sixteen whole numbers separated by commas or blanks ("a,b,...",
// "a b ...", as `read` prints them); blanks around a comma are allowed, and a
// line break counts as a blank.
ZeroPointInput parseValueList(const QString &text);

// A zero-point file as the window loads it (ID0..ID15 of [LINK]). The file
// must be a readable regular file; a missing key, a value that is not a whole
// number and one outside 1-255 are named.
ZeroPointInput loadZeroPointInput(const QString &path);

// The same for a file's bytes (read from standard input); messages call the
// file `name`.
ZeroPointInput loadZeroPointInput(const QByteArray &bytes, const QString &name);

// What a command's words give: --values when given, else FILE; "-" for either
// reads the values or the file from standard input.
ZeroPointInput zeroPointInputOf(const std::optional<QString> &values, const QString &file);
