/*
 * Reshapes the result of a manual connect into a PortOpening and words the reason when the port
 * did not open.
 */
#include "cli/port_opening.h"

#include "connection/manual_connect.h"
#include "core/interface_texts.h"
#include "link/comport.h"

PortOpening openNamedPort(ComPort &port, int baud, const QString &portName, HandshakeEvents &events,
                          const UiTexts &texts)
{
    PortOpening result;
    const ManualConnectOutcome outcome = manualConnect(port, baud, portName, events);
    result.opened = outcome.result == ManualConnectResult::Opened;
    result.handshake = outcome.handshake;
    // A port that opened leaves the reason empty even if its handshake failed, so callers must
    // look at handshake too.
    if (!result.opened)
        result.reason = portProblemLine(portName, outcome.problem, portProblemTexts(texts));
    return result;
}
