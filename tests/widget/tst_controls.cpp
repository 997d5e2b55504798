// The window's own controls: the up/down pair, the activity lamp, and the
// window design loaded into a bare widget.
#include "app/lamp_shape.h"
#include "app/unit1.h" // brings the generated form class Ui::TForm1
#include "app/updown_button.h"
#include "core/baud_rates.h"

#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTest>
#include <QToolButton>

#include <climits>

namespace {
// Renders the widget without needing it on screen. The fixed RGB32 format leaves alpha out of the
// comparisons.
QImage grabImage(QWidget &w)
{
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}
} // namespace

// The design tests call setupUi on a plain QWidget, so they see what the form itself sets, before
// any of the window's own code has run.
class TestControls : public QObject {
    Q_OBJECT

private slots:
    // ---- UpDownButton --------------------------------------------------------
    void upDownClick_data();
    void upDownClick();
    void upDownMouseHalves_data();
    void upDownMouseHalves();
    void upDownSettersDoNotClamp();
    void upDownRepeatsWhileHeld();
    void upDownRepeatStopsWhenHandlerDisables();
    void upDownDisabledLooksDifferent();

    // ---- LampShape -----------------------------------------------------------
    void lampColoursRoundTrip();
    void lampPaint_data();
    void lampPaint();

    // ---- the window design ---------------------------------------------------
    void designGeometry_data();
    void designGeometry();
    void designStartState();
    void designKeyButtons();
    void designKeyButtonsLieOverPicture();
    void designLampLettersAboveLamps();
    void designUpDowns();
    void designZeroRowLabelsFollowGroupFont();
    void designLists();
    void designPictures();
    void pictureSizes_data();
    void pictureSizes();
    void remotePictureKeysUnderButtons();
};

// ---- UpDownButton ------------------------------------------------------------

void TestControls::upDownClick_data()
{
    // start may lie outside min to max, and refused tells which of the two signals the click has
    // to raise.
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("start");
    QTest::addColumn<UpDownButton::Half>("half");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("refused");

    // Range 114 to 134: from 124 a click gives 125 or 123.
    QTest::newRow("up inside") << 114 << 134 << 124 << UpDownButton::Up << 125 << false;
    QTest::newRow("down inside") << 114 << 134 << 124 << UpDownButton::Down << 123 << false;
    QTest::newRow("up to max") << 114 << 134 << 133 << UpDownButton::Up << 134 << false;
    // At the limit the position stays, yet the click counts as accepted and not as refused.
    QTest::newRow("up at max stays") << 114 << 134 << 134 << UpDownButton::Up << 134 << false;
    QTest::newRow("down at min stays") << 114 << 134 << 114 << UpDownButton::Down << 114 << false;
    QTest::newRow("down at max") << 114 << 134 << 134 << UpDownButton::Down << 133 << false;
    QTest::newRow("up at min") << 114 << 134 << 114 << UpDownButton::Up << 115 << false;
    // From outside the range: one step toward it, never a jump, never further away.
    QTest::newRow("up from above max") << 114 << 134 << 200 << UpDownButton::Up << 200 << true;
    // From 200 a click down gives 199, not 134. The result is still outside the range but nearer
    // to it, so it is accepted.
    QTest::newRow("down from above max") << 114 << 134 << 200 << UpDownButton::Down << 199 << false;
    QTest::newRow("up from below min") << 114 << 134 << 0 << UpDownButton::Up << 1 << false;
    QTest::newRow("down from below min") << 114 << 134 << 0 << UpDownButton::Down << 0 << true;
    // One step from just outside lands exactly on the limit.
    QTest::newRow("up from just below min") << 114 << 134 << 113 << UpDownButton::Up << 114 << false;
    QTest::newRow("down from just above max") << 114 << 134 << 135 << UpDownButton::Down << 134 << false;
    // INT_MAX is above the range 0 to 10, so up is refused. Adding 1 first and comparing
    // afterwards would overflow; the direction has to be judged before the step. INT_MIN is the
    // mirror case.
    QTest::newRow("up from INT_MAX") << 0 << 10 << INT_MAX << UpDownButton::Up << INT_MAX << true;
    QTest::newRow("down from INT_MIN") << 0 << 10 << INT_MIN << UpDownButton::Down << INT_MIN << true;
    // Here INT_MAX is the maximum itself, so the click is accepted and the position stays, again
    // without computing INT_MAX + 1.
    QTest::newRow("up at INT_MAX limit") << 0 << INT_MAX << INT_MAX << UpDownButton::Up << INT_MAX << false;
}

