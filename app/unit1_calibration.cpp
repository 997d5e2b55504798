#include "app/unit1.h"

#include "app/box_colors.h"
#include "core/conversions.h"
#include "app/lamp_shape.h"
#include "app/updown_button.h"
#include "calibration/calibration_messages.h"
#include "calibration/controller_requests.h"
#include "calibration/pose_move.h"
#include "calibration/zero_point_file.h"
#include "calibration/zero_point_rules.h"
#include "calibration/zero_point_tables.h"
#include "link/wait.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QSignalBlocker>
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

bool poseTicked(const TForm1 &w)
{
    return w.CBoxRun1->isChecked() || w.CBoxRun2->isChecked();
}

// The ticked mode's stepped move, if a mode is ticked.
void moveTickedPose(TForm1 &w, int n, int T)
{
    if (w.CBoxRun1->isChecked())
        w.MoveToZeroPose(n, T, MoveMode);
    if (w.CBoxRun2->isChecked())
        w.MoveToBasicPose(n, T, MoveMode);
}

class WindowPoseHost : public PoseMoveHost {
public:
    explicit WindowPoseHost(TForm1 &w) : w_(w) {}
    ComPort &port() override { return w_.ApdComPort1; }
    ControllerReplySink &replies() override { return w_; }
    TransmitLamp &lamp() override { return w_; }
    QString boxText(int servo) const override { return w_.ZpEdits[std::size_t(servo)]->text(); }
    void showMessage(const QString &text) override { w_.messages().ShowMessage(&w_, text); }
    QString silentServoText() const override { return w_.uiTexts[Text::ServoSilentSuffix]; }

private:
    TForm1 &w_;
};

// A pose box click: the other box is unticked without running its handling,
// then this box's state (as the user left it) enters or leaves its mode.
void poseBoxClick(TForm1 &w, QCheckBox *self, QCheckBox *other, Pose pose)
{
    RobotOperations::Scope op(w.operations, RobotOperations::PoseMove);
    if (!op) {
        // Another operation runs: undo the click.
        const QSignalBlocker block(self);
        self->setChecked(!self->isChecked());
        return;
    }
    other->setChecked(false);
    if (!w.ApdComPort1.isOpen()) {
        self->setChecked(false);
        return;
    }
    QCoreApplication::processEvents();
    if (!w.ApdComPort1.isOpen())
        return; // the close unticked both boxes
    if (self->isChecked()) {
        enterDirectMode(w.ApdComPort1, w);
        if (pose == Pose::Zero)
            w.MoveToZeroPose(PoseBoxSteps, PoseBoxTotalMs, MoveMode);
        else
            w.MoveToBasicPose(PoseBoxSteps, PoseBoxTotalMs, MoveMode);
    } else {
        w.LeaveDirectMode();
    }
}

// The start of a zero-point read or write: the port must be open, and the
// controller is taken out of direct mode before anything else.
bool portReadyForZeroPoints(TForm1 &w)
{
    if (!w.ApdComPort1.isOpen()) {
        w.messages().ShowMessage(&w, CalibrationMessages::PortNotOpen);
        return false;
    }
    w.LeaveDirectMode();
    return true;
}

} // namespace

void TForm1::connectCalibrationHandlers()
{
    for (int i = 0; i < 16; ++i)
        connect(UpDowns[i], &UpDownButton::clicked, this, [this, i] { guarded([this, i] { UpDownClick(i); }); });
    connect(BtZpRead, &QPushButton::clicked, this, [this] { guarded([this] { BtZpReadClick(); }); });
    connect(BtZpWrite, &QPushButton::clicked, this, [this] { guarded([this] { BtZpWriteClick(); }); });
    connect(BtSetDefault, &QPushButton::clicked, this, [this] { guarded([this] { BtSetDefaultClick(); }); });
    connect(BtLoadFile, &QPushButton::clicked, this, [this] { guarded([this] { BtLoadFileClick(); }); });
    connect(BtSaveFile, &QPushButton::clicked, this, [this] { guarded([this] { BtSaveFileClick(); }); });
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
    const auto id = static_cast<std::uint8_t>(servo);
    if (zeroPose)
        MoveServo(ApdComPort1, *this, id, lowByte(position), MoveMode);
    if (basicPose)
        MoveServo(ApdComPort1, *this, id, lowByte(poseTarget(Pose::Basic, servo, position)), MoveMode);
}

