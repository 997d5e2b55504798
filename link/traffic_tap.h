#pragma once
#include <QByteArray>

// Which way bytes went over the serial line.
enum class TrafficDirection { Sent, Received };

// Listens to every byte a ComPort hands to the line or takes from it. The port
// calls it only while one is installed, so an unwatched line pays one pointer
// test per write or read.
class TrafficTap {
public:
    virtual ~TrafficTap() = default;
    // msSinceOpen: time since the port opened (or took over a line), from a
    // monotonic clock, with sub-millisecond resolution.
    virtual void bytesPassed(double msSinceOpen, TrafficDirection direction, const QByteArray &bytes) = 0;
};
