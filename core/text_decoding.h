#pragma once
#include <QByteArray>
#include <QString>

// Text files the user may have written on Windows (language file, settings,
// zero-point files) come either as UTF-8 or in the Korean code page 949.
enum class TextEncoding {
    Utf8,    // UTF-8 without byte-order mark
    Utf8Bom, // UTF-8 that starts with the mark EF BB BF
    Cp949,   // Korean code page 949 (unified Hangul code)
};

// Text with the UTF-8 mark, or valid UTF-8 without it, is UTF-8; anything
// else is taken as code page 949.
TextEncoding detectEncoding(const QByteArray &bytes);

// Decodes with the detected encoding; a leading UTF-8 mark is dropped.
// Bytes that are not valid code page 949 become U+FFFD; never fails.
QString decodeText(const QByteArray &bytes, TextEncoding *used = nullptr);

// Decodes bytes known to be in the given encoding (no detection).
QString decodeAs(const QByteArray &bytes, TextEncoding encoding);

// Encodes for writing back; Utf8Bom puts the mark in front. Characters that
// code page 949 cannot hold are written as '?'.
QByteArray encodeText(const QString &text, TextEncoding encoding);

// The platform's code page 949 converters: glibc iconv on Linux,
// MultiByteToWideChar / WideCharToMultiByte on Windows.
QString decodeCp949(const QByteArray &bytes);
QByteArray encodeCp949(const QString &text);
