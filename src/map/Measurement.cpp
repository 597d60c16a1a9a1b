/*
 * Keeps the points of a line or ring and derives lengths, area and German texts from them on
 * demand. Nothing derived is stored, so results follow the points at once. The closed flag is set
 * only with three or more points and dropped when a point is removed, which lets segmentLengths()
 * and area() use the first and last point of a ring unchecked.
 */
#include "Measurement.h"

#include <QLocale>

#include <cmath>

namespace {

const QLocale &german()
{
    // A fixed locale gives the decimal comma whatever the system's language.
    static const QLocale locale(QLocale::German, QLocale::Germany);
    return locale;
}

} // namespace

void Measurement::add(const QPointF &point)
{
    // One infinite or NaN coordinate would spoil every sum, so such a point is dropped silently.
    if (!std::isfinite(point.x()) || !std::isfinite(point.y()))
        return;
    m_points.push_back(point);
}

bool Measurement::removeLast()
{
    if (m_points.empty())
        return false;
    m_points.pop_back();
    m_closed = false;
    return true;
}

bool Measurement::close()
{
    if (m_points.size() < 3)
        return false;
    m_closed = true;
    return true;
}

void Measurement::clear()
{
    m_points.clear();
    m_closed = false;
}

double Measurement::distance(const QPointF &a, const QPointF &b)
{
    return std::hypot(b.x() - a.x(), b.y() - a.y());
}

std::vector<double> Measurement::segmentLengths() const
{
    std::vector<double> lengths;
    for (std::size_t i = 1; i < m_points.size(); ++i)
        lengths.push_back(distance(m_points[i - 1], m_points[i]));
    if (m_closed)
        lengths.push_back(distance(m_points.back(), m_points.front()));
    return lengths;
}

double Measurement::length() const
{
    double sum = 0.0;
    for (double l : segmentLengths())
        sum += l;
    return sum;
}

double Measurement::area() const
{
    if (!m_closed)
        return 0.0;
    // Shoelace formula about the first point, which keeps large coordinates
    // (Gauss-Krüger metres in the millions) from cancelling.
    const QPointF o = m_points.front();
    double twice = 0.0;
    for (std::size_t i = 0; i < m_points.size(); ++i) {
        const QPointF a = m_points[i] - o;
        const QPointF b = m_points[(i + 1) % m_points.size()] - o;
        twice += a.x() * b.y() - b.x() * a.y();
    }
    // The sign of the sum depends on the ring's direction; the area doesn't.
    return std::abs(twice) / 2.0;
}

QString Measurement::formatLength(double metres)
{
    // The limit is where rounding would reach 1000: 999.4 gives "999 m", 999.5 gives "1,00 km".
    if (metres < 999.5)
        return german().toString(std::round(metres), 'f', 0) + QStringLiteral(" m");
    return german().toString(metres / 1000.0, 'f', 2) + QStringLiteral(" km");
}

QString Measurement::formatArea(double squareMetres)
{
    // 10000 square metres make a hectare: 453000 gives "45,3 ha".
    if (squareMetres < 1e6)
        return german().toString(squareMetres / 10000.0, 'f', 1) + QStringLiteral(" ha");
    return german().toString(squareMetres / 1e6, 'f', 1) + QStringLiteral(" km²");
}
