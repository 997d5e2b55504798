#pragma once
#include "traffic/traffic_recorder.h"

#include <QFile>
#include <QString>
#include <memory>

class ComPort;

// --trace: every frame that passes the robot's port, decoded, as one JSON
// object per line, into a file or ("-") onto standard error. Each line is
// written at once, so a trace of a run that hangs or is stopped still shows
// the last frames.
class TrafficTrace {
public:
    // Opens (truncates) the file; false with *error naming it when it cannot.
    bool open(const QString &target, QString *error);
    // From now on, records what passes port; ends when this trace does.
    void watch(ComPort &port);
    ~TrafficTrace();

private:
    void write(const TrafficRecord &record);

    QFile file_;
    std::unique_ptr<TrafficRecorder> recorder_;
};
