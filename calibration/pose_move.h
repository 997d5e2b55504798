#pragma once
#include "calibration/pose_plan.h"

#include <QString>
#include <cstdint>

#include "core/interface_texts.h"
#include "core/zero_point_row.h"

class ComPort;
struct ControllerReply;
class TransmitLamp;

// What a pose move needs from the window.
class PoseMoveHost {
public:
    virtual ~PoseMoveHost() = default;
    virtual ComPort &port() = 0;
    // Takes the zero points of a read made for the move (boxes, robot values, up/downs).
    virtual void zeroPointsRead(const ZeroPointRow &values) = 0;
    // Told when servo queries and moves go out; may be null.
    virtual TransmitLamp *lamp() = 0;
    // Every box holds a zero point now and the servos are about to be asked:
    // the window processes its pending events here (it shows a row that a
    // read has just filled), and may learn that the port has closed.
    virtual void zeroPointsReady() = 0;
    virtual QString boxText(int servo) const = 0;
    virtual void showMessage(const QString &text) = 0;
    // The interface texts of the messages the move shows.
    virtual const UiTexts &texts() const = 0;
    // Replies to the read made for the move went unused (corrupted ones, or
    // noise before a reply): the log warns that the line may be noisy.
    virtual void warnNoisyLine(const ControllerReply &read) = 0;
};

enum class PoseMoveResult {
    Done,        // every servo stands at its target
    ReadFailed,  // zero points were missing and could not be read ("Zero Point reading failed")
    ServoSilent, // no clean answer to three position queries from a servo (message shown); nothing moved
    TargetOutOfRange, // some target lies outside 0..255 (message names them); nothing moved or asked
    PortLost,    // the port closed under the move; it stopped without a message
};

// Moves all sixteen servos in `steps` equal steps over about totalMs into
// `pose`, computed from the boxes. The controller is expected in direct mode.
// First makes sure every box holds a zero point (one read when one is empty,
// then back into direct mode), then works out every target: a box that holds
// no number raises ConversionError, and a target outside 0..255 stops the
// move with one message naming each such servo, both before any servo is
// asked or moved. Then asks each servo where it stands (three attempts for a
// clean answer), then sends steps + 1 rounds of sixteen moves, T div n ms apart.
PoseMoveResult movePose(PoseMoveHost &host, Pose pose, int steps, int totalMs, std::uint8_t mode);

// The move that ticking a pose box makes: 10 steps over 244 ms.
constexpr int PoseBoxSteps = 10;
constexpr int PoseBoxTotalMs = 244;
// The move to the new row in a ticked pose mode after the defaults are set:
// 20 steps over 232 ms, and after a file is loaded: 10 steps over 244 ms.
constexpr int DefaultsPoseSteps = 20;
constexpr int DefaultsPoseTotalMs = 232;
constexpr int LoadedPoseSteps = 10;
constexpr int LoadedPoseTotalMs = 244;
