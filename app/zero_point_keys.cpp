/*
 * Watches the boxes' key and wheel events and turns them into clicks on the up/down with the same
 * array index. eventFilter() finds the column, keyPress() and wheel() choose the half and the
 * number of clicks, and step() carries them out one by one. A true result keeps the event from the
 * box, also when step() dropped it or the up/down stood at its limit. The unfinished wheel angle
 * and the stepping flag are shared by all columns.
 */
#include "app/zero_point_keys.h"

#include <QKeyEvent>
#include <QPointer>
#include <QWheelEvent>

ZeroPointKeys::ZeroPointKeys(const std::array<QLineEdit *, ServoCount> &boxes, const std::array<UpDownButton *, ServoCount> &upDowns,
                             QObject *parent)
    : QObject(parent), boxes_(boxes), upDowns_(upDowns)
{
    for (QLineEdit *box : boxes_) {
        if (box)
            box->installEventFilter(this);
    }
}

bool ZeroPointKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::Wheel)
        return false;
    int column = -1;
    for (int i = 0; i < ServoCount; ++i) {
        if (boxes_[std::size_t(i)] == watched)
            column = i;
    }
    // A column may lack its up/down; its box then handles the event itself.
    if (column < 0 || !upDowns_[std::size_t(column)])
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Arrow keys on the numeric pad carry KeypadModifier and still count. With Shift, Ctrl or
        // Alt held the key stays with the box, for instance to select text.
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        return keyPress(column, key->key());
    }
    case QEvent::Wheel: {
        const auto *wheelEvent = static_cast<QWheelEvent *>(event);
        return wheel(column, wheelEvent->angleDelta().y());
    }
    default:
        return false;
    }
}

bool ZeroPointKeys::keyPress(int column, int key)
{
    switch (key) {
    case Qt::Key_Up:
        step(column, UpDownButton::Up, 1);
        return true;
    case Qt::Key_Down:
        step(column, UpDownButton::Down, 1);
        return true;
    case Qt::Key_PageUp:
        step(column, UpDownButton::Up, PageSteps);
        return true;
    case Qt::Key_PageDown:
        step(column, UpDownButton::Down, PageSteps);
        return true;
    default:
        return false;
    }
}

bool ZeroPointKeys::wheel(int column, int delta)
{
    if (delta == 0)
        return false; // a sideways turn: not ours
    // Fine-grained wheels send fractions of a notch; they add up to steps.
    if ((wheelDelta_ > 0) != (delta > 0))
        wheelDelta_ = 0;
    // Three turns of 50 add up to 150: one notch is taken and 30 stays for the next turn. Division
    // truncates toward zero, so -150 gives -1 and leaves -30. The notches are taken off before
    // step() runs, so those it drops are not made up later.
    wheelDelta_ += delta;
    const int notches = wheelDelta_ / WheelNotch;
    wheelDelta_ -= notches * WheelNotch;
    if (notches != 0)
        step(column, notches > 0 ? UpDownButton::Up : UpDownButton::Down, notches > 0 ? notches : -notches);
    return true;
}

void ZeroPointKeys::step(int column, UpDownButton::Half half, int count)
{
    // A key that arrives while a step's handling runs (a pose frame being
    // sent) is dropped, as the up/down skips its repeat ticks then; so the
    // frames of one trim never interleave with another's.
    if (stepping_)
        return;
    stepping_ = true;
    // A click may run event handling that deletes this object, the box or the up/down. The guards
    // turn null then, and once self is gone not even stepping_ may be touched.
    QPointer<ZeroPointKeys> self(this);
    QPointer<QLineEdit> box(boxes_[std::size_t(column)]);
    QPointer<UpDownButton> upDown(upDowns_[std::size_t(column)]);
    for (int n = 0; n < count && box && upDown && upDown->isEnabled(); ++n) {
        const int position = upDown->position();
        const QString text = box->text();
        upDown->clickHalf(half);
        if (!self)
            return;
        // Position and text must both be unchanged to stop, since a click at the limit can still
        // rewrite the box's text.
        if (box && upDown && upDown->position() == position && box->text() == text)
            break;
    }
    stepping_ = false;
}