void TestControls::upDownClick()
{
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, start);
    QFETCH(UpDownButton::Half, half);
    QFETCH(int, expected);
    QFETCH(bool, refused);

    UpDownButton b;
    b.setMin(min);
    b.setMax(max);
    // The setter stores the start value unchanged, which the rows outside the range depend on.
    b.setPosition(start);
    int positionSeen = -1;
    // The position is read inside the handler, because a check after the click could not tell
    // whether the signal came before or after the move. The initial -1 is not the expected value
    // of any accepted row.
    connect(&b, &UpDownButton::clicked, &b, [&] { positionSeen = b.position(); });
    QSignalSpy clicks(&b, &UpDownButton::clicked);
    QSignalSpy refusals(&b, &UpDownButton::refused);

    b.clickHalf(half);

    QCOMPARE(b.position(), expected);
    // clicked() on every accepted click, the limit included, after the
    // position moved; refused() instead when the click would lead further
    // outside the range.
    QSignalSpy &emitted = refused ? refusals : clicks;
    // The sum of 1 together with one emission on the expected signal means that the other signal
    // stayed silent.
    QCOMPARE(clicks.count() + refusals.count(), 1);
    QCOMPARE(emitted.count(), 1);
    QCOMPARE(emitted.at(0).at(0).value<UpDownButton::Half>(), half);
    if (!refused)
        QCOMPARE(positionSeen, expected);
    // A click moves the position only and leaves the limits alone, also when it starts outside
    // them.
    QCOMPARE(b.min(), min);
    QCOMPARE(b.max(), max);
}

void TestControls::upDownMouseHalves_data()
{
    // The height of 29 is odd: 29 / 2 is 14 in whole numbers, so the lower half gets the extra
    // row. Rows 13 and 14 test both sides of that border.
    QTest::addColumn<int>("y");
    QTest::addColumn<UpDownButton::Half>("half");
    QTest::addColumn<int>("expected");

    // 30 x 29: rows 0..13 are the upper half, 14..28 the lower.
    QTest::newRow("top edge") << 0 << UpDownButton::Up << 125;
    QTest::newRow("last upper row") << 13 << UpDownButton::Up << 125;
    QTest::newRow("first lower row") << 14 << UpDownButton::Down << 123;
    QTest::newRow("bottom edge") << 28 << UpDownButton::Down << 123;
}

void TestControls::upDownMouseHalves()
{
    QFETCH(int, y);
    QFETCH(UpDownButton::Half, half);
    QFETCH(int, expected);

    UpDownButton b;
    b.resize(30, 29);
    b.setMin(114);
    b.setMax(134);
    b.setPosition(124);
    b.show();
    QSignalSpy spy(&b, &UpDownButton::clicked);

    // mouseClick sends press and release at once, so the button steps once, on the press, and no
    // repeat gets going.
    QTest::mouseClick(&b, Qt::LeftButton, Qt::NoModifier, QPoint(15, y));
    QCOMPARE(b.position(), expected);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<UpDownButton::Half>(), half);

    // Other buttons do nothing.
    QTest::mouseClick(&b, Qt::RightButton, Qt::NoModifier, QPoint(15, y));
    QCOMPARE(b.position(), expected);
    QCOMPARE(spy.count(), 1);
}

void TestControls::upDownSettersDoNotClamp()
{
    // The window sets all positions first, then maxima, then minima; a value
    // read later may lie outside the range and must be kept as it is.
    UpDownButton b;
    // The range starts wide and is narrowed after the position is set, the order the window uses.
    // 124 fits both ranges and has to come through untouched.
    b.setMin(1);
    b.setMax(254);
    b.setPosition(124);
    b.setMax(134);
    b.setMin(114);
    QCOMPARE(b.position(), 124);
    // 250 is above the maximum of 134 and -3 below the minimum of 114; both are kept.
    b.setPosition(250);
    QCOMPARE(b.position(), 250);
    b.setPosition(-3);
    QCOMPARE(b.position(), -3);
    // Moving a limit does not pull the position along either: -3 stays with the minimum now at
    // 200.
    b.setMin(200);
    QCOMPARE(b.position(), -3);
    // The same values are reachable as Qt properties. setProperty() returns true only for a
    // declared property, so a misspelt or missing "Min" fails here.
    QCOMPARE(b.property("Position").toInt(), -3);
    QVERIFY(b.setProperty("Min", 5));
    QCOMPARE(b.min(), 5);
    // Without focus of its own the control leaves the keyboard focus where it was when it is
    // clicked.
    QCOMPARE(b.focusPolicy(), Qt::NoFocus);
}

