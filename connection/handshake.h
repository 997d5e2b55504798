#pragma once
#include "core/interface_texts.h"

#include <QString>
#include <cstdint>
#include <optional>

class ComPort;

// What the handshake shows and records on the window. The window implements
// it with an adapter; tests may pass a recorder.
class ConnectionView {
public:
    virtual ~ConnectionView() = default;
    // Lamp outlines and letters in the open colours.
    virtual void showOpenLamps() = 0;
    // Hides the cable, robot and mode pictures.
    virtual void hidePictures() = 0;
    virtual void setConnectButtons(bool manualEnabled, bool scanEnabled) = 0;
    // The text of the port box, as the user chose it.
    virtual QString portText() const = 0;
    virtual void clearLog() = 0;
    virtual void appendLog(const QString &line) = 0;
    virtual void showRobotPicture() = 0; // the controller is in an accepted mode
    virtual void showModePicture() = 0;  // how to switch the controller's mode
    // A message with one OK button; returns when the user has closed it.
    virtual void showMessage(const QString &text) = 0;
};

// The interface texts the handshake shows, by their keys.
struct HandshakeTexts {
    QString t9, t10, t11, t19, t20, t21, t22;
    // Logged when a reply was taken after three wrong checksums; %1 is the port.
    QString noisyLine;
};

// The handshake's texts out of the settled interface texts.
HandshakeTexts handshakeTexts(const UiTexts &texts);

enum class HandshakeResult {
    Connected,       // the port stays open, the servos are set up
    NoVersionReply,  // port closed
    NoPlatformReply, // port closed after the message
    ModeRefused,     // port closed after the message
    Interrupted,     // the port closed under the handshake (user or line); nothing more touched
};

// The handshake's opening, which the scan's probes also run.
namespace HandshakeTiming {
constexpr int SettleMs = 100;  // after LeaveDirectModeFrame, and before the close on no version
constexpr int RetryGapMs = 20; // between the attempts of one query
constexpr int Attempts = 3;    // of each query
} // namespace HandshakeTiming

// The firmware version a controller answered with.
struct VersionAnswer {
    std::uint8_t major = 0;
    std::uint8_t minor = 0;
    int value() const { return major * 100 + minor; } // compared as a number: 1.7 is 107
};

// How a handshake ended and what the controller told it.
struct HandshakeOutcome {
    HandshakeResult result = HandshakeResult::Interrupted;
    std::optional<VersionAnswer> version;     // the controller answered the version query
    std::optional<std::uint8_t> platformMode; // it answered the platform query (firmware newer than 1.06)
};

// "[firmware 1.7]": the T11 text, a blank, major.minor in decimal, "]".
QString firmwareLine(const QString &t11, std::uint8_t major, std::uint8_t minor);

// Runs right after the port has opened: leaves direct mode, asks the firmware
// version (three attempts), for firmware newer than 1.06 the controller's mode
// (three attempts; modes 1 and 4 accepted), and sets up the sixteen servos.
// Each query has three attempts in all, whether an attempt met silence or a
// reply with a wrong checksum; such a reply is taken on the last attempt and
// the log warns that the line may be noisy.
// Returns how it ended and what the controller told it; the caller keeps
// what it needs. Closes the port when the controller fails a check. After
// every wait it makes sure the port is still open in the same session; if
// not, it ends at once without touching the port or the view, whose closed
// state the port-closed handler has set.
//
// answered: the opening (LeaveDirectModeFrame, the settling wait, the version
// query) already ran on this very port and got this answer, as the scan's
// probe does; the handshake then shows its opening and goes on from the
// answer, so the controller receives every request once.
HandshakeOutcome runHandshake(ComPort &port, ConnectionView &view, const HandshakeTexts &texts,
                              const std::optional<VersionAnswer> &answered = std::nullopt);
