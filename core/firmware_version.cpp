/*
 * Joins both numbers without padding, so 1 and 10 give "1.10".
 */
#include "core/firmware_version.h"

QString firmwareText(std::uint8_t major, std::uint8_t minor)
{
    return QString::number(major) + QLatin1Char('.') + QString::number(minor);
}
