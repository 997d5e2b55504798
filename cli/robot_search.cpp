/*
 * Runs the port scan for the command line and reports its events as progress lines. searchRobot
 * takes the port list from ZEROPOINT_PORTS or the system, wraps the environment in the scan's
 * input functions and lets runPortScan do the probing. SearchProgress remembers the usable names,
 * because the scan names the answering port by index, and writes that name into the caller's
 * string.
 */
#include "cli/robot_search.h"

#include "cli/console.h"
#include "core/interface_texts.h"
#include "link/port_environment.h"
#include "link/port_problem.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>

namespace {

// The scan's events as progress lines: what the window's log would show.
class SearchProgress : public ScanEvents {
public:
    SearchProgress(const UiTexts &texts, const PortEnvironment &environment, QString &portName)
        : texts_(texts), environment_(environment), portName_(portName)
    {
    }

    void portsUsable(const QList<SerialPortEntry> &ports) override
    {
        names_.clear();
        for (const SerialPortEntry &entry : ports)
            names_ << entry.name;
    }
    void noPortUsable(bool noUsbPort, const QList<PortTrouble> &troubles) override
    {
        report(troubles);
        printProgress(texts_[Text::NoPort]);
        // The rule file is looked up only when no USB port was usable; an empty result suppresses
        // the hint.
        const QString rule = noUsbPort ? environment_.adapterClaimRuleFile() : QString();
        if (!rule.isEmpty())
            printProgress(texts_[Text::AdapterClaimHint].arg(QFileInfo(rule).fileName()));
    }
    void probing(const QStringList &names, const QList<PortTrouble> &troubles) override
    {
        for (const QString &name : names)
            printProgress(name + texts_[Text::SearchingSuffix]);
        report(troubles);
    }
    // The index counts in the order portsUsable delivered: with ttyUSB0 and ttyUSB1, index 1 gives
    // ttyUSB1. An index out of range gives an empty name.
    void answeredOn(int index) override { portName_ = names_.value(index); }
    void nothingFound(int, const QList<PortTrouble> &troubles) override { report(troubles); }

private:
    void report(const QList<PortTrouble> &troubles)
    {
        for (const PortTrouble &trouble : troubles)
            printProgress(portProblemLine(trouble.name, trouble.problem, portProblemTexts(texts_)));
    }

    const UiTexts &texts_;
    const PortEnvironment &environment_;
    QString &portName_;
    QStringList names_;
};

} // namespace

QStringList commandPortNames()
{
    const QString list = QProcessEnvironment::systemEnvironment().value(QStringLiteral("ZEROPOINT_PORTS"));
    // The separator is ';' on Windows and ':' elsewhere. Empty parts are dropped, so "a::b" gives
    // two names and an unset variable none.
    return list.split(QDir::listSeparator(), Qt::SkipEmptyParts);
}

RobotSearch searchRobot(ComPort &port, qint32 baud, HandshakeEvents &handshake, const UiTexts &texts,
                        QString &portName)
{
    PortEnvironment environment;
    const QStringList names = commandPortNames();
    // Replaces the system's port listing; with no names given, the environment keeps its own.
    if (!names.isEmpty())
        environment.ports = [names] { return entriesNamed(names); };
    ScanInputs inputs;
    // These functions hold the environment by reference, so they may be called only while
    // searchRobot runs.
    inputs.listPorts = [&environment] { return environment.listPorts(); };
    inputs.inspect = [&environment](const QString &device) {
        return environment.inspectDevice(device, DeviceCheck::Diagnose);
    };
    inputs.baud = baud;
    SearchProgress progress(texts, environment, portName);
    StopRequest stop;
    const ScanOutcome outcome = runPortScan(port, inputs, progress, handshake, stop);
    return {outcome.result, outcome.tried, outcome.handshake};
}
