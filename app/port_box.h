#pragma once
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
