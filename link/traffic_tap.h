#pragma once
#include <QByteArray>

// Which way bytes went over the serial line.
enum class TrafficDirection { Sent, Received };

// Listens to every byte a ComPort hands to the line or takes from it, while it
// is added to the port. An unwatched line pays one test of an empty list per
// write or read.
class TrafficTap {
public:
    virtual ~TrafficTap() = default;
    // msSinceOpen: time since the port opened (or took over a line), from a
    // monotonic clock, with sub-millisecond resolution.
    virtual void bytesPassed(double msSinceOpen, TrafficDirection direction, const QByteArray &bytes) = 0;
};
