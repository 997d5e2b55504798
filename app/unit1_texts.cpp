#include "app/unit1.h"

#include "app/font_charset.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>

namespace {

// Puts the interface font on a control: name, character set and size, while
// its style (bold, italic) and colour stay as designed.
void applyUiFont(QWidget *control, const UiFont &uiFont)
{
    QFont font = control->font();
    font.setFamilies(fontFamiliesFor(uiFont.name, uiFont.charset));
    // A size of zero or less names no point size (Windows would pick a
    // default height); the designed size stays then.
    if (uiFont.size > 0)
        font.setPointSize(uiFont.size);
    control->setFont(font);
    control->setProperty(FontCharsetProperty, int(uiFont.charset));
}

// Returns whether the caption changed.
bool setCaption(QWidget *control, const QString &text)
{
    if (auto *label = qobject_cast<QLabel *>(control)) {
        if (label->text() == text)
            return false;
        label->setText(text);
    } else if (auto *button = qobject_cast<QAbstractButton *>(control)) {
        if (button->text() == text)
            return false;
        button->setText(text);
    } else if (auto *group = qobject_cast<QGroupBox *>(control)) {
        if (group->title() == text)
            return false;
        group->setTitle(text);
    }
    return true;
}

// Labels size themselves to their text, as designed; buttons and boxes keep
// their size.
void fitLabel(QWidget *control)
{
    if (auto *label = qobject_cast<QLabel *>(control))
        label->resize(label->sizeHint());
}

} // namespace

void TForm1::ApplyUiTexts()
{
    setWindowTitle(uiTexts[Text::Title]);
    LanguageBtn->setText(uiTexts[Text::LanguageMenu] + QStringLiteral(": ")
                         + uiTexts[language_ == Language::English ? Text::EnglishLanguage : Text::KoreanLanguage]);
    LanguageBtn->setToolTip(uiTexts[Text::LanguageMenu]);
    const std::pair<QWidget *, int> captions[] = {
        {Label2, Text::PortCaption},        {Label3, Text::BaudCaption},
        {BtHandy, Text::ManualCaption},     {BtPortScan, Text::ScanCaption},
        {BtZpRead, Text::ReadCaption},      {BtZpWrite, Text::WriteCaption},
        {BtSetDefault, Text::DefaultCaption}, {BtLoadFile, Text::LoadCaption},
        {BtSaveFile, Text::SaveCaption},    {CBoxRun1, Text::ZeroPoseCaption},
        {CBoxRun2, Text::BasicPoseCaption}, {ZpGB, Text::RowCaption},
        {Sbtn_grab1, Text::Grab1Caption},   {Sbtn_grab2, Text::Grab2Caption}};
    for (const auto &[control, key] : captions) {
        // A caption left as it is keeps its designed size.
        if (setCaption(control, uiTexts[key]))
            fitLabel(control);
    }
    // Without a language file the designed fonts stay.
    if (!fromLanguageFile_)
        return;
    for (const auto &[control, key] : captions) {
        applyUiFont(control, uiFont);
        fitLabel(control);
    }

    // The labels "0" to "15" and the zero-point boxes take ZpGB's font by
    // inheritance; they keep the character set too, and re-fit to the new font.
    for (QLabel *label : ZpGB->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly)) {
        label->setProperty(FontCharsetProperty, int(uiFont.charset));
        fitLabel(label);
    }
    for (QLineEdit *box : ZpEdits) {
        if (!box)
            continue;
        box->setProperty(FontCharsetProperty, int(uiFont.charset));
        box->resize(box->width(), box->sizeHint().height());
    }
}
