/*
 * Asks the driver how many received bytes wait unread, without consuming them.
 */
#include "link/pending_input.h"

#include <sys/ioctl.h>

bool systemMayHoldInput(QSerialPort &serial)
{
    int waiting = 0;
    if (::ioctl(int(serial.handle()), FIONREAD, &waiting) != 0)
        return true;
    return waiting > 0;
}
