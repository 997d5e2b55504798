#pragma once
#include <QString>
#include <cstdint>
#include <stdexcept>

// The text with every control character made visible, so a message shows a
// value whole: C0 controls and DEL as their Unicode pictures (NUL as U+2400
// "␀", tab as "␉"), C1 controls as \x80 .. \x9F. A C string would end at a
// NUL and hide everything after it.
QString visibleControls(const QString &text);

// Raised when a text is not a whole number. The message shown to the user is
// '<text>' is not a valid integer value, with the text whole and its control
// characters made visible; what() is the same in UTF-8, so it holds no NUL.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const QString &text);
    QString message() const { return message_; }

private:
    QString message_;
};

// Reads a decimal whole number: optional leading blanks, an optional sign,
// the digits 0-9, nothing after them, within the signed 32-bit range.
// Throws ConversionError otherwise.
int StrToInt(const QString &text);

// The same rules without the exception; *value is untouched on failure.
bool TryStrToInt(const QString &text, int *value);

// The low 8 bits of a number, where a byte is needed (300 -> 44, -1 -> 255).
constexpr std::uint8_t lowByte(int value)
{
    return static_cast<std::uint8_t>(static_cast<unsigned>(value) & 0xFFu);
}
