#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

// The model structure diagram as data: the groups of quantities, the click
// areas over the quantities' labels with the figures they open, and the
// arrows between them. Coordinates are client pixels of the diagram window.
namespace DiagramTable {

// The key of an area that opens no figure.
inline QString noFigure() { return QStringLiteral("000"); }

// The diagram's frame, in client pixels.
constexpr int Width = 632;
constexpr int Height = 443;

struct Group
{
    QString heading;
    QRect frame;          // from left, top to right, bottom, inclusive
    QPoint headingStart;  // left end of the heading's baseline
};

struct LabelLine
{
    QString text;
    QPoint start; // left end of the baseline
};

struct Area
{
    QString name;              // the click area's component name
    QRect rect;                // left, top, width x height
    QList<LabelLine> label;    // one or two lines
    QStringList figureKeys;    // in opening order; noFigure() alone opens nothing

    bool opensFigures() const
    {
        for (const QString &key : figureKeys) {
            if (key != noFigure())
                return true;
        }
        return false;
    }
};

struct Arrow
{
    QString from; // cause area
    QString to;   // effect area
};

QList<Group> groups();
QList<Area> areas();
QList<Arrow> arrows();

// The area named `name`, or nullptr.
const Area *area(const QString &name);

} // namespace DiagramTable
