#pragma once
#include <QColor>
#include <QLineEdit>
#include <QPalette>

// A zero-point box's background colour carries its comparison state.
inline void setBoxColor(QLineEdit *box, const QColor &color)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, color);
    box->setPalette(p);
}

inline QColor boxColor(const QLineEdit *box)
{
    return box->palette().color(QPalette::Base);
}
