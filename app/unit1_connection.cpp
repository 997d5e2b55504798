#include "app/unit1.h"

#include "core/conversions.h"
#include "app/lamp_shape.h"
#include "connection/handshake.h"
#include "connection/manual_connect.h"
#include "connection/port_scan.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTimer>

#include <functional>
#include <optional>

namespace {

// Runs an action when a mouse button (any of them) is released over the
// widget. Keyboard activation and clicked() do not reach it.
class MouseReleaseFilter : public QObject {
public:
    MouseReleaseFilter(QWidget *target, std::function<void()> action)
        : QObject(target), target_(target), action_(std::move(action))
    {
        target->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == target_ && event->type() == QEvent::MouseButtonRelease
            && target_->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint()))
            action_();
        return false;
    }

private:
    QWidget *target_;
    std::function<void()> action_;
};

void setLetterColor(QLabel *letter, const QColor &color)
{
    QPalette p = letter->palette();
    p.setColor(QPalette::WindowText, color);
    letter->setPalette(p);
}

// The manual connect as the button and the scan run it: speed and port from
// the two boxes, then open or close. A speed text that is not a whole number
// makes the press do nothing at all; errors of the open are dropped.
std::optional<ManualConnectResult> runManualConnect(TForm1 &w)
{
    int baud = 0;
    if (!TryStrToInt(w.BaudRateCb1A->currentText(), &baud))
        return std::nullopt;
    const ManualConnectResult result = manualConnect(w.ApdComPort1, baud, w.ComPortCb1A->currentText());
    QCoreApplication::processEvents();
    return result;
}

class WindowConnectionView : public ConnectionView {
public:
    explicit WindowConnectionView(TForm1 &w) : w_(w) {}

    void showOpenLamps() override
    {
        w_.Shape_rx1->setPenColor(QColor(Colors::Fuchsia));
        setLetterColor(w_.Label_rx1, QColor(Colors::Fuchsia));
        w_.Shape_tx1->setPenColor(QColor(Colors::Lime));
        setLetterColor(w_.Label_tx1, QColor(Colors::Lime));
    }
    void hidePictures() override
    {
        w_.ImageConn->hide();
        w_.ImageORLU->hide();
        w_.ImagePF->hide();
    }
    void setConnectButtons(bool manualEnabled, bool scanEnabled) override
    {
        w_.BtHandy->setEnabled(manualEnabled);
        w_.BtPortScan->setEnabled(scanEnabled);
    }
    QString portText() const override { return w_.ComPortCb1A->currentText(); }
    void clearLog() override { w_.clearLog(); }
    void appendLog(const QString &line) override { w_.appendLog(line); }
    void showRobotPicture() override { w_.ImageORLU->show(); }
    void showModePicture() override { w_.ImagePF->show(); }
    void showMessage(const QString &text) override { w_.messages().ShowMessage(&w_, text); }
    void versionReceived(std::uint8_t major, std::uint8_t minor) override
    {
        w_.FirmwareVersion.major = major;
        w_.FirmwareVersion.minor = minor;
        w_.ControllerFound = true;
    }
    void processEvents() override { QCoreApplication::processEvents(); }

private:
    TForm1 &w_;
};

class WindowScanHost : public ScanHost {
public:
    explicit WindowScanHost(TForm1 &w) : w_(w) {}

    void setScanButtonEnabled(bool enabled) override { w_.BtPortScan->setEnabled(enabled); }
    void replacePortList(const QStringList &names) override
    {
        const QString text = w_.ComPortCb1A->currentText();
        w_.ComPortCb1A->clear();
        w_.ComPortCb1A->addItems(names);
        w_.ComPortCb1A->setCurrentIndex(-1);
        w_.ComPortCb1A->setEditText(text);
    }
    int portCount() const override { return w_.ComPortCb1A->count(); }
    void selectPort(int index) override { w_.ComPortCb1A->setCurrentIndex(index); }
    void connectSelectedPort() override { runManualConnect(w_); }
    bool controllerFound() const override { return w_.ControllerFound; }
    void setControllerFound(bool found) override { w_.ControllerFound = found; }
    void showNoPortMessage() override { w_.messages().ShowMessage(&w_, w_.uiTexts[Text::NoPort]); }
    bool stopRequested() const override { return w_.scanStopRequested; }

private:
    TForm1 &w_;
};

