#pragma once
#include <QString>

class UpDownButton;

// Screen-reader support for the window's own painted controls:
// - an up/down shows two child buttons, its upper and its lower half, which a
//   screen reader can press (the same as a click on that half), and it offers
//   the increase and decrease actions;
// - a lamp is an indicator whose description tells whether it is lit.
// Standard Qt controls need nothing beyond their accessible names.
void installAccessibleControls();

// The names a screen reader gives the two halves of an up/down.
void setUpDownHalfNames(UpDownButton *upDown, const QString &upper, const QString &lower);
QString upDownHalfName(const UpDownButton *upDown, int half);
