#pragma once
#include <array>

// The speeds the window's speed box offers, in its order. The settings file
// keeps the chosen speed as its position in this list ("Baud rate A").
constexpr std::array<int, 15> BaudRates{110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                                        19200, 38400, 56000, 57600, 115200, 128000, 256000};
constexpr int DefaultBaudRate = 115200;

// The speed at a position of the list; def for a position outside it.
constexpr int baudRateAt(int index, int def = DefaultBaudRate)
{
    return index >= 0 && index < int(BaudRates.size()) ? BaudRates[std::size_t(index)] : def;
}
