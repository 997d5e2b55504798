#pragma once
#include "protocol/controller_exchange.h"

#include <optional>

class ComPort;

// Takes the values of a read without applying them anywhere: for reads whose
// values must not reach the window's row (a backup, a read-back).
class CapturingReplySink : public ControllerReplySink {
public:
    std::optional<ZeroPointRow> values;
    void zeroPointsRead(const ZeroPointRow &row) override { values = row; }
    void zeroPointsEchoed(const ZeroPointRow &) override {}
    void platformModeReceived(std::uint8_t) override {}
};

// The controller requests of the zero-point operations, over the open port.

// Returns the controller from direct servo mode to packet mode: the leave
// frame after the output-room wait, then 50 ms. No answer is awaited.
void leaveDirectMode(ComPort &port);

// EnterDirectMode (no answer), then 50 ms. False when the port is closed.
bool enterDirectMode(ComPort &port, ControllerReplySink &sink);

// ReadZeroPoints; on success the sink has the sixteen values. One attempt
// when the controller stays silent; a reply with a wrong checksum is asked
// for again (askController), and checksumWrong tells the caller to warn.
ControllerResult requestZeroPoints(ComPort &port, ControllerReplySink &sink);

// WriteZeroPoints; applied only when the controller echoed exactly these
// values. Attempts as for requestZeroPoints.
ControllerResult storeZeroPoints(ComPort &port, ControllerReplySink &sink, const ZeroPointRow &values);
