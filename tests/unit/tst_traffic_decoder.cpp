// What the traffic decoder makes of the bytes on the line, in both directions.
#include "support/bytes.h"
#include "traffic/traffic_decoder.h"
#include "traffic/traffic_format.h"
#include "traffic/traffic_ring.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

// "tx:FF A3 00 23 / rx:00 80": chunks in the order they passed; "|" splits a
// chunk into single bytes fed one by one ("tx|FF FF AA ...").
std::vector<TrafficRecord> decodeChunks(const QString &chunks, bool finish = false)
{
    // One decoder serves all chunks, because it carries state between them: the bytes of an
    // unfinished frame, and the servo of a query that awaits its answer.
    TrafficDecoder decoder;
    std::vector<TrafficRecord> out;
    double ms = 0;
    for (const QString &chunk : chunks.split(QStringLiteral(" / "))) {
        const TrafficDirection dir = chunk.startsWith(QLatin1String("tx")) ? TrafficDirection::Sent
                                                                           : TrafficDirection::Received;
        // Character 2 is the ':' or '|' after "tx" or "rx"; the hex text begins at character 3.
        const bool byByte = chunk.at(2) == QLatin1Char('|');
        const QByteArray bytes = hexBytes(chunk.mid(3).toLatin1().constData());
        // Without '|' the step is the whole chunk, so the loop runs once. An empty chunk gives
        // step 0 but does not loop, as 0 < 0 is false at the start.
        const int step = byByte ? 1 : int(bytes.size());
        for (int i = 0; i < bytes.size(); i += step) {
            // Each feed is 1 ms later than the one before, across chunks too. A reply of 31 bytes
            // fed singly thus starts at 1 ms and ends at 31 ms.
            ms += 1.0;
            for (TrafficRecord &r : decoder.feed(ms, dir, bytes.mid(i, step)))
                out.push_back(r);
        }
    }
    // Without this call, bytes still held back by the decoder do not show up. Rows that pass false
    // thereby prove that their records come out without closing the line.
    if (finish)
        for (TrafficRecord &r : decoder.finish())
            out.push_back(r);
    return out;
}

// Makes one line per record, "direction kind hex | meaning", so a row checks framing,
// classification and wording at once. All four values go into one arg() call, which leaves any %1
// inside a value alone.
QStringList describe(const std::vector<TrafficRecord> &records)
{
    QStringList lines;
    for (const TrafficRecord &r : records)
        lines << QStringLiteral("%1 %2 %3 | %4").arg(directionText(r.direction), trafficKindName(r.kind),
                                                    hexText(r.bytes), r.what);
    return lines;
}

// Eight header bytes, the type 0B, a byte 01, the data length in four bytes with the high byte
// first, the data, and a checksum. Here the length is 1.
const char *ReadRequest = "FF FF AA 55 AA 55 37 BA 0B 01 00 00 00 01 01 01";
// Sixteen data bytes, 01 to 10 hex. The checksum is the XOR of the data: 01 to 0F cancel out to 0,
// which leaves 10.
const char *ReadReply = "FF FF AA 55 AA 55 37 BA 0B 01 00 00 00 10 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 10";

} // namespace

