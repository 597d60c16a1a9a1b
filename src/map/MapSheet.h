#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QPainter;
class TMap;
class TPictView;

// A map sheet: one A4 page (portrait) with the map of the current view, the
// figure's title, its whole legend, the scale of the printed map, the north
// arrow and the source notes. It draws onto any painter; MapSheetWriter puts
// it into PNG, PDF or SVG files.
//
// Sheet units: the page is laid out in units of 1/300 inch, whatever the
// device; the painter given to paint() maps them onto its device.
class MapSheet
{
public:
    struct LegendEntry
    {
        QColor colour;
        QString label;
    };

    static constexpr qreal kUnitsPerInch = 300.0;
    // A4 in sheet units.
    static QSizeF pageSize();

    // The sheet of a figure map window: its map as shown, its caption and
    // title, every legend entry the figure has (whichever tab is open), the
    // raster note and the source notes of its tabs.
    static MapSheet ofWindow(const TPictView &view);

    QPointer<TMap> map;
    QString caption;
    QStringList title;   // the title lines, empty ones left out
    QList<LegendEntry> legend;
    // A comparison shown in the window: the compared figure's caption and
    // legend (empty caption: none). The header names it, and its legend
    // follows the own one, each under its figure's caption.
    QString comparedCaption;
    QList<LegendEntry> comparedLegend;
    QString rasterNote;  // "Rastergröße: ..."
    QStringList sources; // one note per source

    // Where the map goes on the page, in sheet units.
    QRectF mapArea() const;
    // "M = 1 : ..." for the map as the sheet prints it.
    QString scaleText() const;

    // Draws the page through `painter`, whose coordinates are sheet units
    // (0, 0 to pageSize()). The map is drawn by the map control: rasterised
    // at the device's resolution on a picture, as vectors with the images at
    // their own resolution on any other device.
    void paint(QPainter &painter) const;

private:
    struct Layout;
    Layout layout() const;
};
