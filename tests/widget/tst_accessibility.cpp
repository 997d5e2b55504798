// What a screen reader finds on the window: a name on every control in the
// interface language, the lamps' states, the log's text, and up/down halves
// it can press.
#include "app/lamp_shape.h"
#include "app/updown_button.h"
#include "remote/key_table.h"
#include "support/window_controls.h"
#include "support/window_fixture.h"

#include <QAccessible>
#include <QHash>
#include <QScrollBar>
#include <QTextDocument>
#include <algorithm>
#include <QTest>

namespace {

// Every control of the window's design, and the sixteen zero-point boxes.
QStringList windowControls()
{
    // These strings are object names, the same keys under which collectNames files what it finds.
    // Renaming a control in the design therefore needs the same change here, or the lookup reports
    // it as not in the tree.
    QStringList names{"Panel4",    "ImagePF",    "ImageConn",    "ImageORLU", "Panel1",       "Label2",
                      "Label3",    "ComPortCb1A", "BaudRateCb1A", "Shape_rx1", "Label_rx1",    "Shape_tx1",
                      "Label_tx1", "BtHandy",    "BtPortScan",   "Image2",    "Label1",       "Panel3",
                      "Memo1",     "ZpGB",       "Label7",       "ZpEditSample", "BtZpRead", "BtZpWrite",
                      "CBoxRun1",  "CBoxRun2",   "BtSetDefault", "Panel2",    "BtLoadFile",   "BtSaveFile",
                      "Panel5",    "Image1",     "ButtonListCb", "Edit1",     "SendBtn"};
    // Label9 to Label23 number servos 1 to 15. Servo 0 has Label7, which is already in the list
    // above.
    for (int i = 9; i <= 23; ++i)
        names << QStringLiteral("Label%1").arg(i);
    for (int i = 0; i < ServoCount; ++i)
        names << QStringLiteral("UpDown%1").arg(i) << QStringLiteral("ZpEdit%1").arg(i);
    // The keys come from the shared table, so a key added there is checked without touching this
    // list.
    for (const KeyButton &key : KeyButtons)
        names << QLatin1String(key.control);
    return names;
}

// The accessible name of every object in the tree under `root`, by objectName.
void collectNames(QAccessibleInterface *iface, QHash<QString, QString> &names, int depth = 0)
{
    // A child may have no interface, hence the null check. The depth limit ends the walk even if
    // the tree leads back into itself; a control more than 20 levels down would be left out and
    // then reported as missing.
    if (!iface || depth > 20)
        return;
    // An object without an object name is not recorded, but its children are still visited. If two
    // objects had the same object name, the one met later would replace the first.
    if (QObject *object = iface->object(); object && !object->objectName().isEmpty())
        names.insert(object->objectName(), iface->text(QAccessible::Name));
    for (int i = 0; i < iface->childCount(); ++i)
        collectNames(iface->child(i), names, depth + 1);
}

QString korean(const char *utf8)
{
    // The Korean literals are passed on as UTF-8 bytes, so the source has to keep that encoding.
    return QString::fromUtf8(utf8);
}

// An English language file: the captions and the screen-reader texts.
QByteArray englishLanguageFile()
{
    // Each entry pairs a text number with its wording. The %1 in the servo texts is a place for
    // the servo number and has to reach the file unfilled.
    const std::pair<int, const char *> texts[] = {
        {Text::PortCaption, "COM Port"},          {Text::BaudCaption, "Baudrate"},
        {Text::ManualCaption, "Open/Close"},      {Text::ScanCaption, "Scan Port"},
        {Text::ReadCaption, "Read"},              {Text::WriteCaption, "Write"},
        {Text::DefaultCaption, "Default"},        {Text::LoadCaption, "Load"},
        {Text::SaveCaption, "Save"},              {Text::ZeroPoseCaption, "Zero pose"},
        {Text::RowCaption, "Zero points"},        {Text::BasicPoseCaption, "Basic pose"},
        {Text::Grab1Caption, "Grab (239)"},       {Text::Grab2Caption, "Grab (249)"},
        {Text::ServoZeroPointName, "Servo %1 zero point"}, {Text::ServoUpName, "Servo %1 up"},
        {Text::ServoDownName, "Servo %1 down"},   {Text::ServoUpDownName, "Servo %1 up/down"},
        {Text::ServoIdName, "Servo %1"},          {Text::ReceiveLampName, "Receive lamp"},
        {Text::TransmitLampName, "Transmit lamp"}, {Text::LampOnState, "on"},
        {Text::LampOffState, "off"},              {Text::LogName, "Log"},
        {Text::KeyListName, "Key list"},          {Text::KeyCodeName, "Key code to send"},
        {Text::ConnPictureName, "Picture: a PC joined to the robot by a cable"},
        {Text::ModePictureName, "Picture: the PF1 button and its LED"},
        {Text::RobotPictureName, "Picture: the robot with its servo IDs"},
        {Text::RemotePictureName, "Picture: the remote control"},
        {Text::LogoName, "Logo"},                 {Text::PicturePanelName, "Picture panel"},
        {Text::PortPanelName, "Port panel"},      {Text::LogPanelName, "Log panel"},
        {Text::FilePanelName, "File panel"},      {Text::KeyPadName, "Remote key pad"},
        {Text::SampleBoxName, "Zero-point box sample"}};
    QByteArray file("[TEXT]\n");
    // The wording goes in with the last arg(), so its own %1 survives: "Servo %1 up" is written
    // with the marker still in it. One more arg() after it would use the marker up.
    for (const auto &[key, text] : texts)
        file += QStringLiteral("T%1=%2\n").arg(key).arg(QLatin1String(text)).toUtf8();
    return file;
}

QAccessibleInterface *accessible(QObject *object)
{
    // Qt caches the interface and owns it, so callers keep the bare pointer and must not delete
    // it.
    return QAccessible::queryAccessibleInterface(object);
}

// Whether the control named `label` is the caption of the one named `control`.
bool isCaptionOf(const QString &label, const QString &control, QWidget &w)
{
    // The relation is asked of the labelled control, and the first half of each pair is then the
    // caption. A control that is not found or has no interface counts as having no caption.
    QAccessibleInterface *labelled = accessible(w.findChild<QObject *>(control));
    if (!labelled)
        return false;
    for (const auto &relation : labelled->relations(QAccessible::Label))
        if (relation.first->object() && relation.first->object()->objectName() == label)
            return true;
    return false;
}

} // namespace

