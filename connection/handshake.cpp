/*
 * Turns an open port into a working connection: leaves direct mode, asks for the version, asks
 * newer firmware for its platform mode, then sends two settings to each servo. Handshake::run
 * takes these steps in order, reports findings through HandshakeEvents and collects them in
 * outcome_. The port can close during a wait or a query, so stillOpen is asked after them and the
 * run then ends as Interrupted.
 */
#include "connection/handshake.h"

#include "core/firmware_version.h"
#include "core/zero_point_row.h"
#include "link/comport.h"
#include "link/wait.h"
#include "protocol/controller_exchange.h"
#include "protocol/servo_exchange.h"
#include "protocol/servo_frames.h"

namespace {

using HandshakeTiming::SettleMs;
// Compared with version.value(): 106 skips the platform query, 107 makes it.
constexpr int NewestWithoutPlatformQuery = 106;

class Handshake {
public:
    // The session is noted here, so the port must already be open when a Handshake is made.
    Handshake(ComPort &port, HandshakeEvents &events)
        : port_(port), events_(events), session_(port.session())
    {
    }

    HandshakeOutcome run(const std::optional<OpeningAnswer> &answered)
    {
        events_.searching();
        port_.waitForOutputRoom(10);
        // The caller already has a version answer, so the leave frame, the settling time and the
        // version query are skipped. The checksum finding that came with it is passed to the port,
        // where the later steps look for it.
        if (answered) {
            outcome_.version = answered->version;
            port_.setReplyChecksums(answered->checksums);
        } else {
            port_.write(ServoFrame::LeaveDirectModeFrame.data(), ServoFrame::LeaveDirectModeFrame.size());
            // Pushed to the line right before the wait, so the controller's
            // settling time counts from when it really got the frame.
            port_.flush();
            if (!waitMs(SettleMs))
                return end(HandshakeResult::Interrupted);
            const std::optional<Answer> reply = query(ControllerPacket::VersionQuery);
            // Asked before the reply is looked at, so that a port closed during the query is not
            // reported as a controller that did not answer.
            if (!stillOpen())
                return end(HandshakeResult::Interrupted);
            if (!reply) {
                events_.versionMissing();
                if (!waitMs(SettleMs))
                    return end(HandshakeResult::Interrupted);
                port_.close();
                return end(HandshakeResult::NoVersionReply);
            }
            outcome_.version = VersionAnswer{(*reply)[0], (*reply)[1]};
        }
        const VersionAnswer version = *outcome_.version;
        events_.versionAnswered(version.major, version.minor);

        // Stays empty for firmware that is not asked; such a controller is neither accepted nor
        // refused by mode and goes straight on to the servo settings.
        std::optional<std::uint8_t> mode;
        if (version.value() > NewestWithoutPlatformQuery) {
            const std::optional<Answer> reply = query(ControllerPacket::PlatformQuery);
            if (!stillOpen())
                return end(HandshakeResult::Interrupted);
            if (!reply) {
                events_.platformMissing();
                return closeAfterTelling(HandshakeResult::NoPlatformReply);
            }
            mode = (*reply)[1];
            outcome_.platformMode = mode;
        }
        // Every reply of the handshake is in: what they showed holds for
        // the connection, and the user hears of it once.
        if (port_.replyChecksums() == ReplyChecksums::Differ)
            events_.checksumsDiffer();
        if (mode) {
            // Only 1 and 4 pass. A reply of 2, say, closes the port and gives ModeRefused, while
            // outcome_.platformMode still holds the 2.
            if (*mode != 1 && *mode != 4) {
                events_.modeRefused(*mode);
                return closeAfterTelling(HandshakeResult::ModeRefused);
            }
            events_.modeAccepted(*mode);
        }

        for (std::uint8_t id = 0; id < ServoCount; ++id) {
            SendServoSetting(port_, id, 0x0B, 0x0F, 0x19);
            SendServoSetting(port_, id, 0x18, 0x00, 0x00);
        }
        // The sends above are not checked one by one; a port that closed among them shows up here.
        return end(stillOpen() ? HandshakeResult::Connected : HandshakeResult::Interrupted);
    }

private:
    using Answer = std::array<std::uint8_t, 2>;

    bool stillOpen() const { return port_.isOpenIn(session_); }

    bool waitMs(quint32 ms)
    {
        WaitMs(ms);
        return stillOpen();
    }

    HandshakeOutcome end(HandshakeResult result)
    {
        outcome_.result = result;
        outcome_.checksums = port_.replyChecksums();
        return outcome_;
    }

    // Up to three attempts, whether one met silence or a corrupted reply;
    // every attempt sends the data byte 0x01. The reply's two payload bytes;
    // none when no reply was taken.
    std::optional<Answer> query(std::uint8_t type)
    {
        ControllerExchange::Request request;
        request.type = type;
        request.length = 1;
        request.data = {0x01};
        request.attempts = ControllerAttempts;
        request.askAgainOnSilence = true;
        request.showsChecksums = true;
        return askController(port_, request).answer;
    }

    // The user has been told; closes the port (unless it closed meanwhile).
    HandshakeOutcome closeAfterTelling(HandshakeResult result)
    {
        // The event handler may have taken its time. If the session ended meanwhile, close is not
        // called, so whatever the port is doing by then is left alone.
        if (!stillOpen())
            return end(HandshakeResult::Interrupted);
        // Taken before closing, so the outcome holds what the port knew while connected.
        outcome_.checksums = port_.replyChecksums();
        port_.close();
        outcome_.result = result;
        return outcome_;
    }

    ComPort &port_;
    HandshakeEvents &events_;
    const quint64 session_;
    HandshakeOutcome outcome_;
};

} // namespace

QString firmwareLine(const QString &t11, std::uint8_t major, std::uint8_t minor)
{
    // Only the closing bracket is added here, so t11 has to bring the opening one: "[FW" with 1
    // and 7 gives "[FW 1.7]".
    return QStringLiteral("%1 %2]").arg(t11, firmwareText(major, minor));
}

HandshakeOutcome runHandshake(ComPort &port, HandshakeEvents &events, const std::optional<OpeningAnswer> &answered)
{
    return Handshake(port, events).run(answered);
}
