#pragma once
#include <QStringList>
#include <functional>

// Where the port names come from; empty means the system's list.
using PortListSource = std::function<QStringList()>;

// The system's serial ports, by the names the port box shows, in the order
// the system gives them (COM3 on Windows, ttyUSB0 on Linux).
QStringList systemPortNames();

// True when the serial device of that name exists and can be opened for
// reading and writing, unshared, right now. It is closed again at once and
// none of its settings change.
bool IsComportAvailable(const QString &name);

// Replaces *list with the port names of source (the system's list when source
// is empty), in order; with test, only those IsComportAvailable accepts.
// Does nothing when list is null. An error of the source reaches the caller.
void GetComportList(QStringList *list, bool test, const PortListSource &source = {});
