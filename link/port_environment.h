#pragma once
#include "link/adapter_identity.h"
#include "link/device_access.h"
#include "link/ufindcomport.h"

#include <functional>

// Where the tool learns about the system's serial ports. Each part left empty
// is the system's own; tests put in what a test machine cannot show.
struct PortEnvironment {
    PortEntrySource ports;                     // the port list with each port's details
    DeviceInspector inspect;                   // facts about one device
    std::function<QString()> adapterClaimRule; // the braille-display service's rule file
    std::function<QString()> deviceFolder;     // where device nodes appear and vanish

    QList<SerialPortEntry> listPorts() const { return ports ? ports() : systemPorts(); }
    // The port on one device; with a list of its own, the entry found there.
    SerialPortEntry describe(const QString &device) const
    {
        if (!ports)
            return describeDevice(device);
        const QList<SerialPortEntry> listed = ports();
        const int at = indexOfPort(listed, device);
        return at >= 0 ? listed[at] : SerialPortEntry{};
    }
    DeviceFacts inspectDevice(const QString &device, DeviceCheck check) const
    {
        return inspect ? inspect(device, check) : ::inspectDevice(device, check);
    }
    DeviceInspector inspector() const { return inspect ? inspect : DeviceInspector(&::inspectDevice); }
    QString adapterClaimRuleFile() const { return adapterClaimRule ? adapterClaimRule() : ::adapterClaimRuleFile(); }
    QString deviceNodeFolder() const { return deviceFolder ? deviceFolder() : ::deviceNodeFolder(); }
};
