#include "app/updown_button.h"

#include "calibration/updown_step.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOption>

namespace {
constexpr int RepeatDelayMs = 400;
constexpr int RepeatIntervalMs = 80;
} // namespace

UpDownButton::UpDownButton(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    repeat_.setSingleShot(false);
    connect(&repeat_, &QTimer::timeout, this, &UpDownButton::repeatClick);
}

QSize UpDownButton::sizeHint() const
{
    return {30, 29};
}

void UpDownButton::clickHalf(Half half)
{
    if (locked_) {
        emit lockedClick(half);
        return;
    }
    const UpDownStep step = upDownStep(position_, half == Up ? 1 : -1, min_, max_);
    inClick_ = true;
    QPointer<UpDownButton> self(this);
    if (step.kind == UpDownStep::Refused) {
        emit refused(half);
    } else {
        position_ = step.position;
        emit clicked(half);
    }
    if (self)
        inClick_ = false;
}

QRect UpDownButton::halfRect(Half half) const
{
    const int upper = height() / 2;
    return half == Up ? QRect(0, 0, width(), upper)
                      : QRect(0, upper, width(), height() - upper);
}

UpDownButton::Half UpDownButton::halfAt(const QPoint &pos) const
{
    return pos.y() < height() / 2 ? Up : Down;
}

void UpDownButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    for (const Half half : {Up, Down}) {
        QStyleOptionButton button;
        button.initFrom(this);
        button.rect = halfRect(half);
        const bool down = pressed_ && pressedHalf_ == half && rect().contains(pointer_)
                          && halfAt(pointer_) == half;
        button.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus);
        button.state |= down ? QStyle::State_Sunken : QStyle::State_Raised;
        if (hoverHalf_ == half && isEnabled())
            button.state |= QStyle::State_MouseOver;
        style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &button, &painter, this);

        // The arrow sits in a square in the middle of its half, nudged by one
        // pixel while pressed like a button's label.
        QStyleOption arrow(button);
        const int side = qMax(3, qMin(button.rect.width(), button.rect.height()) - 3);
        arrow.rect = QRect(0, 0, side, side);
        arrow.rect.moveCenter(button.rect.center());
        if (down)
            arrow.rect.translate(1, 1);
        style()->drawPrimitive(half == Up ? QStyle::PE_IndicatorArrowUp
                                          : QStyle::PE_IndicatorArrowDown,
                               &arrow, &painter, this);
    }
}

void UpDownButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || pressed_) {
        event->ignore();
        return;
    }
    pressed_ = true;
    pointer_ = event->position().toPoint();
    pressedHalf_ = halfAt(pointer_);
    update();

    QPointer<UpDownButton> self(this);
    clickHalf(pressedHalf_);
    // The handler may have hidden, disabled or deleted the control, or opened
    // a box that took the release; repeat only if the press still stands.
    if (!self || !pressed_ || locked_)
        return;
    repeat_.start(RepeatDelayMs);
}

void UpDownButton::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (pressed_)
        pointer_ = pos;
    const int hover = rect().contains(pos) ? int(halfAt(pos)) : -1;
    if (hover != hoverHalf_ || pressed_) {
        hoverHalf_ = hover;
        update();
    }
}

void UpDownButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    stopRepeat();
}

void UpDownButton::leaveEvent(QEvent *event)
{
    hoverHalf_ = -1;
    update();
    QWidget::leaveEvent(event);
}

void UpDownButton::changeEvent(QEvent *event)
{
    // A disabled control or a window that lost activation (for example to a
    // message box) will not see the release: end the press here.
    if ((event->type() == QEvent::EnabledChange && !isEnabled())
        || (event->type() == QEvent::ActivationChange && !isActiveWindow()))
        stopRepeat();
    QWidget::changeEvent(event);
}

void UpDownButton::hideEvent(QHideEvent *event)
{
    stopRepeat();
    hoverHalf_ = -1;
    QWidget::hideEvent(event);
}

void UpDownButton::repeatClick()
{
    if (!pressed_ || !(QGuiApplication::mouseButtons() & Qt::LeftButton)) {
        stopRepeat();
        return;
    }
    repeat_.setInterval(RepeatIntervalMs);
    // Skip the tick while the previous handler still runs (it may wait in a
    // local event loop), while locked, or while the pointer is off the pressed half.
    if (inClick_ || locked_ || !rect().contains(pointer_) || halfAt(pointer_) != pressedHalf_)
        return;
    clickHalf(pressedHalf_);
}

void UpDownButton::stopRepeat()
{
    repeat_.stop();
    if (pressed_) {
        pressed_ = false;
        update();
    }
}
