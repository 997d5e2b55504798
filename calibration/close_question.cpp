/*
 * Walks the boxes in order and returns at the first one that decides, so later boxes are never
 * converted.
 */
#include "calibration/close_question.h"

#include "core/conversions.h"

CloseQuestion closeQuestion(const BoxTexts &texts, const ZeroPointRow &robot, bool notWritten)
{
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (texts[i].isEmpty())
            continue;
        // The conversion comes before the flag, so a box without a number raises even while
        // notWritten is set.
        if (lowByte(StrToInt(texts[i])) != robot[i] || notWritten)
            return CloseQuestion::Ask;
    }
    return CloseQuestion::Close;
}
