// Direct servo frames as they go on the line.
#include "protocol/servo_frames.h"
#include "support/bytes.h"

#include <QTest>

// Compares servo frames, built by the library, with their exact bytes. In these frames the second
// byte holds the mode in its top three bits and the servo in the low five, so mode 3 and servo 5
// give 0x65. The last byte is the XOR of the bytes after FF, cut to seven bits: 65 ^ C8 = AD,
// which becomes 2D. The table fixes single frames, and a sweep then checks the checksum's range
// for moves.
class TestServoFrames : public QObject {
    Q_OBJECT
private slots:
    void frames_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("position query, servo 3") << toBytes(ServoFrame::positionQuery(3)) << hexBytes("FF A3 00 23");
        QTest::newRow("position query, servo 15") << toBytes(ServoFrame::positionQuery(15)) << hexBytes("FF AF 00 2F");
        QTest::newRow("move servo 5 to 200") << toBytes(ServoFrame::move(5, 200, 3)) << hexBytes("FF 65 C8 2D");
        QTest::newRow("move servo 0 to 125") << toBytes(ServoFrame::move(0, 125, 3)) << hexBytes("FF 60 7D 1D");
        // Both ends of the range go out as given, without clamping.
        QTest::newRow("move to 0 unchanged") << toBytes(ServoFrame::move(0, 0, 3)) << hexBytes("FF 60 00 60");
        QTest::newRow("move to 255 unchanged") << toBytes(ServoFrame::move(0, 255, 3)) << hexBytes("FF 60 FF 1F");
        QTest::newRow("set-up 1, servo 2") << toBytes(ServoFrame::setting(2, 0x0B, 0x0F, 0x19))
                                           << hexBytes("FF E2 0B 0F 19 7F");
        QTest::newRow("set-up 2, servo 2") << toBytes(ServoFrame::setting(2, 0x18, 0x00, 0x00))
                                           << hexBytes("FF E2 18 00 00 7A");
        QTest::newRow("set-up 1, servo 0") << toBytes(ServoFrame::setting(0, 0x0B, 0x0F, 0x19))
                                           << hexBytes("FF E0 0B 0F 19 7D");
        QTest::newRow("set-up 2, servo 0") << toBytes(ServoFrame::setting(0, 0x18, 0x00, 0x00))
                                           << hexBytes("FF E0 18 00 00 78");
        QTest::newRow("set-up 2, servo 15") << toBytes(ServoFrame::setting(15, 0x18, 0x00, 0x00))
                                            << hexBytes("FF EF 18 00 00 77");
        // Ties the constant to the builder; the next row then fixes the bytes themselves.
        QTest::newRow("leave direct mode is a setting frame")
            << toBytes(ServoFrame::setting(0, 0xFB, 0x01, 0x00)) << toBytes(ServoFrame::LeaveDirectModeFrame);
        QTest::newRow("leave direct mode") << toBytes(ServoFrame::LeaveDirectModeFrame)
                                           << hexBytes("FF E0 FB 01 00 1A");
    }
    void frames()
    {
        QFETCH(QByteArray, frame);
        QFETCH(QByteArray, expected);
        // Compared as hex text so that a failure prints in the notation of the table.
        QCOMPARE(spacedHex(frame), spacedHex(expected));
    }

    void checksumNeverHasBit7()
    {
        // Tries 16 * 256 = 4096 moves. A checksum of at most 0x7F cannot be mistaken for the start
        // byte FF.
        for (int id = 0; id < 16; ++id)
            for (int pos = 0; pos < 256; ++pos)
                QVERIFY((ServoFrame::move(std::uint8_t(id), std::uint8_t(pos), 3)[3] & 0x80) == 0);
    }
};

QTEST_APPLESS_MAIN(TestServoFrames)
#include "tst_servo_frames.moc"