// Drives the decoder with written-out line traffic. Each row goes through decodeChunks() and
// describe(), and the resulting lines must match in number, order and text. The rows cover whole
// packets first, then servo frames and their answers, then recovery from damaged or cut-off input.
// Two further tests look at the trace output of a record and at the ring that stores records.
class TestTrafficDecoder : public QObject {
    Q_OBJECT
private slots:
    void decodes_data()
    {
        QTest::addColumn<QString>("chunks");
        QTest::addColumn<bool>("finish");
        QTest::addColumn<QStringList>("expected");
        const QString read = QString::fromLatin1(ReadReply);
        const QString values = QStringLiteral("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16");

        QTest::newRow("read request") << QStringLiteral("tx:%1").arg(QLatin1String(ReadRequest)) << false
            << QStringList{QStringLiteral("tx packet %1 | ReadZeroPoints request").arg(QLatin1String(ReadRequest))};
        QTest::newRow("read reply, in one chunk") << QStringLiteral("rx:") + read << false
            << QStringList{QStringLiteral("rx packet %1 | ReadZeroPoints reply: %2").arg(read, values)};
        // Must give the same single record as the row before: nothing may come out until the last
        // byte has arrived.
        QTest::newRow("read reply, byte by byte") << QStringLiteral("rx|") + read << false
            << QStringList{QStringLiteral("rx packet %1 | ReadZeroPoints reply: %2").arg(read, values)};
        // Both chunks hold the same bytes, so the direction alone makes one a request and the
        // other a reply.
        QTest::newRow("write request and echo")
            << QStringLiteral("tx:FF FF AA 55 AA 55 37 BA 0E 01 00 00 00 10 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 10"
                              " / rx:FF FF AA 55 AA 55 37 BA 0E 01 00 00 00 10 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 10")
            << false
            << QStringList{QStringLiteral("tx packet FF FF AA 55 AA 55 37 BA 0E 01 00 00 00 10 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 10 | WriteZeroPoints request: ") + values,
                           QStringLiteral("rx packet FF FF AA 55 AA 55 37 BA 0E 01 00 00 00 10 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 10 | WriteZeroPoints reply: ") + values};
        QTest::newRow("version reply") << QStringLiteral("rx:FF FF AA 55 AA 55 37 BA 12 01 00 00 00 02 01 07 06") << false
            << QStringList{QStringLiteral("rx packet FF FF AA 55 AA 55 37 BA 12 01 00 00 00 02 01 07 06 | VersionQuery reply: firmware 1.7")};
        // The mode is the second data byte; the checksum is 00 ^ 02 = 02.
        QTest::newRow("platform reply") << QStringLiteral("rx:FF FF AA 55 AA 55 37 BA 11 01 00 00 00 02 00 02 02") << false
            << QStringList{QStringLiteral("rx packet FF FF AA 55 AA 55 37 BA 11 01 00 00 00 02 00 02 02 | PlatformQuery reply: mode 2")};
        QTest::newRow("enter direct mode") << QStringLiteral("tx:FF FF AA 55 AA 55 37 BA 10 01 00 00 00 01 01 01") << false
            << QStringList{QStringLiteral("tx packet FF FF AA 55 AA 55 37 BA 10 01 00 00 00 01 01 01 | EnterDirectMode request")};
        QTest::newRow("remote key with its name") << QStringLiteral("tx:FF FF AA 55 AA 55 37 BA 14 01 00 00 00 01 07 07") << false
            << QStringList{QStringLiteral("tx key FF FF AA 55 AA 55 37 BA 14 01 00 00 00 01 07 07 | RemoteKey 7 (BTN_C)")};
        QTest::newRow("grab key") << QStringLiteral("tx:FF FF AA 55 AA 55 37 BA 14 01 00 00 00 01 EF EF") << false
            << QStringList{QStringLiteral("tx key FF FF AA 55 AA 55 37 BA 14 01 00 00 00 01 EF EF | RemoteKey 239 (grab1)")};
        // A type without a name is still framed by its length, here 0, and is shown by number.
        QTest::newRow("unknown type") << QStringLiteral("tx:FF FF AA 55 AA 55 37 BA 33 01 00 00 00 00 00") << false
            << QStringList{QStringLiteral("tx packet FF FF AA 55 AA 55 37 BA 33 01 00 00 00 00 00 | packet type 0x33 request")};
        // 01 ^ 07 is 06, not 00. A packet with a bad checksum keeps its kind and its decoded
        // values and only gains a remark, unlike a servo frame, which becomes junk.
        QTest::newRow("reply with a wrong checksum") << QStringLiteral("rx:FF FF AA 55 AA 55 37 BA 12 01 00 00 00 02 01 07 00") << false
            << QStringList{QStringLiteral("rx packet FF FF AA 55 AA 55 37 BA 12 01 00 00 00 02 01 07 00 | VersionQuery reply: firmware 1.7, checksum wrong")};
        // The answer has neither header nor servo number. The servo comes from the query sent
        // before it, the position from the second byte: 80 hex is 128.
        QTest::newRow("position query and answer") << QStringLiteral("tx:FF A3 00 23 / rx:00 80") << false
            << QStringList{QStringLiteral("tx servo FF A3 00 23 | position query, servo 3"),
                           QStringLiteral("rx answer 00 80 | position answer, servo 3: 128")};
        // FF could also start a frame. With a query open it must count as the first byte of the
        // answer, even while the second is still to come.
        QTest::newRow("answer in two chunks") << QStringLiteral("tx:FF AF 00 2F / rx|FF 05") << false
            << QStringList{QStringLiteral("tx servo FF AF 00 2F | position query, servo 15"),
                           QStringLiteral("rx answer FF 05 | position answer, servo 15: 5")};
        // 65 hex is mode 3 in the top three bits and servo 5 below; C8 is 200.
        QTest::newRow("move") << QStringLiteral("tx:FF 65 C8 2D") << false
            << QStringList{QStringLiteral("tx servo FF 65 C8 2D | move servo 5 to 200 (mode 3)")};
        QTest::newRow("setting") << QStringLiteral("tx:FF E2 0B 0F 19 7F") << false
            << QStringList{QStringLiteral("tx servo FF E2 0B 0F 19 7F | setting, servo 2: 11 15 25")};
        // Has the shape of a setting frame for servo 0, so only the complete bytes tell the two
        // apart.
        QTest::newRow("leave direct mode") << QStringLiteral("tx|FF E0 FB 01 00 1A") << false
            << QStringList{QStringLiteral("tx leave-direct FF E0 FB 01 00 1A | leave direct mode")};
        // The query to servo 1 is unanswered when the reply begins. Were its first FF FF taken as
        // the answer, servo 1 would seem to stand at 255 and the rest of the packet would be lost.
        QTest::newRow("silent servo: the next reply is no answer")
            << QStringLiteral("tx:FF A1 00 21 / tx:FF E0 FB 01 00 1A / rx:") + read << false
            << QStringList{QStringLiteral("tx servo FF A1 00 21 | position query, servo 1"),
                           QStringLiteral("tx leave-direct FF E0 FB 01 00 1A | leave direct mode"),
                           QStringLiteral("rx packet %1 | ReadZeroPoints reply: %2").arg(read, values)};
        QTest::newRow("stray byte before a reply") << QStringLiteral("rx:00 ") + read << false
            << QStringList{QStringLiteral("rx junk 00 | bytes that make no frame"),
                           QStringLiteral("rx packet %1 | ReadZeroPoints reply: %2").arg(read, values)};
        // The lone FF is held as a possible start, and the stream then reads FF FF FF AA. Only the
        // first byte may be given up; dropping more would lose the real header.
        QTest::newRow("stray frame start before a reply") << QStringLiteral("rx:FF / rx:") + read << false
            << QStringList{QStringLiteral("rx junk FF | bytes that make no frame"),
                           QStringLiteral("rx packet %1 | ReadZeroPoints reply: %2").arg(read, values)};
        // All 14 bytes come out as one junk record, not as a series of fragments.
        QTest::newRow("wrong header byte 7") << QStringLiteral("rx:FF FF AA 55 AA 55 37 00 0B 01 00 00 00 10") << false
            << QStringList{QStringLiteral("rx junk FF FF AA 55 AA 55 37 00 0B 01 00 00 00 10 | bytes that make no frame")};
        QTest::newRow("servo frame with a wrong checksum") << QStringLiteral("tx:FF 65 C8 00") << false
            << QStringList{QStringLiteral("tx junk FF 65 C8 00 | bytes that make no frame")};
        // The length reads 00 01 00 00, that is 65536. It must be refused at once, or the decoder
        // would wait for that many bytes and swallow the traffic after it.
        QTest::newRow("length beyond any packet") << QStringLiteral("rx:FF FF AA 55 AA 55 37 BA 0B 01 00 01 00 00") << false
            << QStringList{QStringLiteral("rx junk FF FF AA 55 AA 55 37 BA 0B 01 00 01 00 00 | bytes that make no frame")};
        // The header announces 16 data bytes and two arrive. They stay pending until finish(),
        // which reports them as incomplete instead of as bytes that make no frame.
        QTest::newRow("reply cut short, line closed") << QStringLiteral("rx:FF FF AA 55 AA 55 37 BA 0B 01 00 00 00 10 01 02") << true
            << QStringList{QStringLiteral("rx junk FF FF AA 55 AA 55 37 BA 0B 01 00 00 00 10 01 02 | incomplete frame")};
        QTest::newRow("junk never waits for more") << QStringLiteral("rx:12 34") << false
            << QStringList{QStringLiteral("rx junk 12 34 | bytes that make no frame")};
    }
    void decodes()
    {
        QFETCH(QString, chunks);
        QFETCH(bool, finish);
        QFETCH(QStringList, expected);
        QCOMPARE(describe(decodeChunks(chunks, finish)), expected);
    }

