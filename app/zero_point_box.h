#pragma once
#include <QLineEdit>

// A zero-point box: a flat edit box (no 3-D frame) with a one-pixel line
// around it, so an empty white box stays visible on a white or pale ground.
// Its background colour is its palette's Base colour (box_colors.h).
class ZeroPointBox : public QLineEdit {
    Q_OBJECT
public:
    explicit ZeroPointBox(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
