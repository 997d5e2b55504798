#pragma once
#include "traffic/traffic_record.h"

#include <QByteArray>
#include <vector>

// Reads the bytes of both directions of the line, fed in the order they
// passed, as controller packets, servo frames, servo answers and junk, with
// the protocol's own constants and key names. Bytes that cannot start a frame
// become junk at once (one record per run within a chunk); a frame that is
// not complete yet waits for the rest. A position query makes the next two
// received bytes that servo's answer, until anything else is sent.
class TrafficDecoder {
public:
    // Packets claiming more data than this are taken as junk, not waited for.
    static constexpr quint32 MaxPacketData = 255;

    std::vector<TrafficRecord> feed(double ms, TrafficDirection direction, const QByteArray &bytes);
    // Whatever still waits for the rest of a frame, as junk (the line closed,
    // the trace ends).
    std::vector<TrafficRecord> finish();

private:
    struct Stream {
        QByteArray pending;
        std::vector<double> times; // arrival time of each pending byte
    };
    enum class Match { Frame, Wait, NoFrame };
    Match matchAt(TrafficDirection direction, const QByteArray &bytes, int *length) const;
    void decode(TrafficDirection direction, std::vector<TrafficRecord> &out);
    TrafficRecord take(TrafficDirection direction, int length, TrafficKind kind);
    Stream &stream(TrafficDirection direction) { return streams_[direction == TrafficDirection::Sent ? 0 : 1]; }

    Stream streams_[2];
    int awaitedAnswer_ = -1; // servo whose position answer the next received bytes are; -1: none
};
