#pragma once
#include "link/receive_buffer.h"
#include "link/reply_checksums.h"
#include "link/traffic_tap.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QSerialPort>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The tool's one serial port: the small set of operations the rest of the
// program relies on, over QSerialPort.
//
// - open() runs the port-opened handlers (signal portOpened) before it returns;
//   close() runs the port-closed handlers (signal portClosed) before it returns.
//   Both signals are delivered synchronously, whoever causes the open or close.
// - Received bytes are stored in rx() (RxBuffer/RxCount) as they arrive.
// - A fatal line error (the far end hung up, the cable was pulled) closes the
//   port once, then says lineLost; Qt would otherwise report the error in a
//   tight flood.
// - Bytes written while the port is closed are dropped: nothing opens the port
//   behind the user's back.
class ComPort : public QObject {
    Q_OBJECT
public:
    static constexpr int OutSize = 8192;
    // How long open() waits for the system to open a port.
    static constexpr int OpenBoundMs = 3000;

    explicit ComPort(QObject *parent = nullptr);
    ~ComPort() override;

    void setBaud(qint32 baud);
    qint32 baud() const { return baud_; }

    // The device the next open() uses: a device path (/dev/ttyUSB0, /dev/pts/3,
    // COM3 on Windows) or a system port name. Empty means none chosen.
    void setDeviceName(const QString &device) { device_ = device; }
    QString deviceName() const { return device_; }

    // Opens the device on a fresh serial-port object; gives up after
    // OpenBoundMs, with the reason in *error.
    bool open(QString *error = nullptr);
    // Takes over a port that was opened elsewhere with openSerialPort (the
    // scan's probe) and is still open, as if open() had opened it: the
    // port-opened handlers run before it returns. False, with nothing taken,
    // when this port is open already or the other one is not.
    bool adopt(std::unique_ptr<QSerialPort> opened, const QString &device);
    void close();
    bool isOpen() const;

    // Counts every successful open. An operation that waits remembers the
    // session it started in, so it never touches a port that was closed and
    // opened again meanwhile.
    quint64 session() const { return session_; }
    bool isOpenIn(quint64 session) const { return isOpen() && session_ == session; }

    // What this session's controller has shown about its reply checksums;
    // Unknown again whenever the port opens, is taken over or closes.
    ReplyChecksums replyChecksums() const { return replyChecksums_; }
    void setReplyChecksums(ReplyChecksums learned) { replyChecksums_ = learned; }

    // Gives the open serial port away without closing it (the scan's probe
    // hands its port to the window's); no port-closed handler runs, this port
    // reads closed afterwards. Null when it is not open.
    std::unique_ptr<QSerialPort> handOver();

    // Transmit side.
    void PutChar(std::uint8_t byte);
    void write(const std::uint8_t *bytes, std::size_t n);
    void write(const QByteArray &bytes);
    int OutBuffFree() const;
    // Waits until OutBuffFree() >= threshold, the port closes, or a second has
    // passed. Window events other than user input are processed meanwhile.
    void waitForOutputRoom(int threshold);
    // Pushes every queued byte to the line, waiting as waitForOutputRoom does
    // for at most timeoutMs; used before a close that must deliver a last frame.
    void flush(int timeoutMs = 1000);

    // Output of the key pad: sent at once, or held while a robot operation runs
    // and sent when the last hold is released, so it never lands inside an exchange.
    // Held output is dropped when the port closes, and output while it is
    // closed is dropped at once: it never reaches a port opened later.
    void writeWhenFree(const QByteArray &bytes);
    void hold();
    void release();
    bool held() const { return holdDepth_ > 0; }

    ReceiveBuffer &rx() { return rx_; }
    const ReceiveBuffer &rx() const { return rx_; }

    // Moves every byte waiting in the serial layer into rx(); normally driven
    // by readyRead, exposed so a wait can collect bytes before it checks.
    void collect();
    // Discards everything that has reached the serial layer but not the
    // buffer, including bytes the event loop has not been told about yet. Used
    // right before a request resets RxCount, so no earlier byte can pose as
    // part of its reply.
    void drainInput();

    QSerialPort &serial() { return *serial_; }

    // Every byte written to the line or read from it (including input that a
    // request drops) goes to each tap added, in the order added, until it is
    // removed. A tap must be removed before it ends.
    void addTrafficTap(TrafficTap *tap);
    void removeTrafficTap(TrafficTap *tap);
    bool tapped() const { return !taps_.empty(); }
    // True while a timed sequence runs on this port (see PacedSending):
    // listeners whose work can wait, such as a monitor's display, hold it
    // until the sequence ends, so they never push a beat late.
    bool pacing() const { return pacingDepth_ > 0; }
    // Time since this port last opened or took over a line, in ms.
    double msSinceOpen() const { return openedAt_.isValid() ? openedAt_.nsecsElapsed() / 1e6 : 0.0; }

signals:
    void portOpened();
    void portClosed();
    // true while received bytes are being copied into the buffer (receive lamp).
    void receiving(bool active);
    // Bytes were stored in rx(); waits wake on it.
    void dataReceived();
    // The line vanished under an open port (unplugged, hung up); emitted after
    // the port has closed and its closed handlers have run.
    void lineLost();

private:
    void handleError(QSerialPort::SerialPortError error);
    void attach();
    void tell(TrafficDirection direction, const QByteArray &bytes)
    {
        if (bytes.isEmpty())
            return;
        // By index: a tap may remove itself (or another) while it is told.
        for (std::size_t i = 0; i < taps_.size(); ++i)
            taps_[i]->bytesPassed(msSinceOpen(), direction, bytes);
    }
    // Puts an open serial-port object in place of the current one.
    void take(std::unique_ptr<QSerialPort> opened);
    // Runs a local event loop until done() holds (checked whenever the serial
    // layer reports bytes written), the port closes, or timeoutMs pass.
    void waitForWritten(int timeoutMs, const std::function<bool()> &done);

    std::unique_ptr<QSerialPort> serial_;
    ReceiveBuffer rx_;
    QString device_;
    qint32 baud_ = 115200;
    quint64 session_ = 0;
    ReplyChecksums replyChecksums_ = ReplyChecksums::Unknown;
    bool closing_ = false;
    int holdDepth_ = 0;
    QByteArray heldOutput_;
    std::vector<TrafficTap *> taps_;
    QElapsedTimer openedAt_;
    int pacingDepth_ = 0;
    friend class PacedSending;
};

// Marks a timed sequence on a port for as long as it lives.
class PacedSending {
public:
    explicit PacedSending(ComPort &port)
        : port_(&port)
    {
        ++port_->pacingDepth_;
    }
    ~PacedSending()
    {
        if (port_)
            --port_->pacingDepth_;
    }
    PacedSending(const PacedSending &) = delete;
    PacedSending &operator=(const PacedSending &) = delete;

private:
    QPointer<ComPort> port_; // the port may go while the sequence waits
};

// Opens serial for reading and writing on device with the tool's line
// settings: baud, 8 data bits, no parity, 1 stop bit, no flow control, DTR and
// RTS held off. On failure returns false with the serial layer's error text.
bool openSerialPort(QSerialPort &serial, const QString &device, qint32 baud, QString *error);

// Holds the key pad's output for as long as it lives.
class OutputHold {
public:
    explicit OutputHold(ComPort &port) : port_(port) { port_.hold(); }
    ~OutputHold() { port_.release(); }
    OutputHold(const OutputHold &) = delete;
    OutputHold &operator=(const OutputHold &) = delete;

private:
    ComPort &port_;
};
