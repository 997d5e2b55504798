#include "app/unit1.h"

#include "core/conversions.h"
#include "app/lamp_shape.h"
#include "app/port_box.h"
#include "connection/handshake.h"
#include "connection/manual_connect.h"
#include "connection/port_scan.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QAbstractButton>
#include <QMouseEvent>
#include <QTimer>

#include <functional>
#include <optional>
#include <utility>

namespace {

// Runs an action when a mouse button (any of them) is released over the
// button, as designed, and also when the button is activated without the
// mouse: Space while it has the focus, Enter (see setUpKeyboard) or a screen
// reader's Press action, which all arrive as clicked(). A mouse release also ends in clicked()
// when it completes a click; that click is the release's own and runs
// nothing more.
class ReleaseOrActivation : public QObject {
public:
    ReleaseOrActivation(QAbstractButton *target, std::function<void()> action)
        : QObject(target), target_(target), action_(std::move(action))
    {
        target->installEventFilter(this);
        QObject::connect(target, &QAbstractButton::clicked, this, [this] {
            if (!releaseRunning_)
                action_();
        });
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != target_)
            return false;
        if (event->type() == QEvent::MouseButtonRelease
            && target_->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
            // The button sees the release after this filter; clicked() may
            // follow inside it, and is then this release's.
            releaseRunning_ = true;
            action_();
            QTimer::singleShot(0, this, [this] { releaseRunning_ = false; });
        }
        return false;
    }

private:
    QAbstractButton *target_;
    std::function<void()> action_;
    bool releaseRunning_ = false;
};

void setLetterColor(QLabel *letter, const QColor &color)
{
    QPalette p = letter->palette();
    p.setColor(QPalette::WindowText, color);
    letter->setPalette(p);
}

// The speed in the speed box; none when its text is not a whole number.
std::optional<qint32> chosenBaud(const QComboBox *speedBox)
{
    int baud = 0;
    if (!TryStrToInt(speedBox->currentText(), &baud))
        return std::nullopt;
    return baud;
}

// What the handshake tells, on the window: the log, the pictures and the
// message boxes. Its start is the port-opened handler's display.
class WindowHandshakeEvents : public HandshakeEvents {
public:
    WindowHandshakeEvents(TForm1 &w, const QComboBox *portBox, QLabel *robotPicture, QLabel *modePicture)
        : w_(w), portBox_(portBox), robotPicture_(robotPicture), modePicture_(modePicture)
    {
    }

    void searching() override { w_.ApdComPort1PortOpen(); }
    void versionAnswered(std::uint8_t major, std::uint8_t minor) override
    {
        w_.clearLog();
        w_.appendLog(firmwareLine(w_.uiTexts[Text::FirmwarePrefix], major, minor));
    }
    void versionMissing() override { w_.appendLog(w_.uiTexts[Text::VersionFailed]); }
    void checksumsDiffer() override
    {
        w_.appendLog(w_.uiTexts[Text::ChecksumsDiffer].arg(portBox_->currentText()));
    }
    void modeAccepted(std::uint8_t) override
    {
        robotPicture_->show();
        w_.appendLog(w_.uiTexts[Text::Connected]);
    }
    void modeRefused(std::uint8_t) override
    {
        const QString &refused = w_.uiTexts[Text::ModeRefused];
        const QString &howTo = w_.uiTexts[Text::ModeHowTo];
        modePicture_->show();
        w_.appendLog(refused);
        w_.appendLog(howTo);
        w_.messages().ShowMessage(&w_, refused + QLatin1Char(' ') + howTo);
    }
    void platformMissing() override { w_.messages().ShowMessage(&w_, w_.uiTexts[Text::PlatformFailed]); }

private:
    TForm1 &w_;
    const QComboBox *portBox_;
    QLabel *robotPicture_;
    QLabel *modePicture_;
};

// What the scan tells, on the window: the port box, the log and the message
// about no usable port. The handshake on the port that answered runs inside
// the scan's operation.
class WindowScanEvents : public ScanEvents {
public:
    WindowScanEvents(TForm1 &w, QComboBox *portBox) : w_(w), portBox_(portBox) {}

    void portsUsable(const QList<SerialPortEntry> &ports) override { setPortEntries(portBox_, ports); }
    void noPortUsable(bool noUsbPort, const QList<PortTrouble> &troubles) override
    {
        logTroubles(troubles);
        QString text = w_.uiTexts[Text::NoPort];
        const QString rule = noUsbPort ? w_.portEnvironment.adapterClaimRuleFile() : QString();
        if (!rule.isEmpty())
            text += QLatin1Char('\n') + w_.uiTexts[Text::AdapterClaimHint].arg(QFileInfo(rule).fileName());
        w_.messages().ShowMessage(&w_, text);
    }
    void probing(const QStringList &names, const QList<PortTrouble> &troubles) override
    {
        w_.clearLog();
        for (const QString &name : names)
            w_.appendLog(name + w_.uiTexts[Text::SearchingSuffix]);
        logTroubles(troubles);
    }
    void answeredOn(int index) override
    {
        portBox_->setCurrentIndex(index);
        handshake_.emplace(w_.session().operations, RobotOperations::Handshake, true);
    }
    void nothingFound(int lastTried, const QList<PortTrouble> &troubles) override
    {
        handshake_.reset();
        if (lastTried >= 0)
            portBox_->setCurrentIndex(lastTried);
        w_.clearLog();
        w_.appendLog(w_.uiTexts[Text::ConnectHint]);
        logTroubles(troubles);
    }

private:
    void logTroubles(const QList<PortTrouble> &troubles)
    {
        for (const PortTrouble &trouble : troubles)
            w_.logPortProblem(trouble.name, trouble.problem);
    }

