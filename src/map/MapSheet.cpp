#include "MapSheet.h"

#include "FigureComparer.h"
#include "Fonts.h"
#include "NorthArrowGlyph.h"
#include "ScaleText.h"
#include "Swatch.h"
#include "TMap.h"
#include "TPictView.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal mm(qreal millimetres)
{
    return millimetres * MapSheet::kUnitsPerInch / 25.4;
}

constexpr qreal pt(qreal points)
{
    return points * MapSheet::kUnitsPerInch / 72.0;
}

// The sheet's fonts: the family of the window's texts, sized in points on
// paper (fonts carry sheet units as their pixel size).
QFont sheetFont(qreal points, bool bold = false)
{
    QFont font = Fonts::design(QStringLiteral("MS Sans Serif"), qRound(pt(points)), bold);
    // Files name the family that is really used, so that other programs
    // showing a PDF or SVG find it (or one like it).
    font.setFamily(QFontInfo(font).family());
    return font;
}

const qreal kMargin = mm(15);
const qreal kGap = mm(5);
const qreal kLegendRow = mm(6);
const QSizeF kSwatch(mm(9), mm(4.5));
const QSizeF kArrow(mm(8), mm(12));
constexpr int kLegendRowsPerColumn = 6;

QColor navy()
{
    return QColor(0, 0, 0x80);
}

qreal wrappedHeight(const QFont &font, qreal width, const QString &text)
{
    const QFontMetricsF metrics(font);
    return metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text).height();
}

// The largest font up to `font` whose line of `text` fits `width`, down to
// six points; a label is never cut.
QFont fitted(QFont font, qreal width, const QString &text)
{
    while (font.pixelSize() > qRound(pt(6)) && QFontMetricsF(font).horizontalAdvance(text) > width)
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

QString oneLine(const QString &text)
{
    return text.simplified();
}

// "Verglichen mit ..." under the caption of a comparison's sheet.
QString comparedLine(const QString &caption)
{
    return QStringLiteral("Verglichen mit ") + caption;
}

} // namespace

struct MapSheet::Layout
{
    QRectF content;
    QRectF header;
    QRectF map;
    QRectF legend; // heading and entries
    QRectF notes;  // arrow, scale, raster and source notes
    int legendColumns = 1;
};

QSizeF MapSheet::pageSize()
{
    return QSizeF(mm(210), mm(297));
}

MapSheet MapSheet::ofWindow(const TPictView &view)
{
    MapSheet sheet;
    sheet.map = view.Map;
    const QMdiSubWindow *sub = view.subWindow();
    sheet.caption = sub ? sub->windowTitle() : view.windowTitle();
    const QStringList titleLines = view.titel->toPlainText().split(QLatin1Char('\n'));
    for (const QString &line : titleLines) {
        if (!line.trimmed().isEmpty())
            sheet.title.append(line.trimmed());
    }
    for (std::size_t i = 0; i < view.legtxt.size(); ++i) {
        // Shown on the legend tab, whether or not that tab is open now.
        if (view.legtxt[i]->isHidden())
            continue;
        sheet.legend.append({view.Shape[i]->color(), view.legtxt[i]->text()});
    }
    if (view.Comparer && view.Comparer->comparison().active()) {
        const FigureComparison::Figure &compared = view.Comparer->comparison().compared();
        sheet.comparedCaption = compared.caption;
        for (const FigureComparison::LegendRow &row : compared.legend)
            sheet.comparedLegend.append({row.colour, row.label});
    }
    sheet.rasterNote = view.RasterText->text();
    for (const QPlainTextEdit *memo : {view.Memo2, view.Memo3}) {
        const QString note = oneLine(memo->toPlainText());
        if (!note.isEmpty())
            sheet.sources.append(note);
    }
    return sheet;
}

