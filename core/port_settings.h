#pragma once
#include "core/adapter_identity.h"
#include "core/interface_texts.h"

#include <QString>
#include <QStringList>
#include <optional>

// The last used port and speed, kept between runs in section "RS-232" of the
// settings file. baudIndex is the position in the speed list (12 = 115200,
// -1 = no entry selected); it is stored and read back as it is, in range or not.
// adapter: the USB adapter of the last successful handshake ("Adapter vendor",
// "Adapter product", "Adapter serial"); none when the file holds none, and
// when writing, none leaves the file's keys as they are.
// language: the interface language chosen in the window ("Language" in
// section "Interface", "ko" or "en"); none when the file holds no known one,
// and when writing, none leaves the key as it is.
// portSaved: the file names a port (the key is there and not empty); without
// it portName is the designed default, which a caller may not want to guess.
struct PortSettings {
    QString portName = QStringLiteral("COM1");
    int baudIndex = 12;
    std::optional<AdapterIdentity> adapter;
    std::optional<Language> language;
    bool portSaved = false;
};

// Whether a port name can stand for a port at all: it holds no control
// character. A NUL would cut the name short in the system's calls, and a line
// break would split the settings file's line. Such a name selects no device,
// reads from the settings file as absent, and is never written there.
bool isCleanPortName(const QString &name);

// The program file's path with its extension replaced by ".INI" (added when it
// has none): .../zeropoint -> .../zeropoint.INI, .../Tool.exe -> .../Tool.INI.
// An installed program (see install_layout.h) uses fallbackPortSettingsPath().
QString portSettingsPath();

// Used when the program's folder cannot be written: a file of the same name
// in the user's configuration folder (or of fileName, for another program that
// reads the window's settings).
QString fallbackPortSettingsPath(const QString &fileName = QString());

// Whether the settings can be saved at path: nothing but a regular file
// stands there, and a new file can be made in its folder, which the atomic
// save needs. Tried for real, since permission bits
// do not tell it for the superuser or on a read-only filesystem.
bool canSaveSettingsAt(const QString &path);

// Reads the settings where they are written: the file at path when it can be
// read and saved; the one at fallback when path cannot be read (missing,
// unreadable, not a regular file, too large) or cannot be saved, since every
// close then writes fallback. A file at path that can be read but not saved
// is still read while fallback holds none. Missing keys give the defaults; a
// speed index that is not a whole number gives 12. *refused gets the reason
// for each file that stands there but was refused for what it is (not a
// regular file, too large), so start-up can say so.
PortSettings readPortSettings(const QString &path, const QString &fallback, QStringList *refused = nullptr);

// Writes the two keys (and the adapter's, when given), keeping everything else the file holds, atomically to
// path; when that fails, to fallback (creating its folder). Returns the path
// written, or an empty string with *error naming the files when both fail.
// Never throws.
QString writePortSettings(const PortSettings &settings, const QString &path, const QString &fallback,
                          QString *error);
