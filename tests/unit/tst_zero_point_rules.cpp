// The zero-point row rules that keep the robot from being surprised: an
// up/down click moves by one and never away from its range, and values
// outside 0..255 are refused, never cut to 8 bits.
#include "core/conversions.h"
#include "calibration/updown_step.h"
#include "calibration/zero_point_rules.h"

#include <QTest>
#include <climits>

// Tests the row rules as plain functions, with no window, file or robot involved: stepping one
// value, turning sixteen box texts into bytes to send, and comparing a row with what the robot
// holds. Most cases are table rows fed to a slot of the same name, while textsOf() and row() build
// a full set of boxes from just the ones that differ. A robot value of 0 means unset in the
// comparisons, yet 0 is an ordinary byte when a row is sent.
Q_DECLARE_METATYPE(UpDownStep::Kind)

namespace {

BoxTexts textsOf(const QStringList &list)
{
    BoxTexts texts;
    // value() gives an empty string past the end of the list, so a short list yields empty boxes
    // instead of an out-of-range access.
    for (int i = 0; i < ServoCount; ++i)
        texts[std::size_t(i)] = list.value(i);
    return texts;
}

// Sixteen defaults-like numbers with the given boxes replaced.
QStringList row(const QList<QPair<int, QString>> &changes = {})
{
    QStringList texts;
    for (int i = 0; i < ServoCount; ++i)
        texts << QString::number(100 + i);
    // Each pair is a box index and its new text. The index has to be within 0..15, and a later
    // pair for the same box wins.
    for (const auto &c : changes)
        texts[c.first] = c.second;
    return texts;
}

} // namespace

