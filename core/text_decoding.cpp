/*
 * Tells the encoding of a block of bytes and converts between bytes and QString. decodeText lets
 * detectEncoding choose, decodes through decodeAs and can hand the choice back, so that a caller
 * can give it to encodeText and keep the file's form. Code page 949 goes to the platform's
 * converters; the other encodings are handled here through Qt.
 */
#include "core/text_decoding.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

const char Utf8Mark[] = "\xEF\xBB\xBF";

bool hasUtf8Mark(const QByteArray &bytes)
{
    return bytes.startsWith(Utf8Mark);
}

QStringConverter::Encoding utf16(TextEncoding encoding)
{
    return encoding == TextEncoding::Utf16Be ? QStringConverter::Utf16BE : QStringConverter::Utf16LE;
}

// Strict UTF-8 check: no overlong forms, no surrogates, nothing above U+10FFFF,
// no sequence cut short at the end.
bool isValidUtf8(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra;
        unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
        // C0 and C1 could only begin overlong forms, so two-byte leads start at C2; a stray
        // continuation byte (80 to BF) ends in the last branch.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            if (c == 0xE0) lo = 0xA0;      // overlong
            else if (c == 0xED) hi = 0x9F; // surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            if (c == 0xF0) lo = 0x90;      // overlong
            else if (c == 0xF4) hi = 0x8F; // above U+10FFFF
        } else {
            return false;
        }
        // Keeps the reads below inside the data: a three-byte lead with only two bytes left has
        // extra = 2 and is refused here.
        if (n - i <= extra)
            return false;
        // Only the second byte has a narrowed range: ED A0 80 would be the surrogate U+D800 and
        // fails because A0 is above 9F.
        if (p[i + 1] < lo || p[i + 1] > hi)
            return false;
        for (int k = 2; k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
        }
        i += extra + 1;
    }
    return true;
}

} // namespace

TextEncoding detectEncoding(const QByteArray &bytes)
{
    // The mark settles it: a marked file with a broken sequence is damaged
    // UTF-8 (shown with U+FFFD), not code page 949.
    if (hasUtf8Mark(bytes))
        return TextEncoding::Utf8Bom;
    if (bytes.startsWith("\xFF\xFE"))
        return TextEncoding::Utf16Le;
    if (bytes.startsWith("\xFE\xFF"))
        return TextEncoding::Utf16Be;
    // Empty and pure ASCII input pass the check and count as UTF-8.
    return isValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Cp949;
}

QString decodeText(const QByteArray &bytes, TextEncoding *used)
{
    const TextEncoding encoding = detectEncoding(bytes);
    if (used)
        *used = encoding;
    return decodeAs(bytes, encoding);
}

QString decodeAs(const QByteArray &bytes, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8Bom:
        // A caller may name Utf8Bom for bytes that lack the mark; cutting three bytes regardless
        // would lose text.
        if (hasUtf8Mark(bytes))
            return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
        return QString::fromUtf8(bytes);
    case TextEncoding::Utf8:
        return QString::fromUtf8(bytes);
    case TextEncoding::Cp949:
        return decodeCp949(bytes);
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be: {
        // The decoder drops a leading mark; broken text becomes U+FFFD.
        QStringDecoder decoder(utf16(encoding));
        return decoder.decode(bytes);
    }
    }
    return QString();
}

QByteArray encodeText(const QString &text, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8Bom:
        return QByteArray(Utf8Mark) + text.toUtf8();
    case TextEncoding::Utf8:
        return text.toUtf8();
    case TextEncoding::Cp949:
        return encodeCp949(text);
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be: {
        // Without this flag no mark is written, and detectEncoding could not recognise the bytes
        // as UTF-16 again.
        QStringEncoder encoder(utf16(encoding), QStringConverter::Flag::WriteBom);
        return encoder.encode(text);
    }
    }
    return QByteArray();
}
