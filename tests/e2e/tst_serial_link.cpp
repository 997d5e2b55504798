// The serial port layer and the controller exchange over a real
// pseudo-terminal, with the test playing the robot on the master side.
#include "link/comport.h"
#include "link/wait.h"
#include "protocol/controller_exchange.h"
#include "support/bytes.h"
#include "support/pty_pair.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <poll.h>

namespace {

// A well-formed version reply: type 12, two data bytes 01 and 07, and a check byte that is their
// XOR, 01 ^ 07 = 06.
const QByteArray VersionReply = hexBytes("FF FF AA 55 AA 55 37 BA 12 01 00 00 00 02 01 07 06");

// Builds a 31-byte reply: 14 bytes up to the length, sixteen data bytes and a check byte. The
// length is fixed at hex 10, so `sixteen` must hold exactly 16 bytes for the reply to be well
// formed.
QByteArray zeroPointReply(std::uint8_t type, const QByteArray &sixteen)
{
    QByteArray r = hexBytes("FF FF AA 55 AA 55 37 BA 00 01 00 00 00 10");
    r[8] = char(type);
    // XOR over the data only. Sixteen equal bytes cancel out and give 0; with one 0x50 changed to
    // 0x51 the result is 1.
    char x = 0;
    for (char c : sixteen)
        x ^= c;
    return r + sixteen + x;
}

} // namespace

class TestSerialLink : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<PtyPair> pty;
    std::unique_ptr<ComPort> port;

    // The far end answers `reply` delayMs after the test starts its request.
    void answerLater(const QByteArray &reply, int delayMs = 20)
    {
        // The reply is captured by value because the caller's array may be gone when the timer
        // fires. The write happens only while the event loop runs, so a request made after this
        // call must keep the loop going to get its answer.
        QTimer::singleShot(delayMs, this, [this, reply] { pty->write(reply); });
    }

