/*
 * Cuts the byte stream of each direction into records. feed() appends a chunk to that direction's
 * pending bytes and runs decode(), which asks matchAt() what the front could be, cuts it off with
 * take() and lets the describe functions fill it in. The directions share awaitedAnswer_: a sent
 * position query sets it and received bytes use it up, so chunks must be fed in the order they
 * passed.
 */
#include "traffic/traffic_decoder.h"

#include "protocol/controller_packet.h"
#include "protocol/servo_frames.h"
#include "traffic/traffic_meaning.h"

namespace {

constexpr char FrameStart = char(0xFF);
constexpr std::uint8_t PositionQueryField = 5;
constexpr std::uint8_t SettingField = 7;
constexpr int ServoAnswerSize = 2;

} // namespace

// Needs at least one byte in b, which decode()'s loop condition ensures. *length may be unset or
// unfinished after Wait or NoFrame, so use it only after Frame.
TrafficDecoder::Match TrafficDecoder::matchAt(TrafficDirection direction, const QByteArray &b, int *length) const
{
    if (b.at(0) != FrameStart)
        return Match::NoFrame;
    if (b.size() < 2)
        return Match::Wait;
    if (b.at(1) == FrameStart) {
        // A controller packet: header bytes 0, 1 and 7 and a length this
        // protocol can carry, as the tool's own reply rule reads them.
        if (b.size() < int(ControllerPacket::HeaderSize))
            return Match::Wait;
        if (std::uint8_t(b.at(7)) != ControllerPacket::Header[7])
            return Match::NoFrame;
        // Big-endian length from bytes 10 to 13: 00 00 00 10 gives 16.
        quint32 n = 0;
        for (int i = 10; i < 14; ++i)
            n = (n << 8) | std::uint8_t(b.at(i));
        // Checked before the sum below, so the int cannot overflow and a garbage length cannot
        // hold up the stream.
        if (n > MaxPacketData)
            return Match::NoFrame;
        *length = int(n) + int(ControllerPacket::FramingSize);
        return b.size() >= *length ? Match::Frame : Match::Wait;
    }
    if (direction == TrafficDirection::Received)
        return Match::NoFrame; // servos answer without a frame start; the robot sends no servo frames
    // The top three bits are the field, the low five the servo: 0xE3 is field 7, servo 3, six
    // bytes long; 0xA3 is field 5, four bytes long.
    const std::uint8_t command = std::uint8_t(b.at(1));
    *length = (command >> 5) == SettingField ? 6 : 4;
    if (b.size() < *length)
        return Match::Wait;
    const auto *frame = reinterpret_cast<const std::uint8_t *>(b.constData());
    // The sum leaves out the start byte and the checksum itself: a four-byte frame sums bytes 1
    // and 2 and compares with byte 3.
    if (ServoFrame::checksum(frame + 1, std::size_t(*length - 2)) != frame[*length - 1])
        return Match::NoFrame;
    return Match::Frame;
}

// Cuts from the front only, and needs 1 <= length <= pending size. pending and times shrink by the
// same count, or later records would get the wrong times.
TrafficRecord TrafficDecoder::take(TrafficDirection direction, int length, TrafficKind kind)
{
    Stream &s = stream(direction);
    TrafficRecord record;
    record.ms = s.times.front();
    record.direction = direction;
    record.kind = kind;
    record.bytes = s.pending.left(length);
    s.pending.remove(0, length);
    s.times.erase(s.times.begin(), s.times.begin() + length);
    return record;
}

void TrafficDecoder::decode(TrafficDirection direction, std::vector<TrafficRecord> &out)
{
    Stream &s = stream(direction);
    int junk = 0; // bytes at the front already known to make no frame
    const auto flushJunk = [&] {
        if (junk == 0)
            return;
        TrafficRecord record = take(direction, junk, TrafficKind::Junk);
        describeJunk(record, false);
        out.push_back(record);
        junk = 0;
    };
    while (junk < s.pending.size()) {
        // An answer has no start byte, so it is taken by position before matchAt() could reject it
        // or read a 0xFF in it as a frame start.
        if (direction == TrafficDirection::Received && awaitedAnswer_ >= 0 && junk == 0) {
            if (s.pending.size() < ServoAnswerSize)
                return;
            TrafficRecord record = take(direction, ServoAnswerSize, TrafficKind::ServoAnswer);
            describeServoAnswer(record, awaitedAnswer_);
            awaitedAnswer_ = -1;
            out.push_back(record);
            continue;
        }
        int length = 0;
        // On NoFrame the search moves on by one byte: with 00 12 FF at the end of the chunk, junk
        // reaches 2, those two bytes become one record and FF stays pending.
        const Match match = matchAt(direction, s.pending.mid(junk), &length);
        if (match == Match::NoFrame) {
            ++junk;
            continue;
        }
        // Has to come before take(), which would otherwise cut the junk instead of the frame
        // behind it.
        flushJunk();
        if (match == Match::Wait)
            return;
        TrafficRecord record = take(direction, length, TrafficKind::Junk);
        if (std::uint8_t(record.bytes.at(1)) == 0xFF) {
            describePacket(record);
        } else {
            describeServoFrame(record);
            // Only sent bytes get here, since matchAt() finds no servo frames among received ones.
            if ((std::uint8_t(record.bytes.at(1)) >> 5) == PositionQueryField)
                awaitedAnswer_ = std::uint8_t(record.bytes.at(1)) & 0x1F;
        }
        out.push_back(record);
    }
    flushJunk();
}

// Every byte of a chunk gets the same time, so a frame spread over two chunks carries the time of
// the first. Received records released by a send come before the sent ones in the result.
std::vector<TrafficRecord> TrafficDecoder::feed(double ms, TrafficDirection direction, const QByteArray &bytes)
{
    std::vector<TrafficRecord> out;
    if (direction == TrafficDirection::Sent) {
        // Whatever is sent next ends the wait for a servo's answer; half an
        // answer is left as junk.
        awaitedAnswer_ = -1;
        if (!stream(TrafficDirection::Received).pending.isEmpty())
            decode(TrafficDirection::Received, out);
    }
    Stream &s = stream(direction);
    s.pending.append(bytes);
    s.times.insert(s.times.end(), std::size_t(bytes.size()), ms);
    decode(direction, out);
    return out;
}

// Reports the sent remainder before the received one, whatever their times. Both streams are empty
// afterwards, so a second call returns nothing.
std::vector<TrafficRecord> TrafficDecoder::finish()
{
    std::vector<TrafficRecord> out;
    awaitedAnswer_ = -1;
    for (TrafficDirection direction : {TrafficDirection::Sent, TrafficDirection::Received}) {
        Stream &s = stream(direction);
        if (s.pending.isEmpty())
            continue;
        TrafficRecord record = take(direction, int(s.pending.size()), TrafficKind::Junk);
        describeJunk(record, true);
        out.push_back(record);
    }
    return out;
}
