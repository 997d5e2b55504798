// Pose planning: the stepped positions of one servo, the limits of the
// increment, the step interval and the two pose formulas.
#include "calibration/pose_plan.h"

#include <QTest>
#include <climits>

namespace {

// Widens bytes to int so that a failed compare can be read against the tables. Expected values
// must therefore be in 0 to 255 already, as in 506 % 256 = 250.
QList<int> asList(const std::vector<std::uint8_t> &v)
{
    return QList<int>(v.begin(), v.end());
}

} // namespace

// Pins the planning arithmetic in layers. The stepped positions of one servo are fixed by a table
// first, then a whole plan is checked against that same function, so a fault in the stepping shows
// in the table and a mix-up of servos shows in the plan. The interval and the pose targets have
// tables of their own.
class TestPosePlan : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before servoSteps() and then calls that slot once per row. Column names
    // and types must match the QFETCH lines there.
    void servoSteps_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("steps");
        QTest::addColumn<QList<int>>("positions");

        // The offset from the start is what gets truncated, not the position. The falling row
        // below shows it: step 1 is 130 + trunc(-0.6) = 130, where truncating 129.4 would give
        // 129.
        QTest::newRow("100 to 124, increment 2.4")
            << 100 << 124 << 10 << QList<int>{100, 102, 104, 107, 109, 112, 114, 116, 119, 121, 124};
        // Truncated toward zero, not rounded down.
        QTest::newRow("130 to 124, increment -0.6")
            << 130 << 124 << 10 << QList<int>{130, 130, 129, 129, 128, 127, 127, 126, 126, 125, 124};
        // Ten steps make eleven positions, because the start is included.
        QTest::newRow("already there") << 88 << 88 << 10 << QList<int>(11, 88);
        QTest::newRow("one step") << 10 << 20 << 1 << QList<int>{10, 20};
        QTest::newRow("no steps counts as one") << 10 << 20 << 0 << QList<int>{10, 20};
        // Increments beyond 253 in either direction are sent as 254.
        QTest::newRow("253 kept") << 0 << 506 << 2 << QList<int>{0, 253, 506 % 256};
        // The limit applies to the increment only. The last position is the target itself: 507 %
        // 256 = 251, while two increments of 254 would end at 508 % 256 = 252.
        QTest::newRow("253.5 becomes 254") << 0 << 507 << 2 << QList<int>{0, 254, 507 % 256};
        QTest::newRow("300 becomes 254") << 0 << 600 << 2 << QList<int>{0, 254, 600 % 256};
        QTest::newRow("-253 kept") << 0 << -506 << 2 << QList<int>{0, 3, 6};       // -253 mod 256, -506 mod 256
        QTest::newRow("-253.5 becomes -254") << 0 << -507 << 2 << QList<int>{0, 2, 5}; // -254, -507 mod 256
        // 255 - 254 = 1, then the target: -400 + 512 = 112.
        QTest::newRow("-327.5 becomes -254") << 255 << -400 << 2 << QList<int>{255, 1, 112};
        // A zero-pose target is the box's whole number; positions wrap.
        QTest::newRow("past 255 wraps") << 250 << 270 << 2 << QList<int>{250, 4, 14};
    }
    void servoSteps()
    {
        QFETCH(int, start);
        QFETCH(int, target);
        QFETCH(int, steps);
        QFETCH(QList<int>, positions);
        // The leading :: is needed, as the slot of the same name hides the free function inside
        // this class.
        QCOMPARE(asList(::servoSteps(start, target, steps)), positions);
    }

    void planCoversEveryServoWithItsOwnIncrement()
    {
        // The distance is 24 - 2i, so increments differ from servo to servo: 2.4 for servo 0, 2.2
        // for servo 1.
        std::array<int, ServoCount> start{}, target{};
        for (int i = 0; i < ServoCount; ++i) {
            start[std::size_t(i)] = 100 + i;
            target[std::size_t(i)] = 124 - i;
        }
        // 244 / 10 leaves 4 ms over, which are dropped.
        const PosePlan plan = planPose(start, target, 10, 244);
        QCOMPARE(plan.steps, 10);
        QCOMPARE(plan.intervalMs, 24);
        for (int i = 0; i < ServoCount; ++i) {
            const std::vector<std::uint8_t> want = ::servoSteps(100 + i, 124 - i, 10);
            // Runs to 10 inclusive, since position 10 is the target.
            for (int s = 0; s <= 10; ++s)
                QCOMPARE(int(plan.position(i, s)), int(want[std::size_t(s)]));
        }
    }

    void intervalIsWholeMillisecondsPerStep_data()
    {
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("totalMs");
        QTest::addColumn<int>("intervalMs");
        QTest::newRow("pose box ticked or file loaded") << 10 << 244 << 24;
        QTest::newRow("default button") << 20 << 232 << 11;
        QTest::newRow("shorter than a step") << 20 << 19 << 0;
    }
    void intervalIsWholeMillisecondsPerStep()
    {
        QFETCH(int, steps);
        QFETCH(int, totalMs);
        QFETCH(int, intervalMs);
        // Zeroed poses will do, because the expected interval depends on the steps and the total
        // alone: 232 / 20 = 11.6 gives 11.
        QCOMPARE(planPose({}, {}, steps, totalMs).intervalMs, intervalMs);
    }

    void poseTargets_data()
    {
        QTest::addColumn<bool>("basic");
        QTest::addColumn<int>("servo");
        QTest::addColumn<int>("boxValue");
        QTest::addColumn<int>("target");
        QTest::newRow("zero pose: the value") << false << 3 << 70 << 70;
        QTest::newRow("zero pose: not reduced") << false << 3 << 300 << 300;
        // A basic target is the box value plus an offset fixed for each servo: 125 - 76 = 49 here,
        // 127 + 78 = 205 for servo 15, 124 - 1 = 123 for servo 0.
        QTest::newRow("basic servo 12, zero 125") << true << 12 << 125 << 49;
        QTest::newRow("basic servo 15, zero 127") << true << 15 << 127 << 205;
        QTest::newRow("basic servo 0, zero 124") << true << 0 << 124 << 123;
        QTest::newRow("basic servo 15, zero 126") << true << 15 << 126 << 204;
        // The whole box value counts: 300 is not taken as 44.
        QTest::newRow("basic servo 0, box 300") << true << 0 << 300 << 299;
        QTest::newRow("basic servo 0, box -1") << true << 0 << -1 << -2;
        // May fall outside a byte; such a pose is refused, never wrapped.
        QTest::newRow("basic servo 1 below 0") << true << 1 << 30 << -9;
        // Signed overflow is undefined in C++, so the sum has to stop at INT_MAX instead of
        // turning negative.
        QTest::newRow("basic servo 2 near INT_MAX is held") << true << 2 << INT_MAX << INT_MAX;
    }
    void poseTargets()
    {
        QFETCH(bool, basic);
        QFETCH(int, servo);
        QFETCH(int, boxValue);
        QFETCH(int, target);
        QCOMPARE(poseTarget(basic ? Pose::Basic : Pose::Zero, servo, boxValue), target);
    }
};

QTEST_APPLESS_MAIN(TestPosePlan)
#include "tst_pose_plan.moc"
