#include "app/unit1.h"

#include "core/conversions.h"
#include "core/port_settings.h"
#include "calibration/close_question.h"

#include <QCloseEvent>
#include <QCoreApplication>

bool TForm1::FormCloseQuery()
{
    BoxTexts texts;
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = ZpEdits[i]->text();
    switch (closeQuestion(texts, RobotZeroPoints, ZpNotWritten)) {
    case CloseQuestion::Ask:
        return messages().askYesNo(this, uiTexts[Text::QuitUnwritten], uiTexts[Text::QuitTitle]);
    case CloseQuestion::Close:
        break;
    }
    return true;
}

void TForm1::FormClose()
{
    // Nothing else may start on the line while it is being shut down. (The
    // close request is held while another operation runs, so this scope is
    // normally granted; the shutdown goes on either way.)
    RobotOperations::Scope op(operations, RobotOperations::Shutdown);
    if (ApdComPort1.isOpen()) {
        LeaveDirectMode();
        // The leave frame must be on the line before the port goes.
        ApdComPort1.flush();
        // close() returns with the port closed and its closed handling done.
        ApdComPort1.close();
        QCoreApplication::processEvents();
    }
    PortSettings settings;
    settings.portName = ComPortCb1A->currentText();
    settings.baudIndex = BaudRateCb1A->currentIndex();
    settings.adapter = connectedAdapter;
    settings.language = chosenLanguage_;
    QString error;
    if (writePortSettings(settings, options().settingsPath, options().fallbackSettingsPath, &error).isEmpty())
        messages().showError(this, error); // the window closes all the same
    QCoreApplication::processEvents();
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // A close request while this one is still being decided or carried out
    // (its question or its shutdown waits): the first one goes on alone.
    if (closing_) {
        event->ignore();
        return;
    }
    // A close that arrives while an operation waits would pull the port (and
    // the window) away under it: hold it and close once the operation ends.
    if (operations.busy()) {
        event->ignore();
        idleActions.whenIdle(QStringLiteral("close"), [this] { close(); });
        return;
    }
    closing_ = true;
    bool accept = false;
    guarded([&] { accept = FormCloseQuery(); });
    if (accept)
        guarded([this] { FormClose(); });
    closing_ = false;
    if (accept) {
        // What was pressed after the close was asked for is not for a closed window.
        idleActions.dropPending();
        event->accept();
    } else
        event->ignore();
}
