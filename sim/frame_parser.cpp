#include "sim/frame_parser.h"

#include <algorithm>

namespace sim {

namespace {

// The robot's own copies of the protocol's constants, written from the robot's
// side on purpose and never taken from the tool's headers: a framing mistake
// in the tool cannot then hide behind the same mistake in its test peer.
constexpr std::uint8_t PacketHeader[8] = {0xFF, 0xFF, 0xAA, 0x55, 0xAA, 0x55, 0x37, 0xBA};
constexpr std::size_t PacketOverhead = 15; // header, type, parameter, 4-byte length, checksum
constexpr std::uint8_t LeaveFrame[6] = {0xFF, 0xE0, 0xFB, 0x01, 0x00, 0x1A};

constexpr int CommandPositionQuery = 5;
constexpr int CommandSetting = 7;

} // namespace

FrameParser::Match FrameParser::matchPacket(std::size_t pos, ReceivedFrame &frame) const
{
    const std::size_t avail = buffer_.size() - pos;
    const std::size_t headerAvail = std::min<std::size_t>(avail, sizeof PacketHeader);
    if (!std::equal(PacketHeader, PacketHeader + headerAvail, buffer_.begin() + pos))
        return Match::NoFrame;
    if (avail < 14)
        return Match::Wait;
    const std::uint8_t *p = buffer_.data() + pos;
    const std::uint32_t n = (std::uint32_t(p[10]) << 24) | (std::uint32_t(p[11]) << 16)
                          | (std::uint32_t(p[12]) << 8) | std::uint32_t(p[13]);
    if (n > MaxPacketData)
        return Match::NoFrame;
    const std::size_t total = n + PacketOverhead;
    if (avail < total)
        return Match::Wait;
    std::uint8_t sum = 0;
    for (std::size_t i = 14; i < 14 + n; ++i)
        sum ^= p[i];
    frame.kind = FrameKind::Packet;
    frame.bytes.assign(p, p + total);
    frame.type = p[8];
    frame.servoId = -1;
    frame.checksumOk = sum == p[14 + n];
    return Match::Frame;
}

FrameParser::Match FrameParser::matchServoFrame(std::size_t pos, ReceivedFrame &frame) const
{
    const std::size_t avail = buffer_.size() - pos;
    const std::uint8_t *p = buffer_.data() + pos;
    const int command = p[1] >> 5;
    const std::size_t length = command == CommandSetting ? 6 : 4;
    if (avail < length)
        return Match::Wait;
    // A servo ignores a frame whose checksum is wrong; here that also keeps a
    // stray FF from swallowing the bytes after it.
    std::uint8_t sum = 0;
    for (std::size_t i = 1; i + 1 < length; ++i)
        sum ^= p[i];
    if ((sum & 0x7F) != p[length - 1])
        return Match::NoFrame;
    frame.bytes.assign(p, p + length);
    frame.type = p[1];
    frame.servoId = p[1] & 0x1F;
    frame.checksumOk = true;
    if (command == CommandSetting)
        frame.kind = std::equal(LeaveFrame, LeaveFrame + 6, p) ? FrameKind::LeaveDirectMode : FrameKind::Setting;
    else if (command == CommandPositionQuery)
        frame.kind = FrameKind::PositionQuery;
    else
        frame.kind = FrameKind::Move;
    return Match::Frame;
}

FrameParser::Match FrameParser::matchAt(std::size_t pos, ReceivedFrame &frame) const
{
    if (buffer_[pos] != 0xFF)
        return Match::NoFrame;
    if (buffer_.size() - pos < 2)
        return Match::Wait;
    // FF FF can only start a packet: command byte FF would address servo 31,
    // which the tool never uses.
    if (buffer_[pos + 1] == 0xFF)
        return matchPacket(pos, frame);
    return matchServoFrame(pos, frame);
}

std::vector<ReceivedFrame> FrameParser::feed(const std::uint8_t *data, std::size_t n)
{
    buffer_.insert(buffer_.end(), data, data + n);
    std::vector<ReceivedFrame> out;
    std::vector<std::uint8_t> garbage;
    auto flushGarbage = [&] {
        if (garbage.empty())
            return;
        ReceivedFrame g;
        g.kind = FrameKind::Garbage;
        g.bytes.swap(garbage);
        out.push_back(std::move(g));
        garbage.clear();
    };

    while (start_ < buffer_.size()) {
        ReceivedFrame frame;
        const Match m = matchAt(start_, frame);
        if (m == Match::Wait)
            break;
        if (m == Match::NoFrame) {
            garbage.push_back(buffer_[start_]);
            ++start_;
            continue;
        }
        flushGarbage();
        start_ += frame.bytes.size();
        out.push_back(std::move(frame));
    }
    // Garbage ahead of a partial frame is final: report it now, not when the
    // frame completes.
    flushGarbage();

    buffer_.erase(buffer_.begin(), buffer_.begin() + std::ptrdiff_t(start_));
    start_ = 0;
    return out;
}

} // namespace sim
