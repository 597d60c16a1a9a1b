#pragma once

#include <QWidget>

// The legend's north arrow: an "N" under a green triangle.
class NorthArrowGlyph : public QWidget
{
    Q_OBJECT

public:
    explicit NorthArrowGlyph(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
