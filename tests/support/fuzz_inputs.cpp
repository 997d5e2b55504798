/*
 * Feeds random input to the receive buffer with its reply check and to the INI reader and writer,
 * and collects the cases that break a rule. Each run draws its choices from one Gen, so a seed
 * repeats its cases; adding or moving a draw shifts the ones after it. Received bytes are judged
 * by a second, separate acceptance rule, INI data by limits and by writing a value and reading it
 * back. A broken rule is noted in the report and the run goes on.
 */
#include "support/fuzz_inputs.h"

#include "core/ini_file.h"
#include "core/interface_texts.h"
#include "core/zero_point_row.h"
#include "link/receive_buffer.h"
#include "protocol/controller_packet.h"

#include <QByteArray>
#include <QtEndian>
#include <random>

namespace {

constexpr int MaxFailures = 10;

void fail(FuzzReport &report, const QString &what)
{
    // Just the first ten texts are kept, so a rule that breaks in each case cannot swell the
    // report.
    if (report.failures.size() < MaxFailures)
        report.failures.append(what);
}

class Gen {
public:
    explicit Gen(quint64 seed) : rng_(seed) {}
    // Both ends are included, and lo must not be above hi.
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool chance(int percent) { return between(0, 99) < percent; }
    char byte() { return char(between(0, 255)); }
    QByteArray bytes(int n)
    {
        QByteArray out(n, '\0');
        for (char &c : out)
            c = byte();
        return out;
    }
    // Taking the array by reference lets N follow the table, so the index stays inside it when
    // entries are added.
    template <typename T, std::size_t N>
    const T &pick(const T (&items)[N]) { return items[between(0, int(N) - 1)]; }

private:
    std::mt19937_64 rng_;
};

const std::uint8_t ReplyTypes[] = {ControllerPacket::ReadZeroPoints, ControllerPacket::WriteZeroPoints,
                                   ControllerPacket::PlatformQuery, ControllerPacket::VersionQuery,
                                   ControllerPacket::EnterDirectMode, ControllerPacket::RemoteKey};

// A reply that is valid or broken in one random way.
QByteArray replyLike(Gen &g)
{
    const std::uint8_t type = g.pick(ReplyTypes);
    int n = ControllerPacket::expectedReplyLength(type);
    // A negative length leaves the type without a fixed size, so one is drawn. One in ten of the
    // others gets a random size as well, which makes a well-formed reply that is mostly the wrong
    // length for its type.
    if (n < 0 || g.chance(10))
        n = g.between(0, 40);
    // The type lands at offset 8, the big-endian length at 10 to 13 and the payload at 14,
    // followed by one more byte: n = 16 makes 31 bytes. That last byte can be random because
    // oracleAccepts() does not look at it.
    QByteArray r = QByteArray::fromHex("FFFFAA55AA5537BA");
    r.append(char(type));
    r.append(char(0x01));
    char len[4];
    qToBigEndian<quint32>(quint32(n), len);
    r.append(len, 4);
    r.append(g.bytes(n));
    r.append(g.byte());
    switch (g.between(0, 5)) {
    // The new byte may equal the old one, and a cut may remove nothing, so a reply treated here
    // can still be valid; the oracle decides that, not the case chosen.
    case 0: r[g.between(0, int(r.size()) - 1)] = g.byte(); break;  // one byte changed
    case 1: r.truncate(g.between(0, int(r.size()))); break;          // cut short
    case 2: r.prepend(g.bytes(g.between(1, 3))); break;             // stray leading bytes
    // The payload keeps its size, so the field can claim more or less than follows. Values near
    // the top catch 32-bit wrap-around: 0xFFFFFFF1 + 15 becomes 0, which would pass a careless
    // size test.
    case 3: qToBigEndian<quint32>(quint32(g.between(0, 1) ? 0xFFFFFFF0u + g.between(0, 15) : g.between(0, 64)),
                                  r.data() + 10); break;               // length field
    default: break;                                                  // intact
    }
    return r;
}

// The acceptance rule, written independently of the code under test.
bool oracleAccepts(const QByteArray &stored, std::uint8_t type)
{
    int expected = -1;
    if (type == 0x0B || type == 0x0E)
        expected = 16;
    else if (type == 0x11 || type == 0x12)
        expected = 2;
    // Any other type keeps -1 and is refused at every length. The 15 bytes are those around the
    // payload, and the test must come before b[10] to b[13] are read.
    if (expected < 0 || stored.size() < 15)
        return false;
    const auto *b = reinterpret_cast<const uchar *>(stored.constData());
    // Bytes 2 to 6 and 9 are not compared, so a reply damaged there still counts as acceptable.
    if (b[0] != 0xFF || b[1] != 0xFF || b[7] != 0xBA || b[8] != type)
        return false;
    const quint32 n = qFromBigEndian<quint32>(b + 10);
    // Surplus bytes at the end are allowed: with 16 expected, 31 stored bytes or more will do.
    return n == quint32(expected) && stored.size() >= expected + 15;
}

} // namespace

