#pragma once
#include <QObject>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

class RobotOperations;

// User actions that may open a box or a dialog wait until no robot operation
// runs. A modal box runs its own event loop; opened inside an operation's
// wait, it would hold the operation (a pose move mid-motion) until the user
// closed it, since nested loops unwind last in, first out.
//
// whenIdle() runs the action at once when no operation runs; otherwise it
// runs, queued, after the operation has ended. An action asked for again
// under the same key before it ran is run once.
class IdleActions : public QObject {
    Q_OBJECT
public:
    explicit IdleActions(RobotOperations &operations, QObject *parent = nullptr);

    void whenIdle(const QString &key, std::function<void()> action);
    // Forgets every action still waiting (the window has closed).
    void dropPending() { pending_.clear(); }

private:
    void runPending();

    RobotOperations &operations_;
    std::vector<std::pair<QString, std::function<void()>>> pending_; // in the order first asked for
    bool running_ = false;
};
