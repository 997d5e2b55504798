#pragma once
#include "link/traffic_tap.h"
#include "traffic/traffic_decoder.h"

#include <functional>

class ComPort;

// Decodes what passes a port and hands each record to a sink, for as long as
// it lives: it installs itself as the port's traffic tap and removes itself
// again (emitting what is left undecoded as junk) when it ends.
class TrafficRecorder : public TrafficTap {
public:
    using Sink = std::function<void(const TrafficRecord &)>;

    TrafficRecorder(ComPort &port, Sink sink);
    ~TrafficRecorder() override;
    TrafficRecorder(const TrafficRecorder &) = delete;
    TrafficRecorder &operator=(const TrafficRecorder &) = delete;

    void bytesPassed(double msSinceOpen, TrafficDirection direction, const QByteArray &bytes) override;
    // Hands on what still waits for the rest of a frame.
    void finish();

private:
    ComPort &port_;
    Sink sink_;
    TrafficDecoder decoder_;
};
