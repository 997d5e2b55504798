/*
 * Writes each record the recorder takes from the port as one flushed line. Call open before watch:
 * without an open file, watch attaches nothing.
 */
#include "cli/traffic_trace.h"

#include "traffic/traffic_format.h"

#include <QDir>
#include <cstdio>

bool TrafficTrace::open(const QString &target, QString *error)
{
    // Standard error is only borrowed: closing file_ leaves the handle open for the program's
    // other messages.
    const bool opened = target == QLatin1String("-")
                          ? file_.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle)
                          : (file_.setFileName(target), file_.open(QIODevice::WriteOnly | QIODevice::Truncate));
    if (!opened && error)
        *error = QStringLiteral("--trace: cannot write %1: %2").arg(QDir::toNativeSeparators(target), file_.errorString());
    return opened;
}

void TrafficTrace::watch(ComPort &port)
{
    if (file_.isOpen())
        recorder_ = std::make_unique<TrafficRecorder>(port, [this](const TrafficRecord &r) { write(r); });
}

TrafficTrace::~TrafficTrace()
{
    // These last records still pass through write, so file_ must be open until here.
    recorder_.reset(); // hands on what the line left unfinished
}

void TrafficTrace::write(const TrafficRecord &record)
{
    file_.write(traceLine(record));
    file_.flush();
}
