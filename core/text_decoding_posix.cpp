#include "core/text_decoding.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

// glibc's "CP949" converter covers the whole unified Hangul code. Qt's codec of
// that name goes through ICU, which maps it to IBM-949 and gets common
// syllables wrong, so it is not used.

namespace {

class Iconv {
public:
    Iconv(const char *to, const char *from) : cd_(iconv_open(to, from)) {}
    ~Iconv()
    {
        if (ok())
            iconv_close(cd_);
    }
    Iconv(const Iconv &) = delete;
    Iconv &operator=(const Iconv &) = delete;

    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts all of in; at a byte sequence it cannot convert, appends
    // substitute to out, skips skipBad(position) input bytes and goes on.
    template <typename SkipBad>
    QByteArray convert(const QByteArray &in, const QByteArray &substitute, SkipBad skipBad)
    {
        QByteArray out;
        out.reserve(in.size() * 2 + 16);
        char buffer[1024];
        char *src = const_cast<char *>(in.constData());
        size_t srcLeft = static_cast<size_t>(in.size());
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        while (srcLeft > 0) {
            char *dst = buffer;
            size_t dstLeft = sizeof buffer;
            const size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            out.append(buffer, static_cast<qsizetype>(dst - buffer));
            if (r != static_cast<size_t>(-1))
                continue;
            if (errno == E2BIG)
                continue;
            // EILSEQ (bad sequence) or EINVAL (sequence cut short at the end).
            out.append(substitute);
            const size_t skip = std::min(srcLeft, std::max<size_t>(1, skipBad(src, srcLeft)));
            src += skip;
            srcLeft -= skip;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        // Flush any shift state (none for these encodings, but harmless).
        char *dst = buffer;
        size_t dstLeft = sizeof buffer;
        iconv(cd_, nullptr, nullptr, &dst, &dstLeft);
        out.append(buffer, static_cast<qsizetype>(dst - buffer));
        return out;
    }

private:
    iconv_t cd_;
};

// Length of the UTF-8 sequence starting at s (1 when it is not a lead byte).
size_t utf8SequenceLength(const char *s, size_t left)
{
    const auto c = static_cast<unsigned char>(s[0]);
    size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return std::min(n, left);
}

} // namespace

QString decodeCp949(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return QString();
    Iconv cv("UTF-8", "CP949");
    if (!cv.ok())
        return QString::fromLatin1(bytes);
    // Skipping a single byte keeps a following line break or ASCII character.
    const QByteArray utf8 = cv.convert(bytes, QByteArray("\xEF\xBF\xBD"),
                                       [](const char *, size_t) { return size_t(1); });
    return QString::fromUtf8(utf8);
}

QByteArray encodeCp949(const QString &text)
{
    if (text.isEmpty())
        return QByteArray();
    Iconv cv("CP949", "UTF-8");
    if (!cv.ok())
        return text.toLatin1();
    return cv.convert(text.toUtf8(), QByteArray("?"), utf8SequenceLength);
}
