#include "app/unit1.h"

#include "app/updown_button.h"

void TForm1::connectCalibrationHandlers()
{
    for (int i = 0; i < 16; ++i)
        connect(UpDowns[i], &UpDownButton::clicked, this, [this, i] { guarded([this, i] { UpDownClick(i); }); });
}

void TForm1::UpDownClick(int) {}
void TForm1::BtZpReadClick() {}
void TForm1::BtZpWriteClick() {}
void TForm1::BtSetDefaultClick() {}
void TForm1::CBoxRun1Click() {}
void TForm1::CBoxRun2Click() {}
void TForm1::BtLoadFileClick() {}
void TForm1::BtSaveFileClick() {}
