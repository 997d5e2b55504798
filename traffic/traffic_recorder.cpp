/*
 * Passes the port's traffic through the decoder to the sink, either inside the tap call or later
 * from drain(). The port must outlive the recorder, which holds a reference to it.
 */
#include "traffic/traffic_recorder.h"

#include "link/comport.h"

#include <utility>

TrafficRecorder::TrafficRecorder(ComPort &port, Sink sink, Decoding decoding)
    : port_(port)
    , sink_(std::move(sink))
    , decoding_(decoding)
{
    port_.addTrafficTap(this);
}

TrafficRecorder::~TrafficRecorder()
{
    // Detached first, so no new bytes arrive during the final flush. That flush still calls the
    // sink, so whatever the sink uses must be alive here.
    port_.removeTrafficTap(this);
    finish();
}

void TrafficRecorder::bytesPassed(double msSinceOpen, TrafficDirection direction, const QByteArray &bytes)
{
    Passage passage{msSinceOpen, direction, bytes};
    if (decoding_ == Decoding::WhenDrained)
        kept_.push_back(std::move(passage));
    else
        decode(passage);
}

void TrafficRecorder::decode(const Passage &passage)
{
    for (const TrafficRecord &record : decoder_.feed(passage.ms, passage.direction, passage.bytes))
        sink_(record);
}

void TrafficRecorder::drain()
{
    // The sink may write to the port (and so come back here): take the list first.
    std::vector<Passage> passages;
    passages.swap(kept_);
    // Passages added by the sink meanwhile land in kept_ and wait for the next drain().
    for (const Passage &passage : passages)
        decode(passage);
}

void TrafficRecorder::finish()
{
    drain();
    for (const TrafficRecord &record : decoder_.finish())
        sink_(record);
}
