#pragma once
// The two built-in text tables, one entry per key, in key order. Shared by
// interface_texts.cpp, which serves them by key, and by nothing else.
#include <cstddef>

struct KeyedText {
    int key;
    const char16_t *text;
};

struct TextTable {
    const KeyedText *entries;
    std::size_t size;
};

TextTable koreanTextTable();
TextTable englishTextTable();
