#include "MapSheet.h"

#include "BookData.h"
#include "FigureComparer.h"
#include "Fonts.h"
#include "MapLayer.h"
#include "MapLayers.h"
#include "OverlayCheckBox.h"
#include "OverlayTable.h"
#include "NorthArrowGlyph.h"
#include "ScaleText.h"
#include "Swatch.h"
#include "TMap.h"
#include "TPictView.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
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
const qreal kFrameMargin = mm(4); // white between the map's frame and the map
const qreal kLegendRow = mm(6);
const QSizeF kSwatch(mm(9), mm(4.5));
const QSizeF kArrow(mm(8), mm(12));
constexpr int kLegendRowsPerColumn = 6;
constexpr int kOverlayColumns = 2;
const qreal kMinMapSide = mm(40);

// The layer each overlay switch shows; the place names are either of two
// layers with the same symbol, whichever the scale chooses.
struct SwitchLayer
{
    const char *switchName;
    const char *layerName;
};
const SwitchLayer kSwitchLayers[] = {
    {"cbGren", "gre"}, {"cbOrte", "ort1"}, {"cbStra", "str"},
    {"cbFlue", "gew"}, {"cbSifl", "sfl"},  {"cbWald", "wld"},
};

const char *layerOfSwitch(const char *switchName)
{
    for (const SwitchLayer &row : kSwitchLayers) {
        if (qstrcmp(row.switchName, switchName) == 0)
            return row.layerName;
    }
    return nullptr;
}

// A source note as the sheet prints it: the memo's lines on one line,
// without lines that hold nothing but a stray mark.
QString sourceNote(const QString &memoText)
{
    QStringList parts;
    for (const QString &line : memoText.split(QLatin1Char('\n'))) {
        const QString part = line.simplified();
        if (part.isEmpty() || part == QStringLiteral("\u00B0"))
            continue;
        parts.append(part);
    }
    return parts.join(QLatin1Char(' '));
}

int rowsOf(qsizetype count, int columns)
{
    return int((count + columns - 1) / columns);
}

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
    QRectF frame;    // the map's frame
    QRectF map;      // the map inside it
    QRectF legend;   // heading, classes, overlays
    QRectF notes;    // arrow, scale, raster and source notes
    QRectF citation; // at the foot of the page
    int legendColumns = 1;
    qreal overlaysTop = 0.0; // where the overlay entries begin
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
        sheet.legend.append({view.Shape[i]->color(), view.legtxt[i]->text(), view.Shape[i]->isStruck()});
    }
    if (view.Comparer && view.Comparer->comparison().active()) {
        const FigureComparison::Figure &compared = view.Comparer->comparison().compared();
        sheet.comparedCaption = compared.caption;
        for (const FigureComparison::LegendRow &row : compared.legend)
            sheet.comparedLegend.append({row.colour, row.label});
    }
    sheet.rasterNote = view.RasterText->text();

    // The overlays switched on, in the order of their switches, and the
    // source notes of the panels they are on.
    bool panelShown[3] = {false, false, false};
    const MapLayers *layers = view.Map->Layers();
    for (int i = 0; i < kOverlaySwitchCount; ++i) {
        const OverlaySwitchRow &row = kOverlaySwitches[i];
        const char *layerName = layerOfSwitch(row.name);
        const auto *box = view.findChild<const OverlayCheckBox *>(QString::fromLatin1(row.name));
        const MapLayer *layer = layerName ? layers->item(QString::fromLatin1(layerName)) : nullptr;
        if (!box || !layer)
            continue;
        // The place names follow their switch at every drawing; the other
        // layers show as their switch was last applied.
        const bool shown = qstrcmp(row.name, "cbOrte") == 0 ? box->isChecked() : layer->visible();
        if (!shown)
            continue;
        sheet.overlays.append({box->text(), layer->name()});
        if (row.panel >= 1 && row.panel <= 2)
            panelShown[row.panel] = true;
    }
    if (panelShown[1])
        sheet.sources.append(sourceNote(view.Memo2->toPlainText()));
    if (panelShown[2])
        sheet.sources.append(sourceNote(view.Memo3->toPlainText()));
    sheet.sources.removeAll(QString());

    sheet.citation = BookData::citationLine() + QStringLiteral(" Vantora, ") + sheet.caption;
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

    const qreal citationHeight = citation.isEmpty() ? 0.0 : wrappedHeight(sheetFont(8), width, citation);
    l.citation = QRectF(l.content.left(), l.content.bottom() - citationHeight, width, citationHeight);

    // Legend: the classes in columns of six (a compared figure's below the
    // own ones), then the overlays.
    l.legendColumns = std::max(legend.size(), comparedLegend.size()) > kLegendRowsPerColumn ? 2 : 1;
    const qreal legendWidth = width * 0.62;
    const qreal headingHeight = QFontMetricsF(sheetFont(11, true)).lineSpacing() + mm(1);
    qreal legendHeight = headingHeight + rowsOf(legend.size(), l.legendColumns) * kLegendRow;
    if (!comparedCaption.isEmpty())
        legendHeight += mm(2) + headingHeight + rowsOf(comparedLegend.size(), l.legendColumns) * kLegendRow;
    const qreal overlaysAt = legendHeight;
    if (!overlays.isEmpty()) {
        legendHeight += mm(2) + QFontMetricsF(sheetFont(9, true)).lineSpacing()
                        + rowsOf(overlays.size(), kOverlayColumns) * kLegendRow;
    }

    const qreal notesWidth = width - legendWidth - mm(4);
    qreal notesHeight = kArrow.height() + mm(2);
    notesHeight += QFontMetricsF(sheetFont(10, true)).lineSpacing();
    notesHeight += QFontMetricsF(sheetFont(9)).lineSpacing() + mm(2);
    for (const QString &note : sources)
        notesHeight += wrappedHeight(sheetFont(8), notesWidth, note) + mm(1);

    // The map takes whatever the texts leave: the page is filled.
    const qreal blockHeight = std::max(legendHeight, notesHeight);
    const qreal frameTop = l.header.bottom() + kGap;
    const qreal blockTop = std::max(frameTop + kMinMapSide + kGap,
                                    (citation.isEmpty() ? l.content.bottom() : l.citation.top() - mm(3)) - blockHeight);
    l.frame = QRectF(l.content.left(), frameTop, width, blockTop - kGap - frameTop);
    l.map = l.frame.adjusted(kFrameMargin, kFrameMargin, -kFrameMargin, -kFrameMargin);

    l.legend = QRectF(l.content.left(), blockTop, legendWidth, legendHeight);
    l.overlaysTop = blockTop + overlaysAt;
    l.notes = QRectF(l.content.right() - notesWidth, blockTop, notesWidth, notesHeight);
    return l;
}

