#include "core/ini_file.h"

#include <algorithm>

// Lines are parsed on their raw bytes (a UTF-16 file's lines are held as
// UTF-8). That is safe for both byte encodings:
// the bytes that matter here ('[', ']', '=', ';', quotes, blank, tab, CR, LF)
// never occur inside a multi-byte character of UTF-8 or of code page 949,
// whose trail bytes are 0x41-0x5A, 0x61-0x7A and 0x81-0xFE.

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArray trimBlanks(const QByteArray &bytes)
{
    qsizetype b = 0, e = bytes.size();
    while (b < e && isBlank(bytes.at(b)))
        ++b;
    while (e > b && isBlank(bytes.at(e - 1)))
        --e;
    return bytes.mid(b, e - b);
}

bool isQuote(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Longest prefix of at most max bytes that ends on a character boundary.
qsizetype cutLength(const QByteArray &bytes, TextEncoding encoding, qsizetype max)
{
    if (bytes.size() <= max)
        return bytes.size();
    if (encoding == TextEncoding::Cp949) {
        // Lead bytes 0x81-0xFE start a two-byte character.
        qsizetype i = 0;
        while (i < bytes.size()) {
            const qsizetype len =
                (static_cast<unsigned char>(bytes.at(i)) >= 0x81 && i + 1 < bytes.size()) ? 2 : 1;
            if (i + len > max)
                break;
            i += len;
        }
        return i;
    }
    // UTF-8: back off while the first byte left out continues a character.
    qsizetype cut = max;
    while (cut > 0 && (static_cast<unsigned char>(bytes.at(cut)) & 0xC0) == 0x80)
        --cut;
    return cut;
}

// The value bytes of a key line: after the first '=', blanks and tabs trimmed,
// one pair of matching surrounding quotes removed.
QByteArray valueBytes(const QByteArray &raw)
{
    QByteArray v = trimBlanks(raw.mid(raw.indexOf('=') + 1));
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v;
}

// A value written so that reading it back gives it unchanged: a line break
// would end the line (and could start a forged key or section), so it becomes
// a blank; surrounding blanks or quotes would be stripped on reading, so such a
// value is put in quotes, of which reading removes exactly one pair.
QString valueForWriting(const QString &value)
{
    QString v = value;
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (v.isEmpty())
        return v;
    const bool needsQuotes = isBlank(v.front()) || isBlank(v.back())
        || (v.size() >= 2 && isQuote(v.front()) && v.back() == v.front());
    if (needsQuotes)
        v = QLatin1Char('"') + v + QLatin1Char('"');
    return v;
}

bool sameName(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

} // namespace

IniFile IniFile::fromBytes(const QByteArray &bytes)
{
    IniFile file;
    file.encoding_ = detectEncoding(bytes);
    QByteArray text = bytes;
    qsizetype pos = 0;
    if (file.encoding_ == TextEncoding::Utf8Bom) {
        pos = 3;
    } else if (file.encoding_ == TextEncoding::Utf16Le || file.encoding_ == TextEncoding::Utf16Be) {
        // Held as UTF-8 lines and encoded again on writing; that gives back
        // the same bytes only for text that decodes cleanly.
        text = decodeAs(bytes, file.encoding_).toUtf8();
        if (encodeText(QString::fromUtf8(text), file.encoding_) != bytes)
            file.encodingProblem_ = QStringLiteral("its UTF-16 text is damaged and cannot be written back unchanged");
    }
    bool endingSeen = false;
    while (pos < text.size()) {
        qsizetype end = pos;
        while (end < text.size() && text.at(end) != '\r' && text.at(end) != '\n')
            ++end;
        Line line;
        line.raw = text.mid(pos, end - pos);
        if (end < text.size()) {
            const bool crlf = text.at(end) == '\r' && end + 1 < text.size() && text.at(end + 1) == '\n';
            line.ending = text.mid(end, crlf ? 2 : 1);
            if (!endingSeen) {
                file.newline_ = line.ending;
                endingSeen = true;
            }
        }
        pos = end + line.ending.size();
        file.parse(line);
        file.lines_.append(line);
    }
    return file;
}

IniFile IniFile::load(const QString &path, FileRead::Status *status, QString *error)
{
    const FileRead read = readFileChecked(path);
    if (status)
        *status = read.status;
    if (error)
        *error = read.error;
    return read.status == FileRead::Read ? fromBytes(read.bytes) : IniFile();
}

TextEncoding IniFile::lineEncoding() const
{
    return encoding_ == TextEncoding::Cp949 ? TextEncoding::Cp949 : TextEncoding::Utf8;
}

QString IniFile::decode(const QByteArray &bytes) const
{
    return decodeAs(bytes, lineEncoding());
}

QByteArray IniFile::encode(const QString &text)
{
    const QByteArray bytes = encodeText(text, lineEncoding());
    if (encodingProblem_.isEmpty() && decodeAs(bytes, lineEncoding()) != text)
        encodingProblem_ = QStringLiteral("its encoding (code page 949) cannot hold \"%1\"").arg(text);
    return bytes;
}

void IniFile::parse(Line &line) const
{
    line.kind = Kind::Other;
    line.name.clear();
    const QByteArray text = trimBlanks(line.raw);
    if (text.isEmpty() || text.front() == ';')
        return;
    if (text.front() == '[') {
        const qsizetype close = text.lastIndexOf(']');
        if (close > 0) {
            line.kind = Kind::Section;
            line.name = decode(trimBlanks(text.mid(1, close - 1)));
        }
        return;
    }
    const qsizetype eq = text.indexOf('=');
    if (eq < 0)
        return;
    const QByteArray key = trimBlanks(text.left(eq));
    if (key.isEmpty())
        return;
    line.kind = Kind::Key;
    line.name = decode(key);
}

int IniFile::findSection(const QString &section) const
{
    const QString wanted = section.trimmed();
    for (int i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind == Kind::Section && sameName(lines_[i].name, wanted))
            return i;
    }
    return -1;
}

