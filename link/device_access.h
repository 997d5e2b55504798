#pragma once
#include "link/ufindcomport.h"

#include <QString>
#include <QtGlobal>
#include <functional>

// What the system tells about one serial device: whether it opens, who holds
// it, who may open it. Gathered by one branch per platform; tests make up
// their own facts for what a test machine cannot show (another user's group,
// a device held by another program).

// A process named by its ID and program name; pid 0 when none was found.
struct ProcessRef {
    qint64 pid = 0;
    QString program;
    bool known() const { return pid > 0; }
};

struct DeviceFacts {
    // What opening the device for reading and writing, unshared, gave.
    enum class Access {
        Opens,   // it opened (or, without a trial open, it exists)
        Missing, // no such device
        Denied,  // no permission
        Busy,    // another program holds it
        Failed,  // any other error: systemText says which
    };
    Access access = Access::Opens;
    QString systemText;       // the system's text for a failed open
    bool exclusive = false;   // another program holds it with the exclusive flag
    ProcessRef lockOwner;     // a live process whose lock file claims the device
    ProcessRef holder;        // a process that has the device open
    QString group;            // the group that may read and write the device node (empty: none may)
    bool processInGroup = false; // this process has that group
    bool accountInGroup = false; // the user's account lists that group (after the next login)
};

enum class DeviceCheck {
    // Right before the tool opens the device: what may refuse the open
    // although the system would allow it (a live lock file; for a process the
    // system lets past the exclusive flag, that flag, read from a trial
    // open). Who holds the device is looked up only when the flag is set.
    BeforeOpen,
    // The availability test, and finding out why an open failed: a trial open
    // (closed again at once, no setting changed), then who holds the device
    // and who may open it.
    Diagnose,
};

DeviceFacts inspectDevice(const QString &device, DeviceCheck check);

// Where the facts come from: inspectDevice, or a test's own.
using DeviceInspector = std::function<DeviceFacts(const QString &device, DeviceCheck check)>;

// Whether the serial device can be opened for reading and writing, without
// sharing, at this moment, and no other program holds it. Opens an existing
// device only, changes none of its settings and closes it again at once.
bool canOpenDeviceExclusively(const QString &device);

// What the system tells about the port on this device: its name as the port
// list gives it, and for a USB adapter its vendor, product, serial number,
// description and maker. Cheaper than listing every port.
SerialPortEntry describeDevice(const QString &device);

// The folder where device nodes appear and vanish as adapters are plugged in
// and out (/dev), so it can be watched; empty where there is none.
QString deviceNodeFolder();

// Linux: the braille-display service's installed rule that claims USB serial
// adapters (a file under the system's udev rules folders), unless it is
// masked already. Empty when there is none, and on other systems.
QString adapterClaimRuleFile();
