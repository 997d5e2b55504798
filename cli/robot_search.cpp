#include "cli/robot_search.h"

#include "cli/robot_session.h"

#include <QDir>
#include <QProcessEnvironment>

namespace {

class SessionScanHost : public ScanHost {
public:
    explicit SessionScanHost(RobotSession &session) : session_(session) {}

    void setScanButtonEnabled(bool) override {}
    void replacePortList(const QStringList &names) override { names_ = names; }
    int portCount() const override { return int(names_.size()); }
    void selectPort(int index) override { index_ = index; }
    void connectSelectedPort() override
    {
        QString reason;
        session_.openPort(names_.at(index_), &reason);
    }
    bool controllerFound() const override { return session_.controllerAnswered(); }
    void setControllerFound(bool found) override { session_.setControllerAnswered(found); }
    void showNoPortMessage() override {}
    bool stopRequested() const override { return session_.interrupted(); }

    QStringList tried() const { return names_.mid(0, index_ + 1); }

private:
    RobotSession &session_;
    QStringList names_;
    int index_ = -1;
};

} // namespace

PortListSource commandPortSource()
{
    const QString list = QProcessEnvironment::systemEnvironment().value(QStringLiteral("ZEROPOINT_PORTS"));
    if (list.isEmpty())
        return {};
    const QStringList names = list.split(QDir::listSeparator(), Qt::SkipEmptyParts);
    return [names] { return names; };
}

RobotSearch searchRobot(RobotSession &session)
{
    SessionScanHost host(session);
    RobotSearch search;
    search.result = runPortScan(session.port(), host, commandPortSource());
    search.tried = host.tried();
    return search;
}
