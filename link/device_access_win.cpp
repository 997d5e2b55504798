#include "link/device_access.h"

#include <string>

#include <windows.h>

bool canOpenDeviceExclusively(const QString &device)
{
    if (device.isEmpty())
        return false;
    // Share mode 0: fails while any other program has the port open.
    const std::wstring path = device.toStdWString();
    HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    ::CloseHandle(handle);
    return true;
}
