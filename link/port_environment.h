#pragma once
#include "link/device_access.h"
#include "link/ufindcomport.h"

#include <functional>

// Where the tool learns about the system's serial ports. Each part left empty
// is the system's own; tests put in what a test machine cannot show.
struct PortEnvironment {
    PortEntrySource ports;                     // the port list with each port's details
    DeviceInspector inspect;                   // facts about one device
    std::function<QString()> adapterClaimRule; // the braille-display service's rule file

    QList<SerialPortEntry> listPorts() const { return ports ? ports() : systemPorts(); }
    DeviceFacts inspectDevice(const QString &device, DeviceCheck check) const
    {
        return inspect ? inspect(device, check) : ::inspectDevice(device, check);
    }
    DeviceInspector inspector() const
    {
        return inspect ? inspect : DeviceInspector(&::inspectDevice);
    }
    QString adapterClaimRuleFile() const { return adapterClaimRule ? adapterClaimRule() : ::adapterClaimRuleFile(); }
};
