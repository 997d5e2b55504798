#pragma once
#include "sim/received_frame.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim {

// How the virtual robot behaves, including the faults it can put on.
struct RobotConfig {
    std::uint8_t firmwareMajor = 1, firmwareMinor = 7;
    std::uint8_t platformMode = 4;
    bool silentController = false;       // ignores every packet: no reply, no effect
    int versionAnswerFromAttempt = 1;    // VersionQuery answered only from the Nth query on (1 = always);
                                         // queries are counted from start or from the last setConfig()
    int wrongEchoServo = -1;             // WriteZeroPoints: stores the values but echoes this servo's one
                                         // changed (0..15); -1: a true echo
    bool ignoreWrites = false;           // WriteZeroPoints: neither stored nor answered
    bool strayByteBeforeReplies = false; // every packet reply is preceded by one extra byte 0x00
    int replyDelayMs = 0;                // delay before each packet reply and servo answer
    int silentServo = -1;                // this servo ID never answers position queries
    // The first badChecksumReplies replies of packet type badChecksumType (0 = of every type, each
    // counted on its own) carry a wrong checksum; counted from start or from the last setConfig().
    int badChecksumReplies = 0;
    std::uint8_t badChecksumType = 0;
    // The first corruptReads zero-point read replies arrive with one data bit flipped (0x40 in the
    // value of servo corruptServo) and the checksum of the value as stored; counted as above.
    int corruptReads = 0;
    int corruptServo = 0;
    // The first noisyAnswers position answers of servo noisyServo (-1 = of every servo, each counted
    // on its own) arrive with three noise bytes before the two answer bytes; counted as above.
    int noisyAnswers = 0;
    int noisyServo = -1;
    // The first corruptEchoes zero-point write echoes arrive with one data bit flipped (0x40 in the
    // value of servo 0) and the checksum of the values as stored; the write itself is stored
    // intact. Counted as above.
    int corruptEchoes = 0;
    // Bytes sent right before every reply of the packet types in noiseTypes (empty: every type).
    std::vector<std::uint8_t> noiseBeforeReplies;
    std::vector<std::uint8_t> noiseTypes;
    // Hang up (close the pty master, as a pulled cable) when a frame of this kind arrives, instead of answering.
    // For Packet, hangUpOnPacketType selects the type (0 = any packet).
    std::optional<FrameKind> hangUpOn;
    std::uint8_t hangUpOnPacketType = 0;
    std::string zeroPointFile;           // empty: keep zero points in memory only
    bool logToStderr = false;            // one human-readable line per received frame on stderr
};

} // namespace sim
