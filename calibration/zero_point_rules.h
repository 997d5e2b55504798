#pragma once
#include "protocol/controller_exchange.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

// The texts of the sixteen zero-point boxes, index = servo ID.
using BoxTexts = std::array<QString, 16>;

// A zero-point box's comparison state, shown as its background colour.
enum class BoxShade { Unchanged, White, Red, Aqua };

// Red when value is greater than reference, aqua when smaller, white when equal.
BoxShade compareShade(int value, int reference);

// A box's text where a byte is needed: a decimal whole number, low 8 bits
// (300 -> 44, -1 -> 255). Throws ConversionError for any other text.
std::uint8_t boxByte(const QString &text);

// What an up/down click that left its up/down at `position` does to its box.
// With the robot's value unset (0) only the text changes.
struct TrimOutcome {
    QString text;
    BoxShade shade = BoxShade::Unchanged;
    bool robotValueKnown = false; // colour shown, ZpNotWritten set, a ticked pose mode moves the servo
};
TrimOutcome trimOutcome(int position, std::uint8_t robotValue);

// The default button: each box compared as DefaultZeroPoints against the
// robot's value (unchanged where that is unset); the flag is set when some
// known robot value differs from its default.
struct DefaultsOutcome {
    std::array<BoxShade, 16> shades{};
    bool setsNotWritten = false;
};
DefaultsOutcome defaultsOutcome(const ZeroPointRow &robot);

// Colours of a file load, each loaded value compared with what its box held
// before: white for an empty box, else red when the loaded value is greater,
// aqua when smaller. Throws ConversionError for a box that holds no number,
// before anything could have been changed.
std::array<BoxShade, 16> loadShades(const BoxTexts &present, const ZeroPointRow &loaded);

// The write buffer, boxes taken in servo order: nothing when an empty box comes
// first; ConversionError when a box that is not a number comes first.
std::optional<ZeroPointRow> writeBuffer(const BoxTexts &texts);
