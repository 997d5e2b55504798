#pragma once
#include <QProxyStyle>

// Draws a group box the classic way: an etched frame whose top line runs
// through the middle of the caption, with the caption a little in from the
// left edge and the line broken behind it. Everything else is the
// application's style. Set on one group box (a widget's style does not pass
// to its children).
class CaptionOnLineStyle : public QProxyStyle {
public:
    static constexpr int CaptionIndent = 7; // caption's left edge, in pixels
    static constexpr int CaptionGap = 2;    // free line on either side of it

    using QProxyStyle::QProxyStyle;

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                         const QWidget *widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override;
};
