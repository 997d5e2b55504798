#include "link/device_access.h"

#include <string>

#include <windows.h>

namespace {

// CreateFile needs the "\\.\" prefix for COM10 and above; it does no harm below.
std::wstring filePath(const QString &device)
{
    const QString prefix = QStringLiteral("\\\\.\\");
    return (device.startsWith(prefix) ? device : prefix + device).toStdWString();
}

QString systemText(DWORD code)
{
    wchar_t *buffer = nullptr;
    const DWORD n = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                         | FORMAT_MESSAGE_IGNORE_INSERTS,
                                     nullptr, code, 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    const QString text = n && buffer ? QString::fromWCharArray(buffer, int(n)).trimmed() : QString::number(code);
    if (buffer)
        ::LocalFree(buffer);
    return text;
}

} // namespace

DeviceFacts inspectDevice(const QString &device, DeviceCheck check)
{
    DeviceFacts facts;
    if (device.isEmpty()) {
        facts.access = DeviceFacts::Access::Missing;
        return facts;
    }
    // Windows itself refuses a port another program has open, to everyone:
    // nothing to look at before an open.
    if (check == DeviceCheck::BeforeOpen)
        return facts;

    // Share mode 0: fails while any other program has the port open.
    const std::wstring path = filePath(device);
    HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        ::CloseHandle(handle);
        return facts;
    }
    const DWORD code = ::GetLastError();
    facts.systemText = systemText(code);
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        facts.access = DeviceFacts::Access::Missing;
        break;
    // A serial port another program has open answers every other open with "access denied".
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        facts.access = DeviceFacts::Access::Busy;
        break;
    default:
        facts.access = DeviceFacts::Access::Failed;
        break;
    }
    return facts;
}

SerialPortEntry describeDevice(const QString &device)
{
    QString name = device;
    if (name.startsWith(QStringLiteral("\\\\.\\")))
        name.remove(0, 4);
    for (const SerialPortEntry &entry : systemPorts())
        if (entry.name.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    SerialPortEntry entry;
    entry.name = name;
    return entry;
}

// Windows keeps no folder of device nodes; the port list is looked at instead.
QString deviceNodeFolder()
{
    return QString();
}

QString adapterClaimRuleFile()
{
    return QString();
}