QRectF MapSheet::frameArea() const
{
    return layout().frame;
}

QRectF MapSheet::mapArea() const
{
    return layout().map;
}

QString MapSheet::scaleText() const
{
    if (!map)
        return QString();
    // The map control fits the view's extent into the map's area: metres per
    // sheet unit are those of the direction that fills it.
    const MapRectangle extent = map->Extent();
    const QRectF area = mapArea();
    const qreal perUnit = std::max(extent.width / area.width(), extent.height / area.height());
    return ScaleText::format(ScaleText::denominator(perUnit * area.width(), int(kUnitsPerInch), qRound(area.width())));
}

void MapSheet::paint(QPainter &painter, MapDrawing drawing) const
{
    const Layout l = layout();
    // One logical pixel of the map's symbols is 1/96 inch on paper.
    const qreal devicePerUnit = std::sqrt(std::abs(painter.deviceTransform().determinant()));
    const qreal devicePerLogical = devicePerUnit * kUnitsPerInch / 96.0;

    painter.save();
    painter.fillRect(QRectF(QPointF(0, 0), pageSize()), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintHeader(painter, l);
    paintMap(painter, l, devicePerLogical, drawing);
    paintLegend(painter, l);
    paintNotes(painter, l);
    paintCitation(painter, l);
    painter.restore();
}

void MapSheet::paintHeader(QPainter &painter, const Layout &l) const
{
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
}

void MapSheet::paintMap(QPainter &painter, const Layout &l, qreal devicePerLogical, MapDrawing drawing) const
{
    painter.fillRect(l.frame, Qt::white);
    if (map && drawing == MapDrawing::Picture) {
        // One picture pixel per device pixel; drawn in sheet units, so that
        // its labels are those of every other drawing of the sheet.
        const QRectF onDevice = painter.deviceTransform().mapRect(l.map);
        QImage picture(std::max(1, qRound(onDevice.width())), std::max(1, qRound(onDevice.height())),
                       QImage::Format_RGB32);
        if (!picture.isNull()) {
            picture.fill(Qt::white);
            {
                QPainter onPicture(&picture);
                onPicture.scale(picture.width() / l.map.width(), picture.height() / l.map.height());
                map->renderTo(onPicture, QRectF(QPointF(0, 0), l.map.size()), devicePerLogical);
            }
            picture.setDotsPerMeterX(qRound(picture.width() / (l.map.width() / kUnitsPerInch * 0.0254)));
            picture.setDotsPerMeterY(qRound(picture.height() / (l.map.height() / kUnitsPerInch * 0.0254)));
            painter.drawImage(l.map, picture);
        }
    } else if (map) {
        map->renderTo(painter, l.map, devicePerLogical);
    }
    painter.setPen(QPen(Qt::black, mm(0.25)));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(l.frame);
}

void MapSheet::paintLegend(QPainter &painter, const Layout &l) const
{
    // One row: the symbol drawn by `symbol` into the swatch, the label beside
    // it (greyed for a class hidden on the map).
    auto row = [&](qreal x, qreal rowTop, qreal columnWidth, const QString &label, bool greyed, auto symbol) {
        const QRectF swatch(QPointF(x, rowTop + (kLegendRow - kSwatch.height()) / 2.0), kSwatch);
        symbol(swatch);
        const QRectF text(swatch.right() + mm(2), rowTop, columnWidth - kSwatch.width() - mm(4), kLegendRow);
        painter.setFont(fitted(sheetFont(9), text.width(), label));
        painter.setPen(greyed ? QColor(0x80, 0x80, 0x80) : QColor(Qt::black));
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, label);
    };

    // The figure's classes, in columns of six; a compared figure's below,
    // each under its figure's caption.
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
        const int rows = rowsOf(entries.size(), l.legendColumns);
        const qreal top = legendTop + headingHeight + mm(1);
        legendTop = top + rows * kLegendRow + mm(2);
        for (int i = 0; i < entries.size(); ++i) {
            const qreal x = l.legend.left() + (i / rows) * columnWidth;
            const LegendEntry &entry = entries.at(i);
            row(x, top + (i % rows) * kLegendRow, columnWidth, entry.label, entry.hidden, [&](const QRectF &swatch) {
                Swatch::paintSwatch(painter, swatch, entry.colour, entry.hidden);
                painter.setPen(QPen(Qt::black, mm(0.2)));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(swatch);
            });
        }
    }

    // The overlays switched on, with their symbols as the map draws them.
    if (!overlays.isEmpty()) {
        const QFont subheading = sheetFont(9, true);
        painter.setFont(subheading);
        painter.setPen(Qt::black);
        const qreal top = l.overlaysTop + mm(2);
        const qreal subheadingHeight = QFontMetricsF(subheading).lineSpacing();
        painter.drawText(QRectF(l.legend.left(), top, l.legend.width(), subheadingHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Orientierung"));
        const qreal columnWidth = l.legend.width() / kOverlayColumns;
        const int rows = rowsOf(overlays.size(), kOverlayColumns);
        const MapLayers *layers = map ? map->Layers() : nullptr;
        for (int i = 0; i < overlays.size(); ++i) {
            const qreal x = l.legend.left() + (i / rows) * columnWidth;
            const qreal rowTop = top + subheadingHeight + (i % rows) * kLegendRow;
            row(x, rowTop, columnWidth, overlays.at(i).label, false, [&](const QRectF &swatch) {
                if (const MapLayer *layer = layers ? layers->item(overlays.at(i).layerName) : nullptr)
                    layer->paintSymbol(painter, swatch, kUnitsPerInch / 96.0); // sheet units per logical pixel
            });
        }
    }
}

void MapSheet::paintNotes(QPainter &painter, const Layout &l) const
{
    qreal top = l.notes.top();
    NorthArrowGlyph::paint(painter, QRectF(QPointF(l.notes.left(), top), kArrow));
    top += kArrow.height() + mm(2);
    painter.setPen(Qt::black);
    const QFont scaleFont = sheetFont(10, true);
    painter.setFont(scaleFont);
    const qreal scaleHeight = QFontMetricsF(scaleFont).lineSpacing();
    painter.drawText(QRectF(l.notes.left(), top, l.notes.width(), scaleHeight), Qt::AlignLeft, scaleText());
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

void MapSheet::paintCitation(QPainter &painter, const Layout &l) const
{
    if (citation.isEmpty())
        return;
    painter.setFont(sheetFont(8));
    painter.setPen(Qt::black);
    painter.drawText(l.citation, Qt::TextWordWrap, citation);
}
