#include "app/unit1.h"

#include "app/zero_point_keys.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <utility>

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

    // Alt with a letter presses each main control, as a mnemonic would. The
    // captions stay as the texts give them, in either language, so the
    // letters follow the English captions.
    const std::pair<QAbstractButton *, Qt::Key> altKeys[] = {
        {BtPortScan, Qt::Key_A}, {BtZpRead, Qt::Key_R},     {BtZpWrite, Qt::Key_W},  {BtSetDefault, Qt::Key_D},
        {BtLoadFile, Qt::Key_L}, {BtSaveFile, Qt::Key_S},   {CBoxRun1, Qt::Key_Z},   {CBoxRun2, Qt::Key_B},
    };
    for (const auto &[button, key] : altKeys)
        button->setShortcut(QKeySequence(Qt::ALT | key));

    new ZeroPointKeys(ZpEdits, UpDowns, this);
    new ReturnPresses(SendBtn, {ButtonListCb, ButtonListCb->lineEdit(), Edit1});
    // Space presses a focused button anyway; Enter does the same on the connect button.
    new ReturnPresses(BtHandy, {BtHandy});
}
