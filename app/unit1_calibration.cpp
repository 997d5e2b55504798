#include "app/unit1.h"

#include "app/box_colors.h"
#include "core/conversions.h"
#include "core/firmware_version.h"
#include "app/lamp_shape.h"
#include "app/updown_button.h"
#include "calibration/backed_up_write.h"
#include "calibration/controller_requests.h"
#include "calibration/pose_move.h"
#include "calibration/zero_point_file.h"
#include "calibration/zero_point_rules.h"
#include "calibration/unused_replies.h"
#include "calibration/zero_point_tables.h"
#include "link/wait.h"

#include <QCheckBox>
#include <QDir>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QStringList>
#include <algorithm>
#include <optional>

namespace {

constexpr std::uint8_t MoveMode = 3;
const QString OpenFilter = QStringLiteral("ZeroFiles[*.INI] (*INI)");
const QString SaveFilter = QStringLiteral("Zero File (*.INI) (*INI)");
const QString DefaultSuffix = QStringLiteral("INI");

void applyShade(QLineEdit *box, BoxShade shade)
{
    switch (shade) {
    case BoxShade::Unchanged:
        return;
    case BoxShade::White:
        setBoxColor(box, QColor(Colors::White));
        return;
    case BoxShade::Red:
        setBoxColor(box, QColor(Colors::Red));
        return;
    case BoxShade::Aqua:
        setBoxColor(box, QColor(Colors::Aqua));
        return;
    }
}

BoxTexts boxTexts(const TForm1 &w)
{
    BoxTexts texts;
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = w.ZpEdits[i]->text();
    return texts;
}

// What a saved file (or a backup) records in [INFO]: while a robot is
// connected, its port and what the handshake learned (the mode is only asked
// of firmware newer than 1.06).
InfoSection currentInfo(const ControllerSession &session, const QString &portText, const AdapterIdentity &adapter)
{
    const std::optional<HandshakeOutcome> &robot = session.handshake;
    if (session.port.isOpen() && robot && robot->result == HandshakeResult::Connected && robot->version) {
        InfoSection info = infoNow(portText, firmwareText(robot->version->major, robot->version->minor),
                                   robot->platformMode);
        info.adapter = adapter;
        return info;
    }
    return infoNow(QString(), QString(), std::nullopt);
}

// The two pose boxes: the zero pose's and the basic pose's.
struct PoseBoxes {
    QCheckBox *zero;
    QCheckBox *basic;
    bool ticked() const { return zero->isChecked() || basic->isChecked(); }
};

// The ticked mode's stepped move, if a mode is ticked.
void moveTickedPose(TForm1 &w, const PoseBoxes &boxes, int n, int T)
{
    if (boxes.zero->isChecked())
        w.MoveToZeroPose(n, T, MoveMode);
    if (boxes.basic->isChecked())
        w.MoveToBasicPose(n, T, MoveMode);
}

// "Zero Point data invalid" when a box is empty, with the servo and what to do.
void showRowInvalid(TForm1 &w, const BoxTexts &texts)
{
    const auto empty = std::find_if(texts.begin(), texts.end(), [](const QString &t) { return t.isEmpty(); });
    w.messages().ShowMessage(&w, w.uiTexts[Text::RowInvalid] + QLatin1Char('\n')
                                     + w.uiTexts[Text::RowInvalidHint].arg(int(empty - texts.begin()))
                                           .arg(w.uiTexts[Text::ReadCaption]));
}

// A read failed on three corrupted replies (wrong checksums from a
// controller that computes them right): the line may be noisy.
// One log line for each way replies went unused: corrupted three times, or
// behind bytes that start no reply.
void logUntrustedReplies(TForm1 &w, bool checksumWrong, bool noiseBeforeReply)
{
    for (const QString &line :
         unusedReplyLines(w.uiTexts, w.session().port.deviceName(), checksumWrong, noiseBeforeReply))
        w.appendLog(line);
}

// The robot held 0 (unset) somewhere before the write: its backup keeps it.
void logUnsetBefore(TForm1 &w, const BackedUpWrite &write)
{
    if (write.beforeHoldsUnset())
        w.appendLog(w.uiTexts[Text::OldValuesUnset].arg(servoNumberList(write.unsetBefore())));
}

// After a write whose echo was wrong or missing the robot may hold the new
// values, the old ones or a mix, and the write has read them back: colour the
// row, which keeps the values the user wrote, against what the robot really
// holds.
void showReadBack(TForm1 &w, const ZeroPointRow &written, const BackedUpWrite &write)
{
    if (write.readBackFailed) {
        w.appendLog(w.uiTexts[Text::WriteReadBackFailed]);
        return;
    }
    if (!write.readBack)
        return; // the port-closed handler has reset the window
    w.session().zeroPoints = *write.readBack;
    w.session().zeroPointsKnown = true;
    std::array<int, ServoCount> values{};
    std::copy(written.begin(), written.end(), values.begin());
    const RowComparison comparison = compareWithRobot(values, w.session().zeroPoints);
    for (std::size_t i = 0; i < ServoCount; ++i)
        applyShade(w.ZpEdits[i], comparison.shades[i]);
    w.ZpNotWritten = comparison.setsNotWritten;
    w.appendLog(w.uiTexts[Text::WriteReadBack].arg(zeroPointRowText(w.session().zeroPoints, QLatin1Char(' '))));
}

// One frame for a trim in pose mode; a position the robot cannot take is not
// sent (never cut to 8 bits) and the log says so.
void moveTrimmedServo(TForm1 &w, int servo, int position)
{
    if (!isZeroPointByte(position, ZeroPointSource::Box)) {
        w.appendLog(w.uiTexts[Text::ClickNotSent].arg(servo).arg(position));
        return;
    }
    MoveServo(w.session().port, &w, static_cast<std::uint8_t>(servo), static_cast<std::uint8_t>(position), MoveMode);
}

class WindowPoseHost : public PoseMoveHost {
public:
    explicit WindowPoseHost(TForm1 &w) : w_(w) {}
    ComPort &port() override { return w_.session().port; }
    void zeroPointsRead(const ZeroPointRow &values) override { w_.zeroPointsRead(values); }
    TransmitLamp *lamp() override { return &w_; }
    void zeroPointsReady() override { QCoreApplication::processEvents(); }
    QString boxText(int servo) const override { return w_.ZpEdits[std::size_t(servo)]->text(); }
    void showMessage(const QString &text) override { w_.messages().ShowMessage(&w_, text); }
    const UiTexts &texts() const override { return w_.uiTexts; }
    void warnNoisyLine(const ControllerReply &read) override
    {
        logUntrustedReplies(w_, read.checksumWrong, read.noiseBeforeReply);
    }

private:
    TForm1 &w_;
};

// A pose box click: the other box is unticked without running its handling,
// then this box's state (as the user left it) enters or leaves its mode.
void poseBoxClick(TForm1 &w, QCheckBox *self, QCheckBox *other, Pose pose)
{
    RobotOperations::Scope op(w.session().operations, RobotOperations::PoseMove);
    if (!op) {
        // Another operation runs: undo the click.
        const QSignalBlocker block(self);
        self->setChecked(!self->isChecked());
        w.logRefusedWhileBusy(self);
        return;
    }
    other->setChecked(false);
    if (!w.session().port.isOpen()) {
        self->setChecked(false);
        return;
    }
    QCoreApplication::processEvents();
    if (!w.session().port.isOpen())
        return; // the close unticked both boxes
    if (self->isChecked()) {
        enterDirectMode(w.session().port);
        if (pose == Pose::Zero)
            w.MoveToZeroPose(PoseBoxSteps, PoseBoxTotalMs, MoveMode);
        else
            w.MoveToBasicPose(PoseBoxSteps, PoseBoxTotalMs, MoveMode);
    } else {
        w.LeaveDirectMode();
    }
}

// The start of a zero-point read or write: the port must be open, and the
// controller is taken out of direct mode before anything else. A ticked pose
// mode ends with it, both boxes unticked as when the port closes: the
// controller no longer passes servo frames, so later trims must not send any.
bool portReadyForZeroPoints(TForm1 &w, const PoseBoxes &boxes)
{
    if (!w.session().port.isOpen()) {
        w.messages().ShowMessage(&w, w.uiTexts[Text::PortNotOpen] + QLatin1Char('\n')
                                          + w.uiTexts[Text::PortNotOpenHint].arg(w.uiTexts[Text::ManualCaption]));
        return false;
    }
    if (boxes.ticked()) {
        boxes.zero->setChecked(false);
        boxes.basic->setChecked(false);
        w.appendLog(w.uiTexts[Text::PoseModeLeft]);
    }
    w.LeaveDirectMode();
    return true;
}

} // namespace

