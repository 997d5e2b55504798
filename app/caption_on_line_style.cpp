/*
 * Gives a group box its caption-on-the-line look by overriding both its geometry and its painting.
 * drawComplexControl takes the caption and frame rectangles from subControlRect, which the group
 * box's layout also uses for its contents, so the two stay in step. Other controls go to the base
 * style unchanged.
 */
#include "app/caption_on_line_style.h"

#include <QPainter>
#include <QStyleOption>
#include <qdrawutil.h>

QRect CaptionOnLineStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                                         const QWidget *widget) const
{
    const auto *box = qstyleoption_cast<const QStyleOptionGroupBox *>(option);
    if (control != CC_GroupBox || !box)
        return QProxyStyle::subControlRect(control, option, sub, widget);

    const QSize text = box->fontMetrics.size(Qt::TextShowMnemonic, box->text);
    // With a text 40 by 16 pixels the caption starts at x = 9 and lineY is 7. The frame's top edge
    // drops to 7, and the contents start at 16, just below the caption.
    const QRect caption(CaptionIndent + CaptionGap, 0, text.width(), text.height());
    const int lineY = caption.center().y();
    switch (sub) {
    case SC_GroupBoxLabel:
        return caption;
    case SC_GroupBoxFrame:
        return box->rect.adjusted(0, lineY, 0, 0);
    case SC_GroupBoxContents:
        return box->rect.adjusted(2, caption.bottom() + 1, -2, -2);
    default:
        return QProxyStyle::subControlRect(control, option, sub, widget);
    }
}

void CaptionOnLineStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                            QPainter *painter, const QWidget *widget) const
{
    const auto *box = qstyleoption_cast<const QStyleOptionGroupBox *>(option);
    // A checkable group box is left to the base style, since no check box is drawn here.
    if (control != CC_GroupBox || !box || (box->subControls & SC_GroupBoxCheckBox)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const QRect caption = subControlRect(CC_GroupBox, box, SC_GroupBoxLabel, widget);
    const QRect frame = subControlRect(CC_GroupBox, box, SC_GroupBoxFrame, widget);

    painter->save();
    // Cuts the caption and its gap out of the clip, which breaks the line. For the 40-pixel text
    // above, x 7 to 50 stays free.
    if (!box->text.isEmpty())
        painter->setClipRegion(QRegion(box->rect) - caption.adjusted(-CaptionGap, 0, CaptionGap, 0));
    // Etched: a dark line with a light one inside it, as a sunken 1-pixel shade.
    qDrawShadeRect(painter, frame, box->palette, true, 1, 0);
    // The caption lies in the area just clipped out, so the clip must be undone before the text is
    // drawn.
    painter->restore();

    if (!box->text.isEmpty()) {
        const QPalette::ColorRole role = QPalette::WindowText;
        QPalette palette = box->palette;
        if (box->textColor.isValid())
            palette.setColor(role, box->textColor);
        proxy()->drawItemText(painter, caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, palette,
                              box->state & State_Enabled, box->text, role);
    }
}
