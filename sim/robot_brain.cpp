/*
 * Works out, without any I/O, how a simulated servo controller reacts to one received frame and
 * which configured faults go into its answer. handle() checks for a hang-up first, then sends
 * packets to handlePacket() and servo bus frames to handleServoFrame(). Both depend on direct_: an
 * EnterDirectMode packet sets it and a LeaveDirectMode frame clears it, and it decides whether
 * packets or servo frames are obeyed. The outcome travels back as a Reaction, which the caller
 * must carry out. Fault counters live on between calls until resetCounts().
 */
#include "sim/robot_brain.h"

#include <algorithm>
#include <cstdio>

namespace sim {

namespace {

// The robot's own copies of the protocol's constants, written from the robot's
// side on purpose and never taken from the tool's headers: a framing mistake
// in the tool cannot then hide behind the same mistake in its test peer.
constexpr std::uint8_t ReadZeroPoints = 0x0B;
constexpr std::uint8_t WriteZeroPoints = 0x0E;
constexpr std::uint8_t EnterDirectMode = 0x10;
constexpr std::uint8_t PlatformQuery = 0x11;
constexpr std::uint8_t VersionQuery = 0x12;
constexpr std::uint8_t RemoteKey = 0x14;

constexpr int MoveCommand = 3;

std::string hex(std::uint8_t b)
{
    char s[8];
    std::snprintf(s, sizeof s, "0x%02X", b);
    return s;
}

// Each byte is promoted to int by std::to_string, so it prints as a number and not as a character:
// {124, 202} gives "124 202". With n == 0 the result is empty.
std::string numbers(const std::uint8_t *p, std::size_t n)
{
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        if (i)
            s += ' ';
        s += std::to_string(p[i]);
    }
    return s;
}

bool hangsUpOn(const ReceivedFrame &frame, const RobotConfig &config)
{
    if (!config.hangUpOn || *config.hangUpOn != frame.kind)
        return false;
    // The packet type matters only for packets; for other kinds the match on kind is enough. With
    // kind Packet and type 0x0E set, a zero-point write hangs up but a version query does not.
    return frame.kind != FrameKind::Packet || config.hangUpOnPacketType == 0
        || config.hangUpOnPacketType == frame.type;
}

} // namespace

// Puts 14 bytes ahead of the payload and one checksum byte behind it, so payload byte i sits at
// index 14 + i. Type 0x12 with payload {1, 7} has length bytes 00 00 00 02, checksum 1 ^ 7 = 6 and
// 17 bytes in total. An empty payload gives checksum 0.
std::vector<std::uint8_t> packetReply(std::uint8_t type, const std::vector<std::uint8_t> &payload)
{
    std::vector<std::uint8_t> out{0xFF, 0xFF, 0xAA, 0x55, 0xAA, 0x55, 0x37, 0xBA, type, 0x01};
    const std::uint32_t n = std::uint32_t(payload.size());
    out.push_back(std::uint8_t(n >> 24));
    out.push_back(std::uint8_t(n >> 16));
    out.push_back(std::uint8_t(n >> 8));
    out.push_back(std::uint8_t(n));
    std::uint8_t sum = 0;
    for (std::uint8_t b : payload) {
        out.push_back(b);
        sum ^= b;
    }
    out.push_back(sum);
    return out;
}

// The servos start out standing at their zero points; afterwards the two arrays change
// independently, so a zero-point write moves no servo.
RobotBrain::RobotBrain(const ZeroPoints &zeroPoints)
    : zeroPoints_(zeroPoints), positions_(zeroPoints)
{
}

// Only the fault counters restart. The mode, zero points and positions stay, so a new
// configuration can be applied in the middle of a session.
void RobotBrain::resetCounts()
{
    versionQueries_ = 0;
    badChecksums_.fill(0);
    noisyAnswers_.fill(0);
    corruptedReads_ = 0;
    corruptedEchoes_ = 0;
}

Reaction RobotBrain::handle(const ReceivedFrame &frame, const RobotConfig &config)
{
    // Tested before anything else, so a frame that hangs up changes no state and uses up no fault
    // count.
    if (hangsUpOn(frame, config)) {
        Reaction r;
        r.hangUp = true;
        r.note = "hanging up";
        return r;
    }
    switch (frame.kind) {
    case FrameKind::Packet: {
        Reaction r = handlePacket(frame, config);
        // By now the packet has had its full effect; the checksum result only adds to the note.
        if (!frame.checksumOk)
            r.note += " (bad checksum, taken anyway)";
        return r;
    }
    case FrameKind::Garbage: {
        Reaction r;
        r.note = "skipped " + std::to_string(frame.bytes.size()) + " byte(s) that start no frame";
        return r;
    }
    default:
        return handleServoFrame(frame, config);
    }
}

