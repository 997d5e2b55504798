/*
 * Reduces a Diagnose inspection to one yes or no: openable and unclaimed.
 */
#include "link/device_access.h"

bool canOpenDeviceExclusively(const QString &device)
{
    const DeviceFacts facts = inspectDevice(device, DeviceCheck::Diagnose);
    return facts.access == DeviceFacts::Access::Opens && !facts.exclusive && !facts.lockOwner.known();
}
