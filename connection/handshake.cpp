#include "connection/handshake.h"

#include "link/comport.h"
#include "link/wait.h"
#include "protocol/controller_exchange.h"
#include "protocol/servo_exchange.h"
#include "protocol/servo_frames.h"

namespace {

using HandshakeTiming::Attempts;
using HandshakeTiming::RetryGapMs;
using HandshakeTiming::SettleMs;
constexpr int NewestWithoutPlatformQuery = 106;

enum class Query { Answered, Failed, Interrupted };

class Handshake {
public:
    Handshake(ComPort &port, ControllerReplySink &sink, ConnectionView &view, const HandshakeTexts &texts)
        : port_(port), sink_(sink), view_(view), texts_(texts), session_(port.session())
    {
    }

    HandshakeResult run(const std::optional<VersionAnswer> &answered)
    {
        view_.showOpenLamps();
        view_.hidePictures();
        port_.waitForOutputRoom(10);
        view_.setConnectButtons(true, false);
        if (!answered)
            port_.write(ServoFrame::LeaveDirectModeFrame.data(), ServoFrame::LeaveDirectModeFrame.size());
        view_.clearLog();
        view_.appendLog(view_.portText() + texts_.t10);

        PacketData data{};
        if (answered) {
            data[0] = answered->major;
            data[1] = answered->minor;
        } else {
            // Pushed to the line right before the wait, so the controller's
            // settling time counts from when it really got the frame.
            port_.flush();
            if (!waitMs(SettleMs))
                return HandshakeResult::Interrupted;
            switch (query(ControllerPacket::VersionQuery, data)) {
            case Query::Interrupted:
                return HandshakeResult::Interrupted;
            case Query::Failed:
                view_.appendLog(texts_.t22);
                if (!waitMs(SettleMs))
                    return HandshakeResult::Interrupted;
                port_.close();
                view_.processEvents();
                return HandshakeResult::NoVersionReply;
            case Query::Answered:
                break;
            }
        }
        const std::uint8_t major = data[0], minor = data[1];
        view_.versionReceived(major, minor);
        view_.clearLog();
        view_.appendLog(firmwareLine(texts_.t11, major, minor));
        warnIfNoisy();

        if (major * 100 + minor > NewestWithoutPlatformQuery) {
            switch (query(ControllerPacket::PlatformQuery, data)) {
            case Query::Interrupted:
                return HandshakeResult::Interrupted;
            case Query::Failed:
                return refuse(texts_.t21, HandshakeResult::NoPlatformReply);
            case Query::Answered:
                break;
            }
            warnIfNoisy();
            const std::uint8_t mode = data[1];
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
        return stillOpen() ? HandshakeResult::Connected : HandshakeResult::Interrupted;
    }

private:
    bool stillOpen() const { return port_.isOpenIn(session_); }

    bool waitMs(quint32 ms)
    {
        WaitMs(ms);
        return stillOpen();
    }

    // Up to three attempts, 20 ms apart; every attempt sends the data byte 0x01.
    Query query(std::uint8_t type, PacketData &data)
    {
        data[0] = 0x01;
        const ControllerResult result = askController(port_, sink_, type, 1, data, true,
                                                      [this] { return waitMs(ControllerRetryGapMs); });
        if (!stillOpen())
            return Query::Interrupted;
        noisy_ = result.checksumWrong;
        return result.applied ? Query::Answered : Query::Failed;
    }

    // After a reply taken in spite of its checksum.
    void warnIfNoisy()
    {
        if (noisy_)
            view_.appendLog(texts_.noisyLine.arg(view_.portText()));
    }

    // Tells the user, then closes the port (unless it closed meanwhile).
    HandshakeResult refuse(const QString &message, HandshakeResult result)
    {
        view_.showMessage(message);
        if (!stillOpen())
            return HandshakeResult::Interrupted;
        port_.close();
        return result;
    }

    ComPort &port_;
    ControllerReplySink &sink_;
    ConnectionView &view_;
    const HandshakeTexts &texts_;
    const quint64 session_;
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
    return QStringLiteral("%1 %2.%3]").arg(t11, QString::number(major), QString::number(minor));
}

HandshakeResult runHandshake(ComPort &port, ControllerReplySink &sink, ConnectionView &view,
                             const HandshakeTexts &texts, const std::optional<VersionAnswer> &answered)
{
    return Handshake(port, sink, view, texts).run(answered);
}