// Runs in three stages: decide whether the packet is heard at all, build the reply for its type,
// then apply the faults common to all packet replies. The early returns skip the last stage, so an
// unanswered packet uses up none of those fault counts.
Reaction RobotBrain::handlePacket(const ReceivedFrame &frame, const RobotConfig &config)
{
    Reaction r;
    const std::uint8_t type = frame.type;
    const std::uint8_t *data = frame.bytes.data() + 14;
    // Takes off the 14 bytes before the payload and the checksum after it. The frame must hold at
    // least 15 bytes, or this unsigned subtraction wraps round to a huge length.
    const std::size_t n = frame.bytes.size() - 15;

    // Comes before the switch, so a silent controller does not enter direct mode either and counts
    // no version queries. Servo frames do not pass through here and are still handled.
    if (config.silentController) {
        r.note = "packet type " + hex(type) + ": silent controller, ignored";
        return r;
    }
    if (direct_) {
        // In direct mode the box hands everything to the servo bus.
        r.note = "packet type " + hex(type) + " in direct mode: not answered";
        return r;
    }

    switch (type) {
    case VersionQuery:
        ++versionQueries_;
        // The query is counted before the comparison, so numbering starts at 1. With
        // versionAnswerFromAttempt = 3, queries 1 and 2 go unanswered and the third gets the
        // reply.
        if (versionQueries_ < config.versionAnswerFromAttempt) {
            r.note = "version query " + std::to_string(versionQueries_) + ": not answered (answers from query "
                   + std::to_string(config.versionAnswerFromAttempt) + " on)";
            return r;
        }
        r.reply = packetReply(type, {config.firmwareMajor, config.firmwareMinor});
        r.note = "version query: answered " + std::to_string(config.firmwareMajor) + "."
               + std::to_string(config.firmwareMinor);
        break;
    case PlatformQuery:
        r.reply = packetReply(type, {0x00, config.platformMode});
        r.note = "platform query: answered mode " + std::to_string(config.platformMode);
        break;
    case ReadZeroPoints:
        r.reply = packetReply(type, std::vector<std::uint8_t>(zeroPoints_.begin(), zeroPoints_.end()));
        r.note = "read zero points: answered " + numbers(zeroPoints_.data(), zeroPoints_.size());
        // The range check keeps the index below inside the sixteen payload bytes; a servo number
        // outside 0..15 turns this fault off without using up its count.
        if (corruptedReads_ < config.corruptReads && config.corruptServo >= 0 && config.corruptServo < ServoCount) {
            // A bit flipped on the way: the checksum still fits the value as stored.
            ++corruptedReads_;
            std::uint8_t &value = r.reply[14 + std::size_t(config.corruptServo)];
            // Flips the bit in the finished reply, after packetReply() summed the payload, which
            // is why the checksum no longer matches. A stored 124 (0x7C) arrives as 60 (0x3C);
            // zeroPoints_ itself is untouched.
            value ^= 0x40;
            r.note += "; servo " + std::to_string(config.corruptServo) + " corrupted to " + std::to_string(value)
                    + " (" + std::to_string(corruptedReads_) + " of " + std::to_string(config.corruptReads) + ")";
        }
        break;
    case WriteZeroPoints: {
        // Must come before the copy: a longer payload would run past the end of zeroPoints_, and a
        // shorter one would overwrite only part of it.
        if (n != zeroPoints_.size()) {
            r.note = "write zero points with " + std::to_string(n) + " data bytes: ignored";
            return r;
        }
        if (config.ignoreWrites) {
            r.note = "write zero points " + numbers(data, n) + ": ignored, nothing stored or answered";
            return r;
        }
        std::copy(data, data + n, zeroPoints_.begin());
        // Tells the caller that the values changed and need saving; nothing is written to disk
        // here.
        r.zeroPointsStored = true;
        std::vector<std::uint8_t> echo(zeroPoints_.begin(), zeroPoints_.end());
        r.note = "write zero points: stored " + numbers(data, n);
        if (config.wrongEchoServo >= 0 && config.wrongEchoServo < ServoCount) {
            std::uint8_t &wrong = echo[std::size_t(config.wrongEchoServo)];
            // Changed before packetReply() runs, so this wrong echo carries a matching checksum
            // and only comparing the values reveals it. The cast makes 255 wrap to 0, so the value
            // differs in every case.
            wrong = std::uint8_t(wrong + 1);
            r.note += "; echo of servo " + std::to_string(config.wrongEchoServo) + " changed to " + std::to_string(wrong);
        }
        r.reply = packetReply(type, echo);
        if (corruptedEchoes_ < config.corruptEchoes) {
            // A bit flipped on the way back: the checksum still fits the values as stored.
            ++corruptedEchoes_;
            std::uint8_t &value = r.reply[14];
            value ^= 0x40;
            r.note += "; echo of servo 0 corrupted to " + std::to_string(value) + " ("
                    + std::to_string(corruptedEchoes_) + " of " + std::to_string(config.corruptEchoes) + ")";
        }
        break;
    }
    case EnterDirectMode:
        direct_ = true;
        r.note = "enter direct mode";
        break;
    case RemoteKey:
        // With no payload, data[0] would be the checksum byte, so the length is tested first.
        r.note = "remote key " + (n > 0 ? std::to_string(data[0]) : std::string("(none)"));
        break;
    default:
        r.note = "packet type " + hex(type) + ": unknown, ignored";
        break;
    }
    // An empty reply means there is nothing to spoil, so such packets do not count. The type is a
    // single byte and the table has 256 entries, so the index is always in range.
    if (!r.reply.empty() && (config.badChecksumType == 0 || config.badChecksumType == type)
        && badChecksums_[type] < config.badChecksumReplies) {
        ++badChecksums_[type];
        // XOR with a nonzero value always changes the checksum. It stays wrong even after a 0x40
        // flip in the payload, because 0x40 ^ 0x5A is 0x1A and not 0.
        r.reply.back() ^= 0x5A;
        r.note += "; checksum made wrong (" + std::to_string(badChecksums_[type]) + " of "
                + std::to_string(config.badChecksumReplies) + ")";
    }
    // Bytes are put in front only after the faults above, which address the payload by its fixed
    // index 14. The noise goes in last, so on the line the order is noise, the 0x00 byte, then the
    // reply header.
    if (!r.reply.empty() && config.strayByteBeforeReplies)
        r.reply.insert(r.reply.begin(), 0x00);
    if (!r.reply.empty() && !config.noiseBeforeReplies.empty()
        && (config.noiseTypes.empty()
            || std::find(config.noiseTypes.begin(), config.noiseTypes.end(), type) != config.noiseTypes.end())) {
        r.reply.insert(r.reply.begin(), config.noiseBeforeReplies.begin(), config.noiseBeforeReplies.end());
        r.note += "; after " + std::to_string(config.noiseBeforeReplies.size()) + " noise byte(s)";
    }
    return r;
}