MapSheet::Layout MapSheet::layout() const
{
    Layout l;
    const QSizeF page = pageSize();
    l.content = QRectF(kMargin, kMargin, page.width() - 2 * kMargin, page.height() - 2 * kMargin);
    const qreal width = l.content.width();

    qreal headerHeight = 0.0;
    if (!caption.isEmpty())
        headerHeight += wrappedHeight(sheetFont(10), width, caption) + mm(1);
    if (!comparedCaption.isEmpty())
        headerHeight += wrappedHeight(sheetFont(10), width, comparedLine(comparedCaption)) + mm(1);
    for (const QString &line : title)
        headerHeight += wrappedHeight(sheetFont(14, true), width, line);
    l.header = QRectF(l.content.topLeft(), QSizeF(width, headerHeight));

    l.legendColumns = std::max(legend.size(), comparedLegend.size()) > kLegendRowsPerColumn ? 2 : 1;
    const int rows = int((legend.size() + l.legendColumns - 1) / l.legendColumns);
    const qreal legendWidth = width * 0.62;
    qreal legendHeight = QFontMetricsF(sheetFont(11, true)).lineSpacing() + mm(1) + rows * kLegendRow;
    if (!comparedCaption.isEmpty()) {
        const int comparedRows = int((comparedLegend.size() + l.legendColumns - 1) / l.legendColumns);
        legendHeight += mm(2) + QFontMetricsF(sheetFont(11, true)).lineSpacing() + mm(1) + comparedRows * kLegendRow;
    }

    const qreal notesWidth = width - legendWidth - mm(4);
    qreal notesHeight = kArrow.height() + mm(2);
    notesHeight += QFontMetricsF(sheetFont(10, true)).lineSpacing();
    notesHeight += QFontMetricsF(sheetFont(9)).lineSpacing() + mm(2);
    for (const QString &note : sources)
        notesHeight += wrappedHeight(sheetFont(8), notesWidth, note) + mm(1);

    const qreal bottomHeight = std::max(legendHeight, notesHeight);
    const qreal mapTop = l.header.bottom() + kGap;
    const qreal side = std::max(mm(20), std::min(width, l.content.bottom() - bottomHeight - kGap - mapTop));
    l.map = QRectF(l.content.left() + (width - side) / 2.0, mapTop, side, side);

    const qreal blockTop = l.map.bottom() + kGap;
    l.legend = QRectF(l.content.left(), blockTop, legendWidth, legendHeight);
    l.notes = QRectF(l.content.right() - notesWidth, blockTop, notesWidth, notesHeight);
    return l;
}

QRectF MapSheet::mapArea() const
{
    return layout().map;
}

QString MapSheet::scaleText() const
{
    if (!map)
        return QString();
    // The map area is square: it shows the longer side of the view's extent.
    const MapRectangle extent = map->Extent();
    const qreal shown = std::max(extent.width, extent.height);
    const QRectF area = mapArea();
    return ScaleText::format(ScaleText::denominator(shown, int(kUnitsPerInch), qRound(area.width())));
}

