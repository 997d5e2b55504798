#pragma once
#include <cstdint>
#include <vector>

namespace sim {

// What the robot made of a run of bytes from the line.
enum class FrameKind { Packet, LeaveDirectMode, PositionQuery, Move, Setting, Garbage };

struct ReceivedFrame {
    double timeMs = 0;               // steady clock, ms since the robot started (sub-ms resolution)
    FrameKind kind = FrameKind::Garbage;
    std::vector<std::uint8_t> bytes; // the whole frame as received
    std::uint8_t type = 0;           // Packet: type byte; servo frames: command byte
    int servoId = -1;                // servo frames: ID (low 5 bits)
    bool checksumOk = true;          // Packet: false when the trailing XOR did not match (still answered)
};

const char *frameKindName(FrameKind kind);

} // namespace sim
