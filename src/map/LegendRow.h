#pragma once

#include <QRect>
#include <QWidget>

// One row of the figure's legend as the reader points at it: a transparent
// area over the row's swatch and label that takes the mouse and the
// keyboard focus. Pointing at it or focusing it asks for its class to be lit
// up on the map; a click on the swatch or Space asks for the class to be
// hidden or shown again; Up and Down move the focus to the rows beside it.
class LegendRow : public QWidget
{
    Q_OBJECT

public:
    // Row `row` (0 for the first) over the page `page`; `swatch` is where the
    // swatch lies, in the page's coordinates.
    LegendRow(int row, const QRect &swatch, QWidget *page);

    int row() const { return m_row; }
    bool isPointed() const { return m_pointed; }

signals:
    // The row was pointed at or focused (`on`), or left.
    void lit(int row, bool on);
    // The swatch was clicked, or Space pressed on the row.
    void toggled(int row);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void moveFocus(int step);

    int m_row;
    QRect m_swatch; // in the row's coordinates
    bool m_pointed = false;
};
