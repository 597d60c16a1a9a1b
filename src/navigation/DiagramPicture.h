#pragma once

#include "DiagramTable.h"

#include <QWidget>

class QPainter;

// The structure diagram's picture: frames with their headings, the labels of
// the quantities (red where a click opens figures) and the arrows from cause
// to effect, drawn from the diagram's tables and stretched over the widget.
class DiagramPicture : public QWidget
{
    Q_OBJECT

public:
    explicit DiagramPicture(QWidget *parent = nullptr);

    // Draws the diagram into `target`.
    static void paint(QPainter &painter, const QRectF &target);

    // The two ends of an arrow between two areas, on the areas' borders.
    static QLineF arrowLine(const DiagramTable::Area &from, const DiagramTable::Area &to);

    static QColor labelColour(const DiagramTable::Area &area);

protected:
    void paintEvent(QPaintEvent *event) override;
};
