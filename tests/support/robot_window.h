#pragma once
// A window connected to a virtual robot as a user connects it, and waits on
// what the robot has received: tests wait for facts, never for a guessed time.
#include "calibration/pose_plan.h"
#include "sim/virtual_robot.h"
#include "support/window_fixture.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QAbstractButton;

// Rings on the window's thread whenever the robot has received a frame.
class FrameBell : public QObject {
    Q_OBJECT
signals:
    void rang();
};

struct RobotWindow {
    using FramePredicate = std::function<bool(const sim::ReceivedFrame &)>;

    WindowFixture fx;
    std::unique_ptr<sim::VirtualRobot> robot;
    TForm1 *w = nullptr;
    QString problem; // why start() or connect() failed
    std::vector<sim::ReceivedFrame> handshake; // what the robot received while connecting

    RobotWindow();
    ~RobotWindow();
    RobotWindow(const RobotWindow &) = delete;
    RobotWindow &operator=(const RobotWindow &) = delete;

    // Starts a robot holding `zeroPoints` (servos standing at `positions`)
    // and builds and shows the window; not connected yet. Write files into
    // fx.dir before.
    bool start(const ZeroPointRow &zeroPoints, const ZeroPointRow &positions, const sim::RobotConfig &config = {});
    bool start(const sim::RobotConfig &config = {}); // the robot's own zero points
    // Builds and shows the window without a robot, for a test that builds
    // the far end itself (a silent line, a held port, a name of no device).
    bool show();
    // More far ends on lines of their own (a scan's other ports, the line a
    // robot comes back on); the fixture keeps them. Null or empty, with
    // `problem` set, when they could not start.
    sim::VirtualRobot *addRobot(const sim::RobotConfig &config = {});
    QString addSilentLine();
    // Puts `portText` into the port box and presses BtHandy, as a user does;
    // without a text, presses with what the box holds.
    void pressHandy(const QString &portText);
    void pressHandy();
    // Puts the robot's device into the port box and presses BtHandy, as a
    // user does; the handshake runs inside. Then keeps the handshake's
    // frames and clears the robot's log, which then holds what the test caused.
    bool connect();
    bool connect(const ZeroPointRow &zeroPoints, const ZeroPointRow &positions, const sim::RobotConfig &config = {})
    {
        return start(zeroPoints, positions, config) && connect();
    }
    bool connect(const ZeroPointRow &zeroPoints, const sim::RobotConfig &config = {})
    {
        return connect(zeroPoints, zeroPoints, config);
    }
    QString device() const { return QString::fromStdString(robot->portName()); }

    // Waits, with the window's events running, until the robot has received
    // at least n frames that satisfy pred; false when timeoutMs passed first.
    bool waitForFrames(const FramePredicate &pred, std::size_t n = 1, int timeoutMs = 5000);
    // Waits until the robot's frames, as words, are `expected`; on a timeout
    // the test gets both lists in its message.
    bool waitUntilWords(const QStringList &expected, int timeoutMs = 5000);
    // Everything the robot has received up to now: a remote-key packet sent
    // after it marks the end (the line keeps the order), so frames still on
    // their way are waited for and nothing later counts. The mark goes out
    // through the window's port while it is open, else through a port the
    // fixture opens on the robot's line itself (so a closed window that
    // still sends, or reopens, shows). The marks are left out of
    // framesSoFar(), words() and keyCodes(). On a timeout, framesSoFar()
    // sets `problem` and wordsSoFar() ends with "timeout".
    std::vector<sim::ReceivedFrame> framesSoFar(int timeoutMs = 5000);
    QStringList wordsSoFar(int timeoutMs = 5000);
    // Forgets everything the window has sent up to now.
    bool clearLog(int timeoutMs = 5000);
    // Runs `action` on the window's thread (between its events, so also
    // inside a running operation's wait) once the robot has received a frame
    // that satisfies pred. One action at a time. (The fixture owns the
    // robot's frame listener; a listener set on the robot directly silences
    // the waits above.)
    void onFrame(const FramePredicate &pred, std::function<void()> action);
    // Calls `watcher` on the robot's thread for every frame it receives,
    // besides the fixture's own waits (a benchmark's clock, say).
    void watchFrames(std::function<void(const sim::ReceivedFrame &)> watcher);

    std::vector<sim::ReceivedFrame> frames() const { return robot->frames(); }
    std::vector<sim::ReceivedFrame> frames(sim::FrameKind kind) const;
    // The frames as short words: "P0B" (packet of type 0B), "L" (leave direct
    // mode), "Q7" (position query to servo 7), "M7:124" (move servo 7 to 124),
    // "S3" (setting frame), "G" (garbage).
    QStringList words() const;
    // The remote-key packets' key codes, in order (marks left out).
    QList<int> keyCodes() const;

    // A real mouse click on a control found by its name.
    void click(const char *control);
    QAbstractButton *button(const char *control) const;

private:
    bool sendMark(int timeoutMs);

    FrameBell bell_;
    std::mutex hookMutex_;
    FramePredicate hookPred_;
    std::function<void()> hookAction_;
    std::function<void(const sim::ReceivedFrame &)> watcher_;
    std::vector<std::unique_ptr<sim::VirtualRobot>> moreRobots_;
    std::vector<std::unique_ptr<sim::SilentLine>> silentLines_;
};

// Everything `robot` has received up to now from whoever wrote to its line
// (a program that has ended, say): the test opens the line itself, sends a
// mark after it and waits for the mark. Marks left out; *marked tells
// whether the mark arrived in time.
std::vector<sim::ReceivedFrame> framesSoFar(const sim::VirtualRobot &robot, bool *marked, int timeoutMs = 5000);

QString frameWord(const sim::ReceivedFrame &frame);
bool isMove(const sim::ReceivedFrame &frame);
bool isPacket(const sim::ReceivedFrame &frame, std::uint8_t type);
// The key code of the remote-key packet wordsSoFar() sends as its mark.
bool isMark(const sim::ReceivedFrame &frame);

// A row's sixteen values in decimal, as the boxes show them.
QStringList numbers(const ZeroPointRow &row);
// The words of the sixteen position queries, servo 0 first.
QStringList queries();
// The words of the rounds of moves from `from` to the pose of `zero` in `steps` steps.
QStringList moves(Pose pose, const ZeroPointRow &from, const ZeroPointRow &zero, int steps);
