#include "link/exclusive_release.h"

// Windows has no exclusive flag that outlives the program: the system lets a
// port go when its holder ends.

void holdExclusive(int) {}
void releasedExclusive(int) {}
void releaseAllExclusive() {}
