// What a user does while a robot operation runs must not hold the operation
// up nor get lost in it. Each case starts a read, a write or a pose move,
// acts on the window while the robot is in the middle of it, and compares
// the line, the row and the operation's length with the same operation left
// alone. Boxes stay open a while, as a user reading them keeps them, so a box
// opened inside the operation would show as a delay.
#include "core/interface_texts.h"
#include "support/window_controls.h"
#include "support/robot_window.h"
#include "support/zero_point_row.h"

#include <QElapsedTimer>
#include <QHash>
#include <QTest>

namespace {

constexpr std::uint8_t ReadType = 0x0B;
constexpr std::uint8_t WriteType = 0x0E;
constexpr std::uint8_t RemoteKeyType = 0x14;
constexpr int BoxOpenMs = 300;
// Robot replies take this long, so an action lands inside a read or write.
constexpr int ReplyDelayMs = 60;
// Generous: a box opened inside the operation adds BoxOpenMs.
constexpr qint64 DurationSlackMs = 150;
constexpr double RoundGapLimitMs = 150; // the pose's rounds are 24 ms apart

const ZeroPointRow Robot{120, 205, 160, 70, 110, 127, 50, 90, 180, 140, 92, 42, 125, 163, 208, 127};
const ZeroPointRow Standing{100, 130, 200, 60, 110, 140, 30, 95, 170, 150, 80, 60, 100, 170, 220, 120};
constexpr int TrimmedServo = 5;

enum class Operation { Read, Write, PoseMove };
enum class Action { None, Trim, Save, SendNotANumber, KeyPress };

struct Run {
    QString problem;
    qint64 durationMs = 0;
    QStringList words;
    QStringList texts;
    QList<int> positions;
    bool notWritten = false;
    double longestRoundGapMs = 0;
    QStringList messages, errors;
    QStringList boxesOpenedDuringOperation; // kinds
    int saveDialogs = 0;
    bool actedDuringOperation = false;
    bool trimChangedRow = false;
    bool trimRefusalLogged = false;
};

// The gaps between the starts of consecutive rounds of moves.
double longestRoundGap(const std::vector<sim::ReceivedFrame> &frames)
{
    double longest = 0;
    double previous = -1;
    for (const sim::ReceivedFrame &f : frames) {
        if (f.kind != sim::FrameKind::Move || f.servoId != 0)
            continue;
        if (previous >= 0)
            longest = std::max(longest, f.timeMs - previous);
        previous = f.timeMs;
    }
    return longest;
}

void act(RobotWindow &b, Operation operation, Action action, Run &run)
{
    TForm1 &w = *b.w;
    run.actedDuringOperation = w.session().operations.busy();
    switch (action) {
    case Action::None:
        return;
    case Action::Trim: {
        // A click on the up/down, the Up key in its box and, while a read or
        // write runs, a digit typed into the box.
        UpDownButton *u = w.UpDowns[TrimmedServo];
        QLineEdit *box = w.ZpEdits[TrimmedServo];
        const int position = u->position();
        const QString text = box->text();
        const UpDownButton::Half half = position < (u->min() + u->max()) / 2 ? UpDownButton::Up : UpDownButton::Down;
        QTest::mouseClick(u, Qt::LeftButton, {}, u->halfRect(half).center());
        QTest::keyClick(box, half == UpDownButton::Up ? Qt::Key_Up : Qt::Key_Down);
        if (operation != Operation::PoseMove)
            QTest::keyClicks(box, QStringLiteral("9"));
        run.trimChangedRow = u->position() != position || box->text() != text;
        return;
    }
    // Pressed twice: asked for again while waiting, a press runs once.
    case Action::Save:
        ui(w).BtSaveFile->click();
        ui(w).BtSaveFile->click();
        return;
    case Action::SendNotANumber:
        ui(w).SendBtn->click();
        ui(w).SendBtn->click();
        return;
    case Action::KeyPress:
        b.click("Sbtn_C");
        return;
    }
}

Run runOperation(Operation operation, Action action)
{
    Run run;
    RobotWindow b;
    if (!b.connect(Robot, Standing)) {
        run.problem = b.problem;
        return run;
    }
    TForm1 &w = *b.w;
    if (operation != Operation::Read) {
        ui(w).BtZpRead->click();
        b.robot->clearLog();
    }
    if (operation == Operation::Write)
        w.UpDowns[3]->clickHalf(UpDownButton::Up); // something to write
    ui(w).ButtonListCb->setEditText(QStringLiteral("Button List"));
    ui(w).Edit1->setText(QStringLiteral("abc"));
    if (operation != Operation::PoseMove) {
        sim::RobotConfig config = b.robot->config();
        config.replyDelayMs = ReplyDelayMs;
        b.robot->setConfig(config);
    }

    bool ended = false;
    b.fx.boxes.modalMs = BoxOpenMs;
    b.fx.boxes.onOpen = [&](const QString &kind) {
        if (!ended)
            run.boxesOpenedDuringOperation << kind;
    };
    b.onFrame(operation == Operation::PoseMove ? RobotWindow::FramePredicate(isMove)
                                               : [](const sim::ReceivedFrame &f) { return isPacket(f, ReadType); },
              [&] { act(b, operation, action, run); });

    QElapsedTimer clock;
    clock.start();
    switch (operation) {
    case Operation::Read:
        ui(w).BtZpRead->click();
        break;
    case Operation::Write:
        ui(w).BtZpWrite->click();
        break;
    case Operation::PoseMove:
        ui(w).CBoxRun1->click();
        break;
    }
    run.durationMs = clock.elapsed();
    ended = true;

    // What was held back comes now: the key right away, a box once events run.
    const bool expectsBox = action == Action::Save || action == Action::SendNotANumber;
    const bool expectsKey = action == Action::KeyPress;
    // The operation's last frame has reached the robot.
    if (operation == Operation::PoseMove)
        b.waitForFrames(isMove, 11 * ServoCount);
    else
        b.waitForFrames([last = operation == Operation::Read ? ReadType : WriteType](const sim::ReceivedFrame &f) {
            return isPacket(f, last);
        });
    if (expectsKey && !b.waitForFrames([](const sim::ReceivedFrame &f) { return isPacket(f, RemoteKeyType); }))
        run.problem = QStringLiteral("the key never went out");
    if (expectsBox && !QTest::qWaitFor([&] { return b.fx.boxes.saveFilters.size() + b.fx.boxes.errors.size() > 0; }, 5000))
        run.problem = QStringLiteral("the box never opened");
    QCoreApplication::processEvents(); // a second box would open now

    run.words = b.words();
    run.texts = texts(w);
    run.positions = positions(w);
    run.notWritten = w.ZpNotWritten;
    run.longestRoundGapMs = longestRoundGap(b.frames());
    run.messages = b.fx.boxes.messages;
    run.errors = b.fx.boxes.errors;
    run.saveDialogs = int(b.fx.boxes.saveFilters.size());
    run.trimRefusalLogged = w.logLines().contains(w.uiTexts[Text::TrimRefusedBusy].arg(TrimmedServo));
    return run;
}

const char *operationName(Operation op)
{
    switch (op) {
    case Operation::Read:
        return "read";
    case Operation::Write:
        return "write";
    case Operation::PoseMove:
        return "pose move";
    }
    return "";
}

} // namespace

