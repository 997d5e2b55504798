#pragma once
#include <array>
#include <cstdint>
#include <vector>

// The robot has sixteen servos, IDs 0 to 15.
constexpr int ServoCount = 16;

// One zero point per servo, index = servo ID, as the controller stores them.
using ZeroPointRow = std::array<std::uint8_t, ServoCount>;

// Where a zero point comes from decides the values it may take. Every value
// reaches the robot as one byte, so nothing above 255 is ever cut to 8 bits.
// A box may hold 0: the robot stores it, and the window then treats that
// servo's value as unset. A plain file never holds 0: a 0 there marks a file
// that lost its values, so the whole file is refused. A file this tool wrote
// (it carries its [INFO] section, as every backup does) keeps what the robot
// held, 0 included, so that every backup can be written back.
enum class ZeroPointSource { Box, File, OwnFile };
constexpr int HighestZeroPoint = 255;
constexpr int lowestZeroPoint(ZeroPointSource source)
{
    return source == ZeroPointSource::File ? 1 : 0;
}

// Whether number is a zero point from source: 0..255 from a box (what a write
// sends) or from a file of ours, 1..255 from any other file.
constexpr bool isZeroPointByte(int number, ZeroPointSource source)
{
    return number >= lowestZeroPoint(source) && number <= HighestZeroPoint;
}

// The servos whose values differ between two rows, in servo order.
std::vector<int> differingServos(const ZeroPointRow &a, const ZeroPointRow &b);

class QChar;
class QString;

// The row's values in decimal, servo 0 first, with `separator` between them.
QString zeroPointRowText(const ZeroPointRow &row, QChar separator);
