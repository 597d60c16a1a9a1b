#pragma once

#include "MapOverlay.h"

#include <QString>

// A pin with a name at one map point, drawn over the map.
class MapPin : public MapOverlay
{
public:
    void set(double x, double y, const QString &label);
    void clear();
    bool isSet() const { return m_set; }
    double x() const { return m_x; }
    double y() const { return m_y; }
    QString label() const { return m_label; }

    void paint(QPainter &painter, const OverlayView &view) const override;
    QRectF bounds(const OverlayView &view) const override;

private:
    QRectF labelRect(const QPointF &tip) const;

    bool m_set = false;
    double m_x = 0.0, m_y = 0.0;
    QString m_label;
};
