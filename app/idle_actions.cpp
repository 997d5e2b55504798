#include "app/idle_actions.h"

#include "connection/robot_operations.h"

#include <QScopedValueRollback>
#include <algorithm>

IdleActions::IdleActions(RobotOperations &operations, QObject *parent)
    : QObject(parent)
    , operations_(operations)
{
    // Queued: the operation's handler returns first, so nothing waits on it.
    connect(&operations_, &RobotOperations::idle, this, &IdleActions::runPending, Qt::QueuedConnection);
}

void IdleActions::whenIdle(const QString &key, std::function<void()> action)
{
    if (!operations_.busy() && pending_.empty()) {
        action();
        return;
    }
    const bool asked = std::any_of(pending_.begin(), pending_.end(), [&](const auto &p) { return p.first == key; });
    if (!asked)
        pending_.emplace_back(key, std::move(action));
    if (!operations_.busy())
        QMetaObject::invokeMethod(this, &IdleActions::runPending, Qt::QueuedConnection);
}

void IdleActions::runPending()
{
    // One at a time: the next action waits until the one before it (and its
    // box) has ended. An action may start an operation of its own (a load
    // moving a ticked pose); what is asked for during it waits for that one.
    if (running_)
        return;
    const QScopedValueRollback<bool> running(running_, true);
    while (!pending_.empty() && !operations_.busy()) {
        std::function<void()> action = std::move(pending_.front().second);
        pending_.erase(pending_.begin());
        action();
    }
}
