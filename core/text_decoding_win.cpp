#include "core/text_decoding.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// Code page 949 through the system's own tables, the ones every Korean
// Windows program uses, one character at a time. Left to themselves the
// conversion calls settle bad input their own way: a lone 0xFF becomes a
// private-use character, a lead byte at the end becomes '?', a lead byte
// swallows the line break after it, and a character outside the BMP is
// written as two '?'. Here every bad byte becomes one U+FFFD and decoding
// goes on with the next byte, and every character the code page cannot hold
// becomes one '?', as on the other platforms.

namespace {

constexpr UINT KoreanCodePage = 949;

bool isAscii(char c)
{
    return static_cast<unsigned char>(c) < 0x80;
}

} // namespace

QString decodeCp949(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    const char *data = bytes.constData();
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        if (isAscii(data[i])) {
            out += QLatin1Char(data[i]);
            ++i;
            continue;
        }
        // Beyond ASCII, code page 949 has only two-byte characters.
        wchar_t wide[2];
        const int got = i + 1 < n ? MultiByteToWideChar(KoreanCodePage, MB_ERR_INVALID_CHARS, data + i, 2, wide, 2) : 0;
        if (got == 1) {
            out += QChar(static_cast<char16_t>(wide[0]));
            i += 2;
        } else {
            out += QChar(QChar::ReplacementCharacter);
            ++i;
        }
    }
    return out;
}

QByteArray encodeCp949(const QString &text)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c.unicode() < 0x80) {
            out += static_cast<char>(c.unicode());
            ++i;
            continue;
        }
        // A surrogate pair is one character.
        const int units = c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate() ? 2 : 1;
        const auto *wide = reinterpret_cast<const wchar_t *>(text.constData() + i);
        char converted[4];
        BOOL usedDefault = FALSE;
        const int got = WideCharToMultiByte(KoreanCodePage, WC_NO_BEST_FIT_CHARS, wide, units, converted,
                                            sizeof converted, "?", &usedDefault);
        if (got > 0 && !usedDefault)
            out.append(converted, got);
        else
            out += '?';
        i += units;
    }
    return out;
}
