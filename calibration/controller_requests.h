#pragma once
#include "protocol/controller_exchange.h"

class ComPort;

// The controller requests of the zero-point operations, over the open port.

// Returns the controller from direct servo mode to packet mode: the leave
// frame after the output-room wait, then 50 ms. No answer is awaited.
void leaveDirectMode(ComPort &port);

// EnterDirectMode (no answer), then 50 ms. False when the port is closed.
bool enterDirectMode(ComPort &port);

// ReadZeroPoints; on success the reply holds the sixteen values. A silent
// controller is asked once. A reply with a wrong checksum from a controller
// that computes them right is corrupted: it is asked for again, three
// attempts in all, and only a reply with the right checksum is taken; after
// three corrupted replies the read fails with checksumWrong.
ControllerReply requestZeroPoints(ComPort &port);

// WriteZeroPoints, sent once: taken only when the controller echoed exactly
// these values, whatever the echo's checksum. An echo that differs fails the
// write (replied); it is never sent again from here.
ControllerReply storeZeroPoints(ComPort &port, const ZeroPointRow &values);