// Each test builds its own WindowFixture and window, so nothing carries over from one to the next
// and they can run singly. A slot ending in _data supplies the rows for the slot of the same name.
class TestAccessibility : public QObject {
    Q_OBJECT
private slots:
    void everyControlHasAName_data()
    {
        // The expected names are the texts with servo number 5 filled in: "Servo %1 up" from
        // englishLanguageFile becomes "Servo 5 up".
        QTest::addColumn<QByteArray>("languageFile"); // empty: none
        QTest::addColumn<QString>("box5");
        QTest::addColumn<QString>("up5");
        QTest::addColumn<QString>("down5");
        QTest::addColumn<QString>("receiveLamp");
        QTest::addColumn<QString>("portBox");
        QTest::newRow("built-in Korean") << QByteArray() << korean("서보 5 영점") << korean("서보 5 올림")
                                         << korean("서보 5 내림") << korean("수신 표시등") << korean("시리얼포트");
        QTest::newRow("English language file") << englishLanguageFile() << "Servo 5 zero point" << "Servo 5 up"
                                               << "Servo 5 down" << "Receive lamp" << "COM Port";
    }
    void everyControlHasAName()
    {
        QFETCH(QByteArray, languageFile);
        QFETCH(QString, box5);
        QFETCH(QString, up5);
        QFETCH(QString, down5);
        QFETCH(QString, receiveLamp);
        QFETCH(QString, portBox);
        WindowFixture fx;
        // The file has to be in place before the window is created. The Korean row writes none and
        // so gets the built-in texts.
        if (!languageFile.isEmpty())
            fx.writeFile(QStringLiteral("language.ini"), languageFile);
        TForm1 &w = fx.create();
        w.show();

        QHash<QString, QString> names;
        collectNames(accessible(&w), names);
        for (const QString &control : windowControls()) {
            // Presence is checked first because value() returns an empty string for a missing key,
            // which would look like a control without a name. Trimming makes a name of blanks
            // count as none.
            QVERIFY2(names.contains(control), qPrintable(control + " is not in the tree"));
            QVERIFY2(!names.value(control).trimmed().isEmpty(), qPrintable(control + " has no name"));
        }
        QCOMPARE(names.value("ZpEdit5"), box5);
        QCOMPARE(names.value("Shape_rx1"), receiveLamp);
        // A combo box is labelled by its caption (on Linux its name is its text).
        const auto labels = accessible(ui(w).ComPortCb1A)->relations(QAccessible::Label);
        // The size is checked before first() is used, since first() on an empty list is undefined.
        // A second caption would fail here too.
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first().first->text(QAccessible::Name), portBox);
        // The keys are named for what they show, not by their list names.
        QCOMPARE(names.value("Sbtn_A"), korean("A 키"));
        // The button itself shows only an arrow sign, so its name has to spell the direction out.
        // Both rows expect Korean for the keys, because the English file has no entries for single
        // keys.
        QCOMPARE(names.value("Sbtn_U"), korean("위쪽 화살표 키"));
        QCOMPARE(names.value("Sbtn_0"), korean("숫자 0 키"));
        // The letters beside the lamps are what they show; the lamps carry the names.
        QCOMPARE(names.value("Label_rx1"), ui(w).Label_rx1->text());
        QCOMPARE(names.value("Label_tx1"), ui(w).Label_tx1->text());
        QCOMPARE(accessible(&w)->role(), QAccessible::Window);

