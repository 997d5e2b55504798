/*
 * Drives a window against virtual robots and lets a test wait for frames instead of sleeping. The
 * robot's listener runs on the robot's thread; it serves the watcher and the one-shot hook under
 * hookMutex_, then rings bell_, whose queued signal wakes waitForFrames() on the window's thread.
 * To learn that nothing more is on its way, a mark packet is sent behind the traffic and waited
 * for, and the readers then drop the marks. start() comes first, then connect(), which stores the
 * handshake's frames and clears the log.
 */
#include "support/window_controls.h"
#include "support/robot_window.h"

#include "protocol/controller_exchange.h"
#include "support/connection_support.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

namespace {
constexpr std::uint8_t RemoteKeyType = 0x14;
constexpr int MarkKey = 254; // on no key of the pad or the list

int keyCode(const sim::ReceivedFrame &f)
{
    // Byte 14 holds the key code. The -1 for a shorter packet can never equal MarkKey, so a
    // cut-off packet is not taken for a mark.
    return f.bytes.size() > 14 ? int(f.bytes[14]) : -1;
}

std::size_t marksIn(const std::vector<sim::ReceivedFrame> &frames)
{
    std::size_t marks = 0;
    for (const sim::ReceivedFrame &f : frames)
        marks += isMark(f) ? 1 : 0;
    return marks;
}

// The frames before the last mark, marks left out.
std::vector<sim::ReceivedFrame> beforeLastMark(const std::vector<sim::ReceivedFrame> &all)
{
    std::vector<sim::ReceivedFrame> out;
    std::size_t marks = marksIn(all);
    for (const sim::ReceivedFrame &f : all) {
        // The count drops only on marks and reaches 0 at the last one. With the log A, mark, B,
        // mark, C there are two marks, so A and B are returned and C is left out. With no mark in
        // the log, every frame is returned.
        if (isMark(f) && --marks == 0)
            break;
        if (!isMark(f))
            out.push_back(f);
    }
    return out;
}

// Sends a mark on a line nobody else holds, through a port of the test's own.
bool markOnOwnPort(const std::string &device)
{
    ComPort port;
    port.setDeviceName(QString::fromStdString(device));
    if (!port.open())
        return false;
    SendRemoteKey(port, MarkKey);
    port.flush(); // a close discards what is still queued
    port.close();
    return true;
}
} // namespace

RobotWindow::RobotWindow() = default;

RobotWindow::~RobotWindow()
{
    // The robot's thread ends before the bell it rings goes.
    robot.reset();
}

bool RobotWindow::start(const sim::RobotConfig &config)
{
    robot = std::make_unique<sim::VirtualRobot>(config);
    std::string error;
    if (!robot->start(&error)) {
        problem = QString::fromStdString(error);
        return false;
    }
    robot->setFrameListener([this](const sim::ReceivedFrame &frame, const std::string &) {
        std::function<void()> action;
        {
            // The hook and watcher are set on the test's thread and used here on the robot's. The
            // watcher and the predicate run with the lock held, so they must not call onFrame() or
            // watchFrames(), which take the same mutex.
            const std::lock_guard<std::mutex> lock(hookMutex_);
            if (watcher_)
                watcher_(frame);
            if (hookPred_ && hookPred_(frame)) {
                // Cleared before the action is posted, so a second matching frame cannot run it
                // again.
                hookPred_ = nullptr;
                action = std::move(hookAction_);
            }
        }
        // Posted after the lock is released, and run later by the window's event loop, so the
        // action may itself call onFrame() to set up the next step.
        if (action)
            QMetaObject::invokeMethod(&bell_, std::move(action), Qt::QueuedConnection);
        emit bell_.rang(); // queued: the bell lives on the window's thread
    });
    return show();
}

bool RobotWindow::show()
{
    w = &fx.create();
    w->show();
    if (!QTest::qWaitForWindowExposed(w)) {
        problem = QStringLiteral("the window was not shown");
        return false;
    }
    return true;
}

sim::VirtualRobot *RobotWindow::addRobot(const sim::RobotConfig &config)
{
    auto more = std::make_unique<sim::VirtualRobot>(config);
    std::string error;
    if (!more->start(&error)) {
        problem = QString::fromStdString(error);
        return nullptr;
    }
    // Kept only after a successful start; the pointer handed out stays good when the vector grows,
    // because the vector holds owners and not the robots themselves.
    moreRobots_.push_back(std::move(more));
    return moreRobots_.back().get();
}

QString RobotWindow::addSilentLine()
{
    auto line = std::make_unique<sim::SilentLine>();
    std::string error;
    if (!line->start(&error)) {
        problem = QString::fromStdString(error);
        return QString();
    }
    silentLines_.push_back(std::move(line));
    return QString::fromStdString(silentLines_.back()->portName());
}

