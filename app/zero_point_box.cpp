/*
 * Lets QLineEdit paint first and then draws the line over it in the palette's Dark colour.
 */
#include "app/zero_point_box.h"

#include <QPainter>

ZeroPointBox::ZeroPointBox(QWidget *parent)
    : QLineEdit(parent)
{
    setFrame(false);
    // Keeps the text clear of the line.
    setTextMargins(1, 1, 1, 1);
}

void ZeroPointBox::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    // drawRect reaches one pixel past the given width and height; without the -1 the right and
    // bottom lines would be cut off.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
