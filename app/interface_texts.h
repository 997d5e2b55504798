#pragma once
// Named interface_texts, not ui_texts: CMake's AUTOUIC takes every included
// ui_<name>.h for a header generated from <name>.ui and stops the build.
#include <QString>

#include <array>
#include <cstdint>

constexpr const char *ProgramVersion = "1.16";

// The interface font named by the language file. charset is the Windows font
// character-set number (1 = the system default), kept as read.
struct UiFont {
    QString name;
    std::uint8_t charset = 0;
    int size = 0;
};

// The 27 translatable interface texts, keyed T1 to T27 (key 1 to 27).
class UiTexts {
public:
    static constexpr int Count = 27;

    // An unknown key reads as an empty text.
    const QString &operator[](int key) const;
    // An unknown key is ignored.
    void set(int key, const QString &text);

private:
    std::array<QString, Count + 1> slots_; // slot 0 unused
};

struct SettledTexts {
    bool fromLanguageFile = false;
    UiTexts texts;
    UiFont font;
};

// "language.ini" in the folder that holds the program file.
QString languageFilePath();

// Chooses the interface texts at start-up. When a file stands at
// languageFilePath (an empty or unreadable one included), the font and the
// texts T1 to T27 come from it, with the defaults of a missing key; otherwise
// T1 and the message texts are the built-in Korean ones, the captions T2-T5,
// T12-T18 and T25-T27 stay empty so the window keeps its designed captions,
// and the font stays empty. T1 ends with " v" and the program version either way.
SettledTexts settleUiTexts(const QString &languageFilePath);

class IniFile;
// The texts and font of a language file that is present.
SettledTexts languageFileTexts(const IniFile &file);
