// The window from the keyboard: trimming a zero-point box with the arrow and
// page keys and the mouse wheel, the Tab order, and Return in the raw sender.
#include "calibration/zero_point_tables.h"
#include "support/window_controls.h"
#include "support/window_fixture.h"
#include "support/zero_point_row.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

namespace {

// What the row shows, for comparing two windows.
struct RowState {
    QStringList texts;
    QList<QColor> colours;
    QList<int> positions;
    // Copy of the window's ZpNotWritten flag, so two rows with the same look but a different flag
    // count as different.
    bool notWritten;
    bool operator==(const RowState &o) const
    {
        return texts == o.texts && colours == o.colours && positions == o.positions && notWritten == o.notWritten;
    }
};

RowState rowState(const TForm1 &w)
{
    // The values are matched to the fields by position, so this order has to follow the
    // declaration order in RowState.
    return {texts(w), colours(w), positions(w), w.ZpNotWritten};
}

char *describe(const RowState &s)
{
    QStringList colours;
    for (const QColor &c : s.colours)
        colours << c.name();
    // QTest releases the string with delete[], so it has to be a fresh heap copy made by qstrdup
    // and not a pointer into a temporary.
    return qstrdup(qPrintable(QStringLiteral("texts %1 | colours %2 | flag %3")
                                  .arg(s.texts.join(QLatin1Char(' ')), colours.join(QLatin1Char(' ')))
                                  .arg(s.notWritten)));
}

// The defaults with servo 3's robot value replaced (0 = leave the row unread).
void readRow(TForm1 &w, int servo3)
{
    if (servo3 == 0)
        return;
    ZeroPointRow row{};
    std::copy(DefaultZeroPoints.begin(), DefaultZeroPoints.end(), row.begin());
    row[3] = std::uint8_t(servo3);
    // The row goes straight to the window's own handler, so these tests need no connected robot.
    w.zeroPointsRead(row);
}

// Sends one wheel turn to the target. The delta is passed as the angle, where 120 is one notch and
// a positive y turns up; the pixel delta stays empty. sendEvent returns only after the event was
// handled, so callers can check the result at once.
void wheel(QWidget *target, QPoint delta)
{
    const QPointF at(5, 5);
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), delta, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(target, &event);
}

// Keyboard focus and Alt shortcuts work only in the active window, so tests that rely on them call
// this first. It returns false if the window does not become active in time.
bool activate(QWidget &w)
{
    w.show();
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w);
}

// The named control that holds the keyboard focus (an editable list's own
// edit box counts as the list).
QString focusedControl(const QStringList &names)
{
    for (QWidget *f = QApplication::focusWidget(); f; f = f->parentWidget()) {
        if (names.contains(f->objectName()))
            return f->objectName();
    }
    return QStringLiteral("<none>");
}

} // namespace

namespace QTest {
// QCOMPARE prints its operands through QTest::toString, so this specialisation must stand in that
// namespace and ahead of the first comparison of two RowStates.
template <>
char *toString(const RowState &s)
{
    return describe(s);
}
} // namespace QTest

