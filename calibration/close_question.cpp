#include "calibration/close_question.h"

#include "core/conversions.h"

CloseQuestion closeQuestion(const BoxTexts &texts, const ZeroPointRow &robot, bool notWritten)
{
    CloseQuestion result;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (texts[i].isEmpty())
            continue;
        int value = 0;
        if (!TryStrToInt(texts[i], &value)) {
            result.outcome = CloseQuestion::NotANumber;
            result.badText = texts[i];
            return result;
        }
        if (lowByte(value) != robot[i] || notWritten) {
            result.outcome = CloseQuestion::Ask;
            return result;
        }
    }
    return result;
}
