#pragma once
#include "link/traffic_tap.h"
#include "traffic/traffic_decoder.h"

#include <functional>
#include <vector>

class ComPort;

// Decodes what passes a port and hands each record to a sink, for as long as
// it lives: it adds itself to the port's traffic taps and removes itself
// again (emitting what is left undecoded as junk) when it ends.
class TrafficRecorder : public TrafficTap {
public:
    using Sink = std::function<void(const TrafficRecord &)>;
    // AtOnce decodes inside the port's write and read; WhenDrained only keeps
    // the bytes there, and decodes them when drain() is called. A window that
    // shows the records a few times a second takes WhenDrained, so a timed
    // move pays a copy per write instead of a decode.
    enum class Decoding { AtOnce, WhenDrained };

    TrafficRecorder(ComPort &port, Sink sink, Decoding decoding = Decoding::AtOnce);
    ~TrafficRecorder() override;
    TrafficRecorder(const TrafficRecorder &) = delete;
    TrafficRecorder &operator=(const TrafficRecorder &) = delete;

    void bytesPassed(double msSinceOpen, TrafficDirection direction, const QByteArray &bytes) override;
    // Decodes the bytes kept so far, in the order they passed.
    void drain();
    // Drains, then hands on what still waits for the rest of a frame.
    void finish();

private:
    struct Passage {
        double ms;
        TrafficDirection direction;
        QByteArray bytes;
    };
    void decode(const Passage &passage);

    ComPort &port_;
    Sink sink_;
    Decoding decoding_;
    TrafficDecoder decoder_;
    std::vector<Passage> kept_;
};
