/*
 * Holds one connection to the robot and carries out the steps the commands ask for. connect opens
 * a named port or searches for one; the handshake calls back into the session, which logs progress
 * and keeps message_ for the final error. The later steps share port_ and refuse to start once
 * interrupted_ is set or the port is closed. interrupt() may arrive while a step handles events:
 * it closes the port, or, while writeHandedOver_ is set, leaves that to writeZeroPoints. lostOr
 * then lets an interrupt or a closed line outrank a step's own failure.
 */
#include "cli/robot_session.h"

#include "calibration/controller_requests.h"
#include "calibration/pose_move.h"
#include "calibration/unused_replies.h"
#include "cli/cli_language.h"
#include "cli/console.h"
#include "cli/exit_codes.h"
#include "cli/port_choice.h"
#include "cli/port_opening.h"
#include "cli/robot_search.h"
#include "cli/warning_codes.h"
#include "connection/manual_connect.h"
#include "core/firmware_version.h"
#include "link/adapter_identity.h"
#include "link/device_access.h"
#include "protocol/servo_frames.h"

#include <QCoreApplication>
#include <QDir>

// The window's pose host, over the session: the boxes start empty, as right
// after connecting, and the move's read fills them.
class SessionPoseHost : public PoseMoveHost {
public:
    explicit SessionPoseHost(RobotSession &s) : s_(s) {}
    ComPort &port() override { return s_.port_; }
    void zeroPointsRead(const ZeroPointRow &values) override { s_.zeroPointsRead(values); }
    TransmitLamp *lamp() override { return nullptr; }
    // Gives a waiting interrupt its turn before the move goes on.
    void zeroPointsReady() override { QCoreApplication::processEvents(); }
    // The cast would turn a negative servo into a huge index, so callers must pass one that
    // boxTexts_ has.
    QString boxText(int servo) const override { return s_.boxTexts_[std::size_t(servo)]; }
    // Kept rather than printed: showPose uses it as the error text when the move fails.
    void showMessage(const QString &text) override { s_.message_ = text; }
    const UiTexts &texts() const override { return s_.texts_; }
    void warnNoisyLine(const ControllerReply &read) override
    {
        s_.noteReplies(read);
    }

private:
    RobotSession &s_;
};

namespace {

// -v: every byte that passes the port, as it passes: "> FF FF 0B" for bytes
// sent, "< ..." for bytes received.
class BytePrinter : public TrafficTap {
public:
    explicit BytePrinter(ComPort &port)
        : port_(port)
    {
        port_.addTrafficTap(this);
    }
    // The port was given a pointer to this object, so it has to be taken off before the object
    // goes. The port must therefore outlive the printer.
    ~BytePrinter() override { port_.removeTrafficTap(this); }

    void bytesPassed(double, TrafficDirection direction, const QByteArray &bytes) override
    {
        const QLatin1Char arrow(direction == TrafficDirection::Sent ? '>' : '<');
        printBytes(QString(arrow) + QLatin1Char(' ') + QString::fromLatin1(bytes.toHex(' ').toUpper()));
    }

private:
    ComPort &port_;
};

} // namespace

RobotSession::RobotSession()
    : texts_(cliTexts())
{
    // Verbosity is looked at once, here, so it has to be set before the session is made;
    // runProgram does that ahead of dispatch.
    if (verbosity() == Verbosity::Verbose)
        bytePrinter_ = std::make_unique<BytePrinter>(port_);
}

RobotSession::~RobotSession() = default;

