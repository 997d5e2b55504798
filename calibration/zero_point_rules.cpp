#include "calibration/zero_point_rules.h"

#include "core/conversions.h"
#include "calibration/zero_point_tables.h"

BoxShade compareShade(int value, int reference)
{
    if (value > reference)
        return BoxShade::Red;
    if (value < reference)
        return BoxShade::Aqua;
    return BoxShade::White;
}

std::uint8_t boxByte(const QString &text)
{
    return lowByte(StrToInt(text));
}

TrimOutcome trimOutcome(int position, std::uint8_t robotValue)
{
    TrimOutcome out;
    out.text = QString::number(position);
    if (robotValue == 0)
        return out;
    out.robotValueKnown = true;
    out.shade = compareShade(position, robotValue);
    return out;
}

DefaultsOutcome defaultsOutcome(const ZeroPointRow &robot)
{
    DefaultsOutcome out;
    for (std::size_t i = 0; i < robot.size(); ++i) {
        out.shades[i] = BoxShade::Unchanged;
        if (robot[i] == 0)
            continue;
        out.shades[i] = compareShade(DefaultZeroPoints[i], robot[i]);
        if (DefaultZeroPoints[i] != robot[i])
            out.setsNotWritten = true;
    }
    return out;
}

std::array<BoxShade, 16> loadShades(const BoxTexts &present, const ZeroPointRow &loaded)
{
    std::array<BoxShade, 16> shades{};
    for (std::size_t i = 0; i < present.size(); ++i)
        shades[i] = present[i].isEmpty() ? BoxShade::White : compareShade(loaded[i], boxByte(present[i]));
    return shades;
}

std::optional<ZeroPointRow> writeBuffer(const BoxTexts &texts)
{
    ZeroPointRow row{};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (texts[i].isEmpty())
            return std::nullopt;
        row[i] = boxByte(texts[i]);
    }
    return row;
}