int IniFile::sectionEnd(int sectionLine) const
{
    int i = sectionLine + 1;
    while (i < lines_.size() && lines_[i].kind != Kind::Section)
        ++i;
    return i;
}

int IniFile::findKey(int sectionLine, const QString &key) const
{
    const QString wanted = key.trimmed();
    const int end = sectionEnd(sectionLine);
    for (int i = sectionLine + 1; i < end; ++i) {
        if (lines_[i].kind == Kind::Key && sameName(lines_[i].name, wanted))
            return i;
    }
    return -1;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    const int s = findSection(section);
    if (s < 0)
        return def;
    const int k = findKey(s, key);
    if (k < 0)
        return def;
    const QByteArray value = valueBytes(lines_[k].raw);
    return decode(value.left(cutLength(value, lineEncoding(), MaxValueBytes)));
}

void IniFile::insertLine(int at, const QByteArray &raw)
{
    if (at > 0 && lines_[at - 1].ending.isEmpty())
        lines_[at - 1].ending = newline_;
    Line line;
    line.raw = raw;
    line.ending = newline_;
    parse(line);
    lines_.insert(at, line);
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    const QByteArray encodedValue = encode(valueForWriting(value));
    const QByteArray keyLine = encode(key) + '=' + encodedValue;

    const int s = findSection(section);
    if (s < 0) {
        insertLine(static_cast<int>(lines_.size()), '[' + encode(section) + ']');
        insertLine(static_cast<int>(lines_.size()), keyLine);
        return;
    }
    const int k = findKey(s, key);
    if (k >= 0) {
        // Keep the line's own key spelling and spacing up to the value.
        Line &line = lines_[k];
        qsizetype p = line.raw.indexOf('=') + 1;
        while (p < line.raw.size() && isBlank(line.raw.at(p)))
            ++p;
        line.raw = line.raw.left(p) + encodedValue;
        parse(line);
        return;
    }
    // After the section's last key, so that comments or blank lines that lead
    // into the next section stay with it.
    const int end = sectionEnd(s);
    int at = s + 1;
    for (int i = s + 1; i < end; ++i) {
        if (lines_[i].kind == Kind::Key)
            at = i + 1;
    }
    insertLine(at, keyLine);
}

QByteArray IniFile::toBytes() const
{
    QByteArray out;
    for (const Line &line : lines_)
        out += line.raw + line.ending;
    switch (encoding_) {
    case TextEncoding::Utf8Bom:
        return "\xEF\xBB\xBF" + out;
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be:
        return encodeText(QString::fromUtf8(out), encoding_);
    case TextEncoding::Utf8:
    case TextEncoding::Cp949:
        break;
    }
    return out;
}

bool IniFile::save(const QString &path, QString *error) const
{
    if (!encodingProblem_.isEmpty()) {
        if (error)
            *error = cannotWrite(path, encodingProblem_);
        return false;
    }
    return writeFileAtomically(path, toBytes(), error);
}

QString withIniExtension(const QString &path)
{
    qsizetype nameStart = path.lastIndexOf(QLatin1Char('/')) + 1;
#ifdef Q_OS_WIN
    nameStart = std::max(nameStart, path.lastIndexOf(QLatin1Char('\\')) + 1);
#endif
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const QString base = dot >= nameStart ? path.left(dot) : path;
    return base + QStringLiteral(".INI");
}
