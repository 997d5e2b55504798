#pragma once
#include <QSerialPort>

// Whether the system may hold bytes for serial that the serial layer has not
// read yet. True where the system cannot say, or the question fails.
bool systemMayHoldInput(QSerialPort &serial);
