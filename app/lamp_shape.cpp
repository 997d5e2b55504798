#include "app/lamp_shape.h"

#include <QAccessible>
#include <QPainter>

LampShape::LampShape(QWidget *parent)
    : QWidget(parent)
{
}

void LampShape::setPenColor(const QColor &color)
{
    if (color == pen_)
        return;
    const bool wasOn = isOn();
    pen_ = color;
    if (wasOn != isOn()) {
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
    update();
}

void LampShape::setBrushColor(const QColor &color)
{
    if (color == brush_)
        return;
    brush_ = color;
    describeState();
    update();
}

bool LampShape::isOn() const
{
    return pen_ != QColor(Colors::Silver);
}

bool LampShape::isLit() const
{
    return brush_ != QColor(Colors::White);
}

void LampShape::setStateTexts(const QString &lit, const QString &dark)
{
    litText_ = lit;
    darkText_ = dark;
    describeState();
}

void LampShape::describeState()
{
    // Setting the description notifies an active screen reader; an unchanged
    // one is not set again, so a busy line does not flood it.
    const QString &text = isLit() ? litText_ : darkText_;
    if (accessibleDescription() != text)
        setAccessibleDescription(text);
}

QSize LampShape::sizeHint() const
{
    return {20, 20};
}

void LampShape::paintEvent(QPaintEvent *)
{
    const int side = qMin(width(), height());
    QRect square(0, 0, side, side);
    square.moveCenter(rect().center());

    // Two filled rectangles instead of a stroked one: the outline then lies
    // wholly inside the square, pixel-exact and without antialiasing.
    QPainter painter(this);
    painter.fillRect(square, pen_);
    painter.fillRect(square.adjusted(OutlineWidth, OutlineWidth, -OutlineWidth, -OutlineWidth), brush_);
}