HandshakeTexts handshakeTexts(const UiTexts &t)
{
    return {t[Text::Connected],     t[Text::SearchingSuffix], t[Text::FirmwarePrefix], t[Text::ModeRefused],
            t[Text::ModeHowTo],     t[Text::PlatformFailed],  t[Text::VersionFailed]};
}

} // namespace

void TForm1::connectConnectionHandlers()
{
    connect(&ApdComPort1, &ComPort::portOpened, this, [this] { guarded([this] { ApdComPort1PortOpen(); }); });
    connect(&ApdComPort1, &ComPort::portClosed, this, [this] { guarded([this] { ApdComPort1PortClose(); }); });
    connect(&ApdComPort1, &ComPort::receiving, this, &TForm1::ApdComPort1TriggerAvail);
    // Queued: the button handles its own release (and is drawn released)
    // before the handshake and its message boxes run.
    new MouseReleaseFilter(BtHandy, [this] {
        QTimer::singleShot(0, BtHandy, [this] { guarded([this] { BtHandyMouseUp(); }); });
    });
    connect(BtPortScan, &QPushButton::clicked, this, [this] { guarded([this] { BtPortScanClick(); }); });
}

void TForm1::ApdComPort1TriggerAvail(bool copying)
{
    // The bytes themselves are stored by the port; the lamp shows the copy.
    Shape_rx1->setBrushColor(copying ? Colors::Fuchsia : Colors::White);
    Shape_rx1->repaint();
}

void TForm1::ApdComPort1PortOpen()
{
    // A handshake the scan starts runs inside the scan's operation.
    RobotOperations::Scope op(operations, RobotOperations::Handshake, scanRunning);
    if (!op) {
        // Another operation holds the port; this open cannot be served.
        ApdComPort1.close();
        return;
    }
    WindowConnectionView view(*this);
    runHandshake(ApdComPort1, *this, view, handshakeTexts(uiTexts));
}

void TForm1::ApdComPort1PortClose()
{
    const auto silver = QColor(Colors::Silver);
    Shape_rx1->setPenColor(silver);
    Shape_tx1->setPenColor(silver);
    setLetterColor(Label_rx1, silver);
    setLetterColor(Label_tx1, silver);
    BtHandy->setEnabled(true);
    BtPortScan->setEnabled(true);
    ImageORLU->hide();
    ImagePF->hide();
    ImageConn->show();
    clearLog();
    appendLog(uiTexts[Text::ConnectHint]);
}

void TForm1::BtHandyMouseUp()
{
    if (operations.busy()) {
        // During a handshake or a scan the button only disconnects (the
        // running exchange then ends at its next wait). Any other operation
        // holds the port and the press is refused.
        const RobotOperations::Kind kind = operations.current();
        if ((kind != RobotOperations::Handshake && kind != RobotOperations::Scan) || !ApdComPort1.isOpen())
            return;
    }
    const auto result = runManualConnect(*this);
    if (scanRunning && result == ManualConnectResult::Disconnected)
        scanStopRequested = true;
}

void TForm1::BtPortScanClick()
{
    // Refused inside a running scan and while any other operation runs.
    RobotOperations::Scope op(operations, RobotOperations::Scan);
    if (!op)
        return;
    scanRunning = true;
    scanStopRequested = false;
    struct ScanEnd {
        TForm1 &w;
        ~ScanEnd() { w.scanRunning = w.scanStopRequested = false; }
    } scanEnd{*this};
    WindowScanHost host(*this);
    runPortScan(ApdComPort1, host, portListSource);
}
