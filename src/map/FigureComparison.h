#pragma once

#include <QColor>
#include <QList>
#include <QRgb>
#include <QString>
#include <QStringList>

// What a figure window compares while it shows a second figure right of the
// map's divider: both figures with their captions, image files and legends.
// Knows no window: the figure window fills it and asks it for the texts it
// shows (the class under the cursor, the legend headings, the print lines).
class FigureComparison
{
public:
    struct LegendRow
    {
        QColor colour;
        QString label;
    };

    struct Figure
    {
        QString key;       // the figure's key, empty when unknown
        QString caption;   // its window caption
        QString imageFile; // its image's full path
        QList<LegendRow> legend; // the rows its legend shows
    };

    FigureComparison() = default;
    FigureComparison(Figure own, Figure compared);

    // Whether a second figure is compared.
    bool active() const { return m_active; }
    const Figure &own() const { return m_own; }
    const Figure &compared() const { return m_compared; }

    // The label of the legend row of `colour` (alpha left aside), without
    // the blanks around it; empty when no row has that colour.
    static QString classOf(const Figure &figure, QRgb colour);

    // The class line of the cursor text on the compared side: its label and
    // the compared figure's caption, "Wald (Abb. CD.5.3.10)"; the caption
    // alone for a colour of no row.
    QString comparedClassLine(QRgb colour) const;

    // Lines of the printed text page that name the compared figure and both
    // legends: "Verglichen mit " + caption, then "Legende " + caption + ": "
    // and the labels, for each figure with a legend.
    QStringList printLines() const;

private:
    Figure m_own;
    Figure m_compared;
    bool m_active = false;
};
