#include "app/unit1.h"

#include "app/accessible_controls.h"
#include "app/lamp_shape.h"
#include "app/updown_button.h"
#include "remote/key_table.h"

#include <QAbstractButton>

void TForm1::applyAccessibleNames()
{
    installAccessibleControls();
    const UiTexts &t = uiTexts;
    const std::pair<QWidget *, int> named[] = {
        {Panel4, Text::PicturePanelName},   {ImageConn, Text::ConnPictureName}, {ImagePF, Text::ModePictureName},
        {ImageORLU, Text::RobotPictureName}, {Panel1, Text::PortPanelName},     {Shape_rx1, Text::ReceiveLampName},
        {Shape_tx1, Text::TransmitLampName}, {Image2, Text::LogoName},           {Panel3, Text::LogPanelName},       {Memo1, Text::LogName},
        {ZpEditSample, Text::SampleBoxName}, {Panel2, Text::FilePanelName},     {Panel5, Text::KeyPadName},
        {Image1, Text::RemotePictureName},  {ButtonListCb, Text::KeyListName},  {Edit1, Text::KeyCodeName},
        {LanguageBtn, Text::LanguageButtonName}};
    for (const auto &[control, key] : named)
        control->setAccessibleName(t[key]);

    // The two boxes are named by their captions, as shown; on Linux a screen
    // reader finds a combo box's caption through its label's buddy relation.
    ComPortCb1A->setAccessibleName(Label2->text());
    BaudRateCb1A->setAccessibleName(Label3->text());
    Label2->setBuddy(ComPortCb1A);
    Label3->setBuddy(BaudRateCb1A);

    // The letters beside the lamps are read as what they show ("R", "T"):
    // the lamps carry the names.
    Label_rx1->setAccessibleName(QString());
    Label_tx1->setAccessibleName(QString());
    for (LampShape *lamp : {Shape_rx1, Shape_tx1})
        lamp->setStateTexts(t[Text::LampOnState], t[Text::LampOffState]);
    showConnectionState();

    // The zero-point row, column by column.
    const QList<QLabel *> servoLabels{Label7,  Label9,  Label10, Label11, Label12, Label13, Label14, Label15,
                                      Label16, Label17, Label18, Label19, Label20, Label21, Label22, Label23};
    for (int i = 0; i < ServoCount; ++i) {
        const auto column = std::size_t(i);
        servoLabels[i]->setAccessibleName(t[Text::ServoIdName].arg(i));
        if (ZpEdits[column])
            ZpEdits[column]->setAccessibleName(t[Text::ServoZeroPointName].arg(i));
        UpDowns[column]->setAccessibleName(t[Text::ServoUpDownName].arg(i));
        setUpDownHalfNames(UpDowns[column], t[Text::ServoUpName].arg(i), t[Text::ServoDownName].arg(i));
        if (ZpEdits[column])
            setUpDownValueBox(UpDowns[column], ZpEdits[column]);
    }

    // A key of the pad is named for what it shows ("Up arrow key"), not by
    // its list name; the grab buttons by their captions.
    for (const KeyButton &key : KeyButtons) {
        auto *button = findChild<QAbstractButton *>(QLatin1String(key.control));
        const QString name = keyHumanName(key.code, language_ == Language::English ? KeyNameLanguage::English
                                                                                   : KeyNameLanguage::Korean);
        if (button && !name.isEmpty())
            button->setAccessibleName(name);
    }
}

void TForm1::showConnectionState()
{
    const bool connected = ApdComPort1.isOpen();
    setConnectionState(BtHandy, connected);
    const QString caption = BtHandy->text().remove(QLatin1Char('&'));
    BtHandy->setToolTip(uiTexts[connected ? Text::HandyConnectedTip : Text::HandyDisconnectedTip].arg(caption));
}
