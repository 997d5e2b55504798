#include "connection/handshake.h"

#include "core/firmware_version.h"
#include "link/comport.h"
#include "link/wait.h"
#include "protocol/controller_exchange.h"
#include "protocol/servo_exchange.h"
#include "protocol/servo_frames.h"

namespace {

using HandshakeTiming::SettleMs;
constexpr int NewestWithoutPlatformQuery = 106;

class Handshake {
public:
    Handshake(ComPort &port, ConnectionView &view, const HandshakeTexts &texts)
        : port_(port), view_(view), texts_(texts), session_(port.session())
    {
    }

    HandshakeOutcome run(const std::optional<VersionAnswer> &answered)
    {
        view_.showOpenLamps();
        view_.hidePictures();
        port_.waitForOutputRoom(10);
        view_.setConnectButtons(true, false);
        if (!answered)
            port_.write(ServoFrame::LeaveDirectModeFrame.data(), ServoFrame::LeaveDirectModeFrame.size());
        view_.clearLog();
        view_.appendLog(view_.portText() + texts_.t10);

        if (answered) {
            outcome_.version = answered;
        } else {
            // Pushed to the line right before the wait, so the controller's
            // settling time counts from when it really got the frame.
            port_.flush();
            if (!waitMs(SettleMs))
                return end(HandshakeResult::Interrupted);
            const std::optional<Answer> reply = query(ControllerPacket::VersionQuery);
            if (!stillOpen())
                return end(HandshakeResult::Interrupted);
            if (!reply) {
                view_.appendLog(texts_.t22);
                if (!waitMs(SettleMs))
                    return end(HandshakeResult::Interrupted);
                port_.close();
                return end(HandshakeResult::NoVersionReply);
            }
            outcome_.version = VersionAnswer{(*reply)[0], (*reply)[1]};
        }
        const VersionAnswer version = *outcome_.version;
        view_.clearLog();
        view_.appendLog(firmwareLine(texts_.t11, version.major, version.minor));
        warnIfNoisy();

        if (version.value() > NewestWithoutPlatformQuery) {
            const std::optional<Answer> reply = query(ControllerPacket::PlatformQuery);
            if (!stillOpen())
                return end(HandshakeResult::Interrupted);
            if (!reply)
                return refuse(texts_.t21, HandshakeResult::NoPlatformReply);
            warnIfNoisy();
            const std::uint8_t mode = (*reply)[1];
            outcome_.platformMode = mode;
            if (mode != 1 && mode != 4) {
                view_.showModePicture();
                view_.appendLog(texts_.t19);
                view_.appendLog(texts_.t20);
                return refuse(texts_.t19 + QLatin1Char(' ') + texts_.t20, HandshakeResult::ModeRefused);
            }
            view_.showRobotPicture();
            view_.appendLog(texts_.t9);
        }

        for (std::uint8_t id = 0; id < 16; ++id) {
            SendServoSetting(port_, id, 0x0B, 0x0F, 0x19);
            SendServoSetting(port_, id, 0x18, 0x00, 0x00);
        }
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
        return outcome_;
    }

    // Up to three attempts, 20 ms apart; every attempt sends the data byte
    // 0x01. The reply's two payload bytes; none when no reply was taken.
    std::optional<Answer> query(std::uint8_t type)
    {
        const PacketData data{0x01};
        const ControllerReply reply =
            askController(port_, type, 1, data, true, [this] { return waitMs(ControllerRetryGapMs); });
        noisy_ = reply.checksumWrong;
        return reply.answer;
    }

    // After a reply taken in spite of its checksum.
    void warnIfNoisy()
    {
        if (noisy_)
            view_.appendLog(texts_.noisyLine.arg(view_.portText()));
    }

    // Tells the user, then closes the port (unless it closed meanwhile).
    HandshakeOutcome refuse(const QString &message, HandshakeResult result)
    {
        view_.showMessage(message);
        if (!stillOpen())
            return end(HandshakeResult::Interrupted);
        port_.close();
        return end(result);
    }

    ComPort &port_;
    ConnectionView &view_;
    const HandshakeTexts &texts_;
    const quint64 session_;
    HandshakeOutcome outcome_;
    bool noisy_ = false; // the last query's reply was taken with a wrong checksum
};

} // namespace

HandshakeTexts handshakeTexts(const UiTexts &t)
{
    return {t[Text::Connected],     t[Text::SearchingSuffix], t[Text::FirmwarePrefix], t[Text::ModeRefused],
            t[Text::ModeHowTo],     t[Text::PlatformFailed],  t[Text::VersionFailed], t[Text::NoisyLine]};
}

QString firmwareLine(const QString &t11, std::uint8_t major, std::uint8_t minor)
{
    return QStringLiteral("%1 %2]").arg(t11, firmwareText(major, minor));
}

HandshakeOutcome runHandshake(ComPort &port, ConnectionView &view, const HandshakeTexts &texts,
                              const std::optional<VersionAnswer> &answered)
{
    return Handshake(port, view, texts).run(answered);
}
