#include "Emblem.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

QPixmap Emblem::pixmap()
{
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);

    // The map: a sheet folded in three, with fields, a forest and a river.
    const QPolygonF sheet({{1, 5}, {11, 2}, {21, 5}, {31, 2}, {31, 26}, {21, 29}, {11, 26}, {1, 29}});
    p.setPen(QPen(QColor(96, 80, 48), 1));
    p.setBrush(QColor(238, 226, 180));
    p.drawPolygon(sheet);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 190, 90)); // fields
    p.drawPolygon(QPolygonF({{2, 14}, {10, 11}, {10, 20}, {2, 23}}));
    p.setBrush(QColor(60, 120, 50)); // forest
    p.drawPolygon(QPolygonF({{22, 7}, {30, 4}, {30, 12}, {22, 15}}));
    QPen river(QColor(40, 90, 200), 1.6);
    p.setPen(river);
    p.setBrush(Qt::NoBrush);
    QPainterPath course(QPointF(1, 9));
    course.cubicTo(8, 8, 9, 17, 17, 15);
    course.cubicTo(24, 13, 25, 24, 31, 22);
    p.drawPath(course);
    p.setPen(QPen(QColor(96, 80, 48), 0.8, Qt::DashLine)); // folds
    p.drawLine(QPointF(11, 2), QPointF(11, 26));
    p.drawLine(QPointF(21, 5), QPointF(21, 29));

    // The magnifier: a tinted glass with a dark rim and a handle to the lower right.
    const QPointF centre(13, 13);
    p.setPen(QPen(QColor(40, 40, 40), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(19.5, 19.5), QPointF(29, 29));
    p.setPen(QPen(QColor(30, 30, 30), 2));
    p.setBrush(QColor(200, 230, 255, 110));
    p.drawEllipse(centre, 8, 8);
    p.setPen(QPen(QColor(255, 255, 255, 200), 1.2, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(8, 8, 10, 10), 100 * 16, 70 * 16); // highlight
    p.end();
    return picture;
}
