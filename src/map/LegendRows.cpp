/*
 * Shows class statistics beside a figure's legend and carries the reader's hidden and lit classes
 * to the map's image layer. legendShown sets how many rows count and starts a worker thread, whose
 * end leads to showStatistics. Pointing, focus and toggling change m_pointed, m_focused and
 * m_hidden; updateLit reduces them to one lit row, and applyToMap hands the result to the layer as
 * colours. Labels and swatches must be filled before legendShown, which copies their texts and
 * colours for the count.
 */
#include "LegendRows.h"

#include "ClassColours.h"
#include "Fonts.h"
#include "ImageCells.h"
#include "LegendRow.h"
#include "MapLayer.h"
#include "MapLayers.h"
#include "Swatch.h"
#include "TMap.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QThread>

namespace {

// Pixel size of the statistics' font: two lines fit beside a row's label.
constexpr int kStatsPixels = 9;
constexpr int kRight = 200; // right edge of the rows on the page

// Reorders the bytes, since QRgb keeps red above green and blue: 0x0000FF, pure red as a Windows
// value, becomes 0xFFFF0000, with the opaque alpha that qRgb adds.
QRgb argbOf(quint32 windowsColour)
{
    return qRgb(int(windowsColour & 0xFF), int((windowsColour >> 8) & 0xFF), int((windowsColour >> 16) & 0xFF));
}

} // namespace

LegendRows::LegendRows(QWidget *page, const std::array<Swatch *, kSlots> &swatches,
                       const std::array<QLabel *, kSlots> &labels, TMap *map)
    : QObject(page)
    , m_page(page)
    , m_swatches(swatches)
    , m_labels(labels)
    , m_map(map)
{
    setObjectName(QStringLiteral("LegendRows"));
    const QFont small = Fonts::design(QStringLiteral("MS Sans Serif"), kStatsPixels);
    for (int i = 0; i < kSlots; ++i) {
        auto *stat = new QLabel(page);
        stat->setObjectName(QStringLiteral("legstat%1").arg(i + 1));
        stat->setFont(small);
        stat->setTextFormat(Qt::PlainText);
        stat->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        stat->setAutoFillBackground(true);
        stat->hide();
        m_stats[size_t(i)] = stat;
    }
    m_total = new QLabel(page);
    m_total->setObjectName(QStringLiteral("legsumme"));
    m_total->setFont(small);
    m_total->setTextFormat(Qt::PlainText);
    m_total->hide();
    for (int i = 0; i < kSlots; ++i) {
        auto *row = new LegendRow(i, swatches[size_t(i)]->geometry(), page);
        row->hide();
        connect(row, &LegendRow::lit, this, &LegendRows::rowLit);
        connect(row, &LegendRow::toggled, this, &LegendRows::toggleRow);
        m_rows[size_t(i)] = row;
    }

    m_copy = new QAction(QStringLiteral("Klassenstatistik kopieren"), this);
    m_copy->setObjectName(QStringLiteral("CopyStatistics"));
    m_copy->setEnabled(false);
    connect(m_copy, &QAction::triggered, this, &LegendRows::copyStatistics);
    m_showAll = new QAction(QStringLiteral("Alle Klassen zeigen"), this);
    m_showAll->setObjectName(QStringLiteral("ShowAllClasses"));
    m_showAll->setEnabled(false);
    connect(m_showAll, &QAction::triggered, this, &LegendRows::showAllClasses);
    page->addAction(m_copy);
    page->addAction(m_showAll);
    page->setContextMenuPolicy(Qt::ActionsContextMenu);
}

LegendRows::~LegendRows() = default;

// Searches from the highest index down, so of several image layers the last one is taken. Gives
// null when the map is gone or holds no image layer.
MapLayer *LegendRows::figureLayer() const
{
    if (!m_map)
        return nullptr;
    MapLayers *layers = m_map->Layers();
    for (int i = layers->Count() - 1; i >= 0; --i)
        if (MapLayer *layer = layers->at(i); layer && layer->kind() == MapLayer::Kind::Image)
            return layer;
    return nullptr;
}