        // No two controls share a name, except a caption and the box it labels.
        QHash<QString, QString> controlOf;
        // controlOf turns the map round, from accessible name to control, so a second control with
        // the same name finds the first.
        const QStringList ours = windowControls();
        for (auto it = names.cbegin(); it != names.cend(); ++it) {
            // The tree may also hold objects named by Qt inside its own widgets; those are not
            // part of the design and may repeat a name.
            if (!ours.contains(it.key()))
                continue;
            // An empty result means the name is new. QHash has no fixed order, so either the
            // caption or its box may come first, and the relation is tried both ways round.
            const QString other = controlOf.value(it.value());
            if (!other.isEmpty() && !isCaptionOf(other, it.key(), w) && !isCaptionOf(it.key(), other, w))
                QFAIL(qPrintable(QStringLiteral("%1 and %2 are both named '%3'").arg(other, it.key(), it.value())));
            // Only the latest holder of a name is kept, so a third control with that name would be
            // compared with the second.
            controlOf.insert(it.value(), it.key());
        }
        // This button shows words already, so its text serves as its name. The text is read from
        // the window and thus fits both languages.
        QCOMPARE(names.value("Sbtn_grab2"), ui(w).Sbtn_grab2->text());

        // The up/down's halves are buttons of their own, over the halves.
        QAccessibleInterface *upDown = accessible(ui(w).UpDown5);
        // Child 0 is the upper half and child 1 the lower; pressingAHalfClicksIt relies on that
        // order as well.
        QCOMPARE(upDown->childCount(), 2);
        QCOMPARE(upDown->child(0)->text(QAccessible::Name), up5);
        QCOMPARE(upDown->child(1)->text(QAccessible::Name), down5);
        QCOMPARE(upDown->child(0)->role(), QAccessible::Button);
        QCOMPARE(upDown->indexOfChild(upDown->child(1)), 1);
        // Walking down to a half and up again must lead back to the very same interface.
        QCOMPARE(upDown->child(0)->parent(), upDown);
        // rect() and childAt() both use screen coordinates, so the centre can be passed on
        // unconverted.
        const QRect lower = upDown->child(1)->rect();
        QCOMPARE(upDown->childAt(lower.center().x(), lower.center().y()), upDown->child(1));
        // Two halves that both reported the whole control's rectangle would have equal tops and
        // fail here.
        QVERIFY(lower.top() > upDown->child(0)->rect().top());
    }

    void lampsReportOnAndOff()
    {
        WindowFixture fx;
        TForm1 &w = fx.create();
        // The interfaces are fetched once and asked again after each change, so the states must be
        // worked out at the time of asking.
        QAccessibleInterface *receive = accessible(ui(w).Shape_rx1);
        QAccessibleInterface *transmit = accessible(ui(w).Shape_tx1);
        // A read-only check box (Qt's indicator reaches screen readers as
        // "unknown"): on while the port is open, the outline coloured.
        QCOMPARE(receive->role(), QAccessible::CheckBox);
        QVERIFY(receive->state().readOnly && !receive->state().checked);
        // A missing action interface and an empty action list are equally good: either way a
        // reader is offered nothing to press on a lamp.
        QVERIFY(receive->actionInterface() == nullptr || receive->actionInterface()->actionNames().isEmpty());
        // The port handlers are called directly, so no serial port is needed.
        w.ApdComPort1PortOpen();
        QVERIFY(receive->state().checked && transmit->state().checked);
        w.ApdComPort1PortClose();
        QVERIFY(!receive->state().checked && !transmit->state().checked);
        // The description tells whether the lamp is lit, apart from the checked state, which
        // follows the port.
        QCOMPARE(receive->text(QAccessible::Description), korean("꺼짐"));
        QCOMPARE(transmit->text(QAccessible::Description), korean("꺼짐"));

        // The port was closed above, yet the lamp still reports lit: the description depends on
        // the activity alone. The transmit lamp must not change along with the receive lamp.
        w.ApdComPort1TriggerAvail(true);
        QCOMPARE(receive->text(QAccessible::Description), korean("켜짐"));
        QCOMPARE(transmit->text(QAccessible::Description), korean("꺼짐"));
        w.setTransmitting(true);
        QCOMPARE(transmit->text(QAccessible::Description), korean("켜짐"));
        w.ApdComPort1TriggerAvail(false);
        w.setTransmitting(false);
        QCOMPARE(receive->text(QAccessible::Description), korean("꺼짐"));
        QCOMPARE(transmit->text(QAccessible::Description), korean("꺼짐"));
    }

    // A new log line reaches a screen reader as that line, never as the
    // whole log again: the log's changes, which its accessible text events
    // repeat, insert the line at the end and remove nothing.
    void newLogLineIsAnnouncedAlone()
    {
        WindowFixture fx;
        TForm1 &w = fx.create();
        // With a line already there, the next one needs a line break before it, which the count
        // below includes.
        w.appendLog(QStringLiteral("COM7 line two"));
        QTextDocument *log = ui(w).Memo1->document();
        // characterCount() includes the closing paragraph separator, so text is appended at before
        // - 1: a document holding "ab" counts 3 and grows at position 2.
        const int before = log->characterCount();
        QList<QList<int>> changes; // position, removed, added
        // Connecting after the first line keeps that line's changes out of the list.
        connect(log, &QTextDocument::contentsChange, this,
                [&changes](int at, int removed, int added) { changes.append({at, removed, added}); });
        w.appendLog(QStringLiteral("COM7 line three"));
        int added = 0;
        for (const QList<int> &change : changes) {
            QCOMPARE(change[1], 0);
            QVERIFY(change[0] >= before - 1);
            // The append may arrive as several changes, so their lengths are summed. If none
            // arrived the loop would check nothing, but the sum of 0 would fail below.
            added += change[2];
        }
        // The line break and the 15 characters of the line make 16.
        QCOMPARE(added, int(QStringLiteral("\nCOM7 line three").size()));
        // The newest line is in view.
        QScrollBar *bar = ui(w).Memo1->verticalScrollBar();
        // If the log still fits its box, value and maximum are both 0 and this holds without
        // scrolling.
        QCOMPARE(bar->value(), bar->maximum());
    }

    // An up/down exposes the number in its box, in its range.
    void upDownExposesTheBoxValue()
    {
        WindowFixture fx;
        TForm1 &w = fx.create();
        QAccessibleValueInterface *value = accessible(ui(w).UpDown5)->valueInterface();
        QVERIFY(value);
        // Only the box is written to; the up/down's interface has to report the new number without
        // being told.
        w.ZpEdits[5]->setText(QStringLiteral("77"));
        QCOMPARE(value->currentValue().toInt(), 77);
        QCOMPARE(accessible(ui(w).UpDown5)->text(QAccessible::Value), QStringLiteral("77"));
        QCOMPARE(value->minimumValue().toInt(), ui(w).UpDown5->min());
        QCOMPARE(value->maximumValue().toInt(), ui(w).UpDown5->max());
        // After the step the value is compared with the box again. The size of a step is checked
        // in pressingAHalfClicksIt.
        accessible(ui(w).UpDown5)->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
        QCOMPARE(value->currentValue().toInt(), w.ZpEdits[5]->text().toInt());
    }

    void logIsReadableText()
    {
        WindowFixture fx;
        TForm1 &w = fx.create();
        w.appendLog(QStringLiteral("COM7 line two"));
        QAccessibleInterface *log = accessible(ui(w).Memo1);
        QVERIFY(log->state().readOnly);
        QAccessibleTextInterface *text = log->textInterface();
        QVERIFY(text);
        // The range from 0 to characterCount() asks for the whole log, which must equal what the
        // window shows.
        QCOMPARE(text->text(0, text->characterCount()), ui(w).Memo1->toPlainText());
        QVERIFY(text->text(0, text->characterCount()).endsWith(QStringLiteral("COM7 line two")));
        // Readable from the keyboard once focused, but not editable.
        QVERIFY(ui(w).Memo1->textInteractionFlags() & Qt::TextSelectableByKeyboard);
        QVERIFY(!(ui(w).Memo1->textInteractionFlags() & Qt::TextEditable));
    }

    // Pressing a half from a screen reader is a click on that half.
    void pressingAHalfClicksIt_data()
    {
        // Negative numbers stand for actions on the whole control, since they cannot be child
        // indexes.
        QTest::addColumn<int>("child");   // 0 upper, 1 lower; -1 increase, -2 decrease on the whole
        QTest::addColumn<QString>("box"); // box 3 afterwards (default 65)
        QTest::newRow("upper half") << 0 << "66";
        QTest::newRow("lower half") << 1 << "64";
        QTest::newRow("increase") << -1 << "66";
        QTest::newRow("decrease") << -2 << "64";
    }
    void pressingAHalfClicksIt()
    {
        QFETCH(int, child);
        QFETCH(QString, box);
        WindowFixture fx;
        TForm1 &w = fx.create();
        QAccessibleInterface *upDown = accessible(ui(w).UpDown3);
        if (child >= 0) {
            QAccessibleActionInterface *action = upDown->child(child)->actionInterface();
            QVERIFY(action);
            // A half offers press and nothing else; increase and decrease belong to the whole
            // control.
            QCOMPARE(action->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
            action->doAction(QAccessibleActionInterface::pressAction());
        } else {
            upDown->actionInterface()->doAction(child == -1 ? QAccessibleActionInterface::increaseAction()
                                                            : QAccessibleActionInterface::decreaseAction());
        }
        // Box and position are both checked because they are separate values that a click has to
        // move together: 65 becomes 66 in both, or 64.
        QCOMPARE(w.ZpEdits[3]->text(), box);
        QCOMPARE(ui(w).UpDown3->position(), box.toInt());
    }
};

// The class is declared in a .cpp file, so the moc output has to be included after it; without
// that the program does not link.
QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
