#pragma once
#include "core/zero_point_row.h"

#include <array>
#include <cstdint>

class ComPort;

// Told when a servo query or move starts and ends, so a transmit lamp can
// show it. Optional: every exchange takes a pointer that may be null. The
// exchanges process no events for it; the observer decides how it repaints.
class TransmitLamp {
public:
    virtual ~TransmitLamp() = default;
    virtual void setTransmitting(bool active) = 0;
};

// Position of one servo (0..255), or NoServoReply (444) when no clean answer
// came: fewer than two bytes within ServoReplyTimeoutMs, or more than two in
// the buffer when the answer is taken (noise). The second byte is the position.
constexpr int ServoReplyTimeoutMs = 60;
int ReadServoPosition(ComPort &port, TransmitLamp *lamp, std::uint8_t id);

// Commands one servo to a position; waits for nothing.
void MoveServo(ComPort &port, TransmitLamp *lamp, std::uint8_t id, std::uint8_t position, std::uint8_t mode);

// Keeps the transmit lamp lit for as long as it lives (a null lamp: nothing).
// A stepped move holds one for all its rounds: two lamp changes per move
// instead of two per frame, so the display never holds up a round.
class TransmitLampLit {
public:
    explicit TransmitLampLit(TransmitLamp *lamp);
    ~TransmitLampLit();
    TransmitLampLit(const TransmitLampLit &) = delete;
    TransmitLampLit &operator=(const TransmitLampLit &) = delete;

private:
    TransmitLamp *lamp_;
};

// One round of a stepped move: commands all sixteen servos, servo 0 first,
// each to positions[id], and hands the frames to the line together. Leaves
// the lamp to the caller (TransmitLampLit). Waits for nothing.
void MoveAllServos(ComPort &port, const ZeroPointRow &positions, std::uint8_t mode);

// One three-byte setting frame to one servo; waits for nothing, lamp untouched.
void SendServoSetting(ComPort &port, std::uint8_t id, std::uint8_t d1, std::uint8_t d2, std::uint8_t d3);

// Writes LeaveDirectModeFrame after the output-room wait; waits for nothing.
void SendLeaveDirectModeFrame(ComPort &port);
