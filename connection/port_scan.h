#pragma once
#include "connection/handshake.h"
#include "connection/port_probe.h"
#include "link/device_access.h"
#include "link/port_problem.h"
#include "link/ufindcomport.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <optional>

class ComPort;

// A listed port the scan could not use, and why.
struct PortTrouble {
    QString name;
    PortProblem problem;
};

// What the scan works from.
struct ScanInputs {
    // The system's serial ports, in the system's order. An error reaches the caller.
    std::function<QList<SerialPortEntry>()> listPorts;
    // The availability test of one device, with what stands in its way.
    std::function<DeviceFacts(const QString &device)> inspect;
    // The line speed; none when the speed chosen is no whole number (no port is then opened).
    std::optional<qint32> baud;
};

// What the scan tells as it goes. The handshake on the port that answered
// tells its own events (HandshakeEvents) between answeredOn() and the end.
class ScanEvents {
public:
    virtual ~ScanEvents() = default;
    // These listed ports can be used, in list order; the scan tries them.
    virtual void portsUsable(const QList<SerialPortEntry> &ports) = 0;
    // No listed port can be used. noUsbPort: the system lists no USB serial port at all.
    virtual void noPortUsable(bool noUsbPort, const QList<PortTrouble> &troubles) = 0;
    // The probes start on these ports; the others cannot be used, for these reasons.
    virtual void probing(const QStringList &names, const QList<PortTrouble> &troubles) = 0;
    // The controller on usable port `index` answered; the handshake goes on there.
    virtual void answeredOn(int index) = 0;
    // No controller answered, or the user stopped the scan (lastTried -1);
    // lastTried: the usable port tried last.
    virtual void nothingFound(int lastTried, const QList<PortTrouble> &troubles) = 0;
};

enum class ScanResult {
    NoPort,   // no port could be opened
    Found,    // a controller answered the version query and the handshake ran on its port
              // (its mode may still have been refused, or the port closed under it)
    NotFound, // every port was tried
    Stopped,  // the user ended the scan
};

struct ScanOutcome {
    ScanResult result = ScanResult::NotFound;
    QStringList tried;                          // the usable ports, in the order they were probed
    std::optional<HandshakeOutcome> handshake;  // Found: how the handshake on that port ended
};

// Closes an open connection, lists the ports that can be opened, probes all
// of them at the same time with the handshake's opening, and connects to the
// first port in list order whose controller answered: the handshake goes on
// there from the answer. Ports that cannot be used count as silent; the
// events say why. `stop` ends the probing when raised.
ScanOutcome runPortScan(ComPort &port, const ScanInputs &inputs, ScanEvents &events, HandshakeEvents &handshake,
                        StopRequest &stop);