void TestControls::upDownRepeatsWhileHeld()
{
    UpDownButton b;
    b.resize(30, 29);
    b.setMin(0);
    // The wide range keeps the limits out of the way: a second of repeats from 500 cannot reach
    // 1000.
    b.setMax(1000);
    b.setPosition(500);
    b.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b));
    QSignalSpy spy(&b, &UpDownButton::clicked);

    QTest::mousePress(&b, Qt::LeftButton, Qt::NoModifier, QPoint(15, 5));
    // The first step comes with the press itself, before any delay.
    QCOMPARE(b.position(), 501);
    // 400 ms delay, then every 80 ms: well over two repeats in a second.
    QTest::qWait(1000);
    // Repeats at 400, 480 and so on up to 960 ms would make eight, or 509 in all. Only 503 is
    // demanded, so that a slow machine with late timers still passes.
    const int held = b.position();
    QVERIFY2(held >= 503, qPrintable(QString::number(held)));
    // One signal for each step, the press included: at 509 there would be nine.
    QCOMPARE(spy.count(), held - 500);

    QTest::mouseRelease(&b, Qt::LeftButton, Qt::NoModifier, QPoint(15, 5));
    // 300 ms is more than three repeat intervals, so a timer still running would have moved the
    // position.
    QTest::qWait(300);
    QCOMPARE(b.position(), held);

    // A short click does not repeat.
    QTest::mouseClick(&b, Qt::LeftButton, Qt::NoModifier, QPoint(15, 20));
    // The wait is longer than the 400 ms delay, so a repeat left over from the short click would
    // show. The click at row 20 is in the lower half, hence one less.
    QTest::qWait(600);
    QCOMPARE(b.position(), held - 1);
}

void TestControls::upDownRepeatStopsWhenHandlerDisables()
{
    // A handler that disables the control (as a starting robot operation
    // does) must end the repeat even though no release arrives.
    UpDownButton b;
    b.resize(30, 29);
    b.setMin(0);
    b.setMax(1000);
    b.setPosition(500);
    b.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b));
    connect(&b, &UpDownButton::clicked, &b, [&] {
        // The press gives 501 and the first repeat 502, so the handler disables the button from
        // within a repeat.
        if (b.position() == 502)
            b.setEnabled(false);
    });

    QTest::mousePress(&b, Qt::LeftButton, Qt::NoModifier, QPoint(15, 5));
    QTest::qWait(1000);
    QCOMPARE(b.position(), 502);
    // Enabling the button again must not bring the repeat back, although the mouse button was
    // never released.
    b.setEnabled(true);
    QTest::qWait(300);
    QCOMPARE(b.position(), 502);
}

void TestControls::upDownDisabledLooksDifferent()
{
    UpDownButton b;
    b.resize(30, 29);
    // For the comparison of the halves, rows 0 to 13 and 15 to 28 are cut out: two strips of equal
    // size that leave out row 14 between them.
    const QImage enabled = grabImage(b);
    b.setEnabled(false);
    const QImage disabled = grabImage(b);
    QVERIFY(enabled != disabled);
    // The two halves carry different arrows.
    QVERIFY(enabled.copy(0, 0, 30, 14) != enabled.copy(0, 15, 30, 14));
}

// ---- LampShape ----------------------------------------------------------------

void TestControls::lampColoursRoundTrip()
{
    // A new lamp has a silver outline and a white fill before anything is set.
    LampShape lamp;
    QCOMPARE(lamp.penColor(), QColor(Colors::Silver));
    QCOMPARE(lamp.brushColor(), QColor(Colors::White));
    lamp.setPenColor(Colors::Fuchsia);
    lamp.setBrushColor(Colors::Lime);
    // The colours are written out as red, green and blue here, so a constant with its bytes in the
    // wrong order would be noticed; comparing it with itself would not show that.
    QCOMPARE(lamp.penColor(), QColor(255, 0, 255));
    QCOMPARE(lamp.brushColor(), QColor(0, 255, 0));
}

void TestControls::lampPaint_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QColor>("pen");
    QTest::addColumn<QColor>("brush");

    QTest::newRow("closed receive lamp") << QSize(20, 20) << QColor(Colors::Silver) << QColor(Colors::White);
    QTest::newRow("open, receiving") << QSize(20, 20) << QColor(Colors::Fuchsia) << QColor(Colors::Fuchsia);
    // This size is not square, so it shows which side the lamp takes its size from.
    QTest::newRow("open transmit lamp, 20 x 19") << QSize(20, 19) << QColor(Colors::Lime) << QColor(Colors::White);
    QTest::newRow("transmitting") << QSize(20, 19) << QColor(Colors::Lime) << QColor(Colors::Lime);
}