// Every test builds its own WindowFixture, so no text, position or focus carries over from one row
// of data to the next.
class TestKeyboard : public QObject {
    Q_OBJECT
private slots:
    // "수동" acts once per activation, however it comes: the mouse on
    // release, Space or Enter while it has the focus, a screen reader's Press.
    // With a name that selects no port, each press logs that name once.
    void connectButtonActsOncePerActivation_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("mouse click") << "mouse";
        QTest::newRow("Space") << "space";
        QTest::newRow("Enter") << "enter";
        QTest::newRow("keypad Enter") << "keypad enter";
        QTest::newRow("screen reader's Press") << "press";
    }
    void connectButtonActsOncePerActivation()
    {
        QFETCH(QString, how);
        WindowFixture fx;
        TForm1 &w = fx.create();
        QVERIFY(activate(w));
        QAbstractButton *handy = ui(w).BtHandy;
        ui(w).ComPortCb1A->setEditText(QStringLiteral("COM31"));
        // The key variants go to the button as the focused widget; the mouse and the screen reader
        // variants do not depend on this.
        handy->setFocus();
        if (how == QLatin1String("mouse"))
            QTest::mouseClick(handy, Qt::LeftButton);
        else if (how == QLatin1String("space"))
            QTest::keyClick(handy, Qt::Key_Space);
        else if (how == QLatin1String("enter"))
            QTest::keyClick(handy, Qt::Key_Return);
        else if (how == QLatin1String("keypad enter"))
            QTest::keyClick(handy, Qt::Key_Enter, Qt::KeypadModifier);
        else
            QAccessible::queryAccessibleInterface(handy)->actionInterface()->doAction(
                QAccessibleActionInterface::pressAction());
        // The expected line is built from the window's own text table, so the test does not depend
        // on the wording of the message.
        const QString tried = w.uiTexts[Text::UnknownPortName].arg(QStringLiteral("COM31"));
        // Waits for the line, as a press may be handled only after the event loop has run. The
        // fixed wait and second count below then catch a press that acts twice.
        QTRY_COMPARE(w.logLines().count(tried), 1);
        QTest::qWait(50); // a second, queued press would land by now
        QCOMPARE(w.logLines().count(tried), 1);
    }

    // Keys on box 3 leave the row exactly as the same clicks on up/down 3 do
    // (Page Up/Down = five clicks), whatever the robot's value and the range.
    void boxKeysActAsUpDownClicks_data()
    {
        QTest::addColumn<int>("robotValue"); // servo 3's read value; 0 = not read
        QTest::addColumn<QList<int>>("keys");
        const int up = Qt::Key_Up, down = Qt::Key_Down, pgUp = Qt::Key_PageUp, pgDown = Qt::Key_PageDown;
        QTest::newRow("unread: up") << 0 << QList<int>{up};
        QTest::newRow("unread: down, down, up") << 0 << QList<int>{down, down, up};
        QTest::newRow("unread: page up") << 0 << QList<int>{pgUp};
        QTest::newRow("read: up, down back to equal") << 70 << QList<int>{up, down};
        QTest::newRow("read: page down, up") << 70 << QList<int>{pgDown, up};
        QTest::newRow("read: page up twice into the upper limit") << 70 << QList<int>{pgUp, pgUp};
        QTest::newRow("read: page down past the lower limit") << 58 << QList<int>{pgDown};
        QTest::newRow("read above the range: down, page down") << 80 << QList<int>{down, pgDown};
        QTest::newRow("read below the range: up") << 50 << QList<int>{up};
    }
    // Runs two windows side by side from the same start: one gets keys in box 3, the other gets
    // clicks on up/down 3. No expected numbers are written down, so the limits and colours are
    // judged only by the two windows agreeing.
    void boxKeysActAsUpDownClicks()
    {
        QFETCH(int, robotValue);
        QFETCH(QList<int>, keys);
        WindowFixture typed, clicked;
        TForm1 &k = typed.create();
        TForm1 &c = clicked.create();
        readRow(k, robotValue);
        readRow(c, robotValue);

        for (int key : keys) {
            QTest::keyClick(k.ZpEdits[3], Qt::Key(key));
            const bool upper = key == Qt::Key_Up || key == Qt::Key_PageUp;
            // The data {page down, up} thus becomes five clicks on the lower half, a comparison,
            // one click on the upper half and another comparison.
            const int clicks = key == Qt::Key_PageUp || key == Qt::Key_PageDown ? 5 : 1;
            for (int n = 0; n < clicks; ++n)
                ui(c).UpDown3->clickHalf(upper ? UpDownButton::Up : UpDownButton::Down);
            // Comparing after each key shows the first one that goes wrong, and keeps a later key
            // from hiding an earlier difference.
            QCOMPARE(rowState(k), rowState(c));
        }
        // Stepping must not raise a message or error box, not even at the limits.
        QVERIFY(typed.boxes.messages.isEmpty() && typed.boxes.errors.isEmpty());
    }

    void keysWithModifiersAndOtherBoxesAreLeftAlone()
    {
        WindowFixture fx;
        TForm1 &w = fx.create();
        QTest::keyClick(w.ZpEdits[3], Qt::Key_Up, Qt::ControlModifier);
        QTest::keyClick(w.ZpEdits[3], Qt::Key_PageUp, Qt::ShiftModifier);
        QTest::keyClick(w.ZpEdits[3], Qt::Key_Home);
        QTest::keyClick(w.ZpEdits[4], Qt::Key_Up);
        QCOMPARE(w.ZpEdits[3]->text(), QString());
        // Box 3 is empty while the row is unread, so its text alone could not show that the button
        // had moved; the position has to be checked too.
        QCOMPARE(ui(w).UpDown3->position(), 65);
        QCOMPARE(w.ZpEdits[4]->text(), QStringLiteral("109"));
        // Typing still types.
        QTest::keyClicks(w.ZpEdits[3], QStringLiteral("7"));
        QCOMPARE(w.ZpEdits[3]->text(), QStringLiteral("7"));
    }

    void wheelOverABoxTrimsIt_data()
    {
        QTest::addColumn<QList<QPoint>>("turns");
        QTest::addColumn<QString>("box"); // box 3 afterwards; up/down 3 starts at 65
        QTest::newRow("one notch up") << QList<QPoint>{{0, 120}} << "66";
        // Two notches in one event are two steps: 65 - 2 = 63.
        QTest::newRow("two notches down at once") << QList<QPoint>{{0, -240}} << "63";
        QTest::newRow("two half notches make one") << QList<QPoint>{{0, 60}, {0, 60}} << "66";
        // The running sum goes 60, 0, 60 and never reaches a full notch of 120, so no step is
        // taken and the box stays empty.
        QTest::newRow("half notches that change direction") << QList<QPoint>{{0, 60}, {0, -60}, {0, 60}} << "";
        // Only the x part of the turn is set, and a sideways turn must not trim.
        QTest::newRow("sideways") << QList<QPoint>{{120, 0}} << "";
    }
    void wheelOverABoxTrimsIt()
    {
        QFETCH(QList<QPoint>, turns);
        QFETCH(QString, box);
        WindowFixture fx;
        TForm1 &w = fx.create();
        // Each turn is an event of its own, so the half notches only add up if the remainder is
        // kept from one event to the next.
        for (const QPoint &turn : turns)
            wheel(w.ZpEdits[3], turn);
        QCOMPARE(w.ZpEdits[3]->text(), box);
    }

    // A key that arrives while a step's handling still runs is dropped, so a
    // trim's steps never interleave with another's.
    void keyDuringAStepIsDropped()
    {
        WindowFixture fx;
        TForm1 &w = fx.create();
        int handled = 0;
        connect(ui(w).UpDown3, &UpDownButton::clicked, &w, [&] {
            // Only the first click sends the nested Page Up. Without this condition a key that got
            // through would make the handler send further keys from within itself.
            if (++handled == 1)
                QTest::keyClick(w.ZpEdits[3], Qt::Key_PageUp);
        });
        QTest::keyClick(w.ZpEdits[3], Qt::Key_Up);
        // If the nested Page Up were carried out, its five clicks would raise the count from 1 to
        // 6.
        QCOMPARE(handled, 1);
        QCOMPARE(w.ZpEdits[3]->text(), QStringLiteral("66"));
    }

    void tabFollowsTheReadingOrder()
    {
        WindowFixture fx;
        TForm1 &w = fx.create();
        // Tab passes over disabled widgets, so the two pose boxes must be enabled to appear in the
        // order.
        ui(w).CBoxRun1->setEnabled(true); // as while a robot is connected
        ui(w).CBoxRun2->setEnabled(true);
        QVERIFY(activate(w));
        QStringList expected{"ComPortCb1A", "BaudRateCb1A", "BtHandy", "BtPortScan", "Memo1", "BtZpRead", "BtZpWrite",
                             "CBoxRun1",    "CBoxRun2",     "BtSetDefault", "BtLoadFile", "BtSaveFile"};
        for (int i = 0; i < ServoCount; ++i)
            expected << QStringLiteral("ZpEdit%1").arg(i);
        expected << "LanguageBtn" << "ButtonListCb" << "Edit1" << "SendBtn";

        ui(w).ComPortCb1A->setFocus();
        QStringList visited;
        // Runs once more than there are names, so the last entry recorded is the first control
        // again and the wrap at the end is checked as well.
        for (int n = 0; n <= expected.size(); ++n) {
            visited << focusedControl(expected);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(visited, expected + QStringList{expected.first()});

        // Backwards too.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        // The loop's last Tab came after its last record, so the focus was already on the second
        // control; one step back leads to the first and the next wraps round to the last.
        QCOMPARE(focusedControl(expected), expected.first());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(focusedControl(expected), expected.last());
    }

    // Alt and a letter press the main controls, whatever the caption's language.
    void altLettersPressTheMainControls_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("key");
        QTest::newRow("scan") << "BtPortScan" << int(Qt::Key_A);
        QTest::newRow("read") << "BtZpRead" << int(Qt::Key_R);
        QTest::newRow("write") << "BtZpWrite" << int(Qt::Key_W);
        QTest::newRow("defaults") << "BtSetDefault" << int(Qt::Key_D);
        QTest::newRow("load") << "BtLoadFile" << int(Qt::Key_L);
        QTest::newRow("save") << "BtSaveFile" << int(Qt::Key_S);
        QTest::newRow("zero pose") << "CBoxRun1" << int(Qt::Key_Z);
        QTest::newRow("basic pose") << "CBoxRun2" << int(Qt::Key_B);
    }
    void altLettersPressTheMainControls()
    {
        QFETCH(QString, control);
        QFETCH(int, key);
        WindowFixture fx;
        TForm1 &w = fx.create();
        QVERIFY(activate(w));
        auto *button = w.findChild<QAbstractButton *>(control);
        QVERIFY(button);
        button->setEnabled(true); // the pose boxes wait for a connection
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        // The key goes to the window and not to the button, so only the Alt shortcut can press it.
        QTest::keyClick(&w, Qt::Key(key), Qt::AltModifier);
        // A shortcut may press the button with a short delay. The count is looked at first because
        // wait() takes notice only of new signals and would time out if the click had already
        // come.
        QVERIFY(clicked.count() == 1 || clicked.wait(2000));
        // Checked again after the wait, so that a shortcut that clicks twice fails.
        QCOMPARE(clicked.count(), 1);
    }

    void returnPressesSend_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("presses");
        QTest::newRow("key list, Return") << "ButtonListCb" << int(Qt::Key_Return) << 1;
        QTest::newRow("key list, Enter") << "ButtonListCb" << int(Qt::Key_Enter) << 1;
        QTest::newRow("Edit1, Return") << "Edit1" << int(Qt::Key_Return) << 1;
        QTest::newRow("Edit1, Enter") << "Edit1" << int(Qt::Key_Enter) << 1;
        // The counterpart to the rows above: Return in a trim box must not send a key code.
        QTest::newRow("a zero-point box, Return") << "ZpEdit3" << int(Qt::Key_Return) << 0;
    }
    void returnPressesSend()
    {
        QFETCH(QString, control);
        QFETCH(int, key);
        QFETCH(int, presses);
        WindowFixture fx;
        TForm1 &w = fx.create();
        QVERIFY(activate(w));
        // The list text must not be empty, or Send would stop before it looks at Edit1. It is also
        // set first, because a name in the list writes its code into Edit1 and would replace the
        // bad text.
        ui(w).ButtonListCb->setEditText(QStringLiteral("BTN_C"));
        ui(w).Edit1->setText(QStringLiteral("x9")); // Send's handling rejects it: proof that it ran
        QSignalSpy sent(ui(w).SendBtn, &QAbstractButton::clicked);
        w.findChild<QWidget *>(control)->setFocus();

        // The key is sent to whatever widget really holds the focus, as a user's key press would
        // be.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(sent.count(), presses);
        // Exactly one error box shows that the click reached Send's handling and ran it once; for
        // the zero-point box the list must be empty.
        QCOMPARE(fx.boxes.errors, presses ? QStringList{"'x9' is not a valid integer value"} : QStringList());
        // The list keeps its 63 names: Return adds no typed text to it.
        QCOMPARE(ui(w).ButtonListCb->count(), 63);
        // Return must also leave the chosen name in place.
        QCOMPARE(ui(w).ButtonListCb->currentText(), QStringLiteral("BTN_C"));
    }
};

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
