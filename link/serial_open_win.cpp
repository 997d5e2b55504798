#include "link/serial_open.h"

#include "link/comport.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMutex>
#include <QThread>
#include <QTimer>

namespace {

// What the opening thread hands back. Shared, because a thread stuck in the
// system outlives the wait for it and must then find nobody to hand to.
struct OpenAttempt {
    QMutex mutex;
    bool done = false;
    bool abandoned = false;
    std::unique_ptr<QSerialPort> serial;
    QString error;
};

} // namespace

std::unique_ptr<QSerialPort> openSerialPortWithin(const QString &device, qint32 baud, int boundMs, QString *error)
{
    auto attempt = std::make_shared<OpenAttempt>();
    QThread *const caller = QThread::currentThread();
    QThread *opener = QThread::create([attempt, device, baud, caller] {
        auto serial = std::make_unique<QSerialPort>();
        QString failure;
        const bool opened = openSerialPort(*serial, device, baud, &failure);
        QMutexLocker lock(&attempt->mutex);
        attempt->done = true;
        if (attempt->abandoned)
            return; // too late: the port closes again here
        attempt->error = failure;
        if (opened) {
            serial->moveToThread(caller);
            attempt->serial = std::move(serial);
        }
    });
    // A thread that never comes back is left to the system; one that does
    // cleans up after itself.
    QObject::connect(opener, &QThread::finished, opener, &QObject::deleteLater);

    QEventLoop loop;
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(opener, &QThread::finished, &loop, &QEventLoop::quit);
    opener->start();
    bound.start(boundMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);

    QMutexLocker lock(&attempt->mutex);
    if (!attempt->done) {
        attempt->abandoned = true;
        if (error)
            *error = QCoreApplication::translate("ComPort", "The port did not open within %1 seconds")
                         .arg(boundMs / 1000);
        return nullptr;
    }
    if (!attempt->serial && error)
        *error = attempt->error;
    return std::move(attempt->serial);
}
