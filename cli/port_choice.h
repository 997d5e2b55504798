#pragma once
#include <QString>
#include <optional>

// Which port and speed a robot command uses: --port and --baud as given;
// otherwise the port and speed the window used last, from its settings file
// (section [RS-232], "COM Port A" and "Baud rate A"), so a user who connected
// in the window can leave them out.
// When neither --port nor the settings name a port, port is empty and error
// says how to give one.
struct PortChoice {
    QString port; // a port name as the window's port box takes it, or "auto"
    int baud = 0;
    QString error;
};

// The window's settings file: zeropoint.INI beside this program, and its
// copy in the user's configuration folder.
struct WindowSettingsFiles {
    QString beside;
    QString fallback;
};
WindowSettingsFiles windowSettingsFiles();

PortChoice choosePort(const QString &port, std::optional<int> baud, const WindowSettingsFiles &files);

// "auto" asks for a scan.
bool isAutoPort(const QString &port);
