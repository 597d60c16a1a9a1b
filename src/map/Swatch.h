#pragma once

#include <QWidget>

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

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    quint32 m_rgb = 0xFFFFFF;
};
