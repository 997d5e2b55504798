#pragma once
#include <QPoint>
#include <QTimer>
#include <QWidget>

// A bare vertical pair of arrow buttons filling its rectangle. A press on the
// upper half raises Position by one, on the lower half lowers it; then
// clicked() reports the half. It shows no number of its own.
//
// Min and Max govern clicks only: the setters store what they are given, so a
// value read from the robot may stand outside the range. A click moves the
// position by exactly one (upDownStep): at a limit it stays put, and from
// outside the range it steps one toward the range. clicked() is emitted after
// every such click, also when the position stayed at its limit. A click that
// would take a position outside the range further away changes nothing and
// emits refused() instead.
//
// While locked, a click changes nothing and emits lockedClick() instead, and
// a held press does not repeat.
//
// Holding the mouse button repeats the click (400 ms, then every 80 ms) while
// the pointer stays on the pressed half. The control takes no keyboard focus.
class UpDownButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Min READ min WRITE setMin)
    Q_PROPERTY(int Max READ max WRITE setMax)
    Q_PROPERTY(int Position READ position WRITE setPosition)

public:
    enum Half { Up, Down };
    Q_ENUM(Half)

    explicit UpDownButton(QWidget *parent = nullptr);

    int min() const { return min_; }
    int max() const { return max_; }
    int position() const { return position_; }
    void setMin(int value) { min_ = value; }
    void setMax(int value) { max_ = value; }
    void setPosition(int value) { position_ = value; }
    bool locked() const { return locked_; }
    void setLocked(bool locked) { locked_ = locked; }

    // Same effect as a mouse click on that half.
    void clickHalf(Half half);
    // Where that half lies in the control.
    QRect halfRect(Half half) const;

    QSize sizeHint() const override;

signals:
    void clicked(UpDownButton::Half half);
    void refused(UpDownButton::Half half);
    void lockedClick(UpDownButton::Half half);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    Half halfAt(const QPoint &pos) const;
    void repeatClick();
    void stopRepeat();

    int min_ = 0;
    int max_ = 100;
    int position_ = 0;
    bool locked_ = false;

    bool pressed_ = false;   // left button held on pressedHalf_
    Half pressedHalf_ = Up;
    QPoint pointer_;         // last pointer position while pressed
    int hoverHalf_ = -1;     // half under the pointer, -1 for none
    bool inClick_ = false;   // a clicked() handler is still running
    QTimer repeat_;
};
