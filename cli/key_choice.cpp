/*
 * Turns the word given to the key command into a key code, taking a number as the code itself and
 * looking other text up in the key list.
 */
#include "cli/key_choice.h"

#include "core/conversions.h"
#include "remote/key_table.h"

KeyChoice chooseKey(const QString &text)
{
    KeyChoice choice;
    int code = 0;
    if (TryStrToInt(text, &code)) {
        if (code < 0 || code > 255) {
            choice.error = QStringLiteral("key code %1 is outside 0-255").arg(code);
            return choice;
        }
    } else {
        const int index = keyListIndex(text);
        if (index < 0) {
            choice.error = QStringLiteral("'%1' is no key name (BTN_A ... BTN_0, BTN_STAR_A ..., BTN_SHARP_A ...) "
                                          "and no key code")
                               .arg(text);
            return choice;
        }
        code = keyListCode(index);
    }
    choice.ok = true;
    // Both ways meet here, so a numeric code gets its name too: 5 takes the one at index 4, while
    // 0 stays nameless.
    choice.code = code;
    // The list's names carry codes 1 to 63.
    if (code >= 1 && code <= KeyListSize)
        choice.name = keyListNames().at(code - 1);
    return choice;
}
