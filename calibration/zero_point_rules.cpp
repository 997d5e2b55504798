/*
 * These functions convert between box texts, integers and robot bytes, compare rows of values and
 * word the differences for messages; they keep no state. Every colour comes from compareShade:
 * trimOutcome, compareWithRobot and loadShades call it, and defaultsOutcome reaches it through
 * compareWithRobot. A robot value of 0 means unset, so it is kept out of each comparison with the
 * robot. Texts become numbers through StrToInt, whose exception passes through to the caller.
 */
#include "calibration/zero_point_rules.h"

#include "core/conversions.h"
#include "calibration/zero_point_tables.h"

#include <QStringList>
#include <algorithm>

BoxTexts boxTextsOf(const ZeroPointRow &row)
{
    BoxTexts texts;
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = QString::number(row[i]);
    return texts;
}

BoxShade compareShade(int value, int reference)
{
    if (value > reference)
        return BoxShade::Red;
    if (value < reference)
        return BoxShade::Aqua;
    return BoxShade::White;
}

std::vector<ServoValue> outsideByteRange(const std::array<int, ServoCount> &values)
{
    std::vector<ServoValue> out;
    for (std::size_t i = 0; i < values.size(); ++i)
        if (!isZeroPointByte(values[i], ZeroPointSource::Box))
            out.push_back({int(i), values[i]});
    return out;
}

QString servoValueList(const std::vector<ServoValue> &values)
{
    QStringList parts;
    for (const ServoValue &v : values)
        parts << QStringLiteral("servo %1 = %2").arg(v.servo).arg(v.value);
    return parts.join(QStringLiteral(", "));
}

QString servoNumberList(const std::vector<int> &servos)
{
    QStringList parts;
    for (int servo : servos)
        parts << QString::number(servo);
    return parts.join(QStringLiteral(", "));
}

TrimOutcome trimOutcome(int position, std::uint8_t robotValue)
{
    TrimOutcome out;
    out.text = QString::number(position);
    // Leaving here keeps the default shade, Unchanged, because 0 is no reference to compare with.
    if (robotValue == 0)
        return out;
    out.robotValueKnown = true;
    out.shade = compareShade(position, robotValue);
    return out;
}

RowComparison compareWithRobot(const std::array<int, ServoCount> &values, const ZeroPointRow &robot)
{
    RowComparison out;
    // Only a known robot value that differs raises the flag. With robot 65 and value 67 the box
    // turns red and setsNotWritten becomes true; with robot 0 neither happens.
    for (std::size_t i = 0; i < robot.size(); ++i) {
        out.shades[i] = BoxShade::Unchanged;
        if (robot[i] == 0)
            continue;
        out.shades[i] = compareShade(values[i], robot[i]);
        if (values[i] != robot[i])
            out.setsNotWritten = true;
    }
    return out;
}

RowComparison defaultsOutcome(const ZeroPointRow &robot)
{
    // The byte table is widened to int because compareWithRobot also takes box values, which may
    // not fit a byte.
    std::array<int, ServoCount> defaults{};
    std::copy(DefaultZeroPoints.begin(), DefaultZeroPoints.end(), defaults.begin());
    return compareWithRobot(defaults, robot);
}

std::array<BoxShade, ServoCount> loadShades(const BoxTexts &present, const ZeroPointRow &loaded)
{
    std::array<BoxShade, ServoCount> shades{};
    // The empty test must come before StrToInt, which would throw for an empty box.
    for (std::size_t i = 0; i < present.size(); ++i)
        shades[i] = present[i].isEmpty() ? BoxShade::White : compareShade(loaded[i], StrToInt(present[i]));
    return shades;
}

std::array<int, ServoCount> boxValues(const BoxTexts &texts)
{
    std::array<int, ServoCount> values{};
    for (std::size_t i = 0; i < texts.size(); ++i)
        values[i] = StrToInt(texts[i]);
    return values;
}

WriteBuffer writeBuffer(const BoxTexts &texts)
{
    WriteBuffer out;
    std::array<int, ServoCount> values{};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // The loop ends at the first box that is empty or no number, so the order of the boxes
        // decides between EmptyBox and an exception.
        if (texts[i].isEmpty()) {
            out.status = WriteBuffer::EmptyBox;
            return out;
        }
        values[i] = StrToInt(texts[i]);
    }
    out.outside = outsideByteRange(values);
    if (!out.outside.empty()) {
        out.status = WriteBuffer::OutOfRange;
        return out;
    }
    // The cast is reached only after the range check has passed; without that check 300 would
    // become 44.
    for (std::size_t i = 0; i < values.size(); ++i)
        out.values[i] = static_cast<std::uint8_t>(values[i]);
    return out;
}

QString changesAgainstRobot(const ZeroPointRow &robot, const ZeroPointRow &loaded)
{
    QStringList changes;
    for (std::size_t i = 0; i < robot.size(); ++i) {
        if (robot[i] != 0 && robot[i] != loaded[i])
            changes << QStringLiteral("%1: %2\u2192%3").arg(i).arg(robot[i]).arg(loaded[i]);
    }
    return changes.join(QStringLiteral(", "));
}
