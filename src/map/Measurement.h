#pragma once

#include <QPointF>
#include <QString>
#include <vector>

// A measurement on the map: a line of points in the data's metric
// coordinates (metres), open or closed into a ring. Lengths and areas are
// planar, as the coordinates are projected; texts are German ("3,42 km",
// "1,8 km²").
class Measurement
{
public:
    const std::vector<QPointF> &points() const { return m_points; }
    bool isEmpty() const { return m_points.empty(); }
    bool closed() const { return m_closed; }

    void add(const QPointF &point);
    // Removes the last point (and opens a closed ring); false if there was none.
    bool removeLast();
    // Closes the line into a ring; false if it has fewer than three points.
    bool close();
    void clear();

    // The segments' lengths in metres, the closing one last when closed.
    std::vector<double> segmentLengths() const;
    double length() const;
    // The enclosed area in square metres (0 unless closed).
    double area() const;

    // "850 m" below a kilometre, else kilometres with two decimals ("3,42 km").
    static QString formatLength(double metres);
    // Below a square kilometre in hectares with one decimal ("45,3 ha"),
    // else square kilometres with one decimal ("1,8 km²").
    static QString formatArea(double squareMetres);

    static double distance(const QPointF &a, const QPointF &b);

private:
    std::vector<QPointF> m_points;
    bool m_closed = false;
};
