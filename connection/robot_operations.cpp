/*
 * Counts accepted scopes in depth_, so only the outermost one signals busy and idle, while a
 * nested one just swaps the kind and puts it back.
 */
#include "connection/robot_operations.h"

#include "link/comport.h"

RobotOperations::RobotOperations(ComPort &port, QObject *parent)
    : QObject(parent)
    , port_(port)
{
}

RobotOperations::Scope::Scope(RobotOperations &ops, Kind kind, bool nested)
    : ops_(ops)
    , previous_(ops.current_)
    , accepted_(ops.depth_ == 0 || nested)
{
    if (!accepted_)
        return;
    ops_.port_.hold();
    ops_.current_ = kind;
    if (ops_.depth_++ == 0)
        emit ops_.busyChanged(true);
}

RobotOperations::Scope::~Scope()
{
    if (!accepted_)
        return;
    ops_.current_ = previous_;
    const bool last = --ops_.depth_ == 0;
    // Released before the signals, so a slot that starts a new operation finds this hold gone.
    ops_.port_.release();
    if (last) {
        emit ops_.busyChanged(false);
        emit ops_.idle();
    }
}
