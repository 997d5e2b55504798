#include "traffic/traffic_recorder.h"

#include "link/comport.h"

#include <utility>

TrafficRecorder::TrafficRecorder(ComPort &port, Sink sink)
    : port_(port)
    , sink_(std::move(sink))
{
    port_.setTrafficTap(this);
}

TrafficRecorder::~TrafficRecorder()
{
    if (port_.trafficTap() == this)
        port_.setTrafficTap(nullptr);
    finish();
}

void TrafficRecorder::bytesPassed(double msSinceOpen, TrafficDirection direction, const QByteArray &bytes)
{
    for (const TrafficRecord &record : decoder_.feed(msSinceOpen, direction, bytes))
        sink_(record);
}

void TrafficRecorder::finish()
{
    for (const TrafficRecord &record : decoder_.finish())
        sink_(record);
}
