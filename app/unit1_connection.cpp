#include "app/unit1.h"

#include "core/conversions.h"
#include "app/lamp_shape.h"
#include "app/port_box.h"
#include "connection/handshake.h"
#include "connection/manual_connect.h"
#include "connection/port_scan.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTimer>

#include <functional>
#include <optional>
#include <utility>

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

// The speed in the speed box; none when its text is not a whole number.
std::optional<qint32> chosenBaud(const TForm1 &w)
{
    int baud = 0;
    if (!TryStrToInt(w.BaudRateCb1A->currentText(), &baud))
        return std::nullopt;
    return baud;
}

// The manual connect as the button runs it: speed and port from the two
// boxes, then open or close. A speed text that is not a whole number makes the
// press do nothing at all; a port that cannot be opened gets one log line
// that says why.
std::optional<ManualConnectResult> runManualConnect(TForm1 &w)
{
    const std::optional<qint32> baud = chosenBaud(w);
    if (!baud)
        return std::nullopt;
    const QString portText = w.ComPortCb1A->currentText();
    const ManualConnectOutcome outcome =
        manualConnect(w.ApdComPort1, *baud, portText, w.portEnvironment.inspector());
    if (outcome.result == ManualConnectResult::NotOpened)
        w.logPortProblem(portText, outcome.problem);
    QCoreApplication::processEvents();
    return outcome.result;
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

private:
    TForm1 &w_;
};

} // namespace

// The scan as the window shows it.
class TForm1::WindowScanHost : public ScanHost {
public:
    explicit WindowScanHost(TForm1 &w) : w_(w) {}

    void setScanButtonEnabled(bool enabled) override { w_.BtPortScan->setEnabled(enabled); }
    QList<SerialPortEntry> listPorts() override { return w_.listPorts(); }
    DeviceFacts inspect(const QString &device) override
    {
        return w_.portEnvironment.inspectDevice(device, DeviceCheck::Diagnose);
    }
    void replacePortList(const QList<SerialPortEntry> &ports) override { setPortEntries(w_.ComPortCb1A, ports); }
    int portCount() const override { return w_.ComPortCb1A->count(); }
    void selectPort(int index) override { w_.ComPortCb1A->setCurrentIndex(index); }
    std::optional<qint32> baudRate() const override { return chosenBaud(w_); }
    void showProbing(const QStringList &names, const QList<PortTrouble> &troubles) override
    {
        w_.clearLog();
        for (const QString &name : names)
            w_.appendLog(name + w_.uiTexts[Text::SearchingSuffix]);
        logTroubles(troubles);
    }
    std::optional<HandshakeResult> connectProbedPort(int, const QString &device, std::unique_ptr<QSerialPort> port,
                                                     const VersionAnswer &answer) override
    {
        w_.lastHandshake.reset();
        w_.probedAnswer_ = answer;
        w_.ApdComPort1.adopt(std::move(port), device);
        w_.probedAnswer_.reset();
        std::optional<HandshakeResult> result;
        if (w_.lastHandshake)
            result = w_.lastHandshake->result;
        QCoreApplication::processEvents();
        return result;
    }
    void showNoPortMessage(bool noUsbPort, const QList<PortTrouble> &troubles) override
    {
        logTroubles(troubles);
        QString text = w_.uiTexts[Text::NoPort];
        const QString rule = noUsbPort ? w_.portEnvironment.adapterClaimRuleFile() : QString();
        if (!rule.isEmpty())
            text += QLatin1Char('\n') + w_.uiTexts[Text::AdapterClaimHint].arg(QFileInfo(rule).fileName());
        w_.messages().ShowMessage(&w_, text);
    }
    void showNothingFound(const QList<PortTrouble> &troubles) override
    {
        w_.clearLog();
        w_.appendLog(w_.uiTexts[Text::ConnectHint]);
        logTroubles(troubles);
    }
    StopRequest &stopRequest() override { return w_.scanStop_; }

private:
    void logTroubles(const QList<PortTrouble> &troubles)
    {
        for (const PortTrouble &trouble : troubles)
            w_.logPortProblem(trouble.name, trouble.problem);
    }

    TForm1 &w_;
};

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
    connect(&ApdComPort1, &ComPort::lineLost, this, [this] { guarded([this] { portVanished(); }); });
    adapterSettle_.setSingleShot(true);
    adapterRecheck_.setSingleShot(true);
    for (QTimer *timer : {&adapterSettle_, &adapterRecheck_, &adapterWatch_})
        connect(timer, &QTimer::timeout, this, [this] { guarded([this] { lookForAdapter(); }); });
}