void MapSheet::paint(QPainter &painter) const
{
    const Layout l = layout();
    painter.save();
    painter.fillRect(QRectF(QPointF(0, 0), pageSize()), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // Caption and title.
    qreal y = l.header.top();
    if (!caption.isEmpty()) {
        const QFont font = sheetFont(10);
        painter.setFont(font);
        painter.setPen(Qt::black);
        const qreal h = wrappedHeight(font, l.header.width(), caption);
        painter.drawText(QRectF(l.header.left(), y, l.header.width(), h), Qt::TextWordWrap, caption);
        y += h + mm(1);
    }
    if (!comparedCaption.isEmpty()) {
        const QFont font = sheetFont(10);
        painter.setFont(font);
        painter.setPen(Qt::black);
        const QString line = comparedLine(comparedCaption);
        const qreal h = wrappedHeight(font, l.header.width(), line);
        painter.drawText(QRectF(l.header.left(), y, l.header.width(), h), Qt::TextWordWrap, line);
        y += h + mm(1);
    }
    {
        const QFont font = sheetFont(14, true);
        painter.setFont(font);
        painter.setPen(navy());
        for (const QString &line : title) {
            const qreal h = wrappedHeight(font, l.header.width(), line);
            painter.drawText(QRectF(l.header.left(), y, l.header.width(), h), Qt::TextWordWrap, line);
            y += h;
        }
    }

    // The map, drawn by the map control at the device's resolution: one
    // logical pixel of its symbols is 1/96 inch on paper.
    if (map) {
        const qreal devicePerUnit = std::sqrt(std::abs(painter.deviceTransform().determinant()));
        const qreal devicePerLogical = devicePerUnit * kUnitsPerInch / 96.0;
        map->renderTo(painter, l.map, devicePerLogical);
    }
    painter.setPen(QPen(Qt::black, mm(0.25)));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(l.map);

    // Legend: every entry of the figure, in columns of six; a compared
    // figure's legend below, each under its figure's caption.
    const bool comparing = !comparedCaption.isEmpty();
    qreal legendTop = l.legend.top();
    for (int part = 0; part < (comparing ? 2 : 1); ++part) {
        const QList<LegendEntry> &entries = part == 0 ? legend : comparedLegend;
        const QString title = !comparing ? QStringLiteral("Legende")
                                         : QStringLiteral("Legende ") + (part == 0 ? caption : comparedCaption);
        const QFont heading = sheetFont(11, true);
        painter.setFont(fitted(heading, l.legend.width(), title));
        painter.setPen(Qt::black);
        const qreal headingHeight = QFontMetricsF(heading).lineSpacing();
        painter.drawText(QRectF(l.legend.left(), legendTop, l.legend.width(), headingHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, title);
        const qreal columnWidth = l.legend.width() / l.legendColumns;
        const int rows = int((entries.size() + l.legendColumns - 1) / l.legendColumns);
        const qreal top = legendTop + headingHeight + mm(1);
        legendTop = top + rows * kLegendRow + mm(2);
        for (int i = 0; i < entries.size(); ++i) {
            const int column = rows > 0 ? i / rows : 0;
            const int row = rows > 0 ? i % rows : 0;
            const qreal x = l.legend.left() + column * columnWidth;
            const qreal rowTop = top + row * kLegendRow;
            const QRectF swatch(QPointF(x, rowTop + (kLegendRow - kSwatch.height()) / 2.0), kSwatch);
            painter.setPen(QPen(Qt::black, mm(0.2)));
            painter.setBrush(entries.at(i).colour);
            painter.drawRect(swatch);
            const QRectF text(swatch.right() + mm(2), rowTop, columnWidth - kSwatch.width() - mm(4), kLegendRow);
            painter.setFont(fitted(sheetFont(9), text.width(), entries.at(i).label));
            painter.setPen(Qt::black);
            painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, entries.at(i).label);
        }
    }

    // North arrow, scale, raster size, sources.
    {
        qreal top = l.notes.top();
        NorthArrowGlyph::paint(painter, QRectF(QPointF(l.notes.left(), top), kArrow));
        top += kArrow.height() + mm(2);
        painter.setPen(Qt::black);
        const QFont scaleFont = sheetFont(10, true);
        painter.setFont(scaleFont);
        const qreal scaleHeight = QFontMetricsF(scaleFont).lineSpacing();
        painter.drawText(QRectF(l.notes.left(), top, l.notes.width(), scaleHeight), Qt::AlignLeft,
                         scaleText());
        top += scaleHeight;
        const QFont noteFont = sheetFont(9);
        painter.setFont(noteFont);
        const qreal noteHeight = QFontMetricsF(noteFont).lineSpacing();
        painter.drawText(QRectF(l.notes.left(), top, l.notes.width(), noteHeight), Qt::AlignLeft, rasterNote);
        top += noteHeight + mm(2);
        const QFont sourceFont = sheetFont(8);
        painter.setFont(sourceFont);
        for (const QString &note : sources) {
            const qreal h = wrappedHeight(sourceFont, l.notes.width(), note);
            painter.drawText(QRectF(l.notes.left(), top, l.notes.width(), h), Qt::TextWordWrap, note);
            top += h + mm(1);
        }
    }
    painter.restore();
}
