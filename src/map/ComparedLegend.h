#pragma once

#include "FigureComparison.h"

#include <QList>
#include <QScrollArea>

class QLabel;
class Swatch;

// The compared figure's legend on a figure window's legend tab, below the
// window's own legend: the compared figure's caption, then a swatch and a
// label per row (cmpShape1, cmptxt1, ...). Scrolls when the room is short.
class ComparedLegend : public QScrollArea
{
    Q_OBJECT

public:
    explicit ComparedLegend(QWidget *page);

    // Shows `figure`'s caption and legend.
    void showFigure(const FigureComparison::Figure &figure);
    // Takes the room from `top` down to `bottom` of the page.
    void place(int top, int bottom);

    QLabel *caption() const { return m_caption; }
    QList<Swatch *> swatches() const { return m_swatches; }
    QList<QLabel *> labels() const { return m_labels; }

private:
    QWidget *m_inside = nullptr;
    QLabel *m_caption = nullptr;
    QList<Swatch *> m_swatches;
    QList<QLabel *> m_labels;
};