void TestControls::lampPaint()
{
    QFETCH(QSize, size);
    QFETCH(QColor, pen);
    QFETCH(QColor, brush);

    QWidget parent;
    parent.setAutoFillBackground(true);
    QPalette p = parent.palette();
    // The background differs from all the lamp colours in the rows, so a pixel painted outside the
    // lamp can be told apart.
    p.setColor(QPalette::Window, QColor(250, 242, 175));
    parent.setPalette(p);
    parent.resize(40, 40);
    auto *lamp = new LampShape(&parent);
    // The margin of 10 pixels around the lamp leaves room to look just outside it. The parent owns
    // the lamp and deletes it.
    lamp->setGeometry(QRect(QPoint(10, 10), size));
    lamp->setPenColor(pen);
    lamp->setBrushColor(brush);

    // grab() includes the child widgets. Reading pixels by widget coordinates assumes a device
    // pixel ratio of 1.
    const QImage image = parent.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect r = lamp->geometry();
    // The lamp is a square on the shorter side, placed at the top left. For 20 x 19 the side is 19
    // and the middle is 10 + 9 = 19 both ways.
    const int side = qMin(size.width(), size.height());
    const int midY = r.top() + side / 2;
    const int midX = r.left() + side / 2;
    QCOMPARE(QColor(image.pixel(midX, midY)), brush);
    // The outline is two pixels wide on every side, inside the square.
    for (const QPoint edge : {QPoint(r.left(), midY), QPoint(r.left() + 1, midY),
                              QPoint(r.left() + side - 1, midY), QPoint(r.left() + side - 2, midY),
                              QPoint(midX, r.top()), QPoint(midX, r.top() + 1),
                              QPoint(midX, r.top() + side - 1), QPoint(midX, r.top() + side - 2)})
        QCOMPARE(QColor(image.pixel(edge)), pen);
    // The third pixel from the edge is fill again, so the outline is not wider than two. With side
    // 19 the outline takes rows 27 and 28 at the bottom, and row 26 is fill.
    QCOMPARE(QColor(image.pixel(r.left() + 2, midY)), brush);
    QCOMPARE(QColor(image.pixel(midX, r.top() + side - 3)), brush);
    // Nothing is painted outside the control.
    QCOMPARE(QColor(image.pixel(r.left() - 1, midY)), QColor(250, 242, 175));
}

// ---- the window design ----------------------------------------------------------

void TestControls::designGeometry_data()
{
    // Each rectangle is relative to the named parent: ImagePF at (34, 75) in Panel4, which is at
    // (9, 9), appears at (43, 84) in the window.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("rect");

    QTest::newRow("Panel4") << "Panel4" << "TForm1" << QRect(9, 9, 196, 248);
    QTest::newRow("ImagePF") << "ImagePF" << "Panel4" << QRect(34, 75, 137, 97);
    QTest::newRow("ImageConn") << "ImageConn" << "Panel4" << QRect(28, 73, 142, 100);
    QTest::newRow("ImageORLU") << "ImageORLU" << "Panel4" << QRect(33, 12, 133, 224);
    QTest::newRow("Panel1") << "Panel1" << "TForm1" << QRect(215, 9, 393, 64);
    QTest::newRow("ComPortCb1A") << "ComPortCb1A" << "Panel1" << QRect(72, 9, 70, 23);
    QTest::newRow("BaudRateCb1A") << "BaudRateCb1A" << "Panel1" << QRect(72, 33, 70, 23);
    QTest::newRow("Shape_rx1") << "Shape_rx1" << "Panel1" << QRect(146, 11, 20, 20);
    QTest::newRow("Shape_tx1") << "Shape_tx1" << "Panel1" << QRect(146, 34, 20, 19);
    QTest::newRow("BtHandy") << "BtHandy" << "Panel1" << QRect(172, 9, 91, 23);
    QTest::newRow("BtPortScan") << "BtPortScan" << "Panel1" << QRect(172, 32, 91, 23);
    QTest::newRow("Image2") << "Image2" << "Panel1" << QRect(314, 9, 32, 32);
    QTest::newRow("Panel3") << "Panel3" << "TForm1" << QRect(215, 72, 393, 113);
    QTest::newRow("Memo1") << "Memo1" << "Panel3" << QRect(8, 6, 377, 100);
    QTest::newRow("ZpGB") << "ZpGB" << "TForm1" << QRect(9, 262, 601, 97);
    QTest::newRow("ZpEditSample") << "ZpEditSample" << "ZpGB" << QRect(9, 32, 30, 21);
    QTest::newRow("BtZpRead") << "BtZpRead" << "TForm1" << QRect(215, 193, 121, 28);
    QTest::newRow("BtZpWrite") << "BtZpWrite" << "TForm1" << QRect(215, 229, 121, 28);
    QTest::newRow("CBoxRun1") << "CBoxRun1" << "TForm1" << QRect(341, 192, 113, 17);
    QTest::newRow("CBoxRun2") << "CBoxRun2" << "TForm1" << QRect(341, 210, 113, 17);
    QTest::newRow("BtSetDefault") << "BtSetDefault" << "TForm1" << QRect(336, 229, 121, 28);
    QTest::newRow("Panel2") << "Panel2" << "TForm1" << QRect(464, 193, 144, 64);
    QTest::newRow("BtLoadFile") << "BtLoadFile" << "Panel2" << QRect(10, 7, 125, 25);
    QTest::newRow("BtSaveFile") << "BtSaveFile" << "Panel2" << QRect(10, 32, 125, 25);
    QTest::newRow("Panel5") << "Panel5" << "TForm1" << QRect(618, 10, 156, 347);
    QTest::newRow("Image1") << "Image1" << "Panel5" << QRect(2, 2, 150, 300);
    QTest::newRow("ButtonListCb") << "ButtonListCb" << "TForm1" << QRect(539, 361, 134, 23);
    QTest::newRow("Edit1") << "Edit1" << "TForm1" << QRect(677, 361, 33, 22);
    QTest::newRow("SendBtn") << "SendBtn" << "TForm1" << QRect(715, 360, 60, 25);
}