FuzzReport fuzzReceivePath(quint64 seed, quint64 cases)
{
    FuzzReport report;
    Gen g(seed);
    for (quint64 c = 0; c < cases; ++c, ++report.cases) {
        ReceiveBuffer rx;
        // Start empty, or nearly full so the end of the buffer is exercised.
        const int start = g.chance(5) ? ReceiveBuffer::Size - g.between(0, 40) : 0;
        rx.RxCount = start;

        QByteArray stream;
        const int pieces = g.between(1, 3);
        for (int p = 0; p < pieces; ++p)
            stream += g.chance(70) ? replyLike(g) : g.bytes(g.between(0, 24));
        if (g.chance(1))
            stream += g.bytes(ReceiveBuffer::Size + g.between(0, 100)); // flood past the end

        QByteArray expectedStored;
        int fed = 0;
        while (fed < stream.size()) {
            // Small chunks split replies across append() calls, so the checks below also see each
            // half-received state.
            const int chunk = std::min(int(stream.size()) - fed, g.between(1, 40));
            rx.append(reinterpret_cast<const std::uint8_t *>(stream.constData() + fed), std::size_t(chunk));
            fed += chunk;
            const int room = ReceiveBuffer::Size - start;
            // Whatever exceeds the room must be dropped: with 10 bytes free and 25 fed, 10 are
            // stored and RxCount stops at Size.
            expectedStored = stream.left(std::min(fed, room));
            if (rx.RxCount < 0 || rx.RxCount > ReceiveBuffer::Size
                || rx.RxCount != start + int(expectedStored.size())) {
                fail(report, QStringLiteral("case %1: RxCount %2 out of step").arg(c).arg(rx.RxCount));
                // Leaves this case at once, since a count out of range must not be used as a
                // length below.
                break;
            }
            // With a nearly full start the bytes before the stream were not written here, so only
            // the count is checked.
            if (start == 0) {
                const QByteArray stored(reinterpret_cast<const char *>(rx.RxBuffer.data()), rx.RxCount);
                if (stored != expectedStored)
                    fail(report, QStringLiteral("case %1: bytes stored out of order").arg(c));
                // Each type is tried on the same bytes, so a reply to one request must not pass as
                // the answer to another.
                for (std::uint8_t type : ReplyTypes) {
                    const bool got = ControllerPacket::isCompleteReply(rx.RxBuffer.data(), rx.RxCount, type);
                    if (got != oracleAccepts(stored, type))
                        fail(report, QStringLiteral("case %1: type %2 accepted=%3 against the rules: %4")
                                         .arg(c).arg(type).arg(got).arg(QString::fromLatin1(stored.toHex(' '))));
                }
            }
        }
    }
    return report;
}