void TForm1::connectCalibrationHandlers()
{
    for (int i = 0; i < ServoCount; ++i) {
        connect(UpDowns[i], &UpDownButton::clicked, this, [this, i] { guarded([this, i] { UpDownClick(i); }); });
        // A click that would lead further outside the range changes nothing.
        connect(UpDowns[i], &UpDownButton::refused, this, [this, i] {
            const UpDownButton *u = UpDowns[std::size_t(i)];
            appendLog(uiTexts[Text::UpDownRefused].arg(i).arg(u->position()).arg(u->min()).arg(u->max()));
        });
        connect(UpDowns[i], &UpDownButton::lockedClick, this,
                [this, i] { appendLog(uiTexts[Text::TrimRefusedBusy].arg(i)); });
    }
    // While a robot operation runs a trim is refused: a read or write would
    // overwrite it when it ends, and a pose move owns the line. The boxes
    // take no typing while a read or write runs, for the same reason.
    connect(&operations, &RobotOperations::busyChanged, this, [this](bool busy) {
        const RobotOperations::Kind kind = operations.current();
        const bool rowExchange = busy && (kind == RobotOperations::ZeroPointRead || kind == RobotOperations::ZeroPointWrite);
        for (std::size_t i = 0; i < ServoCount; ++i) {
            UpDowns[i]->setLocked(busy);
            if (ZpEdits[i])
                ZpEdits[i]->setReadOnly(rowExchange);
        }
    });
    connect(BtZpRead, &QPushButton::clicked, this, [this] { guarded([this] { BtZpReadClick(); }); });
    connect(BtZpWrite, &QPushButton::clicked, this, [this] { guarded([this] { BtZpWriteClick(); }); });
    // These open dialogs or boxes (Set default edits the row a read or write
    // would overwrite): they wait until a running operation has ended.
    connect(BtSetDefault, &QPushButton::clicked, this, whenIdle("BtSetDefault", &TForm1::BtSetDefaultClick));
    connect(BtLoadFile, &QPushButton::clicked, this, whenIdle("BtLoadFile", &TForm1::BtLoadFileClick));
    connect(BtSaveFile, &QPushButton::clicked, this, whenIdle("BtSaveFile", &TForm1::BtSaveFileClick));
    // clicked, not toggled: unticking a box from code runs no handling.
    connect(CBoxRun1, &QCheckBox::clicked, this, [this] { guarded([this] { CBoxRun1Click(); }); });
    connect(CBoxRun2, &QCheckBox::clicked, this, [this] { guarded([this] { CBoxRun2Click(); }); });

    // The pose boxes are usable while a robot is connected: the port is open
    // and no handshake (or scan) is running any more. This slot is connected
    // after the handshake's own, so on portOpened it runs once the handshake
    // has ended; a handshake inside a longer operation ends with busyChanged.
    const auto enablePoseBoxes = [this] {
        if (ApdComPort1.isOpen() && !operations.busy()) {
            CBoxRun1->setEnabled(true);
            CBoxRun2->setEnabled(true);
        }
    };
    connect(&ApdComPort1, &ComPort::portOpened, this, enablePoseBoxes);
    connect(&operations, &RobotOperations::busyChanged, this, [enablePoseBoxes](bool busy) {
        if (!busy)
            enablePoseBoxes();
    });
    connect(&ApdComPort1, &ComPort::portClosed, this, [this] {
        // The next connection may reach another robot.
        session().zeroPointsKnown = false;
        for (QCheckBox *box : {CBoxRun1, CBoxRun2}) {
            box->setChecked(false);
            box->setEnabled(false);
        }
    });
}