void TestControls::designGeometry()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, rect);

    QWidget w;
    Ui::TForm1 ui;
    // setupUi gives the widget the object name TForm1 when it has none, which is why the rows can
    // name it as a parent. The controls belong to w; ui only holds pointers to them.
    ui.setupUi(&w);
    auto *control = w.findChild<QWidget *>(name);
    // The pointer is checked before use: QVERIFY leaves the function, so a missing control fails
    // its row without a crash.
    QVERIFY(control);
    QCOMPARE(control->parentWidget()->objectName(), parent);
    QCOMPARE(control->geometry(), rect);
}

void TestControls::designStartState()
{
    QWidget w;
    Ui::TForm1 ui;
    ui.setupUi(&w);

    // Equal minimum and maximum sizes make the window impossible to resize, which the fixed
    // rectangles of the controls count on.
    QCOMPARE(w.minimumSize(), QSize(790, 391));
    QCOMPARE(w.maximumSize(), QSize(790, 391));
    QVERIFY(w.autoFillBackground());
    QCOMPARE(w.palette().color(QPalette::Window), QColor(227, 205, 102));
    QCOMPARE(ui.Panel4->palette().color(QPalette::Window), QColor(Colors::White));
    QCOMPARE(ui.Panel1->palette().color(QPalette::Window), QColor(250, 242, 175));
    QCOMPARE(ui.Panel2->palette().color(QPalette::Window), QColor(250, 242, 175));
    QCOMPARE(ui.Panel3->palette().color(QPalette::Window), QColor(Colors::Silver));
    QCOMPARE(ui.Panel4->lineWidth(), 2);
    QCOMPARE(ui.Panel2->frameShape(), QFrame::NoFrame);

    // The widget is never shown, so isVisible() would be false for all of them. isVisibleTo()
    // tells whether a control would appear once the window does. The three pictures share the
    // space in Panel4, and only one of them starts visible.
    QVERIFY(ui.ImageConn->isVisibleTo(&w));
    QVERIFY(!ui.ImagePF->isVisibleTo(&w));
    QVERIFY(!ui.ImageORLU->isVisibleTo(&w));
    QVERIFY(!ui.ZpEditSample->isVisibleTo(&w));
    // The pose boxes start disabled and unchecked; they are meant to be used only while connected.
    QVERIFY(!ui.CBoxRun1->isEnabled());
    QVERIFY(!ui.CBoxRun2->isEnabled());
    QVERIFY(!ui.CBoxRun1->isChecked());
    QVERIFY(!ui.CBoxRun2->isChecked());
    QVERIFY(ui.BtHandy->isEnabled());
    QVERIFY(ui.BtPortScan->isEnabled());
    QVERIFY(ui.Memo1->isReadOnly());
    QVERIFY(ui.Memo1->toPlainText().isEmpty());
    QCOMPARE(ui.Edit1->text(), QStringLiteral("7"));
    // These are the captions as designed; with setupUi alone no language file is applied.
    QCOMPARE(ui.BtHandy->text(), QStringLiteral("수동"));
    QCOMPARE(ui.ZpGB->title(), QStringLiteral("영점 데이터"));
    QCOMPARE(ui.SendBtn->text(), QStringLiteral("Send"));
    QVERIFY(ui.SendBtn->font().bold());
    QVERIFY(ui.BtZpWrite->font().bold());
    QCOMPARE(ui.Label_rx1->text(), QStringLiteral("R"));
    QCOMPARE(ui.Label_tx1->text(), QStringLiteral("T"));
    // The letter starts in the same silver as the lamp's outline.
    QCOMPARE(ui.Label_rx1->palette().color(QPalette::WindowText), QColor(Colors::Silver));
    QCOMPARE(ui.Shape_rx1->penColor(), QColor(Colors::Silver));
    QCOMPARE(ui.Shape_tx1->brushColor(), QColor(Colors::White));
    QVERIFY(!ui.ZpEditSample->hasFrame());
    QCOMPARE(ui.ZpEditSample->palette().color(QPalette::Base), QColor(Colors::White));
}

