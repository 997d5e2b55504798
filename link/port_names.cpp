/*
 * Turns port name text into device paths by matching text alone, without touching a device.
 * deviceForPortName tries the COM form first, then, on Posix only, absolute paths and system
 * names. availabilityDevice follows the same route on Posix, but on Windows it prefixes the name
 * unchecked.
 */
#include "link/port_names.h"

#include "core/port_settings.h"

#include <QRegularExpression>

int comPortNumber(const QString &text)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("COM([1-9][0-9]?)")));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return 0;
    const int n = m.captured(1).toInt();
    // The pattern lets 1 to 99 through, so COM31 matches and is turned away here.
    return n <= 30 ? n : 0;
}

namespace {

// Names Linux gives its serial devices under /dev, as the port list shows them.
bool isSystemPortName(const QString &text)
{
    // Neither slash nor dot can match, so the name stays directly under /dev/.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("(tty|rfcomm|ircomm)[A-Za-z0-9_]+")));
    return pattern.match(text).hasMatch();
}

} // namespace

QString deviceForPortName(const QString &text, PortPlatform platform)
{
    if (!isCleanPortName(text))
        return QString();
    // 0 means no COM name and falls through; COM1 becomes /dev/ttyS0.
    if (const int n = comPortNumber(text))
        return platform == PortPlatform::Windows ? QStringLiteral("COM%1").arg(n)
                                                 : QStringLiteral("/dev/ttyS%1").arg(n - 1);
    if (platform == PortPlatform::Windows)
        return QString();
    if (text.startsWith(QLatin1Char('/')))
        return text;
    if (isSystemPortName(text))
        return QStringLiteral("/dev/") + text;
    return QString();
}

QString availabilityDevice(const QString &name, PortPlatform platform)
{
    if (platform == PortPlatform::Windows)
        return name.isEmpty() ? QString() : QStringLiteral("\\\\.\\") + name;
    return deviceForPortName(name, platform);
}
