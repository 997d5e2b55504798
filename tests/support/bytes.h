#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

// "FF FF AA 55" <-> bytes, for tests that compare against literal frames.
inline QByteArray hexBytes(const char *spaced)
{
    return QByteArray::fromHex(QByteArray(spaced).replace(' ', ""));
}

inline QString spacedHex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

template <typename Container>
QByteArray toBytes(const Container &c)
{
    return QByteArray(reinterpret_cast<const char *>(c.data()), int(c.size()));
}
