#include "app/unit1.h"

#include "app/zero_point_keys.h"

#include <QKeyEvent>

namespace {

// Presses a button when Return or Enter is pressed in one of the watched
// controls; the key goes no further (an editable list would otherwise add
// the typed text to its items).
class ReturnPresses : public QObject {
public:
    ReturnPresses(QAbstractButton *button, std::initializer_list<QWidget *> watched)
        : QObject(button), button_(button)
    {
        for (QWidget *w : watched) {
            if (w)
                w->installEventFilter(this);
        }
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        if (button_->isEnabled())
            button_->click();
        return true;
    }

private:
    QAbstractButton *button_;
};

} // namespace

void TForm1::setUpKeyboard()
{
    // Tab follows the reading order. The key pad's buttons and the up/downs
    // take no focus. The log takes it after the port panel, where its text
    // can be read and selected with the keyboard; Tab then leaves it.
    Memo1->setFocusPolicy(Qt::StrongFocus);
    Memo1->setTabChangesFocus(true);
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QList<QWidget *> order{ComPortCb1A, BaudRateCb1A, BtHandy,    BtPortScan, Memo1,      BtZpRead,
                           BtZpWrite,   CBoxRun1,     CBoxRun2,   BtSetDefault, BtLoadFile, BtSaveFile};
    for (QLineEdit *box : ZpEdits) {
        if (box)
            order << box;
    }
    // The language button stands at the start of the bottom row.
    order << LanguageBtn << ButtonListCb << Edit1 << SendBtn;
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    new ZeroPointKeys(ZpEdits, UpDowns, this);
    new ReturnPresses(SendBtn, {ButtonListCb, ButtonListCb->lineEdit(), Edit1});
    // Space presses a focused button anyway; Enter does the same on the connect button.
    new ReturnPresses(BtHandy, {BtHandy});
}
