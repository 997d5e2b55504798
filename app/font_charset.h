#pragma once
#include <QFontDatabase>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// Language files name the interface font's character set with the Windows
// font character-set number (1 = the system default, 129 = Hangeul, ...).
// Qt fonts have no character set; the nearest thing is the writing system a
// family covers.

// Where the number is kept on each control that got the interface font.
constexpr const char *FontCharsetProperty = "charset";

// The writing system a character-set number stands for; none for the default,
// OEM and Mac sets and for numbers Windows does not define.
std::optional<QFontDatabase::WritingSystem> writingSystemForCharset(std::uint8_t charset);

// The families to ask for: the named font first; behind it, when the named
// font is not installed or lacks the character set's writing system, an
// installed family that has it, so the texts still get their glyphs.
QStringList fontFamiliesFor(const QString &name, std::uint8_t charset);
