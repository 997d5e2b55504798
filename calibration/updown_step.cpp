/*
 * Judges one click by the position before it: outside the range only the direction matters, inside
 * it the limits do.
 */
#include "calibration/updown_step.h"

UpDownStep upDownStep(int position, int direction, int min, int max)
{
    const long long next = static_cast<long long>(position) + (direction >= 0 ? 1 : -1);
    const bool below = position < min;
    const bool above = position > max;
    if (below || above) {
        // Toward the range means up from below it, down from above it.
        const bool toward = below ? next > position : next < position;
        if (!toward)
            return {UpDownStep::Refused, position};
        // With a range of 0 to 255, a click down from 300 gives 299, still outside yet Moved.
        return {UpDownStep::Moved, static_cast<int>(next)};
    }
    if (next < min || next > max)
        return {UpDownStep::AtLimit, position};
    return {UpDownStep::Moved, static_cast<int>(next)};
}
