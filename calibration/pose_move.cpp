#include "calibration/pose_move.h"

#include "core/conversions.h"
#include "calibration/controller_requests.h"
#include "calibration/zero_point_rules.h"
#include "link/comport.h"
#include "link/wait.h"
#include "protocol/servo_exchange.h"
#include "protocol/servo_frames.h"

#include <QElapsedTimer>

namespace {

constexpr int PositionAttempts = 3;

// One read fills every box, so at most one read happens.
bool ensureZeroPoints(PoseMoveHost &host)
{
    for (int i = 0; i < ServoCount; ++i) {
        if (!host.boxText(i).isEmpty())
            continue;
        leaveDirectMode(host.port());
        const ControllerReply read = requestZeroPoints(host.port());
        if (read.zeroPoints)
            host.zeroPointsRead(*read.zeroPoints);
        if (read.lineNoisy() || read.corruptedReplies > 0)
            host.warnNoisyLine(read);
        if (!read.zeroPoints) {
            host.showMessage(host.texts()[Text::ReadFailed]);
            return false;
        }
        enterDirectMode(host.port());
    }
    return true;
}

int askPosition(PoseMoveHost &host, int servo, quint64 session)
{
    int answer = ServoFrame::NoServoReply;
    for (int attempt = 0; attempt < PositionAttempts && answer == ServoFrame::NoServoReply; ++attempt) {
        if (!host.port().isOpenIn(session))
            break;
        answer = ReadServoPosition(host.port(), host.lamp(), static_cast<std::uint8_t>(servo));
    }
    return answer;
}

} // namespace

PoseMoveResult movePose(PoseMoveHost &host, Pose pose, int steps, int totalMs, std::uint8_t mode)
{
    ComPort &port = host.port();
    const quint64 session = port.session();
    if (!port.isOpen())
        return PoseMoveResult::PortLost;

    if (!ensureZeroPoints(host))
        return PoseMoveResult::ReadFailed;
    host.zeroPointsReady();
    if (!port.isOpenIn(session))
        return PoseMoveResult::PortLost;

    // Every target is known and fits a byte before a servo is asked anything.
    std::array<int, ServoCount> target{};
    for (int i = 0; i < ServoCount; ++i)
        target[i] = poseTarget(pose, i, StrToInt(host.boxText(i)));
    const std::vector<ServoValue> outside = outsideByteRange(target);
    if (!outside.empty()) {
        host.showMessage(host.texts()[Text::PoseOutOfRange].arg(servoValueList(outside)));
        return PoseMoveResult::TargetOutOfRange;
    }

    std::array<int, ServoCount> start{};
    for (int i = 0; i < ServoCount; ++i) {
        const int answer = askPosition(host, i, session);
        if (!port.isOpenIn(session))
            return PoseMoveResult::PortLost;
        if (answer == ServoFrame::NoServoReply) {
            host.showMessage(host.texts()[Text::SilentServoPrefix] + QString::number(i) + host.texts()[Text::ServoSilentSuffix]);
            return PoseMoveResult::ServoSilent;
        }
        start[i] = answer;
    }

    const PosePlan plan = planPose(start, target, steps, totalMs);
    const TransmitLampLit lamp(host.lamp());
    const PacedSending paced(port);
    // Step s starts on its beat, s intervals after the first step started: the
    // wait after a step ends at the next beat, however long the step's frames
    // took. A step that overran its beat is followed at once; none is skipped.
    const qint64 intervalNs = static_cast<qint64>(plan.intervalMs) * 1000000;
    QElapsedTimer beat;
    beat.start();
    for (int s = 0; s <= plan.steps; ++s) {
        std::array<std::uint8_t, ServoCount> positions{};
        for (int i = 0; i < ServoCount; ++i)
            positions[std::size_t(i)] = plan.position(i, s);
        MoveAllServos(port, positions, mode);
        waitUntilElapsed(beat, (s + 1) * intervalNs);
        if (!port.isOpenIn(session))
            return PoseMoveResult::PortLost;
    }
    return PoseMoveResult::Done;
}
