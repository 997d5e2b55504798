/*
 * Records what a window's log and port do during a connection test and compares its display with
 * an expected state. The recorders hook lambdas to signals when built and unhook them when
 * destroyed, so they see just what happens in between. The mismatch functions gather every
 * difference before returning, and an empty string means a match.
 */
#include "support/window_controls.h"
#include "support/connection_support.h"

#include "app/lamp_shape.h"

#include <QCoreApplication>
#include <QFile>
#include <QPlainTextEdit>

LogHistory::LogHistory(TForm1 &w)
{
    // The log as it stands now counts as the first state, so lines written before this object
    // existed are found too.
    states_.append(w.logLines());
    connection_ = QObject::connect(ui(w).Memo1, &QPlainTextEdit::textChanged, [this, &w] {
        // Only a repeat of the latest state is dropped: A, B, A stays three states.
        if (states_.isEmpty() || states_.last() != w.logLines())
            states_.append(w.logLines());
    });
}

LogHistory::~LogHistory()
{
    // The lambda holds this, so it must not outlive the object while the window lives on.
    QObject::disconnect(connection_);
}

bool LogHistory::anyLineEquals(const QString &line) const
{
    for (const QStringList &state : states_)
        if (state.contains(line))
            return true;
    return false;
}

PortEvents::PortEvents(TForm1 &w)
{
    // The name is read at the moment of opening, so renaming the port later leaves the entry as it
    // was.
    openConnection_ = QObject::connect(&w.session().port, &ComPort::portOpened,
                                       [this, &w] { opened.append(w.session().port.deviceName()); });
    closeConnection_ = QObject::connect(&w.session().port, &ComPort::portClosed, [this] { ++closed; });
}

PortEvents::~PortEvents()
{
    QObject::disconnect(openConnection_);
    QObject::disconnect(closeConnection_);
}

namespace {

QColor letterColor(const QLabel *label)
{
    return label->palette().color(QPalette::WindowText);
}

} // namespace

QString notConnectedMismatch(const TForm1 &w, const QStringList &moreLog)
{
    QStringList wrong;
    const QColor silver(Colors::Silver);
    if (w.session().port.isOpen())
        wrong << QStringLiteral("port open");
    if (ui(w).Shape_rx1->penColor() != silver || ui(w).Shape_tx1->penColor() != silver)
        wrong << QStringLiteral("lamp outlines not silver");
    if (letterColor(ui(w).Label_rx1) != silver || letterColor(ui(w).Label_tx1) != silver)
        wrong << QStringLiteral("letters not silver");
    // isHidden() reports the picture's own setting, so this also works while the window itself is
    // not shown.
    if (ui(w).ImageConn->isHidden() || !ui(w).ImageORLU->isHidden() || !ui(w).ImagePF->isHidden())
        wrong << QStringLiteral("pictures");
    if (!ui(w).BtHandy->isEnabled() || !ui(w).BtPortScan->isEnabled())
        wrong << QStringLiteral("a connect button disabled");
    if (w.logLines() != QStringList{w.uiTexts[6]} + moreLog)
        wrong << QStringLiteral("log: ") + w.logLines().join(QLatin1Char('|'));
    return wrong.join(QStringLiteral(", "));
}

QString openLampMismatch(const TForm1 &w)
{
    QStringList wrong;
    if (ui(w).Shape_rx1->penColor() != QColor(Colors::Fuchsia) || letterColor(ui(w).Label_rx1) != QColor(Colors::Fuchsia))
        wrong << QStringLiteral("receive lamp or letter not fuchsia");
    if (ui(w).Shape_tx1->penColor() != QColor(Colors::Lime) || letterColor(ui(w).Label_tx1) != QColor(Colors::Lime))
        wrong << QStringLiteral("transmit lamp or letter not lime");
    return wrong.join(QStringLiteral(", "));
}

QString thisProgram()
{
    // The kernel cuts this name to 15 characters and ends it with a line break, hence trimmed().
    QFile comm(QStringLiteral("/proc/self/comm"));
    if (!comm.open(QIODevice::ReadOnly))
        return QString();
    return QStringLiteral("%1 (PID %2)")
        .arg(QString::fromLocal8Bit(comm.readAll()).trimmed())
        .arg(QCoreApplication::applicationPid());
}

std::vector<sim::ReceivedFrame> framesOfKind(const sim::VirtualRobot &robot, sim::FrameKind kind)
{
    std::vector<sim::ReceivedFrame> out;
    for (const sim::ReceivedFrame &f : robot.frames())
        if (f.kind == kind)
            out.push_back(f);
    return out;
}

int packetCount(const sim::VirtualRobot &robot, std::uint8_t type)
{
    int n = 0;
    // Filtering by kind first keeps a type value in some other kind of frame out of the count.
    for (const sim::ReceivedFrame &f : framesOfKind(robot, sim::FrameKind::Packet))
        n += f.type == type ? 1 : 0;
    return n;
}
