#pragma once
#include <QString>

// Whether the serial device can be opened for reading and writing, without
// sharing, at this moment. Opens an existing device only, changes none of its
// settings and closes it again at once. One branch per platform.
bool canOpenDeviceExclusively(const QString &device);