Outcome RobotSession::connect(const PortChoice &choice)
{
    baud_ = choice.baud;
    if (!isAutoPort(choice.port)) {
        // Set before opening, because the handshake callbacks already put portText_ in their log
        // lines.
        portText_ = choice.port;
        const PortOpening opening = openNamedPort(port_, baud_, choice.port, *this, texts_);
        if (!opening.opened)
            return {ExitCode::PortUnavailable, opening.reason};
        // Stored whatever the handshake's result, so that firmware() and platformMode() can answer
        // after a refused mode too.
        link_.handshake = opening.handshake;
        return handshakeOutcome(opening.handshake);
    }

    // portText_ is passed as an output: the search fills it with the answering port's name before
    // that port's handshake starts, so the callbacks can use it.
    const RobotSearch search = searchRobot(port_, baud_, *this, texts_, portText_);
    switch (search.result) {
    case ScanResult::NoPort:
        return {ExitCode::PortUnavailable,
                QStringLiteral("no serial port can be opened (%1)").arg(texts_[Text::NoPort])};
    case ScanResult::Stopped:
        return {ExitCode::Interrupted, QStringLiteral("interrupted during the scan")};
    case ScanResult::NotFound:
        return {ExitCode::RobotFailed,
                QStringLiteral("no controller answered on %1").arg(search.tried.join(QStringLiteral(", ")))};
    case ScanResult::Found:
        break;
    }
    link_.handshake = search.handshake;
    return handshakeOutcome(search.handshake);
}

Outcome RobotSession::handshakeOutcome(const std::optional<HandshakeOutcome> &handshake) const
{
    // Asked first, because interrupt() closes the port and the handshake would otherwise be
    // reported as a lost line.
    if (interrupted_)
        return {ExitCode::Interrupted, QStringLiteral("interrupted while connecting")};
    if (!handshake)
        return {ExitCode::RobotFailed, QStringLiteral("%1: the connection was not made").arg(portText_)};
    switch (handshake->result) {
    case HandshakeResult::Connected:
        return {};
    case HandshakeResult::NoVersionReply:
        return {ExitCode::RobotFailed, QStringLiteral("%1: no controller answered").arg(portText_)};
    case HandshakeResult::NoPlatformReply:
        // message_ was set by platformMissing() during the handshake; the ModeRefused case relies
        // on modeRefused() in the same way.
        return {ExitCode::RobotFailed,
                QStringLiteral("%1: the controller did not tell its mode (%2)").arg(portText_, message_)};
    case HandshakeResult::ModeRefused:
        return {ExitCode::RobotFailed,
                QStringLiteral("%1: the controller is in mode %2, where zero points cannot be set (%3)")
                    .arg(portText_)
                    .arg(handshake->platformMode.value_or(0))
                    .arg(message_)};
    // The user's own interrupt has returned above, so here it was the line that ended the
    // handshake.
    case HandshakeResult::Interrupted:
        break;
    }
    return {ExitCode::RobotFailed, QStringLiteral("%1: the line closed during the connection").arg(portText_)};
}

void RobotSession::searching()
{
    appendLog(portText_ + texts_[Text::SearchingSuffix]);
}

void RobotSession::versionAnswered(std::uint8_t major, std::uint8_t minor)
{
    appendLog(firmwareLine(texts_[Text::FirmwarePrefix], major, minor));
}

void RobotSession::versionMissing()
{
    appendLog(texts_[Text::VersionFailed]);
}

void RobotSession::checksumsDiffer()
{
    appendLog(texts_[Text::ChecksumsDiffer].arg(portText_));
    warn(WarningCode::ChecksumsOwnWay);
}

void RobotSession::modeAccepted(std::uint8_t)
{
    appendLog(texts_[Text::Connected]);
}

void RobotSession::modeRefused(std::uint8_t)
{
    appendLog(texts_[Text::ModeRefused]);
    appendLog(texts_[Text::ModeHowTo]);
    // The same two texts as logged, joined for the error line that handshakeOutcome builds later.
    message_ = texts_[Text::ModeRefused] + QLatin1Char(' ') + texts_[Text::ModeHowTo];
}

void RobotSession::platformMissing()
{
    // Only kept, not logged: it reaches the user inside the error of handshakeOutcome.
    message_ = texts_[Text::PlatformFailed];
}

// A step that failed because Ctrl+C closed the port says so instead.
Outcome RobotSession::lostOr(const Outcome &failure) const
{
    // Tested before the port, since after an interrupt both conditions usually hold and the closed
    // port is only its consequence.
    if (interrupted_)
        return {ExitCode::Interrupted,
                QStringLiteral("interrupted by Ctrl+C; sending stopped and the controller was taken out of direct mode")};
    if (!port_.isOpen())
        return {ExitCode::RobotFailed, QStringLiteral("%1: the line closed").arg(portText_)};
    return failure;
}

