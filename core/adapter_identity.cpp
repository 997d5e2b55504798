/*
 * Converts USB IDs to and from hexadecimal text: 0x403 becomes "0403", while "12345" exceeds
 * 0xFFFF and reads as 0.
 */
#include "core/adapter_identity.h"

QString usbIdText(quint16 id)
{
    return QStringLiteral("%1").arg(id, 4, 16, QLatin1Char('0')).toUpper();
}

quint16 usbIdFromText(const QString &text)
{
    bool ok = false;
    const uint value = text.trimmed().toUInt(&ok, 16);
    return ok && value <= 0xFFFF ? quint16(value) : quint16(0);
}
