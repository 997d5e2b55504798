#pragma once
#include "sim/received_frame.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim {

// Splits the byte stream from the tool into controller packets and servo
// frames, as the robot sees them. Bytes that start no known frame are skipped
// one at a time (the next byte is tried as a frame start) and reported as one
// Garbage frame per run. A frame that is not complete yet waits for more bytes.
class FrameParser {
public:
    // Packets claiming more data than this are taken as noise, not waited for.
    static constexpr std::uint32_t MaxPacketData = 4096;

    // Appends bytes and returns every frame completed by them, in order. The
    // time fields are left for the caller.
    std::vector<ReceivedFrame> feed(const std::uint8_t *data, std::size_t n);
    std::size_t pendingBytes() const { return buffer_.size() - start_; }

private:
    enum class Match { Frame, Wait, NoFrame };
    Match matchAt(std::size_t pos, ReceivedFrame &frame) const;
    Match matchPacket(std::size_t pos, ReceivedFrame &frame) const;
    Match matchServoFrame(std::size_t pos, ReceivedFrame &frame) const;

    std::vector<std::uint8_t> buffer_;
    std::size_t start_ = 0; // first byte not consumed yet
};

} // namespace sim
