#pragma once
#include "connection/handshake.h"
#include "connection/port_probe.h"
#include "link/port_problem.h"
#include "link/ufindcomport.h"

#include <QList>
#include <QSerialPort>
#include <QStringList>
#include <memory>
#include <optional>

class ComPort;

// A listed port the scan could not use, and why.
struct PortTrouble {
    QString name;
    PortProblem problem;
};

// What the automatic scan needs from the window. The window implements it
// with an adapter.
class ScanHost {
public:
    virtual ~ScanHost() = default;
    virtual void setScanButtonEnabled(bool enabled) = 0;
    // The system's serial ports, in the system's order. An error reaches the caller.
    virtual QList<SerialPortEntry> listPorts() = 0;
    // The availability test of one device, with what stands in its way.
    virtual DeviceFacts inspect(const QString &device) = 0;
    // Replaces the port box's list; its text stays as it was.
    virtual void replacePortList(const QList<SerialPortEntry> &ports) = 0;
    virtual int portCount() const = 0;
    // Selects entry index of the port box; its text becomes that name.
    virtual void selectPort(int index) = 0;
    // The speed in the speed box; none when its text is no whole number.
    virtual std::optional<qint32> baudRate() const = 0;
    // The probes start on these ports; the others cannot be used, for these reasons.
    virtual void showProbing(const QStringList &names, const QList<PortTrouble> &troubles) = 0;
    // The probe on entry index got the version answer: the window's port
    // takes over its open port and the handshake goes on inside. Returns how
    // that handshake ended; none when the port could not be taken over and
    // no handshake ran.
    virtual std::optional<HandshakeResult> connectProbedPort(int index, const QString &device,
                                                             std::unique_ptr<QSerialPort> port,
                                                             const VersionAnswer &answer) = 0;
    // No listed port can be used. noUsbPort: the system lists no USB serial port at all.
    virtual void showNoPortMessage(bool noUsbPort, const QList<PortTrouble> &troubles) = 0;
    // No controller answered, or the user stopped the scan.
    virtual void showNothingFound(const QList<PortTrouble> &troubles) = 0;
    // Raised when the user ends the scan (the disconnect press).
    virtual StopRequest &stopRequest() = 0;
};

enum class ScanResult {
    NoPort,   // no port could be opened
    Found,    // a controller answered the version query and the handshake ran on its port
              // (its mode may still have been refused, or the port closed under it)
    NotFound, // every port was tried
    Stopped,  // the user ended the scan
};

// Closes an open connection, lists the ports that can be opened into the port
// box, probes all of them at the same time with the handshake's opening, and
// connects to the first port in list order whose controller answered: the
// handshake goes on there from the answer. Ports that cannot be used count as
// silent; the host is told why.
ScanResult runPortScan(ComPort &port, ScanHost &host);