QList<SerialPortEntry> TForm1::listPorts() const
{
    return portListSource ? entriesNamed(portListSource()) : portEnvironment.listPorts();
}

void TForm1::logPortProblem(const QString &portName, const PortProblem &problem)
{
    const QString line = portProblemLine(portName, problem, portProblemTexts(uiTexts));
    if (!line.isEmpty())
        appendLog(line);
}

void TForm1::rememberConnectedAdapter()
{
    // Only this one device is described: listing every port takes the
    // system tens of milliseconds.
    sessionAdapter_ = portListSource ? AdapterIdentity{}
                                     : identityOf(portEnvironment.describe(ApdComPort1.deviceName()));
    connectedAdapter = sessionAdapter_;
}

void TForm1::portVanished()
{
    // The port-closed handler has shown the not-connected state; this says why.
    appendLog(uiTexts[Text::AdapterUnplugged].arg(sessionPort_));
    if (sessionAdapter_.isValid()) {
        awaitedAdapter_ = sessionAdapter_;
        watchForAdapter();
    }
}

void TForm1::watchForAdapter()
{
    stopWatchingForAdapter();
    const QString folder = portEnvironment.deviceNodeFolder();
    if (folder.isEmpty()) {
        adapterWatch_.start(AdapterWatchMs);
        return;
    }
    // Looked at only when device nodes come or go, not on a timer.
    deviceNodes_ = std::make_unique<QFileSystemWatcher>(QStringList{folder});
    connect(deviceNodes_.get(), &QFileSystemWatcher::directoryChanged, this, [this] {
        adapterSettle_.start(AdapterSettleMs);
        adapterRecheck_.start(AdapterRecheckMs);
    });
}

void TForm1::stopWatchingForAdapter()
{
    deviceNodes_.reset();
    adapterSettle_.stop();
    adapterRecheck_.stop();
    adapterWatch_.stop();
}

void TForm1::lookForAdapter()
{
    if (ApdComPort1.isOpen()) {
        stopWatchingForAdapter();
        return;
    }
    if (operations.busy()) {
        adapterRecheck_.start(AdapterRecheckMs); // a scan owns the port box now
        return;
    }
    const QList<SerialPortEntry> ports = listPorts();
    const int at = indexOfAdapter(ports, awaitedAdapter_);
    if (at < 0)
        return;
    stopWatchingForAdapter();
    describePortEntries(ComPortCb1A, ports);
    showPortName(ComPortCb1A, ports[at].name);
    appendLog(uiTexts[Text::AdapterBack].arg(ports[at].name, BtHandy->text()));
}

void TForm1::ApdComPort1TriggerAvail(bool copying)
{
    // The bytes themselves are stored by the port; the lamp shows the copy.
    // Fuchsia is painted at once, as the copy starts; white when events are
    // next processed, which saves a trip to the display server per arrival.
    Shape_rx1->setBrushColor(copying ? Colors::Fuchsia : Colors::White);
    if (copying)
        Shape_rx1->repaint();
}

void TForm1::ApdComPort1PortOpen()
{
    const std::optional<VersionAnswer> answered = std::exchange(probedAnswer_, std::nullopt);
    lastHandshake.reset();
    // A new connection: an unplugged adapter is no longer waited for.
    stopWatchingForAdapter();
    sessionPort_ = ComPortCb1A->currentText();
    sessionAdapter_ = AdapterIdentity{};
    // A handshake the scan starts runs inside the scan's operation.
    RobotOperations::Scope op(operations, RobotOperations::Handshake,
                              operations.current() == RobotOperations::Scan);
    if (!op) {
        // Another operation holds the port; this open cannot be served.
        ApdComPort1.close();
        return;
    }
    WindowConnectionView view(*this);
    lastHandshake = runHandshake(ApdComPort1, view, handshakeTexts(uiTexts), answered);
    if (lastHandshake->result == HandshakeResult::Connected)
        rememberConnectedAdapter();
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
        // running exchange then ends at its next wait), and while the scan's
        // probes run it stops them. Any other operation holds the port and
        // the press is refused.
        const RobotOperations::Kind kind = operations.current();
        if (kind != RobotOperations::Handshake && kind != RobotOperations::Scan)
            return;
        if (!ApdComPort1.isOpen()) {
            if (kind == RobotOperations::Scan)
                scanStop_.request();
            return;
        }
    }
    runManualConnect(*this);
}

void TForm1::BtPortScanClick()
{
    // Refused inside a running scan and while any other operation runs.
    RobotOperations::Scope op(operations, RobotOperations::Scan);
    if (!op)
        return;
    scanStop_.reset();
    WindowScanHost host(*this);
    // What the scan found is on the screen already: the host showed it.
    runPortScan(ApdComPort1, host);
}
