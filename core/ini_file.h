#pragma once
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
// bytes and its line ending; the file keeps its encoding.
class IniFile {
public:
    static constexpr int MaxValueBytes = 2047;

    IniFile() = default;

    // Decodes with detectEncoding and remembers the encoding and line endings.
    static IniFile fromBytes(const QByteArray &bytes);
    // A missing or unreadable file gives an empty one; *exists tells whether a
    // file stands at path (an unreadable one counts as present).
    static IniFile load(const QString &path, bool *exists = nullptr);

    QString readString(const QString &section, const QString &key, const QString &def) const;
    void writeString(const QString &section, const QString &key, const QString &value);

    // The file's bytes: same encoding (UTF-8 mark included) and line endings as
    // read; a new file is UTF-8 without mark with CRLF line endings.
    QByteArray toBytes() const;
    // Atomic: writes a temporary file beside path and renames it over path.
    // On failure returns false and sets *error to a message naming the file.
    bool save(const QString &path, QString *error) const;

    TextEncoding encoding() const { return encoding_; }

private:
    enum class Kind { Other, Section, Key };
    struct Line {
        QByteArray raw;    // the line's bytes, without its ending
        QByteArray ending; // "\r\n", "\n", "\r", or empty for a last line without one
        Kind kind = Kind::Other;
        QString name;      // section or key name, trimmed
    };

    void parse(Line &line) const;
    QString decode(const QByteArray &bytes) const;
    int findSection(const QString &section) const;
    int sectionEnd(int sectionLine) const;
    int findKey(int sectionLine, const QString &key) const;
    void insertLine(int at, const QByteArray &raw);

    QVector<Line> lines_;
    TextEncoding encoding_ = TextEncoding::Utf8;
    QByteArray newline_ = "\r\n";
};

// The path with its extension replaced by ".INI", or ".INI" added when the
// file name has none: Tool.exe -> Tool.INI, zeropoint -> zeropoint.INI.
QString withIniExtension(const QString &path);
