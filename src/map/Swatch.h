#pragma once

#include <QWidget>

class QPainter;

// A legend colour swatch: a rectangle filled with one colour and outlined in
// black.
class Swatch : public QWidget
{
    Q_OBJECT

public:
    explicit Swatch(QWidget *parent = nullptr);

    // Windows colour value, red in the lowest byte.
    void setColorValue(quint32 rgb);
    quint32 colorValue() const { return m_rgb; }
    QColor color() const;

    // A swatch struck through marks a class hidden on the map.
    void setStruck(bool struck);
    bool isStruck() const { return m_struck; }

    // Paints a swatch of `colour` into `area` through `painter`, struck
    // through or not (the legend tab and the map sheet draw it alike).
    static void paintSwatch(QPainter &painter, const QRectF &area, const QColor &colour, bool struck);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    quint32 m_rgb = 0xFFFFFF;
    bool m_struck = false;
};
