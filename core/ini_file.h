#pragma once
#include "core/safe_file.h"
#include "core/text_decoding.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// An INI text file read and written by the rules of the Windows profile-string
// functions, so files written by hand or by other Windows programs read the
// same here:
// - section and key names match regardless of case and of surrounding blanks;
// - a value is the text after the first '=', blanks and tabs trimmed, then one
//   pair of matching surrounding quotes (" or ') removed;
// - of a duplicated key the first one counts; of a duplicated section the first;
// - a missing file, section or key gives the caller's default; a key present
//   with nothing after '=' gives an empty text;
// - a value is read up to 2047 bytes of its encoded text, never cutting a
//   character in two.
// Writing changes only the keys written: an existing key's line is replaced in
// place, a new key goes after the last key of its section, a new section at the
// end of the file. Every other line (comments, junk, blank lines) keeps its
// bytes and its line ending; the file keeps its encoding. A file that cannot
// be written back in its own encoding (a value code page 949 cannot hold, or
// UTF-16 text that does not decode cleanly) is not saved at all: the tool
// never writes a file in two encodings.
class IniFile {
public:
    static constexpr int MaxValueBytes = 2047;

    IniFile() = default;

    // Decodes with detectEncoding and remembers the encoding and line endings.
    static IniFile fromBytes(const QByteArray &bytes);
    // Reads path through readFileChecked. Anything but a file that was read
    // whole gives an empty IniFile; *status and *error tell why.
    static IniFile load(const QString &path, FileRead::Status *status = nullptr, QString *error = nullptr);

    QString readString(const QString &section, const QString &key, const QString &def) const;
    void writeString(const QString &section, const QString &key, const QString &value);

    // The file's bytes: same encoding (byte-order mark included) and line
    // endings as read; a new file is UTF-8 without mark with CRLF line endings.
    QByteArray toBytes() const;
    // Atomic, through writeFileAtomically. On failure, or when the file cannot
    // be written back in its own encoding, returns false with *error naming
    // the file and the reason; nothing is written then.
    bool save(const QString &path, QString *error) const;

    TextEncoding encoding() const { return encoding_; }
    // Empty while the file can be written back in its own encoding.
    const QString &encodingProblem() const { return encodingProblem_; }

private:
    enum class Kind { Other, Section, Key };
    struct Line {
        QByteArray raw;    // the line's bytes, without its ending
        QByteArray ending; // "\r\n", "\n", "\r", or empty for a last line without one
        Kind kind = Kind::Other;
        QString name;      // section or key name, trimmed
    };

    void parse(Line &line) const;
    // Lines are held as UTF-8 for UTF-16 files, as read for the others.
    TextEncoding lineEncoding() const;
    QString decode(const QByteArray &bytes) const;
    QByteArray encode(const QString &text);
    int findSection(const QString &section) const;
    int sectionEnd(int sectionLine) const;
    int findKey(int sectionLine, const QString &key) const;
    void insertLine(int at, const QByteArray &raw);

    QVector<Line> lines_;
    TextEncoding encoding_ = TextEncoding::Utf8;
    QByteArray newline_ = "\r\n";
    QString encodingProblem_;
};

// The path with its extension replaced by ".INI", or ".INI" added when the
// file name has none: Tool.exe -> Tool.INI, zeropoint -> zeropoint.INI.
QString withIniExtension(const QString &path);