void TestControls::designKeyButtons()
{
    struct Key {
        const char *name;
        const char *caption;
        QPoint place;
    };
    // Name, caption and top left corner; the size is the same 23 x 22 for all 21 keys. The order
    // matches the first 21 entries of the ButtonListCb list at the places designLists looks at,
    // such as BTN_0 at 20.
    const Key keys[] = {
        {"Sbtn_A", "A", {24, 24}},     {"Sbtn_B", "B", {111, 24}},    {"Sbtn_LR", "LR", {32, 52}},
        {"Sbtn_U", "↑", {66, 42}},     {"Sbtn_RR", "RR", {102, 51}},  {"Sbtn_L", "←", {19, 83}},
        {"Sbtn_C", "■", {66, 81}},     {"Sbtn_R", "→", {113, 82}},    {"Sbtn_LA", "LA", {32, 113}},
        {"Sbtn_D", "↓", {65, 122}},    {"Sbtn_RA", "RA", {102, 113}}, {"Sbtn_1", "1", {31, 162}},
        {"Sbtn_2", "2", {66, 162}},    {"Sbtn_3", "3", {100, 161}},   {"Sbtn_4", "4", {30, 192}},
        {"Sbtn_5", "5", {66, 192}},    {"Sbtn_6", "6", {101, 192}},   {"Sbtn_7", "7", {30, 220}},
        {"Sbtn_8", "8", {66, 220}},    {"Sbtn_9", "9", {101, 221}},   {"Sbtn_0", "0", {66, 249}},
    };
    QWidget w;
    Ui::TForm1 ui;
    ui.setupUi(&w);
    for (const Key &k : keys) {
        // The search asks for a QToolButton, so a control of that name but of another type counts
        // as missing.
        auto *b = w.findChild<QToolButton *>(QLatin1String(k.name));
        QVERIFY2(b, k.name);
        QCOMPARE(b->parentWidget(), ui.Panel5);
        QCOMPARE(b->text(), QString::fromUtf8(k.caption));
        QCOMPARE(b->geometry(), QRect(k.place, QSize(23, 22)));
        // A click on a key must not take the keyboard focus away from the control that has it.
        QCOMPARE(b->focusPolicy(), Qt::NoFocus);
    }
    // The two grab buttons are wider and carry words, so they are checked apart from the table.
    QCOMPARE(ui.Sbtn_grab1->text(), QStringLiteral("물건집기(239)/놓기"));
    QCOMPARE(ui.Sbtn_grab2->text(), QStringLiteral("물건집기(249)"));
    QCOMPARE(ui.Sbtn_grab1->geometry(), QRect(15, 290, 130, 22));
    QCOMPARE(ui.Sbtn_grab2->geometry(), QRect(15, 314, 130, 22));
    QCOMPARE(ui.Sbtn_grab1->focusPolicy(), Qt::NoFocus);
    QCOMPARE(ui.Sbtn_grab2->focusPolicy(), Qt::NoFocus);
    // No key button anywhere else can take the focus either.
    for (auto *b : ui.Panel5->findChildren<QToolButton *>())
        QCOMPARE(b->focusPolicy(), Qt::NoFocus);
    // The 21 keys and the two grab buttons make 23. A button added to the panel but not to the
    // table fails here.
    QCOMPARE(ui.Panel5->findChildren<QToolButton *>().size(), qsizetype(std::size(keys)) + 2);
}

void TestControls::designKeyButtonsLieOverPicture()
{
    QWidget w;
    Ui::TForm1 ui;
    ui.setupUi(&w);
    // childAt() passes over hidden children, so the window has to be shown first.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    for (auto *b : ui.Panel5->findChildren<QToolButton *>()) {
        // Sbtn_A at (24, 24) has its centre at (35, 34), well inside the picture Image1. childAt()
        // returns the topmost child there, so a picture stacked above the keys would be found
        // instead, and would get their clicks as well.
        const QPoint centre = b->geometry().center();
        QCOMPARE(ui.Panel5->childAt(centre), static_cast<QWidget *>(b));
    }
}

