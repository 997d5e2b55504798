#pragma once
#include "core/adapter_identity.h"
#include "link/ufindcomport.h"

#include <QString>

// The identity of the adapter behind a port; invalid for a port that is no USB device.
AdapterIdentity identityOf(const SerialPortEntry &entry);

// The entry of ports that the text of the port box selects (the same name, or
// a name for the same device); -1 when none.
int indexOfPort(const QList<SerialPortEntry> &ports, const QString &portText);

// The entry that holds this adapter; -1 when none does, when the identity is
// invalid, or when several identical adapters without serial numbers make it
// ambiguous.
int indexOfAdapter(const QList<SerialPortEntry> &ports, const AdapterIdentity &adapter);

// At start-up: the name the port box takes when the saved name is not among
// the ports while the remembered adapter is, under another name. Empty when
// the saved name stands.
QString movedAdapterName(const QList<SerialPortEntry> &ports, const QString &savedName,
                         const AdapterIdentity &adapter);

