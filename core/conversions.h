#pragma once
#include <QString>
#include <cstdint>
#include <stdexcept>

// Raised when a text is not a whole number. what() is the message shown to the
// user, in UTF-8: '<text>' is not a valid integer value.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const QString &text);
    QString message() const { return QString::fromUtf8(what()); }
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