// Leaving direct mode and settings are dealt with in either mode. Queries and moves need direct
// mode and a servo number below ServoCount, which also keeps the indexing of positions_ in range.
Reaction RobotBrain::handleServoFrame(const ReceivedFrame &frame, const RobotConfig &config)
{
    Reaction r;
    const int id = frame.servoId;
    const std::string servo = "servo " + std::to_string(id);
    switch (frame.kind) {
    case FrameKind::LeaveDirectMode:
        r.note = direct_ ? "leave direct mode" : "leave direct mode (already in packet mode)";
        direct_ = false;
        return r;
    case FrameKind::Setting:
        r.note = "setting " + servo + ": " + hex(frame.bytes[2]) + " " + hex(frame.bytes[3]) + " "
               + hex(frame.bytes[4]);
        return r;
    default:
        break;
    }
    if (!direct_) {
        r.note = std::string(frameKindName(frame.kind)) + " " + servo + " in packet mode: not passed on";
        return r;
    }
    if (id >= ServoCount) {
        r.note = std::string(frameKindName(frame.kind)) + " " + servo + ": no such servo";
        return r;
    }
    if (frame.kind == FrameKind::PositionQuery) {
        if (id == config.silentServo) {
            r.note = "position query " + servo + ": silent servo, no answer";
            return r;
        }
        const std::uint8_t position = positions_[std::size_t(id)];
        // The first byte is not looked at by the tool; make it differ from the
        // position so taking the wrong byte shows.
        r.reply = {std::uint8_t(~position), position};
        r.note = "position query " + servo + ": answered " + std::to_string(position);
        // The count is kept per servo, so with noisyServo = -1 and noisyAnswers = 1 the first
        // answer of each servo is noisy. The five bytes are then the three noise bytes, the
        // inverted position and the position.
        if ((config.noisyServo < 0 || config.noisyServo == id) && noisyAnswers_[std::size_t(id)] < config.noisyAnswers) {
            ++noisyAnswers_[std::size_t(id)];
            // Bytes that, taken as an answer, would send the servo far away.
            r.reply.insert(r.reply.begin(), {0xD6, 0x5F, 0x29});
            r.note += " after three noise bytes";
        }
        return r;
    }
    // Move frames: command field 3 moves the servo; other modes are not used.
    const int command = frame.type >> 5;
    const std::uint8_t target = frame.bytes[2];
    if (command == MoveCommand) {
        // The move completes at once, so the next position query already reports the target.
        positions_[std::size_t(id)] = target;
        r.note = "move " + servo + " to " + std::to_string(target);
    } else {
        r.note = "command " + std::to_string(command) + " for " + servo + ": ignored";
    }
    return r;
}

} // namespace sim
