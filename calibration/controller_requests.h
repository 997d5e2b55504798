#pragma once
#include "protocol/controller_exchange.h"

class ComPort;

// The controller requests of the zero-point operations, over the open port.

// Returns the controller from direct servo mode to packet mode: the leave
// frame after the output-room wait, then 50 ms. No answer is awaited.
void leaveDirectMode(ComPort &port);

// EnterDirectMode (no answer), then 50 ms. False when the port is closed.
bool enterDirectMode(ComPort &port);

// ReadZeroPoints; on success the reply holds the sixteen values. One attempt
// when the controller stays silent; a reply with a wrong checksum is asked
// for again (askController), and checksumWrong tells the caller to warn.
ControllerReply requestZeroPoints(ComPort &port);

// WriteZeroPoints; taken only when the controller echoed exactly these
// values. Attempts as for requestZeroPoints.
ControllerReply storeZeroPoints(ComPort &port, const ZeroPointRow &values);
