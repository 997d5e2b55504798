#pragma once
#include <QString>

class QLabel;

// Shows an SVG picture in a label, drawn for the label's device pixel ratio,
// so it stays sharp on a scaled screen. It is drawn again when the ratio
// changes (the window moved to a screen with another scale).
void showSvgPicture(QLabel *label, const QString &resource);
