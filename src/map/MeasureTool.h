#pragma once

#include "Measurement.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <optional>

class MapTrace;
class QAction;
class TMap;

// The measuring tool of a figure window: while its action is checked, clicks
// on the map set the points of a line drawn over the map with each
// segment's length and the total beside it; a double click or Enter ends
// the line, a click on its first point or Shift+Enter closes it and adds the
// enclosed area. Backspace removes the last point, Escape (or unchecking the
// action, as choosing another tool does) clears it. Only the line is drawn
// again while the mouse moves, never the map.
class MeasureTool : public QObject
{
    Q_OBJECT

public:
    // Clicks within this many logical pixels of the first point close the line.
    static constexpr double kCloseDistance = 8.0;

    MeasureTool(TMap *map, QAction *action, QObject *parent = nullptr);
    ~MeasureTool() override;

    const Measurement &measurement() const { return m_measurement; }
    // The line is ended (by a double click, Enter or closing it).
    bool finished() const { return m_finished; }
    // The texts drawn beside the line, in drawing order.
    QStringList texts() const;
    const MapTrace &trace() const { return *m_trace; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void press(const QPointF &pixel);
    bool key(int key, bool shift);
    void finish(bool close);
    void clear();
    void show();
    QPointF mapPoint(const QPointF &pixel) const;

    QPointer<TMap> m_map;
    QObject *m_mapObject; // the same, compared by address only (also while it is destroyed)
    QPointer<QAction> m_action;
    Measurement m_measurement;
    std::unique_ptr<MapTrace> m_trace;
    bool m_finished = false;
    std::optional<QPointF> m_cursor; // map point under the mouse while the line grows
};
