#include "app/unit1.h"

#include <QCloseEvent>

bool TForm1::FormCloseQuery()
{
    return true;
}

void TForm1::FormClose()
{
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // A close that arrives while an operation waits would pull the port (and
    // the window) away under it: hold it and close once the operation ends.
    if (operations.busy()) {
        event->ignore();
        if (!closePending_) {
            closePending_ = true;
            connect(&operations, &RobotOperations::idle, this, [this] {
                if (closePending_) {
                    closePending_ = false;
                    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
                }
            }, Qt::SingleShotConnection);
        }
        return;
    }
    bool accept = false;
    guarded([&] { accept = FormCloseQuery(); });
    if (!accept) {
        event->ignore();
        return;
    }
    guarded([this] { FormClose(); });
    event->accept();
}