Outcome RobotSession::readZeroPoints()
{
    // One of the two conditions holds here, so lostOr({}) returns an error and not the empty
    // outcome it was given.
    if (interrupted_ || !port_.isOpen())
        return lostOr({});
    ::leaveDirectMode(port_);
    // The controller is taken out of direct mode before it is asked for its values.
    const ControllerReply read = requestZeroPoints(port_);
    if (read.zeroPoints)
        zeroPointsRead(*read.zeroPoints);
    // Noted before the result is judged, so a failed read still reports the replies that could not
    // be used.
    noteReplies(read);
    if (read)
        return {};
    return lostOr({ExitCode::RobotFailed, texts_[Text::ReadFailed]});
}

Outcome RobotSession::writeZeroPoints(const ZeroPointRow &values, BackupPolicy policy,
                                      const std::function<void(const QString &)> &backedUp, BackedUpWrite *write)
{
    *write = BackedUpWrite{};
    // Gives the early return below a status; otherwise writeWithBackup's result replaces the whole
    // struct.
    write->status = BackedUpWrite::PortLost;
    if (interrupted_ || !port_.isOpen())
        return lostOr({});
    ::leaveDirectMode(port_);
    WriteChecks checks;
    // The write asks this between its steps, which is how an interrupt can stop it at a point
    // where the outcome is still known.
    checks.stopRequested = [this](WriteStep step) { return stopBetweenWriteSteps(step); };
    *write = writeWithBackup(port_, values, robotInfo(), policy, backedUp, backupFolder(), checks);
    // A write that ended without reaching AfterEcho leaves the flag set, and a later interrupt
    // would then wait for an echo instead of closing the port.
    writeHandedOver_ = false;
    // A stop that waited for the echo ends the session now.
    if (interrupted_ && port_.isOpen()) {
        printProgress(QStringLiteral("interrupted: leaving direct mode and closing %1").arg(portText_));
        disconnectPort(port_);
    }
    // Comes before the returns below, so warnings about replies and unset values are recorded for
    // each way the write can end.
    noteWrite(*write);
    // A failed backup's text goes into the outcome's error below, so logging it here as well would
    // show it twice.
    if (!write->error.isEmpty() && write->status != BackedUpWrite::BackupFailed)
        appendLog(write->error);
    // An interrupt decides the exit code whatever the status, even for a confirmed write; the
    // message then tells what is known about the robot.
    if (interrupted_)
        return interruptedWrite(*write);
    switch (write->status) {
    case BackedUpWrite::Written:
        return {};
    case BackedUpWrite::Stopped:
        return lostOr({});
    case BackedUpWrite::RobotDiffers:
        return {ExitCode::RobotFailed, QStringLiteral("the robot's values differ from the ones expected at servo %1; "
                                                      "nothing was written")
                                           .arg(servoNumberList(write->differing))};
    case BackedUpWrite::PortLost:
        return lostOr({ExitCode::RobotFailed, QStringLiteral("%1: the line closed before the write").arg(portText_)});
    case BackedUpWrite::ReadFailed:
        return lostOr({ExitCode::RobotFailed,
                       QStringLiteral("the robot's current values could not be read, so no backup could be made; "
                                      "nothing was written (%1)")
                           .arg(texts_[Text::ReadFailed])});
    case BackedUpWrite::BackupFailed:
        return {ExitCode::RobotFailed,
                QStringLiteral("no backup could be made, so nothing was written: %1 (--no-backup writes without one)")
                    .arg(write->error)};
    // In these two cases the request went out without a confirming echo, so the message has to say
    // what the robot may now hold.
    case BackedUpWrite::EchoMismatch:
    case BackedUpWrite::NoEcho:
        break;
    }
    QString error = texts_[Text::WriteFailed];
    // Values read back are shown as they are. Without them the text names all the possibilities
    // and why the read-back is missing.
    if (write->readBack)
        error += QStringLiteral(" Read back from the robot: %1.").arg(zeroPointRowText(*write->readBack, QLatin1Char(' ')));
    else
        error += QStringLiteral(" The robot may hold the new values, the earlier ones or a mix; %1.")
                     .arg(write->readBackFailed ? QStringLiteral("reading them back failed")
                                                : QStringLiteral("the line closed before they could be read back"));
    if (write->backedUp())
        error += QStringLiteral(" The earlier values are in %1").arg(QDir::toNativeSeparators(write->backupPath));
    // A code of its own, because unlike the RobotFailed cases above the robot's values may have
    // changed.
    return {ExitCode::WriteNotConfirmed, error};
}

