#include "app/unit1.h"

void TForm1::connectRemoteHandlers()
{
}

void TForm1::SbtnClick(int) {}
void TForm1::ButtonListCbChange() {}
void TForm1::SendBtnClick() {}
