#pragma once
#include <QString>

class QAbstractButton;
class QLineEdit;
class QWidget;
class UpDownButton;

// Screen-reader support for the window's own painted controls:
// - an up/down shows two child buttons, its upper and its lower half, which a
//   screen reader can press (the same as a click on that half), and it offers
//   the increase and decrease actions;
//   its value is the number in the zero-point box it trims;
// - a lamp is a read-only check box, checked while it is on (its port
//   open), whose description tells whether it is lit;
// - the connect button is a toggle button, checked while connected;
// - the window is a window (a plain top-level widget would be a filler).
// Standard Qt controls need nothing beyond their accessible names.
void installAccessibleControls();

// The names a screen reader gives the two halves of an up/down.
void setUpDownHalfNames(UpDownButton *upDown, const QString &upper, const QString &lower);
QString upDownHalfName(const UpDownButton *upDown, int half);

// The box whose number the up/down exposes as its value.
void setUpDownValueBox(UpDownButton *upDown, QLineEdit *box);

// Exposes the button as a toggle that is checked while connected, and tells
// an active screen reader when that changes.
void setConnectionState(QAbstractButton *button, bool connected);

// Exposes the widget, a top-level one, as a window.
void exposeAsWindow(QWidget *window);