Outcome RobotSession::interruptedWrite(const BackedUpWrite &write) const
{
    // Starts with a space, or is empty when there is no backup, so it can be appended to the
    // sentences below unconditionally.
    const QString backup = write.backedUp()
                             ? QStringLiteral(" The earlier values are in %1.").arg(QDir::toNativeSeparators(write.backupPath))
                             : QString();
    // The echo settles it: the new values are in place although the run counts as interrupted.
    if (write.written())
        return {ExitCode::Interrupted,
                QStringLiteral("interrupted after the write went out; the robot confirmed the new values.") + backup};
    if (write.writtenUnknown())
        return {ExitCode::Interrupted, QStringLiteral("interrupted after the write went out, before the robot "
                                                      "confirmed it; the robot may hold the new values.")
                                           + backup};
    if (write.attempted() && write.readBack)
        return {ExitCode::Interrupted, QStringLiteral("interrupted after the write, which the robot did not confirm; "
                                                      "read back from the robot: %1.")
                                               .arg(zeroPointRowText(*write.readBack, QLatin1Char(' ')))
                                           + backup};
    return {ExitCode::Interrupted, QStringLiteral("interrupted before the write went out; nothing was written.")};
}

// Answers true to stop the write before its next step. Answering false to BeforeWrite is the point
// of no return: from then on an interrupt waits for the echo.
bool RobotSession::stopBetweenWriteSteps(WriteStep step)
{
    // A signal that came during a step that did not wait (the backup's sync)
    // is delivered here, before the next step begins.
    QCoreApplication::processEvents();
    switch (step) {
    case WriteStep::BeforeBackup:
        return interrupted_;
    case WriteStep::BeforeWrite:
        if (interrupted_)
            return true;
        // Set only after the last check for an interrupt, with no event handling in between, so a
        // signal is either seen above or finds the flag set.
        writeHandedOver_ = true;
        return false;
    case WriteStep::AfterEcho:
        // The wait for the echo is over, so interrupt() may close the port again, for example
        // during a read-back.
        writeHandedOver_ = false;
        return interrupted_;
    case WriteStep::AfterReadBack:
        return interrupted_;
    }
    return interrupted_;
}

void RobotSession::warn(const QString &code)
{
    // Each code is listed once, in order of first appearance, however many replies raised it.
    if (!warnings_.contains(code))
        warnings_ << code;
}

// The log lines follow checksumWrong, while the warning follows the number of corrupted replies,
// so one can appear without the other.
void RobotSession::noteUnusedReplies(bool checksumWrong, int corrupted, bool noiseBeforeReply)
{
    for (const QString &line : unusedReplyLines(texts_, portText_, checksumWrong, noiseBeforeReply))
        appendLog(line);
    if (corrupted > 0)
        warn(WarningCode::ChecksumDiffers);
    if (noiseBeforeReply)
        warn(WarningCode::NoiseBeforeReply);
}

void RobotSession::noteReplies(const ControllerReply &reply)
{
    noteUnusedReplies(reply.checksumWrong, reply.corruptedReplies, reply.noiseBeforeReply);
}

void RobotSession::noteWrite(const BackedUpWrite &write)
{
    noteUnusedReplies(write.checksumWrong, write.corruptedReplies, write.noiseBeforeReply);
    // The log line names the servos, while the warning code alone goes into the report.
    if (write.beforeHoldsUnset()) {
        appendLog(texts_[Text::OldValuesUnset].arg(servoNumberList(write.unsetBefore())));
        warn(WarningCode::OldValuesContainUnset);
    }
}