namespace {

// Some names differ from those read below only in case or outer spaces, to exercise the name
// matching.
const char *const Sections[] = {"CONFIG", "config", "TEXT", "Text", "RS-232", "LINK", "LINK1", " TEXT ", "x"};
const char *const Keys[] = {"FONT", "CHSET", "FSIZE", "T1", "t6", "T27", "T28", "COM Port A", "Baud rate A",
                            "ID0", "ID15", " ID3 ", "junk"};
// Among these are an unclosed quote, outer blanks, bytes above 0x7F and a number one above the
// largest signed 32-bit value.
const char *const Values[] = {"", "1", "300", "-1", "abc", "\"quoted\"", "'single'", "\" lead", "8 ",
                              "  spaced  ", "\xBF\xB5\xC1\xA1", "\xEC\x98\x81", "2147483648", "\t7\t", "=x="};

QByteArray iniLike(Gen &g)
{
    QByteArray out;
    // A UTF-8 byte order mark, which can stand only at the very start.
    if (g.chance(5))
        out += "\xEF\xBB\xBF";
    const int lines = g.between(0, 12);
    for (int i = 0; i < lines; ++i) {
        // Cases 0 to 3 take a tenth of the lines each; the other six tenths are key lines with a
        // value from the table.
        switch (g.between(0, 9)) {
        case 0: out += QByteArray("[") + g.pick(Sections) + (g.chance(90) ? "]" : ""); break;
        case 1: out += QByteArray(";") + g.bytes(g.between(0, 8)); break;
        case 2: out += g.bytes(g.between(0, 16)); break;
        case 3: out += QByteArray(g.pick(Keys)) + "=" + QByteArray(g.chance(2) ? 2100 : g.between(0, 30), 'v'); break;
        default: out += QByteArray(g.pick(Keys)) + (g.chance(95) ? "=" : "") + g.pick(Values); break;
        }
        out += g.chance(30) ? "\r\n" : (g.chance(5) ? "\r" : "\n");
    }
    return out;
}

// Printable values without line breaks, as a user or the tool writes them.
QString valueLike(Gen &g)
{
    static const QString alphabet = QStringLiteral(" \t\"'=;[]abcXYZ019영점도구");
    QString v;
    // A length of 0 is wanted: an empty value has to come back empty, not as the default for a
    // missing key.
    const int n = g.between(0, 12);
    for (int i = 0; i < n; ++i)
        v += alphabet[g.between(0, int(alphabet.size()) - 1)];
    return v;
}

} // namespace

FuzzReport fuzzIniInputs(quint64 seed, quint64 cases)
{
    FuzzReport report;
    Gen g(seed);
    for (quint64 c = 0; c < cases; ++c, ++report.cases) {
        const QByteArray bytes = g.chance(10) ? g.bytes(g.between(0, 64)) : iniLike(g);
        IniFile file = IniFile::fromBytes(bytes);

        // Language file: start-up always completes, numbers fall back to defaults.
        const SettledTexts texts = languageFileTexts(file);
        // Must hold whatever T1 the file gives, or none.
        if (!texts.texts[1].endsWith(QStringLiteral(" v1.16")))
            fail(report, QStringLiteral("case %1: title lost its version").arg(c));
        // The limit counts UTF-8 bytes, not characters. The title may be 6 bytes longer, the
        // length of " v1.16".
        for (int key = 1; key <= UiTexts::Count; ++key)
            if (texts.texts[key].toUtf8().size() > IniFile::MaxValueBytes + (key == 1 ? 6 : 0))
                fail(report, QStringLiteral("case %1: T%2 longer than the read limit").arg(c).arg(key));

        // Settings and zero-point keys read without harm.
        file.readString(QStringLiteral("RS-232"), QStringLiteral("COM Port A"), QStringLiteral("COM1"));
        // The results are not used; these reads can fail only by crashing.
        for (int i = 0; i < ServoCount; ++i)
            file.readString(QStringLiteral("LINK"), QStringLiteral("ID%1").arg(i), QStringLiteral("0"));

        // What the tool writes, it reads back unchanged, and other keys survive.
        const QString before = file.readString(QStringLiteral("TEXT"), QStringLiteral("T2"), QStringLiteral("<none>"));
        const QString value = valueLike(g);
        const QString section = g.chance(50) ? QStringLiteral("RS-232") : QStringLiteral("LINK1");
        file.writeString(section, QStringLiteral("COM Port A"), value);
        // Going through the bytes tests quoting and encoding too, which a read from the same
        // object might not show.
        const IniFile reread = IniFile::fromBytes(file.toBytes());
        // valueLike() cannot produce "<", so a lost key never looks like a match.
        const QString back = reread.readString(section, QStringLiteral("COM Port A"), QStringLiteral("<missing>"));
        if (back != value)
            fail(report, QStringLiteral("case %1: wrote [%2] read back [%3] from %4")
                             .arg(c).arg(value, back, QString::fromLatin1(bytes.toHex(' '))));
        // A T2 that was absent must stay absent, which gives the same default both times.
        const QString after = reread.readString(QStringLiteral("TEXT"), QStringLiteral("T2"), QStringLiteral("<none>"));
        if (before != after)
            fail(report, QStringLiteral("case %1: an unrelated key changed from [%2] to [%3]").arg(c).arg(before, after));
    }
    return report;
}