void RobotWindow::pressHandy(const QString &portText)
{
    ui(*w).ComPortCb1A->setEditText(portText);
    pressHandy();
}

void RobotWindow::pressHandy()
{
    w->BtHandyMouseUp();
}

bool RobotWindow::start(const ZeroPointRow &zeroPoints, const ZeroPointRow &positions, const sim::RobotConfig &config)
{
    sim::RobotConfig own = config;
    if (!start(own))
        return false;
    // Set after the robot has started but before connect(), so the handshake already meets these
    // values.
    robot->setZeroPoints(zeroPoints);
    robot->setServoPositions(positions);
    return true;
}

bool RobotWindow::connect()
{
    pressHandy(device());
    // The handshake runs inside pressHandy(), so the port's state right after it tells how it
    // went.
    if (!w->session().port.isOpen()) {
        problem = QStringLiteral("not connected: ") + w->logLines().join(QLatin1Char('|'));
        return false;
    }
    // A connected handshake ends with two setting frames per servo, which
    // the robot does not answer: the handshake is over once it has all 32.
    if (!waitForFrames([](const sim::ReceivedFrame &f) { return f.kind == sim::FrameKind::Setting; }, 32)) {
        problem = QStringLiteral("the handshake's setting frames did not arrive");
        return false;
    }
    handshake = robot->frames();
    robot->clearLog();
    return true;
}

bool RobotWindow::waitForFrames(const FramePredicate &pred, std::size_t n, int timeoutMs)
{
    const auto enough = [&] {
        std::size_t seen = 0;
        for (const sim::ReceivedFrame &f : robot->frames())
            seen += pred(f) ? 1 : 0;
        return seen >= n;
    };
    if (enough())
        return true;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // With the loop as context object, the connection ends when this function returns, and no
    // later ring reaches its locals.
    QObject::connect(&bell_, &FrameBell::rang, &loop, [&] {
        if (enough())
            loop.quit();
    });
    QElapsedTimer clock;
    clock.start();
    // The count is taken again after each wake-up, so it does not matter whether the bell or the
    // timer ended the loop. A ring that comes between the check and exec() is not lost: it is
    // queued for this thread and delivered once the loop runs. Each round waits only for the time
    // left, so many rings cannot stretch timeoutMs.
    while (!enough()) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0)
            return false;
        timer.start(int(left));
        loop.exec();
    }
    return true;
}

bool RobotWindow::waitUntilWords(const QStringList &expected, int timeoutMs)
{
    // Equal counts first (each frame rings), then equal words.
    waitForFrames([](const sim::ReceivedFrame &f) { return !isMark(f); }, std::size_t(expected.size()), timeoutMs);
    // The wait ends at the expected count or above it. Four frames where three words were expected
    // therefore fail at once, without using up the timeout.
    const QStringList got = words();
    if (got == expected)
        return true;
    qWarning("frames: %s\nexpected: %s", qPrintable(got.join(QLatin1Char(' '))),
             qPrintable(expected.join(QLatin1Char(' '))));
    return false;
}

bool RobotWindow::sendMark(int timeoutMs)
{
    // Counted before sending, so a mark left in the log by an earlier call cannot satisfy the
    // wait.
    const std::size_t marks = marksIn(robot->frames());
    if (w && w->session().port.isOpen())
        SendRemoteKey(w->session().port, MarkKey);
    else if (!markOnOwnPort(robot->portName()))
        return false;
    return waitForFrames(isMark, marks + 1, timeoutMs);
}

std::vector<sim::ReceivedFrame> RobotWindow::framesSoFar(int timeoutMs)
{
    if (!sendMark(timeoutMs))
        problem = QStringLiteral("the mark after the robot's frames did not arrive");
    // If the new mark is missing, the cut falls at an older mark, or nowhere when there is none,
    // so `problem` has to be looked at before the frames are relied on.
    return beforeLastMark(robot->frames());
}

QStringList RobotWindow::wordsSoFar(int timeoutMs)
{
    const bool marked = sendMark(timeoutMs);
    QStringList out;
    for (const sim::ReceivedFrame &f : beforeLastMark(robot->frames()))
        out << frameWord(f);
    // The extra word makes a comparison with the expected list fail and shows the reason in its
    // output.
    if (!marked)
        out << QStringLiteral("timeout");
    return out;
}

bool RobotWindow::clearLog(int timeoutMs)
{
    const bool marked = sendMark(timeoutMs);
    // Cleared even when the mark did not arrive; the return value tells whether late frames may
    // still turn up.
    robot->clearLog();
    return marked;
}