    TForm1 &w_;
    QComboBox *portBox_;
    std::optional<RobotOperations::Scope> handshake_;
};

} // namespace

void TForm1::connectConnectionHandlers()
{
    connect(&ApdComPort1, &ComPort::portClosed, this, [this] { guarded([this] { ApdComPort1PortClose(); }); });
    connect(&ApdComPort1, &ComPort::receiving, this, &TForm1::ApdComPort1TriggerAvail);
    // Queued: the button handles its own release (and is drawn released)
    // before the handshake and its message boxes run.
    new ReleaseOrActivation(BtHandy, [this] {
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
    // A new connection: an unplugged adapter is no longer waited for.
    stopWatchingForAdapter();
    sessionPort_ = ComPortCb1A->currentText();
    sessionAdapter_ = AdapterIdentity{};
    Shape_rx1->setPenColor(QColor(Colors::Fuchsia));
    setLetterColor(Label_rx1, QColor(Colors::Fuchsia));
    Shape_tx1->setPenColor(QColor(Colors::Lime));
    setLetterColor(Label_tx1, QColor(Colors::Lime));
    ImageConn->hide();
    ImageORLU->hide();
    ImagePF->hide();
    BtHandy->setEnabled(true);
    BtPortScan->setEnabled(false);
    showConnectionState();
    clearLog();
    appendLog(sessionPort_ + uiTexts[Text::SearchingSuffix]);
}

void TForm1::handshakeEnded(const HandshakeOutcome &outcome)
{
    lastHandshake = outcome;
    if (outcome.result == HandshakeResult::Connected)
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
    showConnectionState();
    ImageORLU->hide();
    ImagePF->hide();
    ImageConn->show();
    clearLog();
    appendLog(uiTexts[Text::ConnectHint]);
}

void TForm1::noteLockFile(const LockFileNote &note)
{
    pendingLockLines_ << lockNoteLine(note, uiTexts);
    // A connect clears the log as the port opens and again at the version
    // answer: what it found is told once it has ended.
    if (!operations.busy())
        logLockNotes();
}

void TForm1::logLockNotes()
{
    for (const QString &line : std::exchange(pendingLockLines_, {}))
        appendLog(line);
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
    // A speed text that is not a whole number makes the press do nothing at all.
    const std::optional<qint32> baud = chosenBaud(BaudRateCb1A);
    if (!baud)
        return;
    // A connect is an operation of its own; a disconnect runs inside the
    // operation it ends.
    std::optional<RobotOperations::Scope> op;
    if (!ApdComPort1.isOpen()) {
        op.emplace(operations, RobotOperations::Handshake);
        if (!*op)
            return;
        lastHandshake.reset();
    }
    const QString portText = ComPortCb1A->currentText();
    WindowHandshakeEvents events(*this, ComPortCb1A, ImageORLU, ImagePF);
    const ManualConnectOutcome outcome =
        manualConnect(ApdComPort1, *baud, portText, events, portEnvironment.inspector());
    logLockNotes();
    if (outcome.result == ManualConnectResult::NotOpened)
        logPortProblem(portText, outcome.problem);
    if (outcome.handshake)
        handshakeEnded(*outcome.handshake);
    op.reset();
    QCoreApplication::processEvents();
}

void TForm1::BtPortScanClick()
{
    // Refused inside a running scan and while any other operation runs.
    RobotOperations::Scope op(operations, RobotOperations::Scan);
    if (!op) {
        logRefusedWhileBusy(BtPortScan);
        return;
    }
    scanStop_.reset();
    lastHandshake.reset();
    BtPortScan->setEnabled(false);
    ScanInputs inputs;
    inputs.listPorts = [this] { return listPorts(); };
    inputs.inspect = [this](const QString &device) {
        return portEnvironment.inspectDevice(device, DeviceCheck::Diagnose);
    };
    inputs.baud = chosenBaud(BaudRateCb1A);
    WindowScanEvents events(*this, ComPortCb1A);
    WindowHandshakeEvents handshake(*this, ComPortCb1A, ImageORLU, ImagePF);
    ScanOutcome outcome;
    try {
        outcome = runPortScan(ApdComPort1, inputs, events, handshake, scanStop_);
    } catch (...) {
        // The error is shown by the caller; the button must not stay dead.
        BtPortScan->setEnabled(true);
        throw;
    }
    // What the scan found is on the screen already. After a connection the
    // button stays as the handshake left it: disabled while connected,
    // enabled after a refused mode closed the port.
    logLockNotes();
    if (outcome.handshake)
        handshakeEnded(*outcome.handshake);
    if (outcome.result != ScanResult::Found)
        BtPortScan->setEnabled(true);
    // A scan that found ports but no controller says which it tried.
    if (outcome.result == ScanResult::NotFound && !outcome.tried.isEmpty())
        appendLog(uiTexts[Text::ScanNoAnswer].arg(outcome.tried.join(QStringLiteral(", "))));
    QCoreApplication::processEvents();
}