Outcome RobotSession::showPose(Pose pose)
{
    if (interrupted_ || !port_.isOpen())
        return lostOr({});
    boxTexts_ = BoxTexts{};
    // Without this, a text left by the handshake or an earlier move could be reported as the
    // reason for this one's failure.
    message_.clear();
    enterDirectMode(port_);
    SessionPoseHost host(*this);
    const PoseMoveResult result =
        movePose(host, pose, PoseBoxSteps, PoseBoxTotalMs, ServoFrame::MoveMode);
    switch (result) {
    // Success leaves the controller in direct mode; leaveDirectMode() is the separate step that
    // ends it.
    case PoseMoveResult::Done:
        return {};
    case PoseMoveResult::ReadFailed: // the controller is out of direct mode already
        return lostOr({ExitCode::RobotFailed, message_});
    // Unlike after a failed read, the controller is still in direct mode in these two cases, so it
    // is taken out before the failure is returned.
    case PoseMoveResult::ServoSilent:
    case PoseMoveResult::TargetOutOfRange:
        ::leaveDirectMode(port_);
        return lostOr({ExitCode::RobotFailed, message_});
    case PoseMoveResult::PortLost:
        break;
    }
    return lostOr({ExitCode::RobotFailed, QStringLiteral("%1: the line closed during the move").arg(portText_)});
}

Outcome RobotSession::leaveDirectMode()
{
    if (interrupted_ || !port_.isOpen())
        return lostOr({});
    ::leaveDirectMode(port_);
    // With the port still open and no interrupt, lostOr hands back the empty outcome, which means
    // success. A port that closed during the call gives an error.
    return lostOr({});
}

Outcome RobotSession::sendKey(int code)
{
    if (interrupted_ || !port_.isOpen())
        return lostOr({});
    // No reply is looked at, so success means that the key was sent, not that the robot acted on
    // it.
    SendRemoteKey(port_, code);
    return {};
}

void RobotSession::finish()
{
    // Nothing is left to do after an interrupt or a lost line, where the port is closed already.
    if (!port_.isOpen())
        return;
    // Flushed before closing, since a step such as sendKey returns without waiting for an answer
    // and its bytes may still be queued.
    port_.flush();
    port_.close();
}

void RobotSession::interrupt()
{
    // A second signal changes nothing: the first one has closed the port or left that to the write
    // in progress.
    if (interrupted_)
        return;
    // Set before the port is closed, so a step that fails because of the closing already finds the
    // flag and reports an interrupt.
    interrupted_ = true;
    // Closing now would lose the echo that tells whether the robot took the values.
    // writeZeroPoints closes the port once the write has returned.
    if (writeHandedOver_) {
        printProgress(QStringLiteral("interrupted: the write went out; waiting for the robot's echo"));
        return;
    }
    if (port_.isOpen()) {
        printProgress(QStringLiteral("interrupted: leaving direct mode and closing %1").arg(portText_));
        disconnectPort(port_);
    }
}

QString RobotSession::firmware() const
{
    return link_.firmware();
}

std::optional<int> RobotSession::platformMode() const
{
    const std::optional<std::uint8_t> mode = link_.platformMode();
    // An absent mode stays absent instead of becoming 0, so the report can leave the field out.
    return mode ? std::optional<int>(*mode) : std::nullopt;
}

InfoSection RobotSession::robotInfo() const
{
    InfoSection info = infoNow(portText_, firmware(), link_.platformMode());
    info.adapter = adapter();
    return info;
}

AdapterIdentity RobotSession::adapter() const
{
    // The device is described only while the port is open; afterwards the identity is empty, so
    // robotInfo() is complete only before the port closes.
    return port_.isOpen() ? identityOf(describeDevice(port_.deviceName())) : AdapterIdentity{};
}

void RobotSession::zeroPointsRead(const ZeroPointRow &values)
{
    // Both copies are replaced together: robotValues_ serves the commands' reports and boxTexts_
    // the pose move, and they must describe the same read.
    robotValues_ = values;
    boxTexts_ = boxTextsOf(values);
}

void RobotSession::appendLog(const QString &line)
{
    printProgress(line);
}
