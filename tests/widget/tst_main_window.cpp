// The window as start-up hands it to the user.
#include "app/box_colors.h"
#include "app/lamp_shape.h"
#include "core/safe_file.h"
#include "link/port_names.h"
#include "app/updown_button.h"
#include "calibration/zero_point_tables.h"
#include "support/window_controls.h"
#include "support/fifo.h"
#include "support/window_fixture.h"

#include <QDir>
#include <QTest>

// The port box without a saved port: COM1 as designed on Windows; elsewhere
// no port is guessed (the fixture lists none).
static const QString NoSavedPort = hostPortPlatform() == PortPlatform::Windows ? QStringLiteral("COM1") : QString();

// Each case builds its own WindowFixture, puts what start-up should find into it, and then calls
// create(). That order matters, because the window reads its files while it is being created. A
// slot whose name ends in _data fills the table for the slot of the same name, which then runs
// once per row.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void startStateWithoutAnyFile()
    {
        // Nothing is written to the fixture's folder, so the values checked below are the built-in
        // defaults.
        WindowFixture fx;
        TForm1 &w = fx.create();

        QCOMPARE(w.windowTitle(), QStringLiteral("Zelvaro 영점 도구 v1.16"));
        QCOMPARE(w.size(), QSize(790, 391));
        // Equal minimum and maximum sizes mean that the user cannot resize the window.
        QCOMPARE(w.minimumSize(), w.maximumSize());
        QCOMPARE(w.palette().color(QPalette::Window), QColor(227, 205, 102));

        // The log: one blank line, then the cable instruction.
        QCOMPARE(w.logLines().size(), 2);
        // The line count is checked first because a failing QCOMPARE leaves the function, which
        // keeps these two index accesses in range.
        QCOMPARE(w.logLines()[0], QString());
        QVERIFY(w.logLines()[1].startsWith(QStringLiteral("PC 케이블로")));
        // The blank first line makes the memo's text begin with a newline.
        QCOMPARE(ui(w).Memo1->toPlainText(), w.logLines().join('\n'));

        // Pictures, lamps, buttons, pose boxes.
        QVERIFY(!ui(w).ImageConn->isHidden());
        // The window is never shown in this case, so isVisible() would be false for every picture.
        // isHidden() tells whether the picture itself is hidden.
        QVERIFY(ui(w).ImagePF->isHidden());
        QVERIFY(ui(w).ImageORLU->isHidden());
        QVERIFY(!ui(w).ImageConn->pixmap().isNull());
        for (LampShape *lamp : {ui(w).Shape_rx1, ui(w).Shape_tx1}) {
            QCOMPARE(lamp->penColor(), QColor(Colors::Silver));
            QCOMPARE(lamp->brushColor(), QColor(Colors::White));
        }
        QCOMPARE(ui(w).Label_rx1->palette().color(QPalette::WindowText), QColor(Colors::Silver));
        QCOMPARE(ui(w).Label_tx1->palette().color(QPalette::WindowText), QColor(Colors::Silver));
        QVERIFY(ui(w).BtHandy->isEnabled());
        QVERIFY(ui(w).BtPortScan->isEnabled());
        QVERIFY(!ui(w).CBoxRun1->isEnabled() && !ui(w).CBoxRun1->isChecked());
        QVERIFY(!ui(w).CBoxRun2->isEnabled() && !ui(w).CBoxRun2->isChecked());
        QVERIFY(!w.session().port.isOpen());

        // Settings defaults.
        QCOMPARE(ui(w).ComPortCb1A->currentText(), NoSavedPort);
        QCOMPARE(ui(w).BaudRateCb1A->currentText(), QStringLiteral("115200"));
        // The settings file stores the speed as an index into this list, not as a number of baud.
        // Reordering the designed entries would therefore change the meaning of files already
        // saved; 115200 has to stay at 12.
        QCOMPARE(ui(w).BaudRateCb1A->currentIndex(), 12);

        QCOMPARE(ui(w).ButtonListCb->currentText(), QStringLiteral("Button List"));
        QCOMPARE(ui(w).Edit1->text(), QStringLiteral("7"));
        QVERIFY(!w.ZpNotWritten);
    }

    void zeroPointRowStartsEmptyWithDefaultPositions()
    {
        WindowFixture fx;
        TForm1 &w = fx.create();
        for (int i = 0; i < ServoCount; ++i) {
            QLineEdit *box = w.ZpEdits[i];
            QVERIFY(box);
            QCOMPARE(box->parentWidget(), ui(w).ZpGB);
            QVERIFY(box->text().isEmpty());
            // isVisibleTo() asks whether the box would appear if the window were shown, which it
            // is not here.
            QVERIFY(box->isVisibleTo(&w));
            // Columns are 37 pixels apart and boxes 30 wide, which leaves a gap of 7. Box 0 starts
            // at 9 and box 15 at 9 + 37 * 15 = 564.
            QCOMPARE(box->geometry().left(), 9 + 37 * i);
            QCOMPARE(box->geometry().top(), 32);
            QCOMPARE(box->width(), 30);
            QCOMPARE(w.UpDowns[i]->geometry().left(), box->geometry().left());
            QCOMPARE(w.UpDowns[i]->position(), int(DefaultZeroPoints[i]));
            // The range reaches ten steps to either side of the default. For servo 3 the limits 55
            // and 75 checked below put the default at 65.
            QCOMPARE(w.UpDowns[i]->min(), DefaultZeroPoints[i] - 10);
            QCOMPARE(w.UpDowns[i]->max(), DefaultZeroPoints[i] + 10);
            // The up-down controls already stand at the defaults while the session's zero points
            // are still 0, so the two must not be taken as equal after start-up.
            QCOMPARE(int(w.session().zeroPoints[i]), 0);
            // The box follows the group's font.
            QCOMPARE(box->font(), ui(w).ZpGB->font());
        }
        // Spot checks against the written range table.
        QCOMPARE(ui(w).UpDown3->min(), 55);
        QCOMPARE(ui(w).UpDown3->max(), 75);
        QCOMPARE(ui(w).UpDown14->position(), 210);
        QVERIFY(ui(w).ZpEditSample->isHidden());
    }

    // The row's frame line runs through its caption, above the labels "0"
    // to "15", whose tops stay clear of it.
    void rowCaptionSitsOnTheFrameLine()
    {
        WindowFixture fx;
        TForm1 &w = fx.create();
        // grab() renders the group without showing the window, and the fixed RGB32 format makes
        // the pixel reads independent of the platform's own format.
        const QImage row = ui(w).ZpGB->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QColor ground = ui(w).ZpGB->palette().color(QPalette::Window);
        // The three channel differences are added and must exceed 30, so faint shading does not
        // count as drawing. A pixel that is off by 10 in each channel gives exactly 30 and still
        // counts as ground.
        const auto differs = [&](int x, int y) {
            const QColor c = row.pixelColor(x, y);
            return qAbs(c.red() - ground.red()) + qAbs(c.green() - ground.green()) + qAbs(c.blue() - ground.blue()) > 30;
        };
        // The frame's top line, in a column clear of the caption and the labels.
        const int x = (ui(w).Label13->geometry().right() + ui(w).Label14->geometry().left()) / 2;
        // -1 means not found, and the loop ends at the first row that differs, which is the top of
        // the line.
        int lineY = -1;
        for (int y = 0; y < 40 && lineY < 0; ++y) {
            if (differs(x, y))
                lineY = y;
        }
        // This rejects both a missing line (-1) and a line in row 0, which would leave no room for
        // the caption to reach above it.
        QVERIFY(lineY > 0);
        for (QLabel *label : ui(w).ZpGB->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
            QVERIFY2(lineY < label->y(), qPrintable(QStringLiteral("%1 at %2, line at %3").arg(label->objectName()).arg(label->y()).arg(lineY)));
        // The caption's letters reach above and below the line.
        int top = -1, bottom = -1;
        // The scan covers the columns where the caption is expected. Rows lineY and lineY + 1 are
        // left out because the frame line itself would be taken for letters there.
        for (int y = 0; y < 20; ++y) {
            for (int cx = 12; cx < 60; ++cx) {
                if (differs(cx, y) && y != lineY && y != lineY + 1) {
                    // Rows are visited downwards, so the first hit gives the top and the last hit
                    // gives the bottom.
                    if (top < 0)
                        top = y;
                    bottom = y;
                }
            }
        }
        // With the line at row 8, for example, the letters must start at row 7 or higher and end
        // at row 10 or lower.
        QVERIFY2(top >= 0 && top < lineY && bottom > lineY + 1,
                 qPrintable(QStringLiteral("caption rows %1-%2, line at %3").arg(top).arg(bottom).arg(lineY)));
    }

    // An empty white box on a white ground still shows its outline.
    void boxesKeepAnOutline()
    {
        WindowFixture fx;
        TForm1 &w = fx.create();
        QLineEdit *box = w.ZpEdits[0];
        setBoxColor(box, QColor(Colors::White));
        // The line edit's own frame is off, so the outline found below has to come from elsewhere.
        QVERIFY(!box->hasFrame());
        const QImage image = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const int midX = image.width() / 2, midY = image.height() / 2;
        // The middle of each side is sampled, clear of the corners. White has a grey value of 255,
        // so a value below 200 proves that a darker line is there.
        for (const QPoint edge : {QPoint(0, midY), QPoint(image.width() - 1, midY), QPoint(midX, 0),
                                  QPoint(midX, image.height() - 1)})
            QVERIFY2(qGray(image.pixel(edge)) < 200, qPrintable(QStringLiteral("%1,%2").arg(edge.x()).arg(edge.y())));
        QCOMPARE(QColor(image.pixel(midX, midY)), QColor(Colors::White));
        // The pixel next to the left edge is white again, so the outline is one pixel wide on that
        // side.
        QCOMPARE(QColor(image.pixel(1, midY)), QColor(Colors::White));
    }

    void portAndSpeedComeFromTheSettingsFile_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("speedIndex");
        // This row uses Windows line ends and the others plain newlines, so both forms are
        // covered.
        QTest::newRow("stored values") << QByteArray("[RS-232]\r\nCOM Port A=COM7\r\nBaud rate A=6\r\n")
                                       << "COM7" << 6;
        QTest::newRow("typed port name kept") << QByteArray("[RS-232]\nCOM Port A=/dev/pts/9\nBaud rate A=12\n")
                                              << "/dev/pts/9" << 12;
        // Valid indexes run from 0 to 14, so 15 is the first one past the end. A stored but
        // invalid index leaves the speed unselected, whereas a missing one gives the default 12.
        QTest::newRow("index out of range selects nothing")
            << QByteArray("[RS-232]\nCOM Port A=COM2\nBaud rate A=15\n") << "COM2" << -1;
        QTest::newRow("index -1 selects nothing") << QByteArray("[RS-232]\nCOM Port A=COM2\nBaud rate A=-1\n")
                                                  << "COM2" << -1;
        QTest::newRow("section missing gives defaults") << QByteArray("[OTHER]\nx=1\n") << NoSavedPort << 12;
    }
    void portAndSpeedComeFromTheSettingsFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, port);
        QFETCH(int, speedIndex);
        WindowFixture fx;
        fx.writeFile(QStringLiteral("zeropoint.INI"), file);
        TForm1 &w = fx.create();
        QCOMPARE(ui(w).ComPortCb1A->currentText(), port);
        QCOMPARE(ui(w).BaudRateCb1A->currentIndex(), speedIndex);
    }

    // A settings or language file that is a FIFO, a folder or a huge file
    // counts as missing: the window still appears (a FIFO used to keep it
    // from ever appearing) and one message says which file was skipped.
    void unusableFilesCountAsMissing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        // Two file names with three kinds each give six rows.
        for (const char *name : {"zeropoint.INI", "language.ini"}) {
            QTest::addRow("%s FIFO", name) << name << "fifo" << "it is not a regular file";
            QTest::addRow("%s folder", name) << name << "folder" << "it is not a regular file";
            QTest::addRow("%s over 1 MB", name) << name << "big" << "it is larger than 1 MB";
        }
    }
    void unusableFilesCountAsMissing()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        WindowFixture fx;
        const QString path = fx.dir.filePath(name);
        // This content would change the title or the port if it were read, so the unchanged
        // defaults below prove that nothing of it was used.
        const QByteArray valid = name == "language.ini" ? QByteArray("[TEXT]\nT1=Tool\n")
                                                        : QByteArray("[RS-232]\nCOM Port A=COM7\n");
        // A FIFO without a writer blocks whoever opens it for reading in the usual way, so the
        // kind of file has to be known before it is opened.
        if (kind == "fifo")
            QVERIFY(makeFifo(path));
        else if (kind == "folder")
            QVERIFY(QDir(fx.dir.path()).mkdir(name));
        else
            fx.writeFile(name, valid + QByteArray(MaxFileBytes, ';'));

        TForm1 &w = fx.create();
        // The whole list is compared, so a second message would fail the case as well. The path
        // appears with the platform's own separators.
        QCOMPARE(fx.boxes.messages, QStringList{"Cannot read " + QDir::toNativeSeparators(path) + ": " + reason});
        QCOMPARE(w.windowTitle(), QStringLiteral("Zelvaro 영점 도구 v1.16"));
        QCOMPARE(ui(w).ComPortCb1A->currentText(), NoSavedPort);
        QVERIFY(w.logLines()[1].startsWith(QStringLiteral("PC 케이블로")));
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
