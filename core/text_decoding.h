#pragma once
#include <QByteArray>
#include <QString>

// Text files the user may have written on Windows (language file, settings,
// zero-point files) come as UTF-8, in the Korean code page 949, or as UTF-16
// with a byte-order mark (what some Windows editors call "Unicode").
enum class TextEncoding {
    Utf8,    // UTF-8 without byte-order mark
    Utf8Bom, // UTF-8 that starts with the mark EF BB BF
    Cp949,   // Korean code page 949 (unified Hangul code)
    Utf16Le, // UTF-16 little-endian, starting with the mark FF FE
    Utf16Be, // UTF-16 big-endian, starting with the mark FE FF
};

// A UTF-16 or UTF-8 mark settles the encoding; otherwise valid UTF-8 is UTF-8
// and anything else is taken as code page 949.
TextEncoding detectEncoding(const QByteArray &bytes);

// Decodes with the detected encoding; a leading byte-order mark is dropped.
// Bytes that are not valid code page 949 become U+FFFD; never fails.
QString decodeText(const QByteArray &bytes, TextEncoding *used = nullptr);

// Decodes bytes known to be in the given encoding (no detection).
QString decodeAs(const QByteArray &bytes, TextEncoding encoding);

// Encodes for writing back; Utf8Bom and the UTF-16 encodings put their mark in
// front. Characters that code page 949 cannot hold are written as '?'.
QByteArray encodeText(const QString &text, TextEncoding encoding);

// The platform's code page 949 converters: glibc iconv on Linux,
// MultiByteToWideChar / WideCharToMultiByte on Windows.
QString decodeCp949(const QByteArray &bytes);
QByteArray encodeCp949(const QString &text);
