#include "link/comport.h"

#include "link/exclusive_release.h"
#include "link/lock_files.h"
#include "link/pending_input.h"
#include "link/serial_open.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <algorithm>

ComPort::ComPort(QObject *parent)
    : QObject(parent)
    , serial_(std::make_unique<QSerialPort>())
{
    attach();
}

void ComPort::attach()
{
    // Qt keeps at most one receive buffer's worth; beyond that, bytes wait in
    // the operating system (and a real line drops them), so a flood never
    // grows memory.
    serial_->setReadBufferSize(ReceiveBuffer::Size);
    connect(serial_.get(), &QSerialPort::readyRead, this, &ComPort::collect);
    connect(serial_.get(), &QSerialPort::errorOccurred, this, &ComPort::handleError);
}

namespace {

// The descriptor whose exclusive flag the serial layer set; none on Windows.
int exclusiveDescriptor(QSerialPort &serial)
{
#ifdef Q_OS_WIN
    (void)serial;
    return -1;
#else
    return int(serial.handle());
#endif
}

} // namespace

void ComPort::take(std::unique_ptr<QSerialPort> opened)
{
    serial_->disconnect(this);
    serial_ = std::move(opened);
    attach();
}

bool openSerialPort(QSerialPort &serial, const QString &device, qint32 baud, QString *error)
{
    serial.setPortName(device);
    serial.setBaudRate(baud);
    serial.setDataBits(QSerialPort::Data8);
    serial.setParity(QSerialPort::NoParity);
    serial.setStopBits(QSerialPort::OneStop);
    serial.setFlowControl(QSerialPort::NoFlowControl);
    // The serial layer reads its lock file with a blocking open: whatever
    // stands at that path is checked first.
    if (!prepareSerialLockPath(device, error))
        return false;
    if (!serial.open(QIODevice::ReadWrite)) {
        if (error)
            *error = serial.errorString();
        serial.clearError();
        return false;
    }
    // The serial layer holds the device with the exclusive flag until its
    // close; a program that ends without one still takes the flag off.
    const int descriptor = exclusiveDescriptor(serial);
    holdExclusive(descriptor);
    QObject::connect(&serial, &QIODevice::aboutToClose, &serial, [descriptor] { releasedExclusive(descriptor); });
    // DTR and RTS are held off. A pseudo-terminal has no modem lines and
    // refuses both; that is harmless.
    serial.setDataTerminalReady(false);
    serial.setRequestToSend(false);
    serial.clearError();
    return true;
}

ComPort::~ComPort()
{
    // Closing here would run the port-closed handlers of a window that is
    // being destroyed; just let QSerialPort release the device.
    serial_->blockSignals(true);
    blockSignals(true);
    if (serial_->isOpen()) {
        releasedExclusive(exclusiveDescriptor(*serial_));
        serial_->close();
    }
}

void ComPort::setBaud(qint32 baud)
{
    baud_ = baud;
    if (serial_->isOpen())
        serial_->setBaudRate(baud);
}

bool ComPort::open(QString *error)
{
    if (serial_->isOpen())
        return true;
    if (device_.isEmpty()) {
        if (error)
            *error = tr("No port chosen");
        return false;
    }
    std::unique_ptr<QSerialPort> opened = openSerialPortWithin(device_, baud_, OpenBoundMs, error);
    if (!opened)
        return false;
    take(std::move(opened));
    ++session_;
    openedAt_.start();
    replyChecksums_ = ReplyChecksums::Unknown;
    emit portOpened();
    return true;
}

bool ComPort::adopt(std::unique_ptr<QSerialPort> opened, const QString &device)
{
    if (serial_->isOpen() || closing_ || !opened || !opened->isOpen())
        return false;
    opened->disconnect();
    opened->setParent(nullptr);
    take(std::move(opened));
    device_ = device;
    baud_ = serial_->baudRate();
    ++session_;
    openedAt_.start();
    replyChecksums_ = ReplyChecksums::Unknown;
    emit portOpened();
    return true;
}

std::unique_ptr<QSerialPort> ComPort::handOver()
{
    if (!isOpen())
        return nullptr;
    serial_->disconnect(this);
    std::unique_ptr<QSerialPort> given = std::move(serial_);
    serial_ = std::make_unique<QSerialPort>();
    attach();
    ++session_; // a wait still running on the port given away ends
    replyChecksums_ = ReplyChecksums::Unknown;
    heldOutput_.clear();
    rx_.reset();
    return given;
}

void ComPort::close()
{
    if (!serial_->isOpen() || closing_)
        return;
    closing_ = true;
    serial_->close();
    closing_ = false;
    replyChecksums_ = ReplyChecksums::Unknown;
    // Key-pad packets held for this line never go out on another one.
    heldOutput_.clear();
    emit portClosed();
}

bool ComPort::isOpen() const
{
    return serial_->isOpen() && !closing_;
}

void ComPort::PutChar(std::uint8_t byte)
{
    write(&byte, 1);
}

