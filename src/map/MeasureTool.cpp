/*
 * Turns mouse and key events of the map into a measurement and draws it through a MapTrace
 * overlay. The event filter acts only while the action is checked, passing clicks to press() and
 * keys to key(), which change the Measurement held in map coordinates. Except for clear(), which
 * empties the trace directly, each change ends in show(), which rebuilds the trace's points and
 * labels from the measurement and the cursor position. m_finished separates a growing line, which
 * follows the mouse, from an ended one, which the next click replaces.
 */
#include "MeasureTool.h"

#include "MapPoint.h"
#include "MapTrace.h"
#include "TMap.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineF>
#include <QMouseEvent>

namespace {

// A click this close (logical pixels) to the last point adds no point.
constexpr double kSamePixel = 2.0;

// Where the text of an area goes: the ring's centroid.
QPointF centroid(const std::vector<QPointF> &ring)
{
    // Sums run relative to the first point, so that coordinates in the millions don't lose
    // precision in the products. The ring must not be empty.
    const QPointF o = ring.front();
    double a2 = 0.0, cx = 0.0, cy = 0.0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const QPointF p = ring[i] - o;
        const QPointF q = ring[(i + 1) % ring.size()] - o;
        const double cross = p.x() * q.y() - q.x() * p.y();
        a2 += cross;
        cx += (p.x() + q.x()) * cross;
        cy += (p.y() + q.y()) * cross;
    }
    // A ring without signed area, such as three points on one line, would divide by zero below, so
    // its label goes to the plain average of the points.
    if (a2 == 0.0) {
        QPointF sum;
        for (const QPointF &p : ring)
            sum += p;
        return sum / double(ring.size());
    }
    // a2 is twice the signed area, hence 3 * a2. A square from (0,0) to (2,2) gives a2 = 8 and cx
    // = 24, so x = 24 / 24 = 1. The sign cancels, so the ring's direction doesn't matter.
    return o + QPointF(cx / (3.0 * a2), cy / (3.0 * a2));
}

} // namespace

MeasureTool::MeasureTool(TMap *map, QAction *action, QObject *parent)
    : QObject(parent)
    , m_map(map)
    , m_mapObject(map)
    , m_action(action)
    , m_trace(std::make_unique<MapTrace>())
{
    setObjectName(QStringLiteral("MeasureTool"));
    map->addOverlay(m_trace.get());
    map->installEventFilter(this);
    connect(action, &QAction::toggled, this, [this](bool on) {
        // m_map turns null when the map is destroyed, while the action can live on and still be
        // toggled.
        if (!m_map)
            return;
        if (on) {
            m_map->setCursor(Qt::CrossCursor);
        } else {
            m_map->unsetCursor();
            clear();
        }
    });
}

MeasureTool::~MeasureTool()
{
    // The map may have been destroyed before the tool.
    if (m_map)
        m_map->removeEventFilter(this);
}

QPointF MeasureTool::mapPoint(const QPointF &pixel) const
{
    const MapPoint p = m_map->pixelToMapPoint(float(pixel.x()), float(pixel.y()));
    return QPointF(p.x, p.y);
}

