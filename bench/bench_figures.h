#pragma once
#include "bench_stats.h"

#include <QString>

// Each function measures one figure of the benchmark table against a virtual
// robot on a pseudo-terminal; `runs` repetitions.
Series measureHandshakeMs(int runs);
void measureSilentHandshake(int runs, Series &wallMs, Series &cpuMs);
Series measureReplyLatencyUs(int runs);
void measurePoseSteps(int runs, Series &medianErrorMs, Series &maxErrorMs);
Series measureRxThroughput(int runs, QString *problem);
Series measureStartupMs(const QString &self, int runs);
Series measurePeakRssMb(const QString &self, int runs);

// Child-process modes of the benchmark program itself.
int runStartupChild();
int runSessionChild(const QString &port);
