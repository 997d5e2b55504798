#include "cli/robot_search.h"

#include "cli/robot_session.h"
#include "link/port_environment.h"
#include "link/port_problem.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <cstdio>

namespace {

void printLine(const QString &line)
{
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
}

// The window's scan without the window: probes every port at once, reports
// on standard error what the window's log would show, and hands the port that
// answered to the session, whose handshake goes on there.
class SessionScanHost : public ScanHost {
public:
    SessionScanHost(RobotSession &session, const UiTexts &texts) : session_(session), texts_(texts)
    {
        const QStringList names = commandPortNames();
        if (!names.isEmpty())
            environment_.ports = [names] { return entriesNamed(names); };
    }

    void setScanButtonEnabled(bool) override {}
    QList<SerialPortEntry> listPorts() override { return environment_.listPorts(); }
    DeviceFacts inspect(const QString &device) override
    {
        return environment_.inspectDevice(device, DeviceCheck::Diagnose);
    }
    void replacePortList(const QList<SerialPortEntry> &ports) override
    {
        names_.clear();
        for (const SerialPortEntry &entry : ports)
            names_ << entry.name;
    }
    int portCount() const override { return int(names_.size()); }
    void selectPort(int index) override { index_ = index; }
    std::optional<qint32> baudRate() const override { return session_.baud(); }
    void showProbing(const QStringList &names, const QList<PortTrouble> &troubles) override
    {
        probed_ = names;
        for (const QString &name : names)
            printLine(name + texts_[Text::SearchingSuffix]);
        report(troubles);
    }
    std::optional<HandshakeResult> connectProbedPort(int index, const QString &device, std::unique_ptr<QSerialPort> port,
                                                     const VersionAnswer &answer) override
    {
        return session_.adoptProbedPort(names_.value(index, device), device, std::move(port), answer);
    }
    void showNoPortMessage(bool noUsbPort, const QList<PortTrouble> &troubles) override
    {
        report(troubles);
        printLine(texts_[Text::NoPort]);
        const QString rule = noUsbPort ? environment_.adapterClaimRuleFile() : QString();
        if (!rule.isEmpty())
            printLine(texts_[Text::AdapterClaimHint].arg(QFileInfo(rule).fileName()));
    }
    void showNothingFound(const QList<PortTrouble> &troubles) override { report(troubles); }
    StopRequest &stopRequest() override { return stop_; }

    QStringList probed() const { return probed_; }

private:
    void report(const QList<PortTrouble> &troubles)
    {
        for (const PortTrouble &trouble : troubles)
            printLine(portProblemLine(trouble.name, trouble.problem, portProblemTexts(texts_)));
    }

    RobotSession &session_;
    const UiTexts &texts_;
    PortEnvironment environment_;
    QStringList names_;
    QStringList probed_;
    int index_ = -1;
    StopRequest stop_;
};

} // namespace

QStringList commandPortNames()
{
    const QString list = QProcessEnvironment::systemEnvironment().value(QStringLiteral("ZEROPOINT_PORTS"));
    return list.split(QDir::listSeparator(), Qt::SkipEmptyParts);
}

RobotSearch searchRobot(RobotSession &session, const UiTexts &texts)
{
    SessionScanHost host(session, texts);
    RobotSearch search;
    search.result = runPortScan(session.port(), host);
    search.tried = host.probed();
    return search;
}
