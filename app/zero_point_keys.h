#pragma once
#include "app/updown_button.h"
#include "core/zero_point_row.h"

#include <QLineEdit>
#include <QObject>
#include <array>

// Trims the zero-point boxes from the keyboard and the mouse wheel. With the
// focus in box i, Up and Down (and a wheel notch over the box) act as a click
// on the upper or lower half of up/down i, Page Up and Page Down as five such
// clicks, one after the other, so a ticked pose sends one frame per unit.
// Everything a click does (range, colour, pose frame, unwritten flag) is the
// up/down's click handling; nothing here decides a value.
class ZeroPointKeys : public QObject {
public:
    static constexpr int PageSteps = 5;
    static constexpr int WheelNotch = 120; // angle delta of one wheel notch

    ZeroPointKeys(const std::array<QLineEdit *, ServoCount> &boxes, const std::array<UpDownButton *, ServoCount> &upDowns,
                  QObject *parent);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool keyPress(int column, int key);
    bool wheel(int column, int delta);
    // Clicks a half of up/down `column` up to `count` times; stops early once
    // a click leaves the row as it was (the up/down stands at its limit).
    void step(int column, UpDownButton::Half half, int count);

    std::array<QLineEdit *, ServoCount> boxes_;
    std::array<UpDownButton *, ServoCount> upDowns_;
    int wheelDelta_ = 0;   // angle not yet turned into a step
    bool stepping_ = false; // a step's handling still runs (it may pump events)
};