    // A frame's time is that of its first byte, and a trace line carries the
    // decoded values as fields.
    void traceLineCarriesTimeAndFields()
    {
        // Fed byte by byte so that the first and last byte have different times: the expected 1.0
        // is the first, while the record is complete only at 31.
        const std::vector<TrafficRecord> records = decodeChunks(QStringLiteral("rx|") + QLatin1String(ReadReply));
        QCOMPARE(records.size(), std::size_t(1));
        const QJsonObject line = QJsonDocument::fromJson(traceLine(records.front())).object();
        QCOMPARE(line.value(QStringLiteral("t")).toDouble(), 1.0);
        QCOMPARE(line.value(QStringLiteral("dir")).toString(), QStringLiteral("rx"));
        QCOMPARE(line.value(QStringLiteral("hex")).toString(), QString::fromLatin1(ReadReply));
        QCOMPARE(line.value(QStringLiteral("type")).toInt(), 0x0B);
        const QJsonArray values = line.value(QStringLiteral("values")).toArray();
        QCOMPARE(values.size(), 16);
        QCOMPARE(values.at(15).toInt(), 16);
        QVERIFY(line.value(QStringLiteral("checksumOk")).toBool());

        // A remote key has fields of its own, the number and its name.
        const QJsonObject key = QJsonDocument::fromJson(traceLine(decodeChunks(
            QStringLiteral("tx:FF FF AA 55 AA 55 37 BA 14 01 00 00 00 01 07 07")).front())).object();
        QCOMPARE(key.value(QStringLiteral("key")).toInt(), 7);
        QCOMPARE(key.value(QStringLiteral("keyName")).toString(), QStringLiteral("BTN_C"));
    }

    void ringKeepsTheNewestAndCountsTheDropped()
    {
        // Room for 3, and 5 pushed with times 0 to 4: 0 and 1 are dropped. Index 0 is the oldest
        // record kept, so the times run from 2 to 4.
        TrafficRing ring(3);
        for (int i = 0; i < 5; ++i) {
            TrafficRecord r;
            r.ms = i;
            ring.push(r);
        }
        QCOMPARE(ring.size(), std::size_t(3));
        QCOMPARE(ring.dropped(), quint64(2));
        QCOMPARE(ring.at(0).ms, 2.0);
        QCOMPARE(ring.at(2).ms, 4.0);
        // Clearing also resets the count of dropped records.
        ring.clear();
        QCOMPARE(ring.size(), std::size_t(0));
        QCOMPARE(ring.dropped(), quint64(0));
        QVERIFY(TrafficRing().capacity() >= 100000);
    }
};

QTEST_APPLESS_MAIN(TestTrafficDecoder)
#include "tst_traffic_decoder.moc"
