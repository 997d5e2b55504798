#pragma once

// What one up/down click does to the position it holds, against the
// up/down's range [min, max]. A read, a write or a load may leave the
// position outside that range; a click then moves it by one toward the
// range, never further away and never onto a limit in one jump.
struct UpDownStep {
    enum Kind {
        Moved,   // the position changed by exactly one
        AtLimit, // inside the range at the limit the click points past: unchanged
        Refused, // outside the range, the click points further away: unchanged
    };
    Kind kind = Moved;
    int position = 0; // the position after the click
};

// direction: +1 for the upper half, -1 for the lower half. Works in 64 bits,
// so positions at the ends of int cannot overflow.
UpDownStep upDownStep(int position, int direction, int min, int max);
