/*
 * Reads decimal text into an int under strict rules and words the error for text that does not
 * fit. StrToInt() throws where TryStrToInt() returns false, and the message quotes the input
 * through visibleControls(), so a stray control character shows up in it.
 */
#include "core/conversions.h"

#include <cstdint>

QString visibleControls(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // The signs from U+2400 on follow the control codes, so a line feed (0x0A) becomes U+240A.
        // DEL has its sign at U+2421, and 0x85 is spelled out as \x85.
        if (u < 0x20)
            out += QChar(char16_t(0x2400 + u));
        else if (u == 0x7F)
            out += QChar(char16_t(0x2421));
        else if (u >= 0x80 && u <= 0x9F)
            out += QStringLiteral("\\x") + QString::number(u, 16).toUpper();
        else
            out += c;
    }
    return out;
}

namespace {

QString conversionMessage(const QString &text)
{
    return QStringLiteral("'%1' is not a valid integer value").arg(visibleControls(text));
}

} // namespace

ConversionError::ConversionError(const QString &text)
    : std::runtime_error(conversionMessage(text).toStdString())
    , message_(conversionMessage(text))
{
}

// Leading blanks and one sign are accepted; trailing blanks, a lone sign or "- 5" are not. *value
// is written only on success, and value may be null.
bool TryStrToInt(const QString &text, int *value)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    if (i == n)
        return false;
    // 64-bit magnitude, checked per digit: -2147483648 fits, 2147483648 does not.
    const qint64 limit = negative ? -qint64(INT32_MIN) : qint64(INT32_MAX);
    qint64 magnitude = 0;
    for (; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return false;
        magnitude = magnitude * 10 + (c - u'0');
        if (magnitude > limit)
            return false;
    }
    if (value)
        *value = static_cast<int>(negative ? -magnitude : magnitude);
    return true;
}

int StrToInt(const QString &text)
{
    int value = 0;
    if (!TryStrToInt(text, &value))
        throw ConversionError(text);
    return value;
}
