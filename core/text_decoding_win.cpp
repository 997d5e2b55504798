#include "core/text_decoding.h"

#include <climits>
#include <string>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// Code page 949 through the system's own converters, the same tables every
// Korean Windows program uses.

namespace {
constexpr UINT KoreanCodePage = 949;
}

QString decodeCp949(const QByteArray &bytes)
{
    if (bytes.isEmpty() || bytes.size() > INT_MAX)
        return QString();
    const int inLength = static_cast<int>(bytes.size());
    // Without MB_ERR_INVALID_CHARS, bytes that are not valid become U+FFFD
    // (or the code page's default character) instead of failing the call.
    const int wideLength = MultiByteToWideChar(KoreanCodePage, 0, bytes.constData(), inLength, nullptr, 0);
    if (wideLength <= 0)
        return QString::fromLatin1(bytes);
    std::wstring wide(static_cast<size_t>(wideLength), L'\0');
    const int written = MultiByteToWideChar(KoreanCodePage, 0, bytes.constData(), inLength, wide.data(), wideLength);
    if (written <= 0)
        return QString::fromLatin1(bytes);
    return QString::fromWCharArray(wide.data(), written);
}

QByteArray encodeCp949(const QString &text)
{
    if (text.isEmpty())
        return QByteArray();
    const std::wstring wide = text.toStdWString();
    if (wide.size() > static_cast<size_t>(INT_MAX))
        return QByteArray();
    const int inLength = static_cast<int>(wide.size());
    // Characters the code page cannot hold become '?'.
    const int outLength = WideCharToMultiByte(KoreanCodePage, 0, wide.data(), inLength, nullptr, 0, "?", nullptr);
    if (outLength <= 0)
        return text.toLatin1();
    QByteArray out(outLength, '\0');
    const int written = WideCharToMultiByte(KoreanCodePage, 0, wide.data(), inLength, out.data(), outLength, "?", nullptr);
    if (written <= 0)
        return text.toLatin1();
    out.truncate(written);
    return out;
}
