// The window on a screen scaled by two: it doubles in size, and the pictures
// are drawn for the scale instead of being enlarged.
#include "support/window_fixture.h"

#include <QApplication>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>

namespace {

// The share of pixels that differ by more than a little between two images.
double differingShare(const QImage &a, const QImage &b)
{
    // Images of unequal size count as wholly different, which also keeps the loops below from
    // reading past the edge of b.
    if (a.size() != b.size())
        return 1.0;
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // The three channel differences are summed and alpha is ignored: 8 + 8 + 8 = 24 still
            // counts as equal, 9 + 8 + 8 = 25 does not.
            if (qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q)) > 24)
                ++differing;
        }
    }
    return double(differing) / (a.width() * a.height());
}

} // namespace

class TestHighDpi : public QObject {
    Q_OBJECT
private slots:
    void windowDoubles()
    {
        WindowFixture fx;
        TForm1 &w = fx.create();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Proves the scale factor took effect before the size in device pixels is judged.
        QCOMPARE(w.devicePixelRatio(), 2.0);
        const QPixmap shot = w.grab();
        // grab() yields device pixels, so this is a window of 790 x 391 logical pixels, doubled.
        QCOMPARE(shot.size(), QSize(1580, 782));
    }

    void picturesAreDrawnForTheScale_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("file");
        QTest::newRow("ImageConn") << "ImageConn" << ":/images/conn.svg";
        QTest::newRow("ImagePF") << "ImagePF" << ":/images/pf.svg";
        QTest::newRow("ImageORLU") << "ImageORLU" << ":/images/orlu.svg";
        QTest::newRow("Image1") << "Image1" << ":/images/remote.svg";
        QTest::newRow("Image2") << "Image2" << ":/images/logo.svg";
    }
    void picturesAreDrawnForTheScale()
    {
        QFETCH(QString, control);
        QFETCH(QString, file);
        WindowFixture fx;
        TForm1 &w = fx.create();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *picture = w.findChild<QLabel *>(control);
        QVERIFY(picture);
        picture->show();

        // What the label shows equals the picture drawn at twice its size.
        const QSize device = picture->size() * 2;
        QImage expected(device, QImage::Format_ARGB32_Premultiplied);
        // Both images start from the label's own background, so transparent parts of the picture
        // compare equal.
        expected.fill(picture->palette().color(QPalette::Window));
        QPainter painter(&expected);
        QSvgRenderer(file).render(&painter);
        painter.end();
        QImage shown(device, QImage::Format_ARGB32_Premultiplied);
        // With ratio 2 the label paints in its logical coordinates yet fills all the device
        // pixels, which matches the size of the expected image.
        shown.setDevicePixelRatio(2);
        shown.fill(picture->palette().color(QPalette::Window));
        picture->render(&shown);
        shown.setDevicePixelRatio(1);
        const double share = differingShare(shown.convertToFormat(QImage::Format_RGB32),
                                            expected.convertToFormat(QImage::Format_RGB32));
        QVERIFY2(share < 0.01, qPrintable(QStringLiteral("%1% of the pixels differ").arg(share * 100)));
        // The label's pixmap must itself carry the scale; similar pixels alone would not show
        // that.
        QCOMPARE(picture->pixmap().devicePixelRatio(), 2.0);
    }
};

int main(int argc, char **argv)
{
    // Qt reads this variable while the application object is built, so it must be set first.
    // QTEST_MAIN would leave no room for that, hence the handwritten main.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestHighDpi test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_high_dpi.moc"