void TForm1::UpDownClick(int servo)
{
    const auto i = static_cast<std::size_t>(servo);
    const int position = UpDowns[i]->position();
    const TrimOutcome trim = trimOutcome(position, RobotZeroPoints[i]);
    ZpEdits[i]->setText(trim.text);
    if (!trim.robotValueKnown)
        return;
    applyShade(ZpEdits[i], trim.shade);
    ZpNotWritten = true;
    // Show the colour before anything is sent.
    ZpEdits[i]->repaint();

    const bool zeroPose = CBoxRun1->isChecked();
    const bool basicPose = CBoxRun2->isChecked();
    if (!zeroPose && !basicPose)
        return;
    // One frame per click; skipped while another operation owns the line.
    RobotOperations::Scope op(operations, RobotOperations::PoseMove);
    if (!op || !ApdComPort1.isOpen())
        return;
    if (zeroPose)
        moveTrimmedServo(*this, servo, poseTarget(Pose::Zero, servo, position));
    if (basicPose)
        moveTrimmedServo(*this, servo, poseTarget(Pose::Basic, servo, position));
}

void TForm1::LeaveDirectMode()
{
    leaveDirectMode(ApdComPort1);
}

void TForm1::BtZpReadClick()
{
    RobotOperations::Scope op(operations, RobotOperations::ZeroPointRead);
    if (!op) {
        logRefusedWhileBusy(BtZpRead);
        return;
    }
    if (!portReadyForZeroPoints(*this, {CBoxRun1, CBoxRun2}))
        return;
    const ControllerReply read = requestZeroPoints(ApdComPort1);
    if (read.zeroPoints)
        zeroPointsRead(*read.zeroPoints);
    logUntrustedReplies(*this, read.checksumWrong, read.noiseBeforeReply);
    if (read) {
        ZpNotWritten = false;
        appendLog(uiTexts[Text::ZeroPointsReadLog].arg(zeroPointRowText(*read.zeroPoints, QLatin1Char(' '))));
    } else {
        messages().ShowMessage(this, uiTexts[Text::ReadFailed]);
    }
}

