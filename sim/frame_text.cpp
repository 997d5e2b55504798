/*
 * Formats received frames as single text lines: a right-aligned time, then a padded description
 * and the bytes in hex, or a free note. The line builders share one time column, so notes and
 * frames line up. The returned strings carry no newline.
 */
#include "sim/frame_text.h"

#include <cstdio>

namespace sim {

const char *frameKindName(FrameKind kind)
{
    switch (kind) {
    case FrameKind::Packet: return "packet";
    case FrameKind::LeaveDirectMode: return "leave-direct-mode";
    case FrameKind::PositionQuery: return "position-query";
    case FrameKind::Move: return "move";
    case FrameKind::Setting: return "setting";
    case FrameKind::Garbage: return "garbage";
    }
    return "?";
}

std::string hexBytes(const std::vector<std::uint8_t> &bytes)
{
    std::string s;
    s.reserve(bytes.size() * 3);
    char b[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The blank goes before every byte but the first, so none trails; the buffer just fits "
        // FF" and its terminator.
        std::snprintf(b, sizeof b, i ? " %02X" : "%02X", bytes[i]);
        s += b;
    }
    return s;
}

static std::string timeText(double ms)
{
    char b[32];
    std::snprintf(b, sizeof b, "%12.3f ms", ms);
    return b;
}

std::string frameLine(const ReceivedFrame &frame)
{
    char what[48];
    switch (frame.kind) {
    case FrameKind::Packet:
        std::snprintf(what, sizeof what, "packet %02X%s", frame.type, frame.checksumOk ? "" : " (bad sum)");
        break;
    case FrameKind::Garbage:
        std::snprintf(what, sizeof what, "garbage");
        break;
    default:
        std::snprintf(what, sizeof what, "%s %d", frameKindName(frame.kind), frame.servoId);
        break;
    }
    char head[64];
    // Pads the description to 24 columns so that the hex bytes of successive lines start in the
    // same column.
    std::snprintf(head, sizeof head, "  %-24s ", what);
    return timeText(frame.timeMs) + head + hexBytes(frame.bytes);
}

std::string noteLine(const ReceivedFrame &frame, const std::string &note)
{
    return timeText(frame.timeMs) + "  " + note;
}

} // namespace sim
