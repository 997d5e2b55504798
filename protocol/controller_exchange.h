#pragma once
#include "core/zero_point_row.h"
#include "protocol/controller_packet.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class ComPort;

// The data buffer of a controller request: its first `length` bytes are sent.
using PacketData = std::array<std::uint8_t, ServoCount>;

// The timing of every exchange with the controller: how long a reply is
// waited for, how often a request is asked at most, and the pause before a
// further attempt.
constexpr int ReplyTimeoutMs = 500;
constexpr int ControllerAttempts = 3;
constexpr int ControllerRetryGapMs = 20;

// What a controller request got back. Converts to true when the reply was
// taken (EnterDirectMode: when the request was handed to the port).
//
// Whether a reply is taken depends on its checksum only for the read-only
// requests (version, platform, read zero points), and only through what the
// port has learned about this controller (ReplyChecksums): from a controller
// that computes checksums as the protocol says, a reply with a wrong one is
// corrupted and never taken; from one that computes them its own way, every
// complete reply is taken. A write's echo is judged by its values alone.
struct ControllerReply {
    bool applied = false;
    // A complete reply arrived (taken or not): for a write, an echo that
    // differs rather than none at all.
    bool replied = false;
    // The request failed because its replies came corrupted: the last
    // attempt's reply carried a wrong checksum from a controller that
    // computes them right (or, while that was still unknown, differed from
    // every earlier one). Nothing of them was taken; the line may be noisy.
    bool checksumWrong = false;
    // Bytes that are not a reply start came before a reply: what stood at
    // RxBuffer byte 0 was not taken as a reply (for a read-only request it
    // is asked again, as after a corrupted reply; silence until the time
    // limit ends the request as before).
    bool noiseBeforeReply = false;
    // Replies not taken for their wrong checksum, over every attempt (a
    // later attempt may still have been taken).
    int corruptedReplies = 0;
    // How many times the request was sent.
    int attempts = 0;
    // A taken ReadZeroPoints reply, or a WriteZeroPoints echo equal to what was sent.
    std::optional<ZeroPointRow> zeroPoints;
    // A taken VersionQuery reply (major, minor) or PlatformQuery reply (the
    // second byte is the controller's mode): the first two payload bytes.
    std::optional<std::array<std::uint8_t, 2>> answer;
    explicit operator bool() const { return applied; }
    // Some reply of this request came corrupted or behind noise: the line may be noisy.
    bool lineNoisy() const { return checksumWrong || noiseBeforeReply; }
};

// One request to the controller and the wait for its reply, without
// blocking: start() sends it and returns; finished() follows once the reply
// is taken, every attempt has failed, or the port has closed. Used directly
// where many ports are asked at once (the scan's probes), and through the
// synchronous calls below everywhere else.
//
// An attempt: wait for output room, drop everything received so far, send
// the packet, and wait at most ReplyTimeoutMs for a complete reply starting
// at RxBuffer byte 0. A complete reply is not taken when a reply header
// starts again after byte 0: reply-shaped noise came before the real one. The key pad's output is held during each attempt.
// A further attempt follows ControllerRetryGapMs later, while attempts are
// left, after a read-only reply that was not taken for its checksum, and
// after silence when askAgainOnSilence. A write is never sent twice by an
// exchange: it has one attempt whatever its request says.
//
// On the way it learns the controller's checksums (ReplyChecksums) while the
// port does not know them yet, and tells the port: a read-only reply with the
// right checksum shows that the controller computes them as the protocol
// says; two replies to one request with a wrong checksum and the same data
// show that it computes them its own way, and that reply is taken.
class ControllerExchange : public QObject {
    Q_OBJECT
public:
    struct Request {
        std::uint8_t type = 0;
        std::uint8_t parameter = 0x01;
        std::uint8_t length = 0;
        PacketData data{};
        int attempts = 1;
        bool askAgainOnSilence = false;
        // A handshake query: its reply shows how the controller computes
        // checksums, so a right one counts even where earlier replies had
        // suggested the controller's own way.
        bool showsChecksums = false;
    };

    ControllerExchange(ComPort &port, const Request &request, QObject *parent = nullptr);
    ~ControllerExchange() override;

    void start();
    // Ends at once, not taken; finished() follows unless it had ended.
    void abandon();
    bool done() const { return done_; }
    const ControllerReply &reply() const { return reply_; }

signals:
    void finished();

private:
    void send();
    void received();
    void replyTimedOut();
    void judgeReply();
    void endAttempt();
    void finish();
    void releaseOutput();

    QPointer<ComPort> port_;
    Request request_;
    quint64 session_ = 0;
    QTimer timer_;
    bool awaiting_ = false;
    bool holding_ = false;
    bool done_ = false;
    ControllerReply reply_;
    // Payloads of earlier replies with a wrong checksum, while the
    // controller's checksums are not known yet.
    std::vector<std::vector<std::uint8_t>> wrongPayloads_;
};

// The synchronous form: runs one exchange and waits for it while the window
// keeps processing its events (a local event loop, no polling).
ControllerReply askController(ComPort &port, const ControllerExchange::Request &request);

// One attempt of one request, as the packet layer defines it: the reply to a
// read-only request is judged by what the port knows of the controller's
// checksums (and teaches it, while unknown: a wrong checksum alone is then
// not taken). Not taken: the time limit passed, the port closed or vanished,
// or a WriteZeroPoints echo differs from what was sent (at once).
ControllerReply SendControllerCommand(ComPort &port, std::uint8_t type, std::uint8_t parameter, std::uint8_t length,
                                      const PacketData &data);

// Sends the 16-byte RemoteKey packet with the low 8 bits of keyCode. Waits for
// nothing. While a robot operation holds the port's output, the packet is sent
// right after that operation instead of in the middle of it.
void SendRemoteKey(ComPort &port, int keyCode);
