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

// A map sheet: one A4 page (portrait) with the figure's caption and title,
// the map of the current view in its frame, the legend (the figure's classes
// and the orientation overlays that are switched on, with their symbols),
// the north arrow, the scale of the printed map, the source notes of the
// overlays shown and the book's citation line. It draws onto any painter;
// MapSheetWriter puts it into PNG, PDF or SVG files, MapSheetPrint onto a
// printer.
//
// Sheet units: the page is laid out in units of 1/300 inch, whatever the
// device; the painter given to paint() maps them onto its device. The map's
// labels are placed in these units too, so that every resolution names the
// same places.
class MapSheet
{
public:
    struct LegendEntry
    {
        QColor colour;
        QString label;
        bool hidden = false; // the class is hidden on the map: struck through, label grey
    };

    // An orientation overlay in the legend: its caption and the map layer
    // whose symbol it shows.
    struct OverlayEntry
    {
        QString label;
        QString layerName;
    };

    static constexpr qreal kUnitsPerInch = 300.0;
    // A4 in sheet units.
    static QSizeF pageSize();

    // The sheet of a figure map window: its map as shown, its caption and
    // title, every legend entry the figure has (whichever tab is open), the
    // overlays switched on, the raster note, the source notes of the
    // overlays shown and the citation of the figure.
    static MapSheet ofWindow(const TPictView &view);

    QPointer<TMap> map;
    QString caption;
    QStringList title;   // the title lines, empty ones left out
    QList<LegendEntry> legend;
    QList<OverlayEntry> overlays;
    // A comparison shown in the window: the compared figure's caption and
    // legend (empty caption: none). The header names it, and its legend
    // follows the own one, each under its figure's caption.
    QString comparedCaption;
    QList<LegendEntry> comparedLegend;
    QString rasterNote;  // "Rastergröße: ..."
    QStringList sources; // one note per source
    QString citation;    // editors, "Vantora", the figure's caption

    // The map's frame, in sheet units.
    QRectF frameArea() const;
    // Where the map is drawn: inside the frame, a white margin away from it.
    QRectF mapArea() const;
    // "M = 1 : ..." for the map as the sheet prints it.
    QString scaleText() const;

    // How the map goes onto a device that is not a picture: as vectors with
    // the images at their own resolution (files), or as one picture at the
    // device's resolution (printers). On a picture it is always drawn at
    // the picture's resolution.
    enum class MapDrawing { Vectors, Picture };

    // Draws the page through `painter`, whose coordinates are sheet units
    // (0, 0 to pageSize()). The map is drawn by the map control.
    void paint(QPainter &painter, MapDrawing drawing = MapDrawing::Vectors) const;

private:
    struct Layout;
    Layout layout() const;
    void paintHeader(QPainter &painter, const Layout &l) const;
    void paintMap(QPainter &painter, const Layout &l, qreal devicePerLogical, MapDrawing drawing) const;
    void paintLegend(QPainter &painter, const Layout &l) const;
    void paintNotes(QPainter &painter, const Layout &l) const;
    void paintCitation(QPainter &painter, const Layout &l) const;
};
