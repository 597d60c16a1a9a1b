#pragma once

#include <QHash>
#include <QList>
#include <QRgb>
#include <QString>

namespace mapctl {
class ImageCells;
}

// How much of a figure each shown legend class covers: the cells of the
// figure's image in each row's colour, their area and their share of all
// classified cells, and the cells outside every class (no data, transparent,
// or a colour no shown row has). Areas come from the image's cell size
// (metres of the projected grid, given in km²); an image without a
// georeference gets shares only.
//
// Texts are German, numbers in German format ("12,3 km²", "4,5 %").
class ClassStatistics
{
public:
    struct Row
    {
        QString label;   // as the legend file gives it
        quint32 colour = 0; // Windows colour value, red in the lowest byte
        qint64 cells = 0;
    };

    // The shown legend rows, in order, with their cells counted.
    QList<Row> rows;
    qint64 classified = 0; // cells of all shown rows
    qint64 outside = 0;    // cells of the image in no shown row
    bool hasArea = false;
    double cellAreaKm2 = 0.0;

    // Counts `cells` for the rows `legend` (labels and colours; cells are
    // ignored). A colour that two rows share counts for the first of them,
    // as the class under the cursor names the first.
    static ClassStatistics count(const mapctl::ImageCells &cells, const QList<Row> &legend);
    // The same from cells counted by colour (unpremultiplied ARGB; only
    // opaque colours can match a row) and the area of one cell in km², 0
    // when the image has no georeference.
    static ClassStatistics fromCounts(const QHash<QRgb, qint64> &counts, const QList<Row> &legend,
                                      double cellAreaKm2);

    // "12,3 km²" (empty without georeference), "4,5 %" of the classified cells.
    QString areaText(qint64 cells) const;
    QString shareText(qint64 cells) const;
    // The short text beside a legend row: area and share, or the share alone.
    QString rowText(int row) const;
    // The whole row for its tooltip: label, area, share and cell count.
    QString rowToolTip(int row) const;
    // The last line: the total of the classified cells; then, when there
    // are any, the cells outside every class; then why areas are missing.
    QString totalText() const;
    QString outsideText() const;
    QString noteText() const;

    // The table as tab-separated text with a header row, one row per legend
    // row, then the cells outside every class when there are any; line ends
    // CR LF, as spreadsheets take them from the clipboard.
    QString clipboardText() const;
};
