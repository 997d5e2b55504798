#pragma once
#include <QString>
#include <cstdint>

// "1.7": a controller's firmware version (major, minor in decimal) as the
// log, the backups' [INFO] and the command line show it.
QString firmwareText(std::uint8_t major, std::uint8_t minor);
