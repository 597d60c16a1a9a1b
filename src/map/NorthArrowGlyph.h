#pragma once

#include <QWidget>

class QPainter;

// The legend's north arrow: an "N" under a green triangle.
class NorthArrowGlyph : public QWidget
{
    Q_OBJECT

public:
    explicit NorthArrowGlyph(QWidget *parent = nullptr);

    // Draws the arrow into `box` on any painter (the window, a printed or
    // exported map sheet).
    static void paint(QPainter &painter, const QRectF &box);

protected:
    void paintEvent(QPaintEvent *event) override;
};