void TestControls::designLampLettersAboveLamps()
{
    QWidget w;
    Ui::TForm1 ui;
    ui.setupUi(&w);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The point 3 pixels into the label also has the lamp beneath it, so the answer depends on
    // which was stacked on top.
    QCOMPARE(ui.Panel1->childAt(ui.Label_rx1->geometry().topLeft() + QPoint(3, 3)),
             static_cast<QWidget *>(ui.Label_rx1));
    QCOMPARE(ui.Panel1->childAt(ui.Label_tx1->geometry().topLeft() + QPoint(3, 3)),
             static_cast<QWidget *>(ui.Label_tx1));
    // The letters let the lamp show through: the fill colour is visible
    // beside the letter inside the label's own rectangle.
    ui.Shape_rx1->setBrushColor(Colors::Fuchsia);
    const QImage image = grabImage(*ui.Panel1);
    // The label's rectangle is in Panel1's coordinates, as is the grabbed image, so its corner can
    // be looked up directly. The bottom right corner is clear of the letter.
    const QRect letter = ui.Label_rx1->geometry();
    QCOMPARE(QColor(image.pixel(letter.right(), letter.bottom())), QColor(Colors::Fuchsia));
}

void TestControls::designUpDowns()
{
    QWidget w;
    Ui::TForm1 ui;
    ui.setupUi(&w);
    for (int i = 0; i < ServoCount; ++i) {
        auto *b = w.findChild<UpDownButton *>(QStringLiteral("UpDown%1").arg(i));
        QVERIFY(b);
        QCOMPARE(b->parentWidget(), ui.ZpGB);
        // The pairs stand 37 pixels apart, 30 wide with a gap of 7: UpDown5 starts at 9 + 185 =
        // 194, and UpDown15 ends before 594, within the group box.
        QCOMPARE(b->geometry(), QRect(9 + 37 * i, 56, 30, 29));
        // The design has the wide range of 1 to 254 and position 1 for each servo; narrower limits
        // are set later by the window.
        QCOMPARE(b->min(), 1);
        QCOMPARE(b->max(), 254);
        QCOMPARE(b->position(), 1);
    }
}

void TestControls::designZeroRowLabelsFollowGroupFont()
{
    // The steps between the labels are 36 or 37 pixels, without the fixed pitch of the up/downs,
    // so the places are listed and not computed.
    const int lefts[16] = {21, 58, 94, 131, 167, 204, 241, 277, 314, 350, 387, 424, 460, 497, 533, 570};
    QWidget w;
    Ui::TForm1 ui;
    ui.setupUi(&w);
    QCOMPARE(ui.ZpGB->font().family(), QStringLiteral("Arial"));
    QVERIFY(ui.ZpGB->font().bold());

    // The size differs from the design on purpose of the check: a label with a font size of its
    // own would keep it and fail to follow the group box.
    QFont language(QStringLiteral("Nanum Gothic"), 14);
    language.setBold(true);
    ui.ZpGB->setFont(language);
    for (int i = 0; i < ServoCount; ++i) {
        // Servo 0 has Label7, servo 1 has Label9 and servo 15 has Label23, so the offset of 8 does
        // not hold for the first.
        const QString name = i == 0 ? QStringLiteral("Label7") : QStringLiteral("Label%1").arg(i + 8);
        auto *label = ui.ZpGB->findChild<QLabel *>(name);
        QVERIFY2(label, qPrintable(name));
        QCOMPARE(label->text(), QString::number(i));
        // The larger font must not move the labels from their designed places.
        QCOMPARE(label->pos(), QPoint(lefts[i], 16));
        QCOMPARE(label->font().pointSize(), 14);
        QVERIFY(label->font().bold());
    }
}

void TestControls::designLists()
{
    QWidget w;
    Ui::TForm1 ui;
    ui.setupUi(&w);

    QVERIFY(ui.ComPortCb1A->isEditable());
    // The position in the list is the port number less one, so COM20 is item 19.
    QCOMPARE(ui.ComPortCb1A->count(), 20);
    QCOMPARE(ui.ComPortCb1A->itemText(19), QStringLiteral("COM20"));
    QCOMPARE(ui.ComPortCb1A->currentText(), QStringLiteral("COM1"));

    QVERIFY(ui.BaudRateCb1A->isEditable());
    // The settings file stores a position in this list; the command-line
    // program reads it through the same table.
    QCOMPARE(ui.BaudRateCb1A->count(), int(BaudRates.size()));
    // The list and the table are compared entry by entry, because a stored position means the
    // right rate only while both have the same order. A rate inserted in the middle would shift
    // the meaning of positions already stored.
    for (int i = 0; i < ui.BaudRateCb1A->count(); ++i)
        QCOMPARE(ui.BaudRateCb1A->itemText(i), QString::number(BaudRates[std::size_t(i)]));
    // The loop above would also pass if list and table had changed together; these fixed entries
    // would not.
    QCOMPARE(ui.BaudRateCb1A->itemText(0), QStringLiteral("110"));
    QCOMPARE(ui.BaudRateCb1A->itemText(14), QStringLiteral("256000"));
    QCOMPARE(ui.BaudRateCb1A->currentIndex(), 12);
    QCOMPARE(ui.BaudRateCb1A->currentText(), QStringLiteral("115200"));

    QVERIFY(ui.ButtonListCb->isEditable());
    // The 63 entries fit three runs of the 21 keys: plain from 0, STAR from 21 and SHARP from 42.
    // RA is the key at 10 in such a run, hence BTN_SHARP_RA at 42 + 10 = 52.
    QCOMPARE(ui.ButtonListCb->count(), 63);
    QCOMPARE(ui.ButtonListCb->itemText(0), QStringLiteral("BTN_A"));
    QCOMPARE(ui.ButtonListCb->itemText(20), QStringLiteral("BTN_0"));
    QCOMPARE(ui.ButtonListCb->itemText(21), QStringLiteral("BTN_STAR_A"));
    QCOMPARE(ui.ButtonListCb->itemText(52), QStringLiteral("BTN_SHARP_RA"));
    QCOMPARE(ui.ButtonListCb->itemText(62), QStringLiteral("BTN_SHARP_0"));
}