// Copies texts and colours out of the widgets, with cell counts of 0, so that the counting thread
// need not touch a widget.
QList<ClassStatistics::Row> LegendRows::legendRows() const
{
    QList<ClassStatistics::Row> rows;
    for (int i = 0; i < m_shown; ++i)
        rows.append({m_labels[size_t(i)]->text(), m_swatches[size_t(i)]->colorValue(), 0});
    return rows;
}

void LegendRows::legendShown(int shown)
{
    // Bounds the array indexes used from here on: 15 becomes 12, and -1 becomes 0.
    m_shown = std::clamp(shown, 0, kSlots);
    for (int i = 0; i < kSlots; ++i) {
        LegendRow *row = m_rows[size_t(i)];
        row->setVisible(i < m_shown);
        row->setAccessibleName(m_labels[size_t(i)]->text().trimmed());
        // The row must lie above its swatch and label to get the mouse events itself.
        row->raise();
    }
    MapLayer *layer = figureLayer();
    // Rows that light classes up: the map prepares the first change of each view.
    if (m_map)
        m_map->setPrepareClassChanges(m_shown > 0 && layer);
    if (m_shown == 0 || !layer)
        return;

    // Counted on a thread of its own: the image is shared and never
    // changes, so the window draws its first picture meanwhile.
    const mapctl::ImageCells cells(*layer);
    if (cells.isEmpty())
        return; // an image that could not be read has been reported; nothing to count
    const QList<ClassStatistics::Row> legend = legendRows();
    auto result = std::make_shared<ClassStatistics>();
    // The thread works on its own copies of cells and legend. It shares only result, which is not
    // read here until finished has been emitted, so no lock is taken.
    QThread *thread = QThread::create([cells, legend, result]() { *result = ClassStatistics::count(cells, legend); });
    // With this as context the lambda runs on this object's thread, where widgets may be changed,
    // and is dropped if the object is destroyed before the count ends.
    connect(thread, &QThread::finished, this, [this, result]() {
        m_statistics = result;
        showStatistics();
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

void LegendRows::showStatistics()
{
    const ClassStatistics &s = *m_statistics;
    const QFontMetrics metrics(m_stats[0]->font());
    for (int i = 0; i < kSlots; ++i) {
        QLabel *stat = m_stats[size_t(i)];
        if (i >= m_shown || i >= s.rows.size()) {
            stat->hide();
            continue;
        }
        // Area over share, right-aligned at the row's end, as narrow as
        // its numbers.
        const QString area = s.areaText(s.rows.at(i).cells);
        const QString share = s.shareText(s.rows.at(i).cells);
        stat->setText(area.isEmpty() ? share : area + QLatin1Char('\n') + share);
        // The wider of the two lines decides: an area 40 pixels wide over a share of 30 gives a
        // width of 44 and a left edge at 156. An empty area measures 0, leaving the share to
        // decide.
        const int width = std::max(metrics.horizontalAdvance(area), metrics.horizontalAdvance(share)) + 4;
        const QRect label = m_labels[size_t(i)]->geometry();
        stat->setGeometry(kRight - width, label.top(), width, 20);
        stat->show();
        m_rows[size_t(i)]->setToolTip(s.rowToolTip(i));
        m_rows[size_t(i)]->setAccessibleName(m_labels[size_t(i)]->text().trimmed() + QStringLiteral(", ")
                                             + s.rowText(i));
    }
    // The last line below the last row; with all twelve rows shown, above
    // the first, where the page is free.
    QStringList lines{s.totalText()};
    if (!s.outsideText().isEmpty())
        lines << s.outsideText();
    if (!s.noteText().isEmpty())
        lines << s.noteText();
    m_total->setText(lines.join(QLatin1Char('\n')));
    // The label's height is limited to the room below, so the tooltip repeats the lines in full.
    m_total->setToolTip(lines.join(QLatin1Char('\n')));
    // Index m_shown is the first unused slot: with five rows shown, the sixth label gives the top.
    // With twelve shown, that index would lie past the array, hence the fixed top of 1.
    const int top = m_shown < kSlots ? m_labels[size_t(m_shown)]->y() : 1;
    const int room = m_shown < kSlots ? 291 - top : 19;
    m_total->setGeometry(m_swatches[0]->x(), top, kRight - m_swatches[0]->x(),
                         std::min(room, metrics.lineSpacing() * int(lines.size()) + 2));
    m_total->show();
    // The statistics labels overlap the rows' area; with the rows on top, pointing at a number
    // still points at its row.
    for (LegendRow *row : m_rows)
        row->raise();
    m_copy->setEnabled(true);
    emit counted();
}

void LegendRows::copyStatistics()
{
    if (m_statistics)
        QApplication::clipboard()->setText(m_statistics->clipboardText());
}

// Takes out-of-range rows too: updateLit passes -1 when nothing is lit and gets false.
bool LegendRows::isHidden(int row) const
{
    return row >= 0 && row < kSlots && m_hidden[size_t(row)];
}

void LegendRows::toggleRow(int row)
{
    if (row < 0 || row >= m_shown)
        return;
    m_hidden[size_t(row)] = !m_hidden[size_t(row)];
    markRow(row);
    m_showAll->setEnabled(std::any_of(m_hidden.begin(), m_hidden.end(), [](bool h) { return h; }));
    // updateLit never works out -2, so its comparison with m_lit fails and the map is updated even
    // if the lit row stays the same, as when a class is hidden while none is lit.
    m_lit = -2; // worked out anew
    updateLit();
}

void LegendRows::showAllClasses()
{
    // Goes through all slots, not just the shown ones, so no mark stays behind on a row beyond
    // m_shown.
    for (int i = 0; i < kSlots; ++i) {
        if (!m_hidden[size_t(i)])
            continue;
        m_hidden[size_t(i)] = false;
        markRow(i);
    }
    m_showAll->setEnabled(false);
    m_lit = -2;
    updateLit();
}

void LegendRows::markRow(int row)
{
    const bool hidden = m_hidden[size_t(row)];
    m_swatches[size_t(row)]->setStruck(hidden);
    QLabel *label = m_labels[size_t(row)];
    QPalette palette = label->palette();
    // A row shown again takes its text colour from the page, as the label's earlier colour is not
    // kept.
    palette.setColor(QPalette::WindowText, hidden ? QColor(0x80, 0x80, 0x80) : m_page->palette().color(QPalette::WindowText));
    label->setPalette(palette);
}

// The signal does not tell whether mouse or focus caused it, so the sending row is asked for both.
// If row 2 is focused and the mouse leaves it, m_pointed becomes -1 but m_focused stays 2, and the
// row stays lit.
void LegendRows::rowLit(int row, bool on)
{
    auto *source = qobject_cast<LegendRow *>(sender());
    const bool focus = source && source->hasFocus();
    const bool pointed = source && source->isPointed();
    if (on) {
        if (pointed)
            m_pointed = row;
        if (focus)
            m_focused = row;
    } else {
        // Clears only its own entry, so a leave from one row cannot wipe out another row already
        // entered.
        if (m_pointed == row && !pointed)
            m_pointed = -1;
        if (m_focused == row && !focus)
            m_focused = -1;
    }
    updateLit();
}

void LegendRows::updateLit()
{
    // The mouse goes before the focus, and there is no falling back later: with row 4 focused and
    // a hidden row 1 pointed at, nothing is lit. Before the first count the test for empty classes
    // is skipped.
    int lit = m_pointed >= 0 ? m_pointed : m_focused;
    // A class with no cells, or one hidden, lights nothing up.
    if (lit >= 0 && m_statistics && lit < m_statistics->rows.size() && m_statistics->rows.at(lit).cells == 0)
        lit = -1;
    if (isHidden(lit))
        lit = -1;
    if (lit == m_lit)
        return;
    m_lit = lit;
    applyToMap();
}

// Builds the whole state anew each time instead of passing on a change. The layer gets colours,
// not row numbers, so rows with equal swatch colours are one class to it.
void LegendRows::applyToMap()
{
    MapLayer *layer = figureLayer();
    if (!layer || !m_map)
        return;
    mapctl::ClassColours colours;
    for (int i = 0; i < m_shown; ++i)
        if (m_hidden[size_t(i)])
            colours.hidden.append(argbOf(m_swatches[size_t(i)]->colorValue()));
    if (m_lit >= 0) {
        colours.lit = true;
        colours.litColour = argbOf(m_swatches[size_t(m_lit)]->colorValue());
    }
    // Spares a redraw when the layer already has these colours.
    if (colours == layer->classColours())
        return;
    layer->setClassColours(colours);
    m_map->redraw();
}
