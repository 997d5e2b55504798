#include "protocol/servo_exchange.h"

#include "link/comport.h"
#include "link/wait.h"
#include "protocol/servo_frames.h"

namespace {

void showLamp(TransmitLamp *lamp, bool active)
{
    if (lamp)
        lamp->setTransmitting(active);
}

void writeMove(ComPort &port, std::uint8_t id, std::uint8_t position, std::uint8_t mode)
{
    port.waitForOutputRoom(10);
    const auto frame = ServoFrame::move(id, position, mode);
    port.write(frame.data(), frame.size());
}

} // namespace

int ReadServoPosition(ComPort &port, TransmitLamp *lamp, std::uint8_t id)
{
    OutputHold hold(port);
    showLamp(lamp, true);
    port.waitForOutputRoom(10);
    const auto frame = ServoFrame::positionQuery(id);
    // Earlier input is dropped before the query goes out (see SendControllerCommand).
    port.drainInput();
    port.rx().reset();
    port.write(frame.data(), frame.size());

    const ReceiveBuffer &rx = port.rx();
    const bool answered = waitForCondition(port, ServoReplyTimeoutMs, [&] { return rx.RxCount >= 2; });
    // An answer is two bytes. More than two in the buffer when it is taken is
    // noise on the line, and no byte of it can be trusted as a position.
    const bool clean = answered && rx.RxCount == 2;
    const int result = clean ? rx.RxBuffer[1] : ServoFrame::NoServoReply;
    showLamp(lamp, false);
    return result;
}

void MoveServo(ComPort &port, TransmitLamp *lamp, std::uint8_t id, std::uint8_t position, std::uint8_t mode)
{
    showLamp(lamp, true);
    writeMove(port, id, position, mode);
    showLamp(lamp, false);
}

TransmitLampLit::TransmitLampLit(TransmitLamp *lamp)
    : lamp_(lamp)
{
    showLamp(lamp_, true);
}

TransmitLampLit::~TransmitLampLit()
{
    showLamp(lamp_, false);
}

void MoveAllServos(ComPort &port, const ZeroPointRow &positions, std::uint8_t mode)
{
    for (std::uint8_t id = 0; id < ServoCount; ++id)
        writeMove(port, id, positions[id], mode);
    // Hand the round to the line now rather than at the next event processing.
    if (port.isOpen())
        port.serial().flush();
}

void SendServoSetting(ComPort &port, std::uint8_t id, std::uint8_t d1, std::uint8_t d2, std::uint8_t d3)
{
    port.waitForOutputRoom(10);
    const auto frame = ServoFrame::setting(id, d1, d2, d3);
    port.write(frame.data(), frame.size());
}

void SendLeaveDirectModeFrame(ComPort &port)
{
    port.waitForOutputRoom(10);
    port.write(ServoFrame::LeaveDirectModeFrame.data(), ServoFrame::LeaveDirectModeFrame.size());
}
