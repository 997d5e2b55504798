#include "app/unit1.h"

#include "app/lamp_shape.h"

#include <QCoreApplication>

void TForm1::connectConnectionHandlers()
{
    connect(&ApdComPort1, &ComPort::portOpened, this, [this] { guarded([this] { ApdComPort1PortOpen(); }); });
    connect(&ApdComPort1, &ComPort::portClosed, this, [this] { guarded([this] { ApdComPort1PortClose(); }); });
    connect(&ApdComPort1, &ComPort::receiving, this, &TForm1::ApdComPort1TriggerAvail);
}

void TForm1::ApdComPort1TriggerAvail(bool copying)
{
    // The bytes themselves are stored by the port; the lamp shows the copy.
    Shape_rx1->setBrushColor(copying ? Colors::Fuchsia : Colors::White);
    Shape_rx1->repaint();
}

void TForm1::ApdComPort1PortOpen()
{
    // The connection handshake runs here.
}

void TForm1::ApdComPort1PortClose()
{
    const auto silver = QColor(Colors::Silver);
    Shape_rx1->setPenColor(silver);
    Shape_tx1->setPenColor(silver);
    for (QLabel *letter : {Label_rx1, Label_tx1}) {
        QPalette p = letter->palette();
        p.setColor(QPalette::WindowText, silver);
        letter->setPalette(p);
    }
    BtHandy->setEnabled(true);
    BtPortScan->setEnabled(true);
    ImageORLU->hide();
    ImagePF->hide();
    ImageConn->show();
    clearLog();
    appendLog(uiTexts[6]);
}

void TForm1::BtHandyMouseUp()
{
}

void TForm1::BtPortScanClick()
{
}
