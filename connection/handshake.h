#pragma once
#include "link/reply_checksums.h"

#include <QString>
#include <cstdint>
#include <optional>

class ComPort;

// What the handshake tells as it goes, in this order: searching, then the
// version answered or missing, then (newer firmware) the mode accepted,
// refused or missing. The window turns them into lamps, pictures, buttons
// and log lines; the command line into progress lines.
class HandshakeEvents {
public:
    virtual ~HandshakeEvents() = default;
    // The port is open and the controller is being looked for.
    virtual void searching() = 0;
    // The controller answered the version query (also: the scan's probe got the answer).
    virtual void versionAnswered(std::uint8_t major, std::uint8_t minor) = 0;
    // No version answer after three attempts; the port closes right after.
    virtual void versionMissing() = 0;
    // The controller computes reply checksums its own way: its replies are
    // taken as they come. Told once per connection, after the queries.
    virtual void checksumsDiffer() = 0;
    // The controller is in a mode where zero points can be set.
    virtual void modeAccepted(std::uint8_t mode) = 0;
    // It is in another mode. Returns when the user has been told; the port
    // then closes.
    virtual void modeRefused(std::uint8_t mode) = 0;
    // The mode query went unanswered. Returns when the user has been told;
    // the port then closes.
    virtual void platformMissing() = 0;
};

enum class HandshakeResult {
    Connected,       // the port stays open, the servos are set up
    NoVersionReply,  // port closed
    NoPlatformReply, // port closed after the message
    ModeRefused,     // port closed after the message
    Interrupted,     // the port closed under the handshake (user or line); nothing more touched
};

// The handshake's opening, which the scan's probes also run: the wait after
// LeaveDirectModeFrame, and before the close when no version came. The
// queries' attempts and pauses are the controller exchange's.
namespace HandshakeTiming {
constexpr int SettleMs = 100;
} // namespace HandshakeTiming

// The firmware version a controller answered with.
struct VersionAnswer {
    std::uint8_t major = 0;
    std::uint8_t minor = 0;
    int value() const { return major * 100 + minor; } // compared as a number: 1.7 is 107
};

// What the handshake's opening learned, where the scan's probe ran it.
struct OpeningAnswer {
    VersionAnswer version;
    ReplyChecksums checksums = ReplyChecksums::Unknown;
};

// How a handshake ended and what the controller told it.
struct HandshakeOutcome {
    HandshakeResult result = HandshakeResult::Interrupted;
    std::optional<VersionAnswer> version;     // the controller answered the version query
    std::optional<std::uint8_t> platformMode; // it answered the platform query (firmware newer than 1.06)
    ReplyChecksums checksums = ReplyChecksums::Unknown; // what its replies showed
};

// "[firmware 1.7]": the T11 text, a blank, major.minor in decimal, "]".
QString firmwareLine(const QString &t11, std::uint8_t major, std::uint8_t minor);

// Runs right after the port has opened: leaves direct mode, asks the firmware
// version, for firmware newer than 1.06 the controller's mode (modes 1 and 4
// accepted), and sets up the sixteen servos. Each query is asked up to three
// times, whether an attempt met silence or a corrupted reply. The replies
// also show how the controller computes checksums (ReplyChecksums), which the
// port keeps for the connection.
// Returns how it ended and what the controller told it; the caller keeps
// what it needs. Closes the port when the controller fails a check. After
// every wait it makes sure the port is still open in the same session; if
// not, it ends at once without touching the port or telling more.
//
// answered: the opening (LeaveDirectModeFrame, the settling wait, the version
// query) already ran on this very port and got this answer, as the scan's
// probe does; the handshake then tells its opening and goes on from the
// answer, so the controller receives every request once.
HandshakeOutcome runHandshake(ComPort &port, HandshakeEvents &events,
                              const std::optional<OpeningAnswer> &answered = std::nullopt);
