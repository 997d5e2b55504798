#pragma once
#include <QString>

// The remote key a command sends: a name of the window's key list (BTN_A,
// BTN_STAR_3, BTN_SHARP_0; exact spelling) or a key code 0-255.
struct KeyChoice {
    bool ok = false;
    int code = 0;
    QString name;  // the list's name for the code, when it has one
    QString error;
};
KeyChoice chooseKey(const QString &text);
