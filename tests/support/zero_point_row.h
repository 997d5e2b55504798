/*
 * Flattens the window's value boxes and up-down buttons into plain lists, in the order the window
 * holds them, so that a test can compare a whole row at once and see every difference.
 */
#pragma once
// What the zero-point row shows, column by column, for comparisons in tests.
#include "app/box_colors.h"
#include "app/unit1.h"
#include "app/updown_button.h"

#include <QColor>
#include <QList>
#include <QStringList>

inline QStringList texts(const TForm1 &w)
{
    QStringList out;
    for (QLineEdit *box : w.ZpEdits)
        out << box->text();
    return out;
}

inline QList<QColor> colours(const TForm1 &w)
{
    QList<QColor> out;
    for (QLineEdit *box : w.ZpEdits)
        out << boxColor(box);
    return out;
}

inline QList<int> positions(const TForm1 &w)
{
    QList<int> out;
    for (UpDownButton *u : w.UpDowns)
        out << u->position();
    return out;
}
