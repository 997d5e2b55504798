/*
 * Renders an SVG resource into a label's pixmap through an event filter that the label owns, and
 * renders it again on a resize or a changed pixel ratio.
 */
#include "app/svg_picture.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace {

void render(QLabel *label, const QString &resource)
{
    const qreal ratio = label->devicePixelRatioF();
    QPixmap pixmap(label->size() * ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QSvgRenderer(resource).render(&painter);
    painter.end();
    // Set only after painting, so the renderer fills the full device size: a 20 by 20 label at
    // ratio 2 gets 40 by 40 pixels, shown as 20 by 20.
    pixmap.setDevicePixelRatio(ratio);
    label->setPixmap(pixmap);
}

// Redraws the picture before a paint whose ratio differs from the picture's.
class SvgPicture : public QObject {
public:
    SvgPicture(QLabel *label, const QString &resource)
        : QObject(label), label_(label), resource_(resource)
    {
        render(label_, resource_);
        label_->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if ((event->type() == QEvent::Paint && label_->pixmap().devicePixelRatio() != label_->devicePixelRatioF())
            || event->type() == QEvent::Resize)
            render(label_, resource_);
        // Never swallows the event, so the label still paints and resizes itself.
        return false;
    }

private:
    QLabel *label_;
    QString resource_;
};

} // namespace

void showSvgPicture(QLabel *label, const QString &resource)
{
    new SvgPicture(label, resource);
}