Q_DECLARE_METATYPE(Operation)
Q_DECLARE_METATYPE(Action)

class TestInterference : public QObject {
    Q_OBJECT

    QHash<int, Run> baselines;

    const Run &baseline(Operation operation)
    {
        const int key = int(operation);
        if (!baselines.contains(key))
            baselines.insert(key, runOperation(operation, Action::None));
        return baselines[key];
    }

private slots:
    void actionDuringAnOperation_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<Action>("action");
        for (Operation op : {Operation::Read, Operation::Write, Operation::PoseMove}) {
            const QString name = QLatin1String(operationName(op));
            QTest::newRow(qPrintable(name + QStringLiteral(", trim"))) << op << Action::Trim;
            QTest::newRow(qPrintable(name + QStringLiteral(", save"))) << op << Action::Save;
            QTest::newRow(qPrintable(name + QStringLiteral(", send 'abc'"))) << op << Action::SendNotANumber;
            QTest::newRow(qPrintable(name + QStringLiteral(", key press"))) << op << Action::KeyPress;
        }
    }

    void actionDuringAnOperation()
    {
        QFETCH(Operation, operation);
        QFETCH(Action, action);
        const Run &alone = baseline(operation);
        QVERIFY2(alone.problem.isEmpty(), qPrintable(alone.problem));
        const Run run = runOperation(operation, action);
        QVERIFY2(run.problem.isEmpty(), qPrintable(run.problem));
        QVERIFY(run.actedDuringOperation);

        // The operation's frames, whole and in order; a key only after them.
        QCOMPARE(run.words, alone.words + (action == Action::KeyPress ? QStringList{"P14"} : QStringList{}));
        // The row as the operation left it.
        QCOMPARE(run.texts, alone.texts);
        QCOMPARE(run.positions, alone.positions);
        QCOMPARE(run.notWritten, alone.notWritten);
        // Only the operation's own boxes opened during it; the user's came after.
        QCOMPARE(run.boxesOpenedDuringOperation,
                 operation == Operation::Write ? QStringList{"message"} : QStringList{});
        QCOMPARE(run.messages, alone.messages);
        QCOMPARE(run.saveDialogs, action == Action::Save ? 1 : 0);
        QCOMPARE(run.errors, action == Action::SendNotANumber ? QStringList{"'abc' is not a valid integer value"}
                                                             : QStringList{});
        // A trim was refused on the spot, and the log says so.
        QVERIFY2(!run.trimChangedRow, "the trim changed the row during the operation");
        QCOMPARE(run.trimRefusalLogged, action == Action::Trim);
        // Not held up.
        QVERIFY2(run.durationMs <= alone.durationMs + DurationSlackMs,
                 qPrintable(QStringLiteral("%1 ms, alone %2 ms").arg(run.durationMs).arg(alone.durationMs)));
        if (operation == Operation::PoseMove)
            QVERIFY2(run.longestRoundGapMs <= RoundGapLimitMs,
                     qPrintable(QStringLiteral("rounds %1 ms apart").arg(run.longestRoundGapMs)));
    }
};

QTEST_MAIN(TestInterference)
#include "tst_interference.moc"
