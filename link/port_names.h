#pragma once
#include <QString>

// Which serial device a port name chosen in the port box selects.
//
// "COM1" ... "COM30" name port numbers 1 to 30: the whole text must match,
// letter case included, the number written without leading zeros. On Windows
// they select that COM port; on Linux COMn selects /dev/ttyS(n-1), and in
// addition a system port name as the port list gives it (ttyUSB0, ttyACM0)
// or an absolute device path (/dev/ttyUSB0, /dev/pts/3) selects that device.
// Any other text selects nothing.
enum class PortPlatform { Posix, Windows };

constexpr PortPlatform hostPortPlatform()
{
#ifdef Q_OS_WIN
    return PortPlatform::Windows;
#else
    return PortPlatform::Posix;
#endif
}

// n for the exact text "COMn" with n in 1..30; 0 for any other text.
int comPortNumber(const QString &text);

// The device the next open uses for this text; empty when the text selects
// nothing (the device chosen before stays).
QString deviceForPortName(const QString &text, PortPlatform platform = hostPortPlatform());

// The device the availability test opens for a name of the system's port
// list: on Windows "\\.\" + the name, whatever it is; elsewhere the device the
// name selects. Empty when there is none.
QString availabilityDevice(const QString &name, PortPlatform platform = hostPortPlatform());