void ComPort::write(const std::uint8_t *bytes, std::size_t n)
{
    if (!isOpen() || n == 0)
        return;
    serial_->write(reinterpret_cast<const char *>(bytes), static_cast<qint64>(n));
    if (tapped())
        tell(TrafficDirection::Sent, QByteArray(reinterpret_cast<const char *>(bytes), static_cast<qsizetype>(n)));
}

void ComPort::addTrafficTap(TrafficTap *tap)
{
    if (tap && std::find(taps_.begin(), taps_.end(), tap) == taps_.end())
        taps_.push_back(tap);
}

void ComPort::removeTrafficTap(TrafficTap *tap)
{
    taps_.erase(std::remove(taps_.begin(), taps_.end(), tap), taps_.end());
}

void ComPort::write(const QByteArray &bytes)
{
    write(reinterpret_cast<const std::uint8_t *>(bytes.constData()), static_cast<std::size_t>(bytes.size()));
}

int ComPort::OutBuffFree() const
{
    if (!serial_->isOpen())
        return OutSize;
    qint64 queued = serial_->bytesToWrite();
    return queued >= OutSize ? 0 : OutSize - static_cast<int>(queued);
}

void ComPort::waitForOutputRoom(int threshold)
{
    waitForWritten(1000, [this, threshold] { return OutBuffFree() >= threshold; });
}

void ComPort::flush(int timeoutMs)
{
    if (!isOpen())
        return;
    serial_->flush();
    waitForWritten(timeoutMs, [this] { return serial_->bytesToWrite() == 0; });
}

void ComPort::waitForWritten(int timeoutMs, const std::function<bool()> &done)
{
    // A local loop woken by bytesWritten, not QSerialPort::waitForBytesWritten:
    // on Windows, Qt Serial Port's synchronous waits take a completion from an
    // empty queue (and crash) once its notifier has handled several completions
    // in one go, which the event loop does. User input waits for the few
    // milliseconds this takes, so no click acts on a half-written frame.
    if (!isOpen() || done())
        return;
    QPointer<ComPort> alive(this);
    const quint64 session = session_;
    QEventLoop loop;
    QTimer bound;
    bound.setSingleShot(true);
    connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(serial_.get(), &QSerialPort::bytesWritten, &loop, [&] {
        if (!alive || !isOpenIn(session) || done())
            loop.quit();
    });
    connect(this, &ComPort::portClosed, &loop, &QEventLoop::quit);
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    bound.start(timeoutMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void ComPort::writeWhenFree(const QByteArray &bytes)
{
    if (!isOpen())
        return; // dropped now, not kept for a port opened later
    if (holdDepth_ > 0)
        heldOutput_.append(bytes);
    else
        write(bytes);
}

void ComPort::hold()
{
    ++holdDepth_;
}

void ComPort::release()
{
    if (holdDepth_ == 0)
        return;
    if (--holdDepth_ == 0 && !heldOutput_.isEmpty()) {
        QByteArray out;
        out.swap(heldOutput_);
        write(out);
    }
}

void ComPort::collect()
{
    // Take what fits, in order; whoever listens may empty the buffer (as a
    // request does), and then the rest follows. Bytes that do not fit wait in
    // the serial layer rather than being written past the buffer.
    while (isOpen()) {
        const int room = ReceiveBuffer::Size - rx_.RxCount;
        const qint64 waiting = serial_->bytesAvailable();
        if (waiting <= 0 || room <= 0)
            return;
        emit receiving(true);
        const QByteArray bytes = serial_->read(std::min<qint64>(waiting, room));
        tell(TrafficDirection::Received, bytes);
        rx_.append(reinterpret_cast<const std::uint8_t *>(bytes.constData()), static_cast<std::size_t>(bytes.size()));
        emit receiving(false);
        emit dataReceived();
    }
}

void ComPort::drainInput()
{
    // Bytes the system already holds reach the serial layer with the pending
    // events (and, through collect(), the buffer, which the caller resets);
    // then whatever the serial layer still keeps is dropped. One round of
    // events is bounded, so a device that never stops sending cannot hold us
    // here. Polling the port with waitForReadyRead(0) instead crashes Qt
    // Serial Port's Windows notifier when nothing is pending.
    if (!isOpen())
        return;
    // With nothing waiting in the system the round of events is skipped: it
    // would only make the request wait for the window's repaints.
    if (systemMayHoldInput(*serial_)) {
        QPointer<ComPort> alive(this);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!alive || !isOpen())
            return;
    }
    tell(TrafficDirection::Received, serial_->readAll()); // dropped, but they did cross the line
}

void ComPort::handleError(QSerialPort::SerialPortError error)
{
    switch (error) {
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
    case QSerialPort::ResourceError:
        // The far end is gone. Close once; the flood of further reports stops
        // with the close.
        if (serial_->isOpen() && !closing_) {
            close();
            emit lineLost();
        }
        break;
    default:
        break;
    }
}
