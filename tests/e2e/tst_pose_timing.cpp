// The beat of a stepped pose move against the virtual robot: every round is
// due a fixed number of intervals after the first, so a window that is held up
// delays some rounds but neither drops any nor lengthens the move. Bounds are
// loose enough for a busy machine.
#include "app/lamp_shape.h"
#include "support/window_controls.h"
#include "support/robot_window.h"

#include <QTest>
#include <chrono>
#include <thread>

using sim::FrameKind;

namespace {

using Clock = std::chrono::steady_clock;

const ZeroPointRow Robot{120, 205, 160, 70, 110, 127, 50, 90, 180, 140, 92, 42, 125, 163, 208, 127};
const ZeroPointRow Standing{100, 130, 200, 60, 110, 140, 30, 95, 170, 150, 80, 60, 100, 170, 220, 120};

// Eleven rounds (n = 10) of T div n = 244 div 10 = 24 ms each.
constexpr double ZeroPoseMs = 11 * 24;
constexpr double SlackMs = 30;

} // namespace

class TestPoseTiming : public QObject {
    Q_OBJECT
private slots:
    void zeroPoseKeepsItsBeat_data()
    {
        QTest::addColumn<int>("stallMs");
        QTest::newRow("undisturbed") << 0;
        // Held up for more than three intervals right after the first round:
        // the overdue rounds follow at once, and the move still ends on its
        // last beat. Waits of a fixed length would end it 56 ms late or more.
        QTest::newRow("window stalled after the first round") << 80;
    }

    void zeroPoseKeepsItsBeat()
    {
        QFETCH(int, stallMs);
        RobotWindow b;
        QVERIFY2(b.connect(Robot, Standing), qPrintable(b.problem));
        TForm1 &w = *b.w;

        // When the first round reaches the robot, the window notes the lamp
        // and then stalls.
        QColor lampDuringMove;
        b.onFrame(isMove, [&] {
            lampDuringMove = ui(w).Shape_tx1->brushColor();
            std::this_thread::sleep_for(std::chrono::milliseconds(stallMs));
        });
        ui(w).CBoxRun1->click();
        const Clock::time_point end = Clock::now();
        const auto moves = b.frames(FrameKind::Move);
        QVERIFY(!moves.empty());
        const Clock::time_point firstRound = b.robot->startTime()
            + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(moves.front().timeMs));

        const double ms = std::chrono::duration<double, std::milli>(end - firstRound).count();
        QVERIFY2(ms >= ZeroPoseMs - SlackMs && ms <= ZeroPoseMs + SlackMs,
                 qPrintable(QStringLiteral("first round to end of the move: %1 ms").arg(ms)));

        // Every round arrived, servo 0 to 15 each, and the robot stands in the pose.
        QCOMPARE(int(moves.size()), 11 * ServoCount);
        for (std::size_t k = 0; k < moves.size(); ++k)
            QCOMPARE(moves[k].servoId, int(k % ServoCount));
        QVERIFY(b.robot->servoPositions() == Robot);

        // The transmit lamp was lit while the rounds went out, and is white after.
        QCOMPARE(lampDuringMove, QColor(Colors::Lime));
        QCOMPARE(ui(w).Shape_tx1->brushColor(), QColor(Colors::White));
    }
};

QTEST_MAIN(TestPoseTiming)
#include "tst_pose_timing.moc"
