#pragma once

#include "ClassStatistics.h"

#include <QObject>
#include <QPointer>
#include <array>
#include <memory>

class LegendRow;
class MapLayer;
class QAction;
class QLabel;
class QWidget;
class Swatch;
class TMap;

// The legend rows of a figure window as the reader uses them: each shown row
// gives the area and share of its class in the figure (counted off the
// user-interface thread, filled in when ready) and a last line the total;
// pointing at a row or focusing it lights its class up on the map; a click
// on its swatch or Space hides the class on the map or shows it again. The
// legend's context menu copies the statistics table ("Klassenstatistik
// kopieren") and shows every class again ("Alle Klassen zeigen").
//
// The hidden classes belong to the window: they stay through zooming and
// panning and are what printing and the export put on paper.
class LegendRows : public QObject
{
    Q_OBJECT

public:
    static constexpr int kSlots = 12;

    // Adds the rows' components to the legend page `page`, over the
    // window's `swatches` and `labels`; `map` shows the figure.
    LegendRows(QWidget *page, const std::array<Swatch *, kSlots> &swatches,
               const std::array<QLabel *, kSlots> &labels, TMap *map);
    ~LegendRows() override;

    // The legend is filled: slots 1 to `shown` are shown. Starts counting
    // the figure's image.
    void legendShown(int shown);

    // The statistics once counted; null before.
    const ClassStatistics *statistics() const { return m_statistics.get(); }
    bool isHidden(int row) const;
    // The row lit up on the map, -1 for none.
    int litRow() const { return m_lit; }

    QAction *copyAction() const { return m_copy; }
    QAction *showAllAction() const { return m_showAll; }

    // Puts the statistics table on the clipboard.
    void copyStatistics();
    // Shows every class again.
    void showAllClasses();
    // Hides the class of `row`, or shows it again.
    void toggleRow(int row);

signals:
    // The statistics have been counted and shown on the rows.
    void counted();

private:
    void showStatistics();
    void rowLit(int row, bool on);
    void updateLit();
    void applyToMap();
    void markRow(int row);
    MapLayer *figureLayer() const;
    QList<ClassStatistics::Row> legendRows() const;

    QWidget *m_page;
    std::array<Swatch *, kSlots> m_swatches;
    std::array<QLabel *, kSlots> m_labels;
    QPointer<TMap> m_map;
    std::array<QLabel *, kSlots> m_stats{};
    std::array<LegendRow *, kSlots> m_rows{};
    QLabel *m_total = nullptr;
    QAction *m_copy = nullptr;
    QAction *m_showAll = nullptr;

    int m_shown = 0;
    std::array<bool, kSlots> m_hidden{};
    int m_pointed = -1; // row under the mouse
    int m_focused = -1; // row with the keyboard focus
    int m_lit = -1;
    std::shared_ptr<const ClassStatistics> m_statistics;
};
