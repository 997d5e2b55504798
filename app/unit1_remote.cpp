#include "app/unit1.h"

#include "core/conversions.h"
#include "remote/key_table.h"

#include <QAbstractButton>

void TForm1::connectRemoteHandlers()
{
    for (const KeyButton &key : KeyButtons) {
        auto *button = findChild<QAbstractButton *>(QLatin1String(key.control));
        if (!button)
            continue;
        const int code = key.code;
        connect(button, &QAbstractButton::clicked, this, [this, code] { guarded([this, code] { SbtnClick(code); }); });
    }
    // Typing into the box and choosing an item both change its text.
    connect(ButtonListCb, &QComboBox::editTextChanged, this, [this] { guarded([this] { ButtonListCbChange(); }); });
    // Send may show the error box for a code that is no number: it waits
    // until a running operation has ended.
    connect(SendBtn, &QAbstractButton::clicked, this, whenIdle("SendBtn", &TForm1::SendBtnClick));
}

void TForm1::SbtnClick(int keyCode)
{
    // With the port closed the packet is dropped; during a robot operation it
    // goes out right after it.
    SendRemoteKey(ApdComPort1, keyCode);
}

void TForm1::ButtonListCbChange()
{
    // An item counts as selected while the box shows its name; typed text that
    // names no item is no selection.
    Edit1->setText(QString::number(keyListCode(keyListIndex(ButtonListCb->currentText()))));
}

void TForm1::SendBtnClick()
{
    if (ButtonListCb->currentText().isEmpty())
        return;
    SendRemoteKey(ApdComPort1, StrToInt(Edit1->text()));
}