void TestControls::designPictures()
{
    QWidget w;
    Ui::TForm1 ui;
    ui.setupUi(&w);
    for (QLabel *picture : {ui.ImageConn, ui.ImagePF, ui.ImageORLU, ui.Image1, ui.Image2}) {
        QVERIFY2(!picture->pixmap().isNull(), qPrintable(picture->objectName()));
        // The labels scale their contents, so a pixmap of another size would be stretched without
        // any error; equal sizes keep it at 1 to 1.
        QCOMPARE(picture->pixmap().size(), picture->size());
        QVERIFY(picture->hasScaledContents());
    }
    QVERIFY(!w.windowIcon().isNull());
}

void TestControls::pictureSizes_data()
{
    // The sizes are those of the labels in designGeometry, except for the icon, which has no label
    // there.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");
    QTest::newRow("conn") << ":/images/conn.svg" << QSize(142, 100);
    QTest::newRow("pf") << ":/images/pf.svg" << QSize(137, 97);
    QTest::newRow("orlu") << ":/images/orlu.svg" << QSize(133, 224);
    QTest::newRow("remote") << ":/images/remote.svg" << QSize(150, 300);
    QTest::newRow("logo") << ":/images/logo.svg" << QSize(32, 32);
    QTest::newRow("icon") << ":/images/icon.svg" << QSize(64, 64);
}

void TestControls::pictureSizes()
{
    QFETCH(QString, file);
    QFETCH(QSize, size);
    QSvgRenderer renderer(file);
    // Checked first, because a renderer that could not load the file has no meaningful size.
    QVERIFY(renderer.isValid());
    QCOMPARE(renderer.defaultSize(), size);
    // A view box from (0, 0) with the same size makes one drawing unit one pixel, so places in the
    // drawing and in the window can be compared directly.
    QCOMPARE(renderer.viewBox(), QRect(QPoint(0, 0), size));
}

void TestControls::remotePictureKeysUnderButtons()
{
    // Where each key button sits, the picture shows a key and not the body.
    QWidget w;
    Ui::TForm1 ui;
    ui.setupUi(&w);
    QImage picture(150, 300, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it is filled before painting. Parts the drawing
    // leaves transparent come out black.
    picture.fill(Qt::black);
    QPainter painter(&picture);
    // render() fits the drawing to the whole image, which has the picture's own size, so nothing
    // is scaled.
    QSvgRenderer(QStringLiteral(":/images/remote.svg")).render(&painter);
    painter.end();

    for (auto *b : ui.Panel5->findChildren<QToolButton *>()) {
        // Only the keys are 23 wide; the two grab buttons are 130 and are passed over.
        if (b->width() != 23)
            continue;
        // Button places are relative to Panel5. The picture starts at (2, 2) there, so Sbtn_A at
        // (24, 24) lies at (22, 22) in the picture.
        const QRect onPicture = b->geometry().translated(-ui.Image1->pos());
        const QColor inside = picture.pixel(onPicture.center());
        // Six pixels in from the corner and the centre must have one colour, so the drawn key has
        // to be plain at both points. For Sbtn_A they are (28, 28) and (33, 32), and the point
        // outside the key is at column 19.
        const QColor corner = picture.pixel(onPicture.topLeft() + QPoint(6, 6));
        QCOMPARE(corner, inside);
        // Just outside the key the picture is no longer the key colour.
        QVERIFY2(QColor(picture.pixel(onPicture.left() - 3, onPicture.center().y())) != inside,
                 qPrintable(b->objectName()));
    }
}

// As the class is declared here and not in a header, its moc output has to be included after it.
QTEST_MAIN(TestControls)
#include "tst_controls.moc"