void TForm1::BtZpWriteClick()
{
    RobotOperations::Scope op(operations, RobotOperations::ZeroPointWrite);
    if (!op) {
        logRefusedWhileBusy(BtZpWrite);
        return;
    }
    if (!portReadyForZeroPoints(*this, {CBoxRun1, CBoxRun2}))
        return;
    const WriteBuffer buffer = writeBuffer(boxTexts(*this));
    if (buffer.status == WriteBuffer::EmptyBox) {
        showRowInvalid(*this, boxTexts(*this));
        return;
    }
    if (buffer.status == WriteBuffer::OutOfRange) {
        messages().ShowMessage(this, uiTexts[Text::WriteOutOfRange].arg(servoValueList(buffer.outside)));
        return;
    }
    const ZeroPointRow &values = buffer.values;
    const quint64 portSession = ApdComPort1.session();
    const auto logBackup = [this](const QString &path) {
        appendLog(uiTexts[Text::BackupSaved].arg(QDir::toNativeSeparators(path)));
    };
    const InfoSection info = currentInfo(session(), ComPortCb1A->currentText(), sessionAdapter_);
    // The row was trimmed from the robot's values as last read or written:
    // the write goes ahead only while the robot still holds them.
    WriteChecks checks;
    if (session().zeroPointsKnown)
        checks.expected = RobotZeroPoints;
    BackedUpWrite write =
        writeWithBackup(ApdComPort1, values, info, BackupPolicy::Required, logBackup, backupFolder(), checks);
    logUnsetBefore(*this, write);
    // No backup could be saved (the robot answered the read): the user may
    // still write, knowingly; the box's default is not to.
    if (write.status == BackedUpWrite::BackupFailed) {
        logUntrustedReplies(*this, write.checksumWrong, write.noiseBeforeReply);
        if (!messages().confirmRisk(this, uiTexts[Text::NoBackupSaved].arg(write.error),
                                    uiTexts[Text::DoNotWrite], uiTexts[Text::WriteWithoutBackup]))
            return;
        if (!ApdComPort1.isOpenIn(portSession))
            return; // closed while the box was open: the port-closed handler has reset the window
        write = writeWithBackup(ApdComPort1, values, info, BackupPolicy::Skipped);
    }
    if (write.written())
        zeroPointsEchoed(values);
    logUntrustedReplies(*this, write.checksumWrong, write.noiseBeforeReply);
    if (!write.error.isEmpty())
        appendLog(write.error);
    switch (write.status) {
    case BackedUpWrite::PortLost:
        return; // the port-closed handler has reset the window
    case BackedUpWrite::ReadFailed:
        messages().ShowMessage(this, uiTexts[Text::NoBackupRead]);
        return;
    case BackedUpWrite::BackupFailed:
        return; // only from the first call, handled above
    case BackedUpWrite::Stopped:
        return; // the window never stops a write between its steps
    case BackedUpWrite::RobotDiffers: {
        const QString text = uiTexts[Text::RobotChangedSinceRead].arg(servoNumberList(write.differing));
        appendLog(text);
        messages().ShowMessage(this, text);
        return;
    }
    case BackedUpWrite::Written:
        messages().ShowMessage(this, uiTexts[Text::WriteSucceeded]);
        for (std::size_t i = 0; i < values.size(); ++i) {
            RobotZeroPoints[i] = values[i];
            setBoxColor(ZpEdits[i], QColor(Colors::White));
            UpDowns[i]->setPosition(values[i]);
        }
        session().zeroPointsKnown = true;
        ZpNotWritten = false;
        break;
    case BackedUpWrite::EchoMismatch:
    case BackedUpWrite::NoEcho:
        showReadBack(*this, values, write);
        messages().ShowMessage(this, uiTexts[Text::WriteFailed]);
        break;
    }
    QCoreApplication::processEvents();
    WaitMs(50);
}

