#pragma once
#include <QColor>
#include <QRgb>
#include <QWidget>

// The colours the window uses for its lamps, letters and zero-point boxes.
namespace Colors {
constexpr QRgb Fuchsia = qRgb(255, 0, 255);
constexpr QRgb Lime = qRgb(0, 255, 0);
constexpr QRgb Silver = qRgb(192, 192, 192);
constexpr QRgb White = qRgb(255, 255, 255);
constexpr QRgb Red = qRgb(255, 0, 0);
constexpr QRgb Aqua = qRgb(0, 255, 255);
} // namespace Colors

// A square activity lamp: filled with the brush colour inside a 2-pixel
// outline in the pen colour. The square is as large as the shorter side of
// the control and centred in it. The lamp is on while its outline is not
// silver (its port is open), and lit while its fill is not white (bytes are
// passing); a screen reader learns the first as its checked state and the
// second from its description.
class LampShape : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor penColor READ penColor WRITE setPenColor)
    Q_PROPERTY(QColor brushColor READ brushColor WRITE setBrushColor)

public:
    static constexpr int OutlineWidth = 2;

    explicit LampShape(QWidget *parent = nullptr);

    QColor penColor() const { return pen_; }
    QColor brushColor() const { return brush_; }
    void setPenColor(const QColor &color);
    void setBrushColor(const QColor &color);
    bool isLit() const;
    // On while its port is open: the outline is coloured then, silver otherwise.
    bool isOn() const;
    // The words the accessible description uses for the two states.
    void setStateTexts(const QString &lit, const QString &dark);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void describeState();

    QString litText_;
    QString darkText_;
    QColor pen_{Colors::Silver};
    QColor brush_{Colors::White};
};