void TForm1::LeaveDirectMode()
{
    leaveDirectMode(ApdComPort1);
}

void TForm1::BtZpReadClick()
{
    RobotOperations::Scope op(operations, RobotOperations::ZeroPointRead);
    if (!op || !portReadyForZeroPoints(*this))
        return;
    if (requestZeroPoints(ApdComPort1, *this))
        ZpNotWritten = false;
    else
        messages().ShowMessage(this, CalibrationMessages::ReadFailed);
}

void TForm1::BtZpWriteClick()
{
    RobotOperations::Scope op(operations, RobotOperations::ZeroPointWrite);
    if (!op || !portReadyForZeroPoints(*this))
        return;
    const std::optional<ZeroPointRow> values = writeBuffer(boxTexts(*this));
    if (!values) {
        messages().ShowMessage(this, CalibrationMessages::RowInvalid);
        return;
    }
    if (storeZeroPoints(ApdComPort1, *this, *values)) {
        messages().ShowMessage(this, CalibrationMessages::WriteSucceeded);
        for (std::size_t i = 0; i < values->size(); ++i) {
            RobotZeroPoints[i] = (*values)[i];
            setBoxColor(ZpEdits[i], QColor(Colors::White));
            UpDowns[i]->setPosition((*values)[i]);
        }
        ZpNotWritten = false;
    } else {
        messages().ShowMessage(this, CalibrationMessages::WriteFailed);
    }
    QCoreApplication::processEvents();
    WaitMs(50);
}

void TForm1::BtSetDefaultClick()
{
    // Without a ticked pose mode this only edits the row; with one it moves
    // the robot and must not run inside another operation.
    std::optional<RobotOperations::Scope> op;
    if (poseTicked(*this)) {
        op.emplace(operations, RobotOperations::PoseMove);
        if (!*op)
            return;
    }
    const DefaultsOutcome defaults = defaultsOutcome(RobotZeroPoints);
    for (std::size_t i = 0; i < 16; ++i) {
        applyShade(ZpEdits[i], defaults.shades[i]);
        ZpEdits[i]->setText(QString::number(DefaultZeroPoints[i]));
        UpDowns[i]->setPosition(DefaultZeroPoints[i]);
    }
    if (defaults.setsNotWritten)
        ZpNotWritten = true;
    moveTickedPose(*this, 20, 232);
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
    const QString path = messages().getOpenFileName(this, OpenFilter, DefaultSuffix);
    if (path.isEmpty())
        return;
    const ZeroPointFileLoad file = loadZeroPointFile(path);
    if (file.status == ZeroPointFileLoad::NotANumber)
        throw ConversionError(file.badText);
    if (file.status == ZeroPointFileLoad::Invalid) {
        messages().ShowMessage(this, CalibrationMessages::FileInvalid);
        return;
    }
    // Every colour is worked out before the row changes, so a box holding
    // text that is no number stops the load with the row intact.
    const std::array<BoxShade, 16> shades = loadShades(boxTexts(*this), file.values);
    ZpNotWritten = false;
    for (std::size_t i = 0; i < 16; ++i) {
        applyShade(ZpEdits[i], shades[i]);
        ZpEdits[i]->setText(QString::number(file.values[i]));
        UpDowns[i]->setPosition(file.values[i]);
    }
    moveTickedPose(*this, 10, 244);
}

void TForm1::BtSaveFileClick()
{
    const BoxTexts texts = boxTexts(*this);
    for (const QString &text : texts) {
        if (text.isEmpty()) {
            messages().ShowMessage(this, CalibrationMessages::RowInvalid);
            return;
        }
    }
    const QString chosen = messages().getSaveFileName(this, SaveFilter);
    if (chosen.isEmpty())
        return;
    QString error;
    if (!saveZeroPointFile(zeroPointFilePath(chosen), texts, &error))
        messages().showError(this, error);
}
