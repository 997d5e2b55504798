#pragma once
#include "protocol/controller_exchange.h"

class ComPort;

// The controller requests of the zero-point operations, over the open port.

// Returns the controller from direct servo mode to packet mode: the leave
// frame after the output-room wait, then 50 ms. No answer is awaited.
void leaveDirectMode(ComPort &port);

// EnterDirectMode (no answer), then 50 ms. False when the port is closed.
bool enterDirectMode(ComPort &port, ControllerReplySink &sink);

// ReadZeroPoints; on success the sink has the sixteen values.
bool requestZeroPoints(ComPort &port, ControllerReplySink &sink);

// WriteZeroPoints; true only when the controller echoed exactly these values.
bool storeZeroPoints(ComPort &port, ControllerReplySink &sink, const ZeroPointRow &values);