class TestZeroPointRules : public QObject {
    Q_OBJECT
private slots:
    void upDownStep_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("direction");
        QTest::addColumn<UpDownStep::Kind>("kind");
        QTest::addColumn<int>("after");
        // Servo 5's range is 115..135.
        QTest::newRow("inside, up") << 125 << 1 << UpDownStep::Moved << 126;
        QTest::newRow("inside, down") << 125 << -1 << UpDownStep::Moved << 124;
        // AtLimit and Refused both leave the position alone, but AtLimit is for a value standing
        // on the edge of its range and Refused for one outside it moving further away.
        QTest::newRow("at max, up stays") << 135 << 1 << UpDownStep::AtLimit << 135;
        QTest::newRow("at min, down stays") << 115 << -1 << UpDownStep::AtLimit << 115;
        QTest::newRow("at max, down") << 135 << -1 << UpDownStep::Moved << 134;
        // Read from the robot far below the range: one step up, never a jump to 115.
        QTest::newRow("44, up toward the range") << 44 << 1 << UpDownStep::Moved << 45;
        QTest::newRow("44, down further away") << 44 << -1 << UpDownStep::Refused << 44;
        QTest::newRow("just below, up reaches min") << 114 << 1 << UpDownStep::Moved << 115;
        QTest::newRow("200, down toward the range") << 200 << -1 << UpDownStep::Moved << 199;
        QTest::newRow("200, up further away") << 200 << 1 << UpDownStep::Refused << 200;
        QTest::newRow("0, down further away") << 0 << -1 << UpDownStep::Refused << 0;
        QTest::newRow("255, up further away") << 255 << 1 << UpDownStep::Refused << 255;
        // Adding 1 here would overflow an int, so the refusal has to be decided before any sum is
        // made. INT_MIN with a step down is the mirror case.
        QTest::newRow("INT_MAX, up") << INT_MAX << 1 << UpDownStep::Refused << INT_MAX;
        QTest::newRow("INT_MIN, down") << INT_MIN << -1 << UpDownStep::Refused << INT_MIN;
        QTest::newRow("INT_MIN, up") << INT_MIN << 1 << UpDownStep::Moved << INT_MIN + 1;
    }
    void upDownStep()
    {
        QFETCH(int, position);
        QFETCH(int, direction);
        QFETCH(UpDownStep::Kind, kind);
        QFETCH(int, after);
        // The leading :: is needed because the slot has the same name and would hide the free
        // function.
        const UpDownStep step = ::upDownStep(position, direction, 115, 135);
        QCOMPARE(step.kind, kind);
        QCOMPARE(step.position, after);
    }

    void writeBuffer_data()
    {
        QTest::addColumn<QStringList>("texts");
        // Kept as an int so that the status enum needs no metatype declaration of its own.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("named"); // servoValueList of the refused values
        QTest::addColumn<int>("byte0");
        QTest::newRow("all in range") << row() << int(WriteBuffer::Ready) << "" << 100;
        // Both ends of the byte range are accepted here, although a load refuses 0 in a file that
        // is not a backup.
        QTest::newRow("0 and 255 are sent") << row({{0, "0"}, {15, "255"}}) << int(WriteBuffer::Ready) << "" << 0;
        QTest::newRow("300 is not sent as 44") << row({{0, "300"}}) << int(WriteBuffer::OutOfRange)
                                               << "servo 0 = 300" << 0;
        QTest::newRow("-1 is not sent as 255") << row({{7, "-1"}}) << int(WriteBuffer::OutOfRange)
                                               << "servo 7 = -1" << 0;
        // The last value is the largest 32-bit int: it still converts to a number, so it is listed
        // as out of range instead of throwing.
        QTest::newRow("each one named") << row({{3, "256"}, {9, "-300"}, {15, "2147483647"}})
                                        << int(WriteBuffer::OutOfRange)
                                        << "servo 3 = 256, servo 9 = -300, servo 15 = 2147483647" << 0;
        QTest::newRow("an empty box comes first") << row({{2, ""}, {5, "300"}}) << int(WriteBuffer::EmptyBox)
                                                  << "" << 0;
        // An empty box outranks a value out of range even when it comes later in the row. The 300
        // of servo 2 is then not listed, as the empty third column shows.
        QTest::newRow("empty after a value out of range") << row({{2, "300"}, {5, ""}})
                                                          << int(WriteBuffer::EmptyBox) << "" << 0;
    }
    void writeBuffer()
    {
        QFETCH(QStringList, texts);
        QFETCH(int, status);
        QFETCH(QString, named);
        QFETCH(int, byte0);
        const WriteBuffer buffer = ::writeBuffer(textsOf(texts));
        QCOMPARE(int(buffer.status), status);
        QCOMPARE(servoValueList(buffer.outside), named);
        // The bytes are compared only when the buffer is Ready, so byte0 is a filler in the other
        // rows. Byte 15 is checked against the row's own text.
        if (buffer.status == WriteBuffer::Ready) {
            QCOMPARE(int(buffer.values[0]), byte0);
            QCOMPARE(int(buffer.values[15]), texts[15].toInt());
        }
    }

    // A box that is not a number stops the write before any range is looked at.
    void writeBufferStopsAtTextThatIsNoNumber()
    {
        // Box 1 is out of range and comes before box 4, yet the result is an exception and not
        // OutOfRange.
        QVERIFY_THROWS_EXCEPTION(ConversionError, ::writeBuffer(textsOf(row({{1, "300"}, {4, "4x"}}))));
    }

    void comparedWithTheRobot()
    {
        ZeroPointRow robot{};
        robot.fill(100);
        robot[2] = 0; // unset: its colour stays
        std::array<int, ServoCount> values{};
        values.fill(100);
        values[1] = 101;
        values[2] = 50;
        values[3] = 99;
        const RowComparison c = compareWithRobot(values, robot);
        // Against a robot value of 100, an equal 100 is White, the higher 101 is Red and the lower
        // 99 is Aqua. Servo 2 has no known robot value, so its 50 gets no verdict.
        QCOMPARE(c.shades[0], BoxShade::White);
        QCOMPARE(c.shades[1], BoxShade::Red);
        QCOMPARE(c.shades[2], BoxShade::Unchanged);
        QCOMPARE(c.shades[3], BoxShade::Aqua);
        QVERIFY(c.setsNotWritten);
        // Servos 1 and 3 now match, which leaves the 50 against the unset servo 2 as the one
        // difference.
        values[1] = values[3] = 100;
        QVERIFY(!compareWithRobot(values, robot).setsNotWritten); // servo 2 is unset and does not count
    }

    // The log line after a load: servos whose loaded value differs from a known robot value.
    void changesAgainstRobot_data()
    {
        QTest::addColumn<ZeroPointRow>("robot");
        QTest::addColumn<ZeroPointRow>("loaded");
        QTest::addColumn<QString>("changes");
        ZeroPointRow robot{};
        robot.fill(100);
        ZeroPointRow loaded = robot;
        QTest::newRow("nothing differs") << robot << loaded << "";
        // The rows above hold their own copies, so changing loaded here affects only the rows that
        // follow.
        loaded[3] = 102;
        loaded[12] = 90;
        QTest::newRow("two servos, in servo order") << robot << loaded << QString::fromUtf16(u"3: 100\u2192102, 12: 100\u219290");
        ZeroPointRow unknown = robot;
        // Servo 3 still differs, 0 against 102, but with no known old value there is no change to
        // report and only servo 12 remains.
        unknown[3] = 0;
        QTest::newRow("an unread robot value is left out") << unknown << loaded << QString::fromUtf16(u"12: 100\u219290");
        // The empty braces set all sixteen robot values to 0, so no servo can be compared.
        QTest::newRow("robot never read") << ZeroPointRow{} << loaded << "";
    }
    void changesAgainstRobot()
    {
        QFETCH(ZeroPointRow, robot);
        QFETCH(ZeroPointRow, loaded);
        QFETCH(QString, changes);
        QCOMPARE(::changesAgainstRobot(robot, loaded), changes);
    }
};

QTEST_APPLESS_MAIN(TestZeroPointRules)
#include "tst_zero_point_rules.moc"
