// The window while a robot operation runs, without a robot: an error box
// waits until the operation has ended, trims are refused with a log line,
// and the boxes take no typing while a read or write runs.
#include "core/conversions.h"
#include "support/window_controls.h"
#include "support/window_fixture.h"
#include "support/zero_point_row.h"

#include <QAbstractButton>
#include <QTest>

Q_DECLARE_METATYPE(RobotOperations::Kind)

class TestBusyWindow : public QObject {
    Q_OBJECT
private slots:
    // A handler that fails while an operation runs: its error box opens once
    // the operation has ended, once per error however often it was raised.
    void errorBoxWaitsForTheOperation()
    {
        WindowFixture fx;
        TForm1 &w = fx.create();
        {
            RobotOperations::Scope op(w.session().operations, RobotOperations::PoseMove);
            QVERIFY(op);
            for (int i = 0; i < 2; ++i)
                w.guarded([] { throw ConversionError(QStringLiteral("7x")); });
            w.guarded([] { throw ConversionError(QStringLiteral("8y")); });
            QCoreApplication::processEvents();
            QVERIFY(fx.boxes.errors.isEmpty());
        }
        QVERIFY(fx.boxes.errors.isEmpty()); // not inside the operation's end either
        QCoreApplication::processEvents();
        QCOMPARE(fx.boxes.errors, (QStringList{"'7x' is not a valid integer value", "'8y' is not a valid integer value"}));

        // With no operation running the box opens at once.
        w.guarded([] { throw ConversionError(QStringLiteral("9z")); });
        QCOMPARE(fx.boxes.errors.size(), 3);
    }

    // A close held during an operation goes ahead when it ends; an action
    // pressed after the close was asked for does not open its dialog on a
    // window that has closed.
    void actionsAfterAHeldCloseAreDropped()
    {
        WindowFixture fx;
        TForm1 &w = fx.create();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        {
            RobotOperations::Scope op(w.session().operations, RobotOperations::PoseMove);
            QVERIFY(op);
            QVERIFY(!w.close());
            ui(w).BtSaveFile->click();
            ui(w).BtLoadFile->click();
        }
        QCoreApplication::processEvents();
        QVERIFY(!w.isVisible());
        QVERIFY(fx.boxes.saveFilters.isEmpty());
        QVERIFY(fx.boxes.openFilters.isEmpty());
        QVERIFY(fx.boxes.messages.isEmpty());
    }

    // A trim by mouse, key or wheel during any operation leaves the row as it
    // was and logs one line per trim; the boxes are read-only during a read or
    // write only. Afterwards trims work again.
    void trimsDuringAnOperation_data()
    {
        QTest::addColumn<RobotOperations::Kind>("kind");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("read") << RobotOperations::ZeroPointRead << true;
        QTest::newRow("write") << RobotOperations::ZeroPointWrite << true;
        QTest::newRow("pose move") << RobotOperations::PoseMove << false;
        QTest::newRow("handshake") << RobotOperations::Handshake << false;
    }
    void trimsDuringAnOperation()
    {
        QFETCH(RobotOperations::Kind, kind);
        QFETCH(bool, readOnly);
        WindowFixture fx;
        TForm1 &w = fx.create();
        ui(w).BtSetDefault->click();
        const QStringList textsBefore = texts(w);
        const QList<int> positionsBefore = positions(w);
        const QString refusal = w.uiTexts[Text::TrimRefusedBusy].arg(4);
        {
            RobotOperations::Scope op(w.session().operations, kind);
            QVERIFY(op);
            UpDownButton *u = w.UpDowns[4];
            QTest::mousePress(u, Qt::LeftButton, {}, u->halfRect(UpDownButton::Up).center());
            QTest::mouseRelease(u, Qt::LeftButton, {}, u->halfRect(UpDownButton::Up).center());
            QTest::keyClick(w.ZpEdits[4], Qt::Key_PageUp);
            QCOMPARE(w.ZpEdits[4]->isReadOnly(), readOnly);
            QCOMPARE(texts(w), textsBefore);
            QCOMPARE(positions(w), positionsBefore);
            QVERIFY(!w.ZpNotWritten);
            QCOMPARE(w.logLines().count(refusal), 2);
        }
        QVERIFY(!w.ZpEdits[4]->isReadOnly());
        w.UpDowns[4]->clickHalf(UpDownButton::Up);
        QCOMPARE(w.UpDowns[4]->position(), positionsBefore[4] + 1);
        QCOMPARE(w.ZpEdits[4]->text(), QString::number(positionsBefore[4] + 1));
    }

    // A press that would start another robot operation does nothing while
    // one runs, and says so: one log line naming the button, the row and
    // the pose boxes as they were. Afterwards the same press acts again.
    void pressesThatStartAnOperationAreRefusedAloud_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("read") << "BtZpRead";
        QTest::newRow("write") << "BtZpWrite";
        QTest::newRow("scan") << "BtPortScan";
        QTest::newRow("zero pose") << "CBoxRun1";
    }
    void pressesThatStartAnOperationAreRefusedAloud()
    {
        QFETCH(QString, button);
        WindowFixture fx;
        fx.ports.ports = [] { return QList<SerialPortEntry>(); };
        TForm1 &w = fx.create();
        auto *pressed = w.findChild<QAbstractButton *>(button);
        QVERIFY(pressed);
        pressed->setEnabled(true); // the pose boxes are enabled while connected
        const QString refusal = w.uiTexts[Text::PressRefusedBusy].arg(pressed->text().remove('&'));
        const QStringList textsBefore = texts(w);
        {
            RobotOperations::Scope op(w.session().operations, RobotOperations::PoseMove);
            QVERIFY(op);
            pressed->click();
            QCOMPARE(w.logLines().count(refusal), 1);
            QCOMPARE(texts(w), textsBefore);
            QVERIFY(!pressed->isChecked());
            QCOMPARE(w.session().operations.current(), RobotOperations::PoseMove);
        }
        QCoreApplication::processEvents();
        // Idle again: the press runs its own handling, which is no refusal.
        pressed->click();
        QCoreApplication::processEvents();
        QCOMPARE(w.logLines().count(refusal), 1);
    }
};

QTEST_MAIN(TestBusyWindow)
#include "tst_busy_window.moc"
