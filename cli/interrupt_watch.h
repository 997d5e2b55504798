#pragma once
#include <QObject>

// Turns Ctrl+C into a Qt signal delivered by the event loop, so a running
// operation can end cleanly instead of the program dying in the middle of an
// exchange. On POSIX systems it catches SIGINT; on Windows the console's
// Ctrl+C and Ctrl+Break events and the closing of its window. One watch at a
// time; the previous handling comes back when it is destroyed. One branch per
// platform.
class InterruptWatch : public QObject {
    Q_OBJECT
public:
    explicit InterruptWatch(QObject *parent = nullptr);
    ~InterruptWatch() override;

    bool wasInterrupted() const { return interrupted_; }

    // Called by the platform branch on the event loop's thread.
    void deliver()
    {
        interrupted_ = true;
        emit interruptRequested();
    }

signals:
    void interruptRequested();

private:
    bool interrupted_ = false;
};
