// Controller packets as they go on the line, and the rules by which a reply
// in the receive buffer is accepted.
#include "protocol/controller_packet.h"
#include "support/bytes.h"

#include <QTest>

using namespace ControllerPacket;

class TestControllerPacket : public QObject {
    Q_OBJECT
private slots:
    void requestBytes_data()
    {
        // Packet types travel through the table as int and are narrowed to one byte at the call.
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("expected");
        // Layout of a packet: eight header bytes, the type at 8, the parameter at 9, the data
        // length in bytes 10 to 13 with the high byte first, the data from 14, then one checksum
        // byte. One data byte therefore gives 14 + 1 + 1 = 17 bytes.
        QTest::newRow("version query") << int(VersionQuery) << hexBytes("01")
                                       << hexBytes("FF FF AA 55 AA 55 37 BA 12 01 00 00 00 01 01 01");
        QTest::newRow("read zero points") << int(ReadZeroPoints) << hexBytes("01")
                                          << hexBytes("FF FF AA 55 AA 55 37 BA 0B 01 00 00 00 01 01 01");
        QTest::newRow("platform query") << int(PlatformQuery) << hexBytes("01")
                                        << hexBytes("FF FF AA 55 AA 55 37 BA 11 01 00 00 00 01 01 01");
        QTest::newRow("enter direct mode") << int(EnterDirectMode) << hexBytes("01")
                                           << hexBytes("FF FF AA 55 AA 55 37 BA 10 01 00 00 00 01 01 01");
        // The checksum byte is sent even when there is nothing to sum up: 14 + 0 + 1 = 15 bytes,
        // with the XOR left at its starting value 00.
        QTest::newRow("no data: 15 bytes, checksum 00") << 0x20 << QByteArray()
                                                        << hexBytes("FF FF AA 55 AA 55 37 BA 20 01 00 00 00 00 00");
        // Defaults row; XOR of the sixteen values is 0x06.
        QTest::newRow("write zero points")
            << int(WriteZeroPoints) << hexBytes("7C CA A2 41 6C 7D 2E 58 B8 8E 5A 28 7D A1 D2 7E")
            << hexBytes("FF FF AA 55 AA 55 37 BA 0E 01 00 00 00 10 "
                        "7C CA A2 41 6C 7D 2E 58 B8 8E 5A 28 7D A1 D2 7E 06");
    }
    void requestBytes()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, expected);
        // The length argument is a single byte, which is enough for the rows above with at most
        // sixteen data bytes.
        const auto packet = build(std::uint8_t(type), 0x01, reinterpret_cast<const std::uint8_t *>(data.constData()),
                                  std::uint8_t(data.size()));
        // Compared as spaced hex text so that a failure shows the packets byte by byte.
        QCOMPARE(spacedHex(toBytes(packet)), spacedHex(expected));
    }

    void checksumCases_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("expected");
        QTest::newRow("empty") << QByteArray() << 0x00;
        QTest::newRow("one byte is itself") << hexBytes("07") << 0x07;
        // Tells XOR from a sum: 5A XOR 5A is 00, while adding them would give B4.
        QTest::newRow("pair cancels") << hexBytes("5A 5A") << 0x00;
        // The result must come back as 129; a signed byte would turn it into a negative int.
        QTest::newRow("high bit kept") << hexBytes("80 01") << 0x81;
    }
    void checksumCases()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, expected);
        QCOMPARE(int(checksum(reinterpret_cast<const std::uint8_t *>(data.constData()), std::size_t(data.size()))),
                 expected);
    }

    void remoteKeyPacket_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("7") << 7 << hexBytes("FF FF AA 55 AA 55 37 BA 14 01 00 00 00 01 07 07");
        QTest::newRow("249") << 249 << hexBytes("FF FF AA 55 AA 55 37 BA 14 01 00 00 00 01 F9 F9");
        // A code is cut to its low byte: 300 - 256 = 44 = 2C. With a single data byte the checksum
        // equals that byte, so 2C appears twice.
        QTest::newRow("300 -> 2C") << 300 << hexBytes("FF FF AA 55 AA 55 37 BA 14 01 00 00 00 01 2C 2C");
        QTest::newRow("-1 -> FF") << -1 << hexBytes("FF FF AA 55 AA 55 37 BA 14 01 00 00 00 01 FF FF");
    }
    void remoteKeyPacket()
    {
        QFETCH(int, code);
        QFETCH(QByteArray, expected);
        QCOMPARE(spacedHex(toBytes(remoteKey(code))), spacedHex(expected));
    }

    void recognition_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("buffer");
        QTest::addColumn<bool>("accepted");
        // Two payload bytes, 01 and 07, and their XOR 06 as checksum: 14 + 2 + 1 = 17 bytes.
        const QByteArray version = hexBytes("FF FF AA 55 AA 55 37 BA 12 01 00 00 00 02 01 07 06");
        // Ends right after the length field, which says 16; sixteen data bytes and a checksum
        // bring it to 31.
        const QByteArray zeroHead = hexBytes("FF FF AA 55 AA 55 37 BA 0B 01 00 00 00 10");
        const QByteArray sixteen(16, '\x7C');
        QTest::newRow("version reply, 17 bytes") << int(VersionQuery) << version << true;
        // The length field says 2, so 17 bytes are needed and 16 are still an incomplete reply.
        QTest::newRow("version reply, checksum missing") << int(VersionQuery) << version.left(16) << false;
        // Recognition asks whether the checksum byte has arrived, not whether it is right;
        // replyChecksumOk answers that separately.
        QTest::newRow("wrong checksum is accepted") << int(VersionQuery) << version.left(16) + '\x00' << true;
        // Of the header, bytes 0, 1 and 7 decide. Zeros in between and 77 as parameter change
        // nothing.
        QTest::newRow("header 2..6 and parameter not examined")
            << int(VersionQuery) << hexBytes("FF FF 00 00 00 00 00 BA 12 77 00 00 00 02 01 07 06") << true;
        QTest::newRow("header byte 0 wrong") << int(VersionQuery) << QByteArray(version).replace(0, 1, "\xFE") << false;
        // The NUL is passed as a one-byte array because a C string holding just a NUL counts as
        // empty, and replace would then remove the byte and shift the rest.
        QTest::newRow("header byte 1 wrong") << int(VersionQuery) << QByteArray(version).replace(1, 1, QByteArray(1, '\0')) << false;
        QTest::newRow("header byte 7 wrong") << int(VersionQuery) << QByteArray(version).replace(7, 1, "\xBB") << false;
        QTest::newRow("wrong type") << int(PlatformQuery) << version << false;
        // The reply has to begin at the start of the buffer; recognition does not search for the
        // header further on.
        QTest::newRow("stray leading byte") << int(VersionQuery) << QByteArray(1, '\x00') + version << false;
        QTest::newRow("zero points, 31 bytes") << int(ReadZeroPoints) << zeroHead + sixteen + '\x00' << true;
        QTest::newRow("zero points, 30 bytes") << int(ReadZeroPoints) << zeroHead + sixteen << false;
        // The needed size is a minimum: 31 bytes complete the reply and the two after them do not
        // spoil it. The explicit count 3 is needed because the text begins with a NUL.
        QTest::newRow("zero points, more bytes after") << int(ReadZeroPoints) << zeroHead + sixteen + QByteArray("\x00\x01\x02", 3) << true;
        // The buffer has 31 bytes, more than the 14 + 15 + 1 = 30 this length asks for, so the
        // refusal comes from the length itself: zero points must be sixteen.
        QTest::newRow("length field 15")
            << int(ReadZeroPoints) << QByteArray(zeroHead).replace(13, 1, "\x0F") + sixteen + '\x00' << false;
        // Here 14 + 17 + 1 = 32 bytes are needed and present, so again the length is what is
        // refused.
        QTest::newRow("length field 17")
            << int(ReadZeroPoints) << QByteArray(zeroHead).replace(13, 1, "\x11") + sixteen + QByteArray(2, '\0') << false;
        // The length is 2^32 - 8. Adding the 15 other bytes in 32 bits would give 7, and the 31
        // bytes present would seem to be enough.
        QTest::newRow("length field near 2^32 does not wrap")
            << int(ReadZeroPoints) << QByteArray(zeroHead).replace(10, 4, "\xFF\xFF\xFF\xF8") + sixteen + '\x00'
            << false;
        // Fourteen bytes hold a whole length field but are one short of the smallest packet.
        QTest::newRow("fewer than 15 bytes") << int(VersionQuery) << version.left(14) << false;
        // The packet is complete and well formed, yet its type has no rule for replies, so it is
        // not taken as one.
        QTest::newRow("type without a reply rule") << int(RemoteKey)
                                                   << hexBytes("FF FF AA 55 AA 55 37 BA 14 01 00 00 00 01 07 07")
                                                   << false;
    }
    void recognition()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, buffer);
        QFETCH(bool, accepted);
        QCOMPARE(isCompleteReply(reinterpret_cast<const std::uint8_t *>(buffer.constData()),
                                 std::int32_t(buffer.size()), std::uint8_t(type)),
                 accepted);
    }

    void replyChecksum_data()
    {
        QTest::addColumn<QByteArray>("buffer");
        QTest::addColumn<bool>("right");
        const QByteArray version = hexBytes("FF FF AA 55 AA 55 37 BA 12 01 00 00 00 02 01 07 06");
        const QByteArray zeroHead = hexBytes("FF FF AA 55 AA 55 37 BA 0B 01 00 00 00 10");
        // Sixteen times 7C: pairs cancel, so the XOR is 00.
        const QByteArray sixteen(16, '\x7C');
        QTest::newRow("version, 06") << version << true;
        QTest::newRow("version, 00 for 06") << version.left(16) + '\x00' << false;
        // Byte 15 is the second payload byte: 01 XOR 08 is 09, which no longer matches the 06
        // sent.
        QTest::newRow("version, payload byte changed") << QByteArray(version).replace(15, 1, "\x08") << false;
        QTest::newRow("zero points, 00") << zeroHead + sixteen + '\x00' << true;
        // 7C is what the XOR would be if one payload byte were left out or counted twice.
        QTest::newRow("zero points, 7C for 00") << zeroHead + sixteen + '\x7C' << false;
        // The checksum is found through the length field, at 14 + 2 = 16, and not by taking the
        // last byte of the buffer.
        QTest::newRow("bytes after the reply do not count") << version + hexBytes("00 11") << true;
        QTest::newRow("no payload, 00") << hexBytes("FF FF AA 55 AA 55 37 BA 12 01 00 00 00 00 00") << true;
        // The checksum would be at index 16, just past these 16 bytes; the answer must be false
        // without reading there.
        QTest::newRow("checksum byte missing") << version.left(16) << false;
    }
    void replyChecksum()
    {
        QFETCH(QByteArray, buffer);
        QFETCH(bool, right);
        QCOMPARE(replyChecksumOk(reinterpret_cast<const std::uint8_t *>(buffer.constData()), std::int32_t(buffer.size())),
                 right);
    }
};

QTEST_APPLESS_MAIN(TestControllerPacket)
#include "tst_controller_packet.moc"