bool MeasureTool::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_mapObject || !m_action || !m_action->isChecked())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton)
            press(mouse->position());
        break; // the map still sees the press (focus, a settling zoom)
    }
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            // The point clicked twice is the last one: set by the press
            // before (as the window system sends it), or now.
            if (!m_finished) {
                press(mouse->position());
                // With a single point the line stays open and keeps growing.
                if (!m_finished && m_measurement.points().size() >= 2)
                    finish(false);
            }
            return true;
        }
        break;
    }
    case QEvent::MouseMove:
        if (!m_finished && !m_measurement.isEmpty()) {
            m_cursor = mapPoint(static_cast<QMouseEvent *>(event)->position());
            show();
        }
        break;
    case QEvent::Leave:
        // Without the mouse over the map there is no segment to the cursor, so its labels and its
        // share of the total go too.
        if (m_cursor) {
            m_cursor.reset();
            show();
        }
        break;
    case QEvent::KeyPress: {
        auto *keyEvent = static_cast<QKeyEvent *>(event);
        if (key(keyEvent->key(), keyEvent->modifiers() & Qt::ShiftModifier))
            return true;
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void MeasureTool::press(const QPointF &pixel)
{
    // A click after an ended line starts a new one, with this click as its first point.
    if (m_finished) {
        m_measurement.clear();
        m_finished = false;
    }
    const std::vector<QPointF> &points = m_measurement.points();
    if (!points.empty()) {
        // Distances are taken in pixels at the current view, so the click tolerances stay the same
        // at every zoom.
        const QPointF last = m_map->mapPointToPixel(points.back().x(), points.back().y());
        if (QLineF(last, pixel).length() <= kSamePixel)
            return;
        const QPointF first = m_map->mapPointToPixel(points.front().x(), points.front().y());
        // Closing needs three points; with fewer, a click near the first point can still add one.
        if (points.size() >= 3 && QLineF(first, pixel).length() <= kCloseDistance) {
            finish(true);
            return;
        }
    }
    m_measurement.add(mapPoint(pixel));
    m_cursor.reset();
    show();
}

bool MeasureTool::key(int key, bool shift)
{
    // With nothing measured, the keys are left to the map.
    if (m_measurement.isEmpty())
        return false;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (shift) {
            // With fewer than three points, Shift+Enter is swallowed but changes nothing.
            if (m_measurement.points().size() >= 3)
                finish(true);
        } else if (!m_finished) {
            finish(false);
        }
        return true;
    case Qt::Key_Escape:
        clear();
        return true;
    case Qt::Key_Backspace:
        m_measurement.removeLast();
        // Removing a point also resumes an ended line, so the mouse extends it again.
        m_finished = false;
        show();
        return true;
    default:
        return false;
    }
}

void MeasureTool::finish(bool close)
{
    if (close)
        m_measurement.close();
    m_finished = true;
    m_cursor.reset();
    show();
}

void MeasureTool::clear()
{
    m_measurement.clear();
    m_finished = false;
    m_cursor.reset();
    m_trace->clear();
}

void MeasureTool::show()
{
    using Label = MapTrace::Label;
    // A copy, since the cursor position is appended below for drawing only and must not enter the
    // measurement.
    std::vector<QPointF> points = m_measurement.points();
    std::vector<Label> labels;
    if (points.empty()) {
        m_trace->clear();
        return;
    }
    const bool closed = m_measurement.closed();
    const std::vector<double> lengths = m_measurement.segmentLengths();
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        const QPointF a = points[i];
        // The modulo leads the closing segment from the last point back to the first.
        const QPointF b = points[(i + 1) % points.size()];
        labels.push_back(Label{(a + b) / 2.0, Measurement::formatLength(lengths[i]), Label::Side::Above});
    }
    double total = m_measurement.length();
    std::size_t segments = lengths.size();
    const bool cursor = m_cursor && !m_finished;
    if (cursor) {
        const double toCursor = Measurement::distance(points.back(), *m_cursor);
        labels.push_back(Label{(points.back() + *m_cursor) / 2.0, Measurement::formatLength(toCursor),
                               Label::Side::Above});
        total += toCursor;
        ++segments;
        points.push_back(*m_cursor);
    }
    // A single segment already shows its length. With 300 m set and 200 m to the cursor there are
    // two, and the text reads "Gesamt: 500 m".
    if (segments >= 2)
        labels.push_back(Label{closed ? points.front() : points.back(),
                               QStringLiteral("Gesamt: ") + Measurement::formatLength(total), Label::Side::Below});
    if (closed)
        labels.push_back(Label{centroid(m_measurement.points()),
                               QStringLiteral("Fläche: ") + Measurement::formatArea(m_measurement.area()),
                               Label::Side::Centre});
    m_trace->set(std::move(points), closed, cursor, std::move(labels));
}

QStringList MeasureTool::texts() const
{
    QStringList list;
    for (const MapTrace::Label &label : m_trace->labels())
        list << label.text;
    return list;
}
