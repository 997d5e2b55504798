#pragma once
#include <QObject>

// Turns a request to stop into a Qt signal delivered by the event loop, so a
// running operation can end cleanly (the robot out of direct mode, the write's
// outcome recorded) instead of the program dying in the middle of an
// exchange. On POSIX systems it catches SIGINT (Ctrl+C), SIGTERM (kill,
// timeout) and SIGHUP (the terminal closed); on Windows the console's Ctrl+C,
// Ctrl+Break and close events. One watch at a time; the previous handling
// comes back when it is destroyed. One branch per platform.
class InterruptWatch : public QObject {
    Q_OBJECT
public:
    explicit InterruptWatch(QObject *parent = nullptr);
    ~InterruptWatch() override;

    // The exit status of a program stopped this way, as a shell reports one
    // that a signal ended: 128 plus the signal's number.
    static constexpr int CtrlCStatus = 130;  // SIGINT
    static constexpr int TerminateStatus = 143; // SIGTERM
    static constexpr int HangUpStatus = 129;  // SIGHUP, a closed terminal or console

    bool wasInterrupted() const { return exitStatus_ != 0; }
    // The status of the first request; 0 while none came.
    int exitStatus() const { return exitStatus_; }

    // Called by the platform branch on the event loop's thread. Later
    // requests keep the first one's status.
    void deliver(int exitStatus = CtrlCStatus)
    {
        if (exitStatus_ == 0)
            exitStatus_ = exitStatus;
        emit interruptRequested();
    }

signals:
    void interruptRequested();

private:
    int exitStatus_ = 0;
};
