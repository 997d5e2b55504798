#pragma once
#include <QObject>

class ComPort;

// Robot operations (handshake, scan, zero-point read and write, pose moves)
// never nest: while one runs, a second one is refused, so no exchange can
// reset the receive count under another. The key pad's output is held while
// an operation runs and goes out right after it.
//
// Usage at the start of a handler:
//     RobotOperations::Scope op(operations, RobotOperations::ZeroPointRead);
//     if (!op) return;            // another operation is running
class RobotOperations : public QObject {
    Q_OBJECT
public:
    enum Kind { None, Handshake, Scan, ZeroPointRead, ZeroPointWrite, PoseMove, FileLoad, Shutdown };

    explicit RobotOperations(ComPort &port, QObject *parent = nullptr);

    bool busy() const { return depth_ > 0; }
    Kind current() const { return current_; }

    class Scope {
    public:
        // nested = true lets an operation run inside another one that started
        // it on purpose (the scan drives handshakes).
        Scope(RobotOperations &ops, Kind kind, bool nested = false);
        ~Scope();
        explicit operator bool() const { return accepted_; }
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        RobotOperations &ops_;
        Kind previous_;
        bool accepted_;
    };

signals:
    void busyChanged(bool busy);
    // The last running operation has ended.
    void idle();

private:
    ComPort &port_;
    int depth_ = 0;
    Kind current_ = None;
};
