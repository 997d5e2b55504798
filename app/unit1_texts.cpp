#include "app/unit1.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>

void TForm1::ApplyUiTexts()
{
    setWindowTitle(uiTexts[1]);
    const std::pair<QWidget *, int> captions[] = {
        {Label2, 2},     {Label3, 3},      {BtHandy, 4},    {BtPortScan, 5},  {BtZpRead, 12},
        {BtZpWrite, 13}, {BtSetDefault, 14}, {BtLoadFile, 15}, {BtSaveFile, 16}, {CBoxRun1, 17},
        {CBoxRun2, 25},  {ZpGB, 18},       {Sbtn_grab1, 26}, {Sbtn_grab2, 27}};
    for (const auto &[control, key] : captions) {
        const QString text = uiTexts[key];
        if (auto *label = qobject_cast<QLabel *>(control))
            label->setText(text);
        else if (auto *button = qobject_cast<QAbstractButton *>(control))
            button->setText(text);
        else if (auto *group = qobject_cast<QGroupBox *>(control))
            group->setTitle(text);
        QFont font = control->font();
        font.setFamily(uiFont.name);
        if (uiFont.size > 0)
            font.setPointSize(uiFont.size);
        control->setFont(font);
        control->setProperty("charset", uiFont.charset);
    }
}
