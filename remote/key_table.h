#pragma once
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

// The on-screen copy of the robot's remote control: which button sends which
// key code, and the names of the raw sender's key list.

struct KeyButton {
    const char *control;      // objectName of the button on the key pad panel
    const char16_t *caption;  // designed caption
    int x, y;                 // place on the key pad panel, in pixels
    int width, height;
    std::uint8_t code;        // key code sent when the button is pressed
};

constexpr int KeyButtonWidth = 23;
constexpr int KeyButtonHeight = 22;
constexpr int GrabButtonWidth = 130;

// The 21 key buttons in code order (A = 1 ... 0 = 21), then the two grab buttons.
constexpr std::array<KeyButton, 23> KeyButtons{{
    {"Sbtn_A", u"A", 24, 24, KeyButtonWidth, KeyButtonHeight, 1},
    {"Sbtn_B", u"B", 111, 24, KeyButtonWidth, KeyButtonHeight, 2},
    {"Sbtn_LR", u"LR", 32, 52, KeyButtonWidth, KeyButtonHeight, 3},
    {"Sbtn_U", u"↑", 66, 42, KeyButtonWidth, KeyButtonHeight, 4},
    {"Sbtn_RR", u"RR", 102, 51, KeyButtonWidth, KeyButtonHeight, 5},
    {"Sbtn_L", u"←", 19, 83, KeyButtonWidth, KeyButtonHeight, 6},
    {"Sbtn_C", u"■", 66, 81, KeyButtonWidth, KeyButtonHeight, 7},
    {"Sbtn_R", u"→", 113, 82, KeyButtonWidth, KeyButtonHeight, 8},
    {"Sbtn_LA", u"LA", 32, 113, KeyButtonWidth, KeyButtonHeight, 9},
    {"Sbtn_D", u"↓", 65, 122, KeyButtonWidth, KeyButtonHeight, 10},
    {"Sbtn_RA", u"RA", 102, 113, KeyButtonWidth, KeyButtonHeight, 11},
    {"Sbtn_1", u"1", 31, 162, KeyButtonWidth, KeyButtonHeight, 12},
    {"Sbtn_2", u"2", 66, 162, KeyButtonWidth, KeyButtonHeight, 13},
    {"Sbtn_3", u"3", 100, 161, KeyButtonWidth, KeyButtonHeight, 14},
    {"Sbtn_4", u"4", 30, 192, KeyButtonWidth, KeyButtonHeight, 15},
    {"Sbtn_5", u"5", 66, 192, KeyButtonWidth, KeyButtonHeight, 16},
    {"Sbtn_6", u"6", 101, 192, KeyButtonWidth, KeyButtonHeight, 17},
    {"Sbtn_7", u"7", 30, 220, KeyButtonWidth, KeyButtonHeight, 18},
    {"Sbtn_8", u"8", 66, 220, KeyButtonWidth, KeyButtonHeight, 19},
    {"Sbtn_9", u"9", 101, 221, KeyButtonWidth, KeyButtonHeight, 20},
    {"Sbtn_0", u"0", 66, 249, KeyButtonWidth, KeyButtonHeight, 21},
    {"Sbtn_grab1", u"물건집기(239)/놓기", 15, 290, GrabButtonWidth, KeyButtonHeight, 239},
    {"Sbtn_grab2", u"물건집기(249)", 15, 314, GrabButtonWidth, KeyButtonHeight, 249},
}};

// The 63 names of the key list: the 21 keys plain ("BTN_"), then with the
// star prefix ("BTN_STAR_"), then with the sharp prefix ("BTN_SHARP_"), each
// group in code order. A name's code is its place in the list, from 1.
constexpr int KeyListSize = 63;
QStringList keyListNames();

// The code for a selected item of the list (index from 0; -1 = no selection):
// index + 1, low 8 bits. No selection gives 0.
std::uint8_t keyListCode(int index);

// The place of a name in the key list (exact, case-sensitive), or -1.
int keyListIndex(const QString &name);

// What a screen reader calls each key of the pad (codes 1 to 21), in Korean
// and in English: the captions are letters and arrows, the list names
// programmers' words.
struct KeyHumanName {
    std::uint8_t code;
    const char16_t *korean;
    const char *english;
};

constexpr std::array<KeyHumanName, 21> KeyHumanNames{{
    {1, u"A 키", "Key A"},
    {2, u"B 키", "Key B"},
    {3, u"LR 키", "Key LR"},
    {4, u"위쪽 화살표 키", "Up arrow key"},
    {5, u"RR 키", "Key RR"},
    {6, u"왼쪽 화살표 키", "Left arrow key"},
    {7, u"가운데 네모 키", "Centre square key"},
    {8, u"오른쪽 화살표 키", "Right arrow key"},
    {9, u"LA 키", "Key LA"},
    {10, u"아래쪽 화살표 키", "Down arrow key"},
    {11, u"RA 키", "Key RA"},
    {12, u"숫자 1 키", "Key 1"},
    {13, u"숫자 2 키", "Key 2"},
    {14, u"숫자 3 키", "Key 3"},
    {15, u"숫자 4 키", "Key 4"},
    {16, u"숫자 5 키", "Key 5"},
    {17, u"숫자 6 키", "Key 6"},
    {18, u"숫자 7 키", "Key 7"},
    {19, u"숫자 8 키", "Key 8"},
    {20, u"숫자 9 키", "Key 9"},
    {21, u"숫자 0 키", "Key 0"},
}};

enum class KeyNameLanguage { Korean, English };

// The name of the key with this code; empty for a code no key of the pad sends.
QString keyHumanName(int code, KeyNameLanguage language = KeyNameLanguage::Korean);
