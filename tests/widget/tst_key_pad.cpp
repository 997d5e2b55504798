// The on-screen key pad: its buttons as placed on the window, the codes they
// send, the key list and the raw sender.
#include "remote/key_table.h"
#include "support/window_controls.h"
#include "support/robot_window.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

class TestKeyPad : public QObject {
    Q_OBJECT

    std::unique_ptr<RobotWindow> rig;

    // Starts a robot, builds the window and connects it.
    bool connected()
    {
        rig = std::make_unique<RobotWindow>();
        if (!rig->start() || !rig->connect()) {
            qWarning("%s", qPrintable(rig->problem));
            return false;
        }
        return true;
    }

    // The key codes of everything sent so far.
    QList<int> codesSoFar()
    {
        if (rig->wordsSoFar().contains(QStringLiteral("timeout")))
            return {-1};
        return rig->keyCodes();
    }

private slots:
    void cleanup() { rig.reset(); }

    // The designed buttons are where the table puts them and take no focus.
    void buttonsAsDesigned_data()
    {
        QTest::addColumn<int>("row");
        for (size_t i = 0; i < KeyButtons.size(); ++i)
            QTest::newRow(KeyButtons[i].control) << int(i);
    }
    void buttonsAsDesigned()
    {
        QFETCH(int, row);
        const KeyButton &key = KeyButtons[static_cast<size_t>(row)];
        WindowFixture fx;
        TForm1 &w = fx.create();
        auto *button = w.findChild<QAbstractButton *>(QLatin1String(key.control));
        QVERIFY(button);
        QCOMPARE(button->parentWidget(), static_cast<QWidget *>(ui(w).Panel5));
        QCOMPARE(button->geometry(), QRect(key.x, key.y, key.width, key.height));
        QCOMPARE(button->text(), QString::fromUtf16(key.caption));
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        QVERIFY(button->isEnabled());
    }

    // Each of the 23 buttons, clicked with the mouse, sends its own code once.
    void everyButtonSendsItsCode()
    {
        QVERIFY(connected());
        QList<int> expected;
        for (const KeyButton &key : KeyButtons) {
            rig->click(key.control);
            expected.append(key.code);
        }
        QTRY_COMPARE_WITH_TIMEOUT(rig->keyCodes().size(), expected.size(), 3000);
        QCOMPARE(rig->keyCodes(), expected);
        QVERIFY(rig->fx.boxes.errors.isEmpty());
        // Clicking a key leaves the keyboard focus where it was.
        QVERIFY(!ui(*rig->w).Panel5->isAncestorOf(QApplication::focusWidget()));
    }

    // Choosing an item writes its code into Edit1.
    void chosenNameWritesItsCode_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::newRow("BTN_A") << "BTN_A" << "1";
        QTest::newRow("BTN_STAR_A") << "BTN_STAR_A" << "22";
        QTest::newRow("BTN_SHARP_RA") << "BTN_SHARP_RA" << "53";
        QTest::newRow("BTN_SHARP_0") << "BTN_SHARP_0" << "63";
    }
    void chosenNameWritesItsCode()
    {
        QFETCH(QString, name);
        QFETCH(QString, code);
        WindowFixture fx;
        TForm1 &w = fx.create();
        QCOMPARE(ui(w).Edit1->text(), QStringLiteral("7"));
        const int index = ui(w).ButtonListCb->findText(name);
        QVERIFY(index >= 0);
        ui(w).ButtonListCb->setCurrentIndex(index);
        QCOMPARE(ui(w).Edit1->text(), code);
        QCOMPARE(ui(w).ButtonListCb->currentText(), name);
    }

    // Typing into the box counts as well: a typed name selects it, any other
    // text is no selection.
    void typedTextWritesItsCode_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("code");
        QTest::newRow("a list name") << "BTN_C" << "7";
        QTest::newRow("not a name") << "hello" << "0";
        QTest::newRow("name in other case") << "btn_c" << "0";
        QTest::newRow("cleared") << "" << "0";
    }
    void typedTextWritesItsCode()
    {
        QFETCH(QString, typed);
        QFETCH(QString, code);
        WindowFixture fx;
        TForm1 &w = fx.create();
        // Start from a chosen item, so a stale selection would show.
        ui(w).ButtonListCb->setCurrentIndex(ui(w).ButtonListCb->findText(QStringLiteral("BTN_SHARP_RA")));
        QLineEdit *edit = ui(w).ButtonListCb->lineEdit();
        QVERIFY(edit);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, typed);
        QCOMPARE(ui(w).ButtonListCb->currentText(), typed);
        QCOMPARE(ui(w).Edit1->text(), code);
    }

    // Edit1 text that is not a whole number: the standard error box, nothing sent.
    void sendRejectsANonNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("letters") << "abc" << "'abc' is not a valid integer value";
        QTest::newRow("empty") << "" << "'' is not a valid integer value";
        QTest::newRow("beyond 32 bits") << "4294967296" << "'4294967296' is not a valid integer value";
        QTest::newRow("number then letters") << "7x" << "'7x' is not a valid integer value";
    }
    void sendRejectsANonNumber()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        QVERIFY(connected());
        ui(*rig->w).Edit1->setText(text);
        QTest::mouseClick(ui(*rig->w).SendBtn, Qt::LeftButton);
        QCOMPARE(rig->fx.boxes.errors, QStringList{error});
        QCOMPARE(codesSoFar(), QList<int>{});
        // The window is still usable: the next valid send goes out.
        ui(*rig->w).Edit1->setText(QStringLiteral("5"));
        QTest::mouseClick(ui(*rig->w).SendBtn, Qt::LeftButton);
        QCOMPARE(codesSoFar(), QList<int>{5});
    }

    // An empty box text sends nothing, whatever Edit1 holds; Edit1 is then not
    // even converted.
    void sendWithEmptyListTextSendsNothing_data()
    {
        QTest::addColumn<QString>("edit1");
        QTest::newRow("valid number") << "12";
        QTest::newRow("not a number") << "abc";
    }
    void sendWithEmptyListTextSendsNothing()
    {
        QFETCH(QString, edit1);
        QVERIFY(connected());
        ui(*rig->w).ButtonListCb->setEditText(QString());
        ui(*rig->w).Edit1->setText(edit1);
        QTest::mouseClick(ui(*rig->w).SendBtn, Qt::LeftButton);
        QVERIFY(rig->fx.boxes.errors.isEmpty());
        QCOMPARE(codesSoFar(), QList<int>{});
    }

    // Only the low 8 bits of the number go out.
    void sendKeepsTheLowByte_data()
    {
        QTest::addColumn<QString>("edit1");
        QTest::addColumn<int>("code");
        QTest::newRow("7") << "7" << 7;
        QTest::newRow("255") << "255" << 255;
        QTest::newRow("256") << "256" << 0;
        QTest::newRow("300") << "300" << 0x2C;
        QTest::newRow("-1") << "-1" << 0xFF;
        QTest::newRow("leading blanks and sign") << "  +63" << 63;
    }
    void sendKeepsTheLowByte()
    {
        QFETCH(QString, edit1);
        QFETCH(int, code);
        QVERIFY(connected());
        ui(*rig->w).Edit1->setText(edit1);
        QTest::mouseClick(ui(*rig->w).SendBtn, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(rig->keyCodes().size(), 1, 3000);
        QCOMPARE(rig->keyCodes(), QList<int>{code});
        QVERIFY(rig->fx.boxes.errors.isEmpty());
    }
};

QTEST_MAIN(TestKeyPad)
#include "tst_key_pad.moc"
