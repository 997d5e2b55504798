#pragma once
#include "link/port_names.h"
#include "link/ufindcomport.h"

#include <QList>
#include <QString>

class QComboBox;

// The port box's list. Every entry's text is the plain port name (what the
// box shows, what is typed and saved); the drop-down and the entry's tooltip
// show the port's details where the system knows them.

// Lets the drop-down show the details and grow wider than the box.
void installPortDetails(QComboBox *box);

// Replaces the list with these ports; the box's text stays as it was, and no
// entry is selected.
void setPortEntries(QComboBox *box, const QList<SerialPortEntry> &ports);

// Adds the details of these ports to the entries that name them already.
void describePortEntries(QComboBox *box, const QList<SerialPortEntry> &ports);

// Shows name in the box and selects the entry of that name; when there is
// none, no entry is selected.
void showPortName(QComboBox *box, const QString &name);

// The list the box starts with. On Linux the system's ports replace the
// designed COM1-COM20 (typed COMn still selects /dev/ttyS(n-1)); on Windows
// the designed list stays and the system's ports it lacks are added. Either
// way the entries carry the details the system gives.
void listStartPorts(QComboBox *box, const QList<SerialPortEntry> &ports, PortPlatform platform = hostPortPlatform());

// The port the box shows when the settings name none: COM1 on Windows, as
// designed; elsewhere the first USB port (where the robot's cable usually
// is), else none.
QString portWithoutSettings(const QList<SerialPortEntry> &ports, PortPlatform platform = hostPortPlatform());

// Adds an entry for name when the box has none (a saved port that is not
// plugged in now stays choosable); nothing for an empty name.
void keepPortEntry(QComboBox *box, const QString &name);
