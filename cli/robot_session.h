#pragma once
#include "calibration/backed_up_write.h"
#include "calibration/pose_plan.h"
#include "calibration/zero_point_rules.h"
#include "connection/controller_session.h"
#include "connection/handshake.h"
#include "core/interface_texts.h"
#include "link/comport.h"
#include "link/lock_files.h"
#include "protocol/controller_exchange.h"
#include "protocol/servo_exchange.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

struct PortChoice;

// How a step went: exitCode 0, or the program's exit status and why.
struct Outcome {
    int exitCode = 0;
    QString error;
    bool ok() const { return exitCode == 0; }
};

// One connection to a robot, for one command: the port, the handshake, and
// the zero-point and pose operations of the window, called the way the
// window's handlers call them, so the robot receives the same bytes.
// Progress (the lines the window puts in its log) goes to standard error.
class RobotSession : private HandshakeEvents {
public:
    RobotSession();
    ~RobotSession() override;
    RobotSession(const RobotSession &) = delete;
    RobotSession &operator=(const RobotSession &) = delete;

    // Opens the chosen port, or scans for the robot ("auto"), and runs the
    // handshake. Fails with 3 when the port cannot be opened, 1 when no
    // controller answers or its mode is refused.
    Outcome connect(const PortChoice &choice);

    // The window's read button: leave direct mode, then the read exchange.
    Outcome readZeroPoints();
    // The window's write button: leave direct mode, then the backed-up write,
    // which reads the robot's values again after a write that was not
    // confirmed. 1 when nothing was written (no backup could be made, or the
    // line closed first), 4 unless the echo equals the values. *write learns
    // what was done; backedUp the backup's path as soon as it is saved.
    // A stop signal before the write packet goes out stops the write there;
    // once it is out, the echo is still awaited (within the usual limit), so
    // the outcome says what the robot holds as far as can be known.
    Outcome writeZeroPoints(const ZeroPointRow &values, BackupPolicy policy,
                            const std::function<void(const QString &)> &backedUp, BackedUpWrite *write);
    // Ticking a pose box right after connecting: enter direct mode, then the
    // stepped move, which reads the zero points first. A move that cannot
    // start leaves direct mode again.
    Outcome showPose(Pose pose);
    // Unticking a pose box: leave direct mode.
    Outcome leaveDirectMode();
    // One remote key packet.
    Outcome sendKey(int code);

    // Hands every queued byte to the line and closes the port. No further
    // frame is sent: a robot shown a pose stays in it.
    void finish();

    // Ctrl+C: stops sending, takes the controller out of direct mode and
    // closes the port; the running step then ends at its next wait.
    void interrupt();
    bool interrupted() const { return interrupted_; }

    // The stable codes (WarningCode) of what went unused or deserves a look,
    // in the order first met, each once.
    const QStringList &warnings() const { return warnings_; }
    void warn(const QString &code);

    // What the handshake and the last read learned.
    QString portName() const { return portText_; }
    QString firmware() const; // "1.7"; empty before a version reply
    std::optional<int> platformMode() const;
    const ZeroPointRow &robotValues() const { return robotValues_; }
    // [INFO] for a file saved now: this robot's port, firmware, mode and adapter.
    InfoSection robotInfo() const;
    // The USB adapter behind the open port; invalid when it is no USB device.
    AdapterIdentity adapter() const;

    ComPort &port() { return port_; }

private:
    friend class SessionPoseHost;

    // The handshake's events, as the lines the window's log shows.
    void searching() override;
    void versionAnswered(std::uint8_t major, std::uint8_t minor) override;
    void versionMissing() override;
    void checksumsDiffer() override;
    void modeAccepted(std::uint8_t mode) override;
    void modeRefused(std::uint8_t mode) override;
    void platformMissing() override;

    Outcome handshakeOutcome(const std::optional<HandshakeOutcome> &handshake) const;
    void appendLog(const QString &line);
    // A read's values: the robot's row, and the boxes a pose move works from.
    void zeroPointsRead(const ZeroPointRow &values);
    Outcome lostOr(const Outcome &failure) const;
    // The log lines and warnings a request's unused replies give: three
    // corrupted ones (a failed request), any corrupted one, noise before a reply.
    void noteUnusedReplies(bool checksumWrong, int corrupted, bool noiseBeforeReply);
    void noteReplies(const ControllerReply &reply);
    void noteWrite(const BackedUpWrite &write);
    // Asked between the steps of a write: delivers a stop signal that came
    // meanwhile, and says whether to stop. From WriteStep::BeforeWrite on a
    // stop waits for the echo instead of closing the line.
    bool stopBetweenWriteSteps(WriteStep step);
    // How a write that a stop signal met ended.
    Outcome interruptedWrite(const BackedUpWrite &write) const;

    // The port, the last handshake and the robot's values, as the window
    // keeps them.
    ControllerSession link_;
    ComPort &port_ = link_.port;
    ZeroPointRow &robotValues_ = link_.zeroPoints;
    // -v prints the bytes that pass the port; declared after the port, so it
    // leaves the port before the port ends.
    std::unique_ptr<TrafficTap> bytePrinter_;
    UiTexts texts_;
    // Lock files found while connecting (stale, or no lock at all) are told
    // as progress lines.
    LockNoteReporting lockNotes_{[this](const LockFileNote &note) { appendLog(lockNoteLine(note, texts_)); }};
    QString portText_;
    int baud_ = 0;
    BoxTexts boxTexts_;
    QString message_; // the last message the handshake or a move showed
    bool interrupted_ = false;
    bool writeHandedOver_ = false; // the write packet is out: a stop waits for its echo
    QStringList warnings_;
};