private slots:
    void init()
    {
        // Every test gets its own terminal and port, so no bytes, holds or lost lines carry over.
        // The pair has to exist first because the port is named after its slave side.
        pty = std::make_unique<PtyPair>();
        QVERIFY(pty->isValid());
        port = std::make_unique<ComPort>();
        port->setDeviceName(pty->slavePath());
        QVERIFY(port->open());
    }
    void cleanup()
    {
        // The port goes first, so that it is not left open on a terminal whose master side has
        // already vanished.
        port.reset();
        pty.reset();
    }

    void receivedBytesAreAppendedInOrder()
    {
        // Waiting for the first three bytes before sending more forces two separate arrivals. The
        // count of 5 then shows that the second one was added and did not start the buffer over.
        pty->write(hexBytes("01 02 03"));
        QTRY_COMPARE(port->rx().RxCount, 3);
        pty->write(hexBytes("04 05"));
        QTRY_COMPARE(port->rx().RxCount, 5);
        QCOMPARE(spacedHex(QByteArray(reinterpret_cast<const char *>(port->rx().RxBuffer.data()), 5)),
                 QStringLiteral("01 02 03 04 05"));
    }

    void overflowNeverPassesTheBuffer()
    {
        // 9000 bytes exceed the 8192 the buffer holds. The pattern repeats every 251 bytes, which
        // does not divide 8192, so a wrap to the start would not line up with it.
        QByteArray flood(9000, '\0');
        for (int i = 0; i < flood.size(); ++i)
            flood[i] = char(i % 251);
        pty->write(flood);
        QTRY_COMPARE(port->rx().RxCount, ReceiveBuffer::Size);
        pty->write(QByteArray(100, '\x55'));
        // Bytes that find no room leave no trace a test could wait for; only
        // time shows that none of them was stored past the buffer.
        QTest::qWait(100);
        QCOMPARE(port->rx().RxCount, ReceiveBuffer::Size);
        // What was stored is the first 8192 bytes, in order.
        QCOMPARE(int(port->rx().RxBuffer[8191]), 8191 % 251);
    }

    void writesToAClosedPortAreDropped()
    {
        // Both a raw byte and a whole key frame are sent while closed. After reopening only 43 may
        // come out; a byte kept from before would be read ahead of it.
        port->close();
        port->PutChar(0x42);
        SendRemoteKey(*port, 7);
        QVERIFY(port->open());
        port->PutChar(0x43);
        port->flush();
        QCOMPARE(spacedHex(pty->read(1, 300)), QStringLiteral("43"));
    }

    // Key-pad output held during an operation never goes out on a port that
    // was closed and opened again (the same device or another) before the hold ended.
    void heldOutputIsDroppedWhenThePortCloses_data()
    {
        QTest::addColumn<bool>("otherDevice");
        QTest::newRow("same device") << false;
        QTest::newRow("another device") << true;
    }
    void heldOutputIsDroppedWhenThePortCloses()
    {
        QFETCH(bool, otherDevice);
        PtyPair other;
        QVERIFY(other.isValid());
        // Either the terminal the port was first opened on or a second one, so the same steps
        // cover both rows.
        PtyPair &next = otherDevice ? other : *pty;
        // The hold has to start before the key is sent, so that the key is waiting when the port
        // closes. The release comes only after the reopening, the moment at which a key that was
        // kept would go out on the new line.
        port->hold();
        SendRemoteKey(*port, 7);
        port->close();
        port->setDeviceName(next.slavePath());
        QVERIFY(port->open());
        port->release();
        port->PutChar(0x43);
        port->flush();
        QCOMPARE(spacedHex(next.read(1, 300)), QStringLiteral("43"));
        // Both terminals are read again, so a late key frame shows up whichever device it went to.
        QCOMPARE(spacedHex(pty->read(1, 100) + other.read(1, 100)), QString());
    }

    void farEndHangingUpClosesThePortOnce()
    {
        // The spies must be in place before the hang-up, or signals sent earlier would go
        // uncounted.
        QSignalSpy closed(port.get(), &ComPort::portClosed);
        QSignalSpy lost(port.get(), &ComPort::lineLost);
        pty->hangUp();
        // The lost line is reported once the close has run; the errors that
        // keep coming after a hang-up must not close the port again.
        QVERIFY(lost.wait());
        // One more turn of the loop lets pending error events run before the signals are counted.
        QCoreApplication::processEvents();
        QVERIFY(!port->isOpen());
        QCOMPARE(lost.count(), 1);
        QCOMPARE(closed.count(), 1);
    }

    void waitMsKeepsTheLoopRunning()
    {
        QElapsedTimer clock;
        clock.start();
        WaitMs(0);
        QVERIFY(clock.elapsed() < 50);

        bool timerRan = false;
        // The 10 ms timer can fire inside the 100 ms wait only if the wait processes events; a
        // plain sleep would leave timerRan false.
        QTimer::singleShot(10, this, [&] { timerRan = true; });
        clock.restart();
        WaitMs(100);
        QVERIFY(clock.elapsed() >= 100);
        QVERIFY(timerRan);
    }

    // A timed loop's waits end on their deadlines to the sub-millisecond,
    // never before, including one that spans whole seconds.
    void beatsEndOnTheirDeadlinesNeverBefore()
    {
        QElapsedTimer clock;
        clock.start();
        // All deadlines count from the one clock start, so a wait that ends late shortens the next
        // instead of shifting it. The first four lie 2.7 ms apart, which whole milliseconds cannot
        // express; the last is 1.51 s.
        for (qint64 deadlineNs : {2700000LL, 5400000LL, 8100000LL, 10800000LL, 1510000000LL}) {
            waitUntilElapsed(clock, deadlineNs);
            const qint64 now = clock.nsecsElapsed();
            QVERIFY2(now >= deadlineNs, qPrintable(QStringLiteral("%1 ns before %2").arg(now).arg(deadlineNs)));
            QVERIFY2(now < deadlineNs + 500000000LL, qPrintable(QString::number(now)));
        }
    }

    void versionReplyIsDecoded()
    {
        // The answer is scheduled first because the call below returns only once the exchange is
        // over.
        answerLater(VersionReply);
        const ControllerReply reply = SendControllerCommand(*port, ControllerPacket::VersionQuery, 1, 1, {0x01});
        QVERIFY(reply);
        QVERIFY(reply.answer);
        QCOMPARE(int((*reply.answer)[0]), 1);
        QCOMPARE(int((*reply.answer)[1]), 7);
        QVERIFY(!reply.zeroPoints);
        // The request has the same layout as the reply: type 12, length 01, the data byte 01 and
        // its XOR 01, 16 bytes in all.
        QCOMPARE(spacedHex(pty->read(16)), QStringLiteral("FF FF AA 55 AA 55 37 BA 12 01 00 00 00 01 01 01"));
    }

    void platformReplyCarriesTheMode()
    {
        // The data bytes are 00 and 04, so the mode is the second one, and 00 ^ 04 gives the check
        // byte 04.
        answerLater(hexBytes("FF FF AA 55 AA 55 37 BA 11 01 00 00 00 02 00 04 04"));
        const ControllerReply reply = SendControllerCommand(*port, ControllerPacket::PlatformQuery, 1, 1, {0x01});
        QVERIFY(reply && reply.answer);
        QCOMPARE(int((*reply.answer)[1]), 4);
    }

    void bytesFromBeforeTheRequestAreDiscarded()
    {
        pty->write(hexBytes("00 11 22"));
        // Waiting for the count makes sure the old bytes already sit in the receive buffer. Left
        // there, they would stand in front of the reply, and even one stray leading byte gets a
        // reply rejected.
        QTRY_COMPARE(port->rx().RxCount, 3);
        answerLater(VersionReply);
        PacketData data{0x01};
        QVERIFY(SendControllerCommand(*port, ControllerPacket::VersionQuery, 1, 1, data));
    }

    // Bytes that wait in the system, not yet seen by the serial layer, are
    // dropped as well.
    void bytesTheSerialLayerHasNotSeenAreDiscarded()
    {
        pty->write(hexBytes("00 11 22"));
        // poll() waits on the descriptor without running Qt's event loop, so the bytes are known
        // to have arrived while the port has not read them. A QTRY macro here would let the port
        // take them in and test the other case.
        pollfd readable{int(port->serial().handle()), POLLIN, 0};
        QCOMPARE(::poll(&readable, 1, 2000), 1); // no event has run since the write
        QCOMPARE(port->rx().RxCount, 0);
        answerLater(VersionReply);
        PacketData data{0x01};
        const ControllerReply reply = SendControllerCommand(*port, ControllerPacket::VersionQuery, 1, 1, data);
        QVERIFY(reply);
        // What was dropped before the request does not count as noise ahead of the reply.
        QVERIFY(!reply.noiseBeforeReply);
    }

    void rejectedRepliesEndFalseAtTheLimit_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("stray leading byte") << int(ControllerPacket::VersionQuery) << QByteArray(1, '\0') + VersionReply;
        QTest::newRow("wrong type") << int(ControllerPacket::PlatformQuery) << VersionReply;
        // One byte short of the full 31: the check byte never comes.
        QTest::newRow("zero points, 30 bytes") << int(ControllerPacket::ReadZeroPoints)
                                               << zeroPointReply(0x0B, QByteArray(16, '\x64')).left(30);
        QTest::newRow("type without a rule") << int(ControllerPacket::RemoteKey) << VersionReply;
        QTest::newRow("silent line") << int(ControllerPacket::VersionQuery) << QByteArray();
    }
    void rejectedRepliesEndFalseAtTheLimit()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, reply);
        if (!reply.isEmpty())
            answerLater(reply);
        PacketData data{0x01};
        QElapsedTimer clock;
        clock.start();
        const ControllerReply got = SendControllerCommand(*port, std::uint8_t(type), 1, 1, data);
        QVERIFY(!got);
        // A bad reply does not end the wait early, since more bytes could still complete it.
        // Failure is therefore due only at the limit, with 1.5 s of leeway above it.
        QVERIFY2(clock.elapsed() >= ReplyTimeoutMs, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(clock.elapsed() < ReplyTimeoutMs + 1500);
        QVERIFY(!got.zeroPoints && !got.answer);
    }

    void lastByteArrivingLaterCompletesTheReply()
    {
        const QByteArray reply = zeroPointReply(0x0B, QByteArray(16, '\x64'));
        // The first 30 bytes alone are the rejected case of the table above; here the check byte
        // follows 180 ms later, within the same wait.
        answerLater(reply.left(30), 20);
        answerLater(reply.mid(30), 200);
        const ControllerReply got = SendControllerCommand(*port, ControllerPacket::ReadZeroPoints, 1, 1, {0x01});
        QVERIFY(got && got.zeroPoints);
        QCOMPARE(int((*got.zeroPoints)[15]), 0x64);
    }

    void differingEchoFailsAtOnce()
    {
        QByteArray sent(16, '\x50');
        QByteArray echo = sent;
        echo[9] = '\x51';
        // The check byte is computed over the changed data, so the reply is well formed and is
        // refused only because byte 9 differs from what was sent.
        answerLater(zeroPointReply(0x0E, echo));
        PacketData data{};
        std::copy(sent.begin(), sent.end(), data.begin());
        QElapsedTimer clock;
        clock.start();
        const ControllerReply reply = SendControllerCommand(*port, ControllerPacket::WriteZeroPoints, 1, 16, data);
        QVERIFY(!reply);
        // `replied` tells a refused echo from a silent line, as both make the result false. The
        // answer comes after about 20 ms, so ending within 400 ms shows that the call did not go
        // on waiting for a better one.
        QVERIFY(reply.replied);
        QVERIFY(clock.elapsed() < 400);
        QVERIFY(!reply.zeroPoints);
    }

    void equalEchoIsApplied()
    {
        QByteArray sent(16, '\x50');
        answerLater(zeroPointReply(0x0E, sent));
        PacketData data{};
        std::copy(sent.begin(), sent.end(), data.begin());
        const ControllerReply reply = SendControllerCommand(*port, ControllerPacket::WriteZeroPoints, 1, 16, data);
        QVERIFY(reply && reply.zeroPoints);
        QCOMPARE(int((*reply.zeroPoints)[0]), 0x50);
    }

    void enterDirectModeDoesNotWait()
    {
        QElapsedTimer clock;
        clock.start();
        PacketData data{0x01};
        // No answer is scheduled, yet the call succeeds: this packet type is done once it is sent.
        QVERIFY(SendControllerCommand(*port, ControllerPacket::EnterDirectMode, 1, 1, data));
        QVERIFY(clock.elapsed() < 100);
    }

    void farEndVanishingEndsTheWait()
    {
        // The hang-up comes in the middle of the wait. The port closes, and the call ends with it
        // instead of running to the limit.
        QTimer::singleShot(50, this, [this] { pty->hangUp(); });
        PacketData data{0x01};
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!SendControllerCommand(*port, ControllerPacket::VersionQuery, 1, 1, data));
        QVERIFY(!port->isOpen());
        QVERIFY(clock.elapsed() < ReplyTimeoutMs);
    }

    void keyOutputIsHeldDuringAnExchange()
    {
        // A key pressed while a reply is awaited goes out after the exchange.
        QTimer::singleShot(20, this, [this] { SendRemoteKey(*port, 7); });
        // At 60 ms the reply comes well after the key press at 20 ms, so the key falls inside the
        // exchange.
        answerLater(VersionReply, 60);
        PacketData data{0x01};
        QVERIFY(SendControllerCommand(*port, ControllerPacket::VersionQuery, 1, 1, data));
        port->flush();
        // Two frames of 16 bytes, the query first and the key frame whole behind it, neither cut
        // into by the other.
        QCOMPARE(spacedHex(pty->read(32)),
                 QStringLiteral("FF FF AA 55 AA 55 37 BA 12 01 00 00 00 01 01 01 "
                                "FF FF AA 55 AA 55 37 BA 14 01 00 00 00 01 07 07"));
    }
};

QTEST_GUILESS_MAIN(TestSerialLink)
#include "tst_serial_link.moc"