void TForm1::BtSetDefaultClick()
{
    // Without a ticked pose mode this only edits the row; with one it moves
    // the robot and must not run inside another operation.
    std::optional<RobotOperations::Scope> op;
    if (PoseBoxes{CBoxRun1, CBoxRun2}.ticked()) {
        op.emplace(operations, RobotOperations::PoseMove);
        if (!*op)
            return;
    }
    const RowComparison defaults = defaultsOutcome(RobotZeroPoints);
    for (std::size_t i = 0; i < ServoCount; ++i) {
        applyShade(ZpEdits[i], defaults.shades[i]);
        ZpEdits[i]->setText(QString::number(DefaultZeroPoints[i]));
        UpDowns[i]->setPosition(DefaultZeroPoints[i]);
    }
    if (defaults.setsNotWritten)
        ZpNotWritten = true;
    moveTickedPose(*this, {CBoxRun1, CBoxRun2}, DefaultsPoseSteps, DefaultsPoseTotalMs);
}

void TForm1::CBoxRun1Click()
{
    poseBoxClick(*this, CBoxRun1, CBoxRun2, Pose::Zero);
}

void TForm1::CBoxRun2Click()
{
    poseBoxClick(*this, CBoxRun2, CBoxRun1, Pose::Basic);
}

void TForm1::MoveToZeroPose(int n, int T, int mode)
{
    WindowPoseHost host(*this);
    movePose(host, Pose::Zero, n, T, lowByte(mode));
}

void TForm1::MoveToBasicPose(int n, int T, int mode)
{
    WindowPoseHost host(*this);
    movePose(host, Pose::Basic, n, T, lowByte(mode));
}

void TForm1::BtLoadFileClick()
{
    RobotOperations::Scope op(operations, RobotOperations::FileLoad);
    if (!op)
        return;
    // Until the user has picked a file, the dialog opens where the backups are.
    const QString backups = backupFolder();
    const QString path = messages().getOpenFileName(this, OpenFilter, DefaultSuffix,
                                                    loadFolder_.isEmpty() ? backups : loadFolder_, backups);
    if (path.isEmpty())
        return;
    loadFolder_ = QFileInfo(path).absolutePath();
    const ZeroPointFileLoad file = loadZeroPointFile(path);
    if (file.status == ZeroPointFileLoad::Unreadable) {
        messages().showError(this, file.error);
        return;
    }
    if (file.status == ZeroPointFileLoad::Invalid) {
        messages().ShowMessage(this, uiTexts[Text::FileInvalid]);
        return;
    }
    loadValues(file.values, true);
}

void TForm1::loadValues(const ZeroPointRow &values, bool movePose)
{
    // Every colour is worked out before the row changes, so a box holding
    // text that is no number stops the load with the row intact.
    const std::array<BoxShade, ServoCount> shades = loadShades(boxTexts(*this), values);
    ZpNotWritten = false;
    for (std::size_t i = 0; i < ServoCount; ++i) {
        applyShade(ZpEdits[i], shades[i]);
        ZpEdits[i]->setText(QString::number(values[i]));
        UpDowns[i]->setPosition(values[i]);
    }
    const QString changes = changesAgainstRobot(RobotZeroPoints, values);
    if (!changes.isEmpty())
        appendLog(uiTexts[Text::LoadChanges].arg(changes));
    if (movePose)
        moveTickedPose(*this, {CBoxRun1, CBoxRun2}, LoadedPoseSteps, LoadedPoseTotalMs);
}

InfoSection TForm1::currentFileInfo() const
{
    return currentInfo(session(), ComPortCb1A->currentText(), sessionAdapter_);
}

void TForm1::BtSaveFileClick()
{
    const BoxTexts texts = boxTexts(*this);
    if (std::any_of(texts.begin(), texts.end(), [](const QString &t) { return t.isEmpty(); })) {
        showRowInvalid(*this, texts);
        return;
    }
    const QString chosen = messages().getSaveFileName(this, SaveFilter);
    if (chosen.isEmpty())
        return;
    // The dialog asks nothing itself: the file written may not be the one
    // chosen (robot.txt saves as robot.INI), so the question names the real one.
    const QString path = zeroPointFilePath(chosen);
    if (QFileInfo(path).isFile()
        && !messages().askYesNo(this, uiTexts[Text::ReplaceFileQuestion].arg(QDir::toNativeSeparators(path)),
                                uiTexts[Text::ReplaceFileCaption]))
        return;
    QString error;
    if (!saveZeroPointFile(path, texts, currentInfo(session(), ComPortCb1A->currentText(), sessionAdapter_), &error))
        messages().showError(this, error);
    else
        appendLog(uiTexts[Text::FileSavedLog].arg(QDir::toNativeSeparators(path)));
}
