#pragma once
#include "bench_platform.h"
#include "bench_stats.h"

#include <QString>
#include <QStringList>

// The figures of the window on one platform (offscreen or an X server). The
// pose figures hold one value per run of a zero pose (n = 10, T = 244).
struct WindowFigures {
    Series replyLatencyUs;         // robot's reply queued to the request returning in the window
    Series poseStepErrorMedianMs;  // median over the steps of |step interval - 24 ms|
    Series poseStepErrorMaxMs;     // the worst step of the run
    Series poseDurationErrorMs;    // |first step's frames to end of the move - 11 x 24 ms|
    Series poseStepSpreadMs;       // first to last of a step's 16 frames at the robot, worst step
    Series monitorStepErrorMedianMs; // the same two step figures with the traffic monitor open
    Series monitorStepErrorMaxMs;
    Series startupMs;              // process start to window shown
    QString problem;
};

// Runs the window figures in a child process drawing on `platform`.
WindowFigures measureWindowFigures(const QString &self, const Platform &platform, bool quick);
// The handshake overhead (press of BtHandy to connected, above the 100 ms
// the protocol waits) in a child process run as `user`; problem
// says why there is no figure.
Series measureHandshakeAs(const QString &self, const Platform &platform, const ChildUser &user, bool quick,
                          QString *problem);

// Wall time of whole runs of the command-line program against a virtual
// robot, in seconds; "{port}" in `arguments` stands for the robot's port.
Series measureCliRuns(const QString &program, const QStringList &arguments, int runs, QString *problem);

// Figures measured in this process, offscreen, against a virtual robot on a
// pseudo-terminal; `runs` repetitions.
void measureSilentHandshake(int runs, Series &wallMs, Series &cpuMs);
Series measureRxThroughput(int runs, QString *problem);
Series measurePeakRssMb(const QString &self, int runs);

// Child-process modes of the benchmark program itself.
int runWindowChild(bool quick);
int runHandshakeChild(bool quick);
int runStartupChild();
int runSessionChild(const QString &port);
