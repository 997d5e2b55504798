#include "bench_platform.h"

#include <QFile>
#include <QProcessEnvironment>

Platform offscreenPlatform()
{
    return {QStringLiteral("offscreen"), QStringLiteral("offscreen"), QString()};
}

XServer::XServer(const QString &givenDisplay)
{
    if (!givenDisplay.isEmpty()) {
        display_ = givenDisplay;
        return;
    }
    // -displayfd makes Xvfb pick a free display itself and write its number
    // to the given descriptor (here its stdout) once it accepts clients.
    xvfb_ = std::make_unique<QProcess>();
    xvfb_->setProcessChannelMode(QProcess::SeparateChannels);
    xvfb_->start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                          QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                                          QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!xvfb_->waitForStarted(5000)) {
        why_ = QStringLiteral("Xvfb could not be started: ") + xvfb_->errorString();
        xvfb_.reset();
        return;
    }
    QByteArray out;
    while (!out.contains('\n') && xvfb_->waitForReadyRead(10000))
        out += xvfb_->readAllStandardOutput();
    bool ok = false;
    const int number = out.trimmed().toInt(&ok);
    if (!ok) {
        why_ = QStringLiteral("Xvfb named no display: ") + QString::fromLocal8Bit(xvfb_->readAllStandardError()).trimmed();
        return;
    }
    display_ = QStringLiteral(":%1").arg(number);
}

XServer::~XServer()
{
    if (xvfb_ && xvfb_->state() != QProcess::NotRunning) {
        xvfb_->terminate();
        if (!xvfb_->waitForFinished(3000))
            xvfb_->kill();
        xvfb_->waitForFinished(1000);
    }
}

Platform XServer::platform() const
{
    return {QStringLiteral("X ") + display_, QStringLiteral("xcb"), display_};
}

QString XServer::description() const
{
    if (!ok())
        return QStringLiteral("no X server: ") + why_;
    return xvfb_ ? QStringLiteral("Xvfb started on display %1").arg(display_)
                 : QStringLiteral("X server on display %1 (given)").arg(display_);
}

void usePlatform(QProcess &child, const Platform &platform)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform.qpa);
    if (!platform.display.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), platform.display);
    child.setProcessEnvironment(env);
}

double loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const double v = f.readAll().split(' ').value(0).toDouble(&ok);
    return ok ? v : -1;
}