void RobotWindow::onFrame(const FramePredicate &pred, std::function<void()> action)
{
    const std::lock_guard<std::mutex> lock(hookMutex_);
    // Replaces a hook that has not fired yet.
    hookPred_ = pred;
    hookAction_ = std::move(action);
}

void RobotWindow::watchFrames(std::function<void(const sim::ReceivedFrame &)> watcher)
{
    const std::lock_guard<std::mutex> lock(hookMutex_);
    watcher_ = std::move(watcher);
}

std::vector<sim::ReceivedFrame> framesSoFar(const sim::VirtualRobot &robot, bool *marked, int timeoutMs)
{
    // Without a window there is no bell, so the robot's own wait is used. It is skipped when the
    // port cannot be opened, and *marked is then false.
    const std::size_t marks = marksIn(robot.frames());
    *marked = markOnOwnPort(robot.portName()) && robot.waitForFrames(isMark, marks + 1, timeoutMs);
    return beforeLastMark(robot.frames());
}

std::vector<sim::ReceivedFrame> RobotWindow::frames(sim::FrameKind kind) const
{
    return framesOfKind(*robot, kind);
}

QStringList RobotWindow::words() const
{
    QStringList out;
    for (const sim::ReceivedFrame &f : robot->frames())
        if (!isMark(f))
            out << frameWord(f);
    return out;
}

QList<int> RobotWindow::keyCodes() const
{
    QList<int> codes;
    for (const sim::ReceivedFrame &f : robot->frames())
        if (isPacket(f, RemoteKeyType) && !isMark(f))
            codes.append(keyCode(f));
    return codes;
}

QAbstractButton *RobotWindow::button(const char *control) const
{
    return w->findChild<QAbstractButton *>(QLatin1String(control));
}

void RobotWindow::click(const char *control)
{
    QAbstractButton *b = button(control);
    if (!b)
        qFatal("no button %s", control);
    QTest::mouseClick(b, Qt::LeftButton);
}

QString frameWord(const sim::ReceivedFrame &f)
{
    switch (f.kind) {
    case sim::FrameKind::Packet:
        // Two hex digits, padded with zero: type 0x0b gives "P0B".
        return QStringLiteral("P%1").arg(f.type, 2, 16, QLatin1Char('0')).toUpper();
    case sim::FrameKind::LeaveDirectMode:
        return QStringLiteral("L");
    case sim::FrameKind::PositionQuery:
        return QStringLiteral("Q%1").arg(f.servoId);
    case sim::FrameKind::Move:
        // Byte 2 is the target position; a move frame too short to hold it shows as -1.
        return QStringLiteral("M%1:%2").arg(f.servoId).arg(f.bytes.size() > 2 ? int(f.bytes[2]) : -1);
    case sim::FrameKind::Setting:
        return QStringLiteral("S%1").arg(f.servoId);
    case sim::FrameKind::Garbage:
        break;
    }
    return QStringLiteral("G");
}

bool isMove(const sim::ReceivedFrame &f)
{
    return f.kind == sim::FrameKind::Move;
}

bool isPacket(const sim::ReceivedFrame &f, std::uint8_t type)
{
    return f.kind == sim::FrameKind::Packet && f.type == type;
}

bool isMark(const sim::ReceivedFrame &f)
{
    return isPacket(f, RemoteKeyType) && keyCode(f) == MarkKey;
}

QStringList numbers(const ZeroPointRow &row)
{
    QStringList out;
    for (std::uint8_t v : row)
        out << QString::number(v);
    return out;
}

QStringList queries()
{
    QStringList out;
    for (int i = 0; i < ServoCount; ++i)
        out << QStringLiteral("Q%1").arg(i);
    return out;
}

QStringList moves(Pose pose, const ZeroPointRow &from, const ZeroPointRow &zero, int steps)
{
    QStringList out;
    std::array<std::vector<std::uint8_t>, 16> perServo;
    // Each servo's whole path is worked out first, because the words below go round by round
    // across the servos.
    for (int i = 0; i < ServoCount; ++i)
        perServo[std::size_t(i)] = servoSteps(from[std::size_t(i)], poseTarget(pose, i, zero[std::size_t(i)]), steps);
    // Both ends count, so `steps` steps make steps + 1 rounds: with steps = 2, each servo appears
    // three times. Within a round, servo 0 comes first.
    for (int s = 0; s <= steps; ++s)
        for (int i = 0; i < ServoCount; ++i)
            out << QStringLiteral("M%1:%2").arg(i).arg(perServo[std::size_t(i)][std::size_t(s)]);
    return out;
}
