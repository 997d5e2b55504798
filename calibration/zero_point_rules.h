#pragma once
#include "protocol/controller_exchange.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

// The texts of the sixteen zero-point boxes, index = servo ID.
using BoxTexts = std::array<QString, ServoCount>;

// A row's values as box texts, in decimal.
BoxTexts boxTextsOf(const ZeroPointRow &row);

// A zero-point box's comparison state, shown as its background colour.
enum class BoxShade { Unchanged, White, Red, Aqua };

// Red when value is greater than reference, aqua when smaller, white when equal.
BoxShade compareShade(int value, int reference);

// A servo and a value of it, for messages about values the robot cannot take.
struct ServoValue {
    int servo = 0;
    int value = 0;
    bool operator==(const ServoValue &o) const { return servo == o.servo && value == o.value; }
};

// The servos whose value lies outside 0..255 (what one byte to the robot
// holds), in servo order. Such a value is refused, never cut to 8 bits.
std::vector<ServoValue> outsideByteRange(const std::array<int, ServoCount> &values);

// "servo 0 = 300, servo 3 = -1", for the messages that name them.
QString servoValueList(const std::vector<ServoValue> &values);

// Servo IDs as "3, 7, 15".
QString servoNumberList(const std::vector<int> &servos);

// What an up/down click that left its up/down at `position` does to its box.
// With the robot's value unset (0) only the text changes.
struct TrimOutcome {
    QString text;
    BoxShade shade = BoxShade::Unchanged;
    bool robotValueKnown = false; // colour shown, ZpNotWritten set, a ticked pose mode moves the servo
};
TrimOutcome trimOutcome(int position, std::uint8_t robotValue);

// A row of values compared with the robot's: each box's shade (unchanged
// where the robot's value is unset), and whether some known robot value
// differs, which sets ZpNotWritten.
struct RowComparison {
    std::array<BoxShade, ServoCount> shades{};
    bool setsNotWritten = false;
};
RowComparison compareWithRobot(const std::array<int, ServoCount> &values, const ZeroPointRow &robot);

// The default button: DefaultZeroPoints compared with the robot's values.
RowComparison defaultsOutcome(const ZeroPointRow &robot);

// Colours of a file load, each loaded value compared with what its box held
// before: white for an empty box, else red when the loaded value is greater,
// aqua when smaller. Throws ConversionError for a box that holds no number,
// before anything could have been changed.
std::array<BoxShade, ServoCount> loadShades(const BoxTexts &present, const ZeroPointRow &loaded);

// The boxes' whole numbers; ConversionError for the first box (in servo
// order) that holds no number, an empty one included.
std::array<int, ServoCount> boxValues(const BoxTexts &texts);

// The write buffer, boxes taken in servo order: EmptyBox when an empty box
// comes first; ConversionError when a box that is not a number comes first.
// When every box holds a number, OutOfRange names each value outside 0..255,
// and nothing may be written.
struct WriteBuffer {
    enum Status { Ready, EmptyBox, OutOfRange };
    Status status = Ready;
    ZeroPointRow values{};            // Ready: the bytes to send
    std::vector<ServoValue> outside;  // OutOfRange: the values the robot cannot take
};
WriteBuffer writeBuffer(const BoxTexts &texts);

// The servos whose loaded value differs from the robot's, for the log:
// "3: 65→67, 12: 125→120". Servos whose robot value is unset (0) are left
// out; empty when nothing differs.
QString changesAgainstRobot(const ZeroPointRow &robot, const ZeroPointRow &loaded);
