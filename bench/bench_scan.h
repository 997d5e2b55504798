#pragma once
#include "bench_stats.h"

// The automatic scan over n ports whose controllers stay silent (virtual
// robots on pseudo-terminals): wall time of one scan in ms, `runs` times.
Series measureScanOverSilentPorts(int n, int runs);
