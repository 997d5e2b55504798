#include "app/unit1.h"

#include "app/history_window.h"
#include "app/traffic_window.h"
#include "calibration/backup_history.h"

#include <QAction>
#include <algorithm>

namespace {

// Both are windows of their own, placed by the window system; they never
// keep the program running once the main window has closed.
template <typename Window>
Window *showBeside(Window *window)
{
    window->setAttribute(Qt::WA_QuitOnClose, false);
    if (window->isVisible()) { // open already, maybe behind the main window
        window->raise();
        window->activateWindow();
    }
    window->show();
    return window;
}

} // namespace

void TForm1::setUpToolWindows()
{
    // Reachable by mouse (the window's context menu, also on Shift+F10 or
    // the menu key) and by their shortcuts.
    const std::pair<int, QKeySequence> entries[] = {{Text::ViewTrafficAction, QKeySequence(Qt::CTRL | Qt::Key_T)},
                                                    {Text::ViewHistoryAction, QKeySequence(Qt::CTRL | Qt::Key_H)}};
    for (const auto &[key, shortcut] : entries) {
        auto *action = new QAction(uiTexts[key], this);
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        if (key == Text::ViewTrafficAction)
            connect(action, &QAction::triggered, this, [this] { showTrafficWindow(); });
        else
            connect(action, &QAction::triggered, this, [this] { showHistoryWindow(); });
    }
    setContextMenuPolicy(Qt::ActionsContextMenu);
    // The history shows the robot's values as they are after each operation.
    connect(&operations, &RobotOperations::busyChanged, this, [this](bool busy) {
        if (!busy)
            updateHistoryWindow();
    });
    connect(&ApdComPort1, &ComPort::portClosed, this, [this] { updateHistoryWindow(); });
}

TrafficWindow *TForm1::showTrafficWindow()
{
    if (!trafficWindow_)
        trafficWindow_ = std::make_unique<TrafficWindow>(ApdComPort1, uiTexts, messages(), this);
    return showBeside(trafficWindow_.get());
}

HistoryWindow *TForm1::showHistoryWindow()
{
    if (!historyWindow_) {
        historyWindow_ = std::make_unique<HistoryWindow>(uiTexts, this);
        // Each waits until a running robot operation has ended.
        connect(historyWindow_.get(), &HistoryWindow::loadRequested, this, [this](const ZeroPointRow &values) {
            idleActions.whenIdle(QStringLiteral("HistoryLoad"), [this, values] { guarded([&] { loadValues(values, true); }); });
        });
        connect(historyWindow_.get(), &HistoryWindow::restoreRequested, this, [this](const ZeroPointRow &values) {
            idleActions.whenIdle(QStringLiteral("HistoryRestore"), [this, values] { guarded([&] { restoreValues(values); }); });
        });
        connect(historyWindow_.get(), &HistoryWindow::undoRequested, this, [this] {
            idleActions.whenIdle(QStringLiteral("HistoryUndo"), [this] { guarded([this] { undoLastWrite(); }); });
        });
    }
    showBeside(historyWindow_.get());
    updateHistoryWindow();
    return historyWindow_.get();
}

void TForm1::updateHistoryWindow()
{
    if (!historyWindow_ || !historyWindow_->isVisible())
        return;
    const bool connected = ApdComPort1.isOpen();
    // The robot's values, once this connection has read or confirmed them.
    const bool known = connected && session().zeroPointsKnown;
    historyWindow_->setRobot(connected ? sessionPort_ : QString(), connected ? sessionAdapter_ : AdapterIdentity{},
                             known ? std::optional<ZeroPointRow>(RobotZeroPoints) : std::nullopt);
    historyWindow_->reload();
}

void TForm1::restoreValues(const ZeroPointRow &values)
{
    if (!ApdComPort1.isOpen()) {
        BtZpWriteClick(); // says the port is not open
        return;
    }
    loadValues(values, false);
    BtZpWriteClick();
}

void TForm1::undoLastWrite()
{
    const std::optional<HistoryEntry> last =
        ApdComPort1.isOpen() ? lastWriteBackup(readHistory(), sessionPort_, sessionAdapter_) : std::nullopt;
    if (!last) {
        appendLog(uiTexts[Text::NothingToUndo].arg(ApdComPort1.isOpen() ? sessionPort_ : ComPortCb1A->currentText()));
        return;
    }
    restoreValues(last->values);
}
