#include "app/unit1.h"

#include "core/conversions.h"
#include "core/port_settings.h"
#include "calibration/close_question.h"

#include "calibration/backup_file.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <exception>

namespace {

// Whether the boxes hold trims the robot has not received; a box that holds
// no number counts as one, since the question cannot be settled.
bool unwrittenTrims(const BoxTexts &texts, const ZeroPointRow &robot, bool notWritten)
{
    try {
        return closeQuestion(texts, robot, notWritten) == CloseQuestion::Ask;
    } catch (const std::exception &) {
        return true;
    }
}

} // namespace

bool TForm1::FormCloseQuery()
{
    BoxTexts texts;
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = ZpEdits[i]->text();
    if (closingOnRequest_) {
        // Nobody may be there to answer: the trims are kept in a file instead.
        if (unwrittenTrims(texts, RobotZeroPoints, ZpNotWritten)) {
            // The window is about to go: the terminal that sent the signal is
            // told where they are (the backups folder is where a load looks first).
            const BackupResult saved = writeBackup(currentFileInfo(), texts, backupFolder(), UnwrittenKind);
            const QString line = saved.ok() ? QStringLiteral("the unwritten zero points were saved in %1")
                                                  .arg(QDir::toNativeSeparators(saved.path))
                                            : saved.error;
            std::fprintf(stderr, "zeropoint: %s\n", line.toLocal8Bit().constData());
        }
        return true;
    }
    switch (closeQuestion(texts, RobotZeroPoints, ZpNotWritten)) {
    case CloseQuestion::Ask:
        return messages().askYesNo(this, uiTexts[Text::QuitUnwritten], uiTexts[Text::QuitTitle]);
    case CloseQuestion::Close:
        break;
    }
    return true;
}

void TForm1::closeOnStopRequest()
{
    closingOnRequest_ = true;
    // A box or dialog waiting for an answer is dismissed first; the handler
    // that opened it ends as if it had been cancelled, then the window closes.
    for (int i = 0; i < 8; ++i) {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == this)
            break;
        modal->close();
    }
    closeWhenNoBoxIsOpen();
}

void TForm1::closeWhenNoBoxIsOpen()
{
    // The dismissed box's handler must have returned before the port goes.
    QTimer::singleShot(QApplication::activeModalWidget() ? 50 : 0, this, [this] {
        if (QApplication::activeModalWidget())
            closeWhenNoBoxIsOpen();
        else
            close();
    });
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
    if (writePortSettings(settings, options().settingsPath, options().fallbackSettingsPath, &error).isEmpty()) {
        // The window closes all the same; on a stop request nobody may be there to see a box.
        if (closingOnRequest_)
            std::fprintf(stderr, "zeropoint: %s\n", qPrintable(error));
        else
            messages().showError(this, error);
    }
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
