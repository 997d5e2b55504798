#pragma once
#include "link/ufindcomport.h"

#include <QStringList>

class ComPort;

// What the automatic scan needs from the window. The window implements it
// with an adapter.
class ScanHost {
public:
    virtual ~ScanHost() = default;
    virtual void setScanButtonEnabled(bool enabled) = 0;
    // Replaces the port box's list; its text stays as it was.
    virtual void replacePortList(const QStringList &names) = 0;
    virtual int portCount() const = 0;
    // Selects entry index of the port box; its text becomes that name.
    virtual void selectPort(int index) = 0;
    // The manual connect on the selected port (the handshake runs inside).
    virtual void connectSelectedPort() = 0;
    virtual bool controllerFound() const = 0;
    virtual void setControllerFound(bool found) = 0;
    // The message that no port can be opened.
    virtual void showNoPortMessage() = 0;
    // The user ended the scan (by disconnecting a running attempt).
    virtual bool stopRequested() const = 0;
};

enum class ScanResult {
    NoPort,   // no port could be opened
    Found,    // a controller answered the version query (its mode may still have been refused)
    NotFound, // every port was tried
    Stopped,  // the user ended the scan
};

// Closes an open connection, lists the ports that can be opened into the
// port box and runs the manual connect on each in turn until a controller
// answers. The port list is read again before every attempt.
ScanResult runPortScan(ComPort &port, ScanHost &host, const PortListSource &source);
