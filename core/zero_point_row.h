#pragma once
#include <array>
#include <cstdint>

// The robot has sixteen servos, IDs 0 to 15.
constexpr int ServoCount = 16;

// One zero point per servo, index = servo ID, as the controller stores them.
using ZeroPointRow = std::array<std::uint8_t, ServoCount>;

class QChar;
class QString;

// The row's values in decimal, servo 0 first, with `separator` between them.
QString zeroPointRowText(const ZeroPointRow &row, QChar separator);
