#include "link/pending_input.h"

// The serial layer's overlapped reads keep their own buffers: only its
// events tell what has arrived.
bool systemMayHoldInput(QSerialPort &)
{
    return true;
}
