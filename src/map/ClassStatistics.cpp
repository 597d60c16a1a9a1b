/*
 * Counts a figure's cells per legend class and turns the counts into German texts. `count` takes
 * the colour counts and cell size from the image and hands them to `fromCounts`, which fills the
 * rows and totals; the text methods only read that result. An empty text means there is nothing to
 * show, such as an area without georeference or a row index out of range.
 */
#include "ClassStatistics.h"

#include "ImageCells.h"

#include <QLocale>

namespace {

QLocale german()
{
    QLocale locale(QLocale::German, QLocale::Germany);
    return locale;
}

// One decimal; a value that would read as zero but is not reads "< 0,1".
QString oneDecimal(double value)
{
    const QLocale locale = german();
    // 0.04 would print as "0,0" and so reads "< 0,1"; from 0.05 on, rounding gives at least "0,1".
    // An exact zero still prints "0,0".
    if (value > 0.0 && value < 0.05)
        return QStringLiteral("< ") + locale.toString(0.1, 'f', 1);
    return locale.toString(value, 'f', 1);
}

QString cellsText(qint64 cells)
{
    return german().toString(cells);
}

// The colour of a Windows colour value as an opaque ARGB value.
QRgb argbOf(quint32 windowsColour)
{
    // qRgb sets alpha to 255, so transparent cells never match a row. Windows keeps red lowest:
    // 0x0000FF becomes 0xFFFF0000.
    return qRgb(int(windowsColour & 0xFF), int((windowsColour >> 8) & 0xFF), int((windowsColour >> 16) & 0xFF));
}

} // namespace

ClassStatistics ClassStatistics::count(const mapctl::ImageCells &cells, const QList<Row> &legend)
{
    // Square metres to km²: a cell of 25 by 25 metres is 625 m², or 0.000625 km². Zero stands for
    // no georeference.
    const double area = cells.georeferenced() ? cells.cellWidth() * cells.cellHeight() / 1e6 : 0.0;
    return fromCounts(cells.colourCounts(), legend, area);
}

ClassStatistics ClassStatistics::fromCounts(const QHash<QRgb, qint64> &counts, const QList<Row> &legend,
                                            double cellAreaKm2)
{
    ClassStatistics s;
    s.rows = legend;
    s.hasArea = cellAreaKm2 > 0.0;
    s.cellAreaKm2 = s.hasArea ? cellAreaKm2 : 0.0;
    qint64 all = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        all += it.value();
    for (int i = 0; i < s.rows.size(); ++i) {
        Row &row = s.rows[i];
        row.cells = 0;
        bool taken = false;
        // Only the 24 colour bits are compared, the same bits argbOf uses. A later row of the same
        // colour keeps 0 cells; otherwise they would enter `classified` twice and make `outside`
        // too small.
        for (int j = 0; j < i && !taken; ++j)
            taken = (s.rows[j].colour & 0xFFFFFF) == (row.colour & 0xFFFFFF);
        if (!taken)
            row.cells = counts.value(argbOf(row.colour), 0);
        s.classified += row.cells;
    }
    s.outside = all - s.classified;
    return s;
}

QString ClassStatistics::areaText(qint64 cells) const
{
    if (!hasArea)
        return QString();
    return oneDecimal(double(cells) * cellAreaKm2) + QStringLiteral(" km²");
}

QString ClassStatistics::shareText(qint64 cells) const
{
    // With no classified cells the share is 0 rather than a division by zero.
    const double share = classified > 0 ? 100.0 * double(cells) / double(classified) : 0.0;
    return oneDecimal(share) + QStringLiteral(" %");
}

QString ClassStatistics::rowText(int row) const
{
    if (row < 0 || row >= rows.size())
        return QString();
    const qint64 cells = rows.at(row).cells;
    return hasArea ? areaText(cells) + QStringLiteral("  ") + shareText(cells) : shareText(cells);
}

QString ClassStatistics::rowToolTip(int row) const
{
    if (row < 0 || row >= rows.size())
        return QString();
    const Row &r = rows.at(row);
    QString text = r.label.trimmed() + QLatin1Char('\n');
    if (hasArea)
        text += QStringLiteral("Fläche: ") + areaText(r.cells) + QLatin1Char('\n');
    text += QStringLiteral("Anteil: ") + shareText(r.cells) + QLatin1Char('\n');
    text += QStringLiteral("Zellen: ") + cellsText(r.cells);
    if (!hasArea)
        text += QLatin1Char('\n') + noteText();
    return text;
}

QString ClassStatistics::totalText() const
{
    QString text = QStringLiteral("Summe: ");
    if (hasArea)
        text += areaText(classified) + QStringLiteral(", ");
    return text + cellsText(classified) + QStringLiteral(" Zellen");
}

QString ClassStatistics::outsideText() const
{
    if (outside <= 0)
        return QString();
    QString text = QStringLiteral("Ohne Klasse: ") + cellsText(outside) + QStringLiteral(" Zellen");
    if (hasArea)
        text += QStringLiteral(" (") + areaText(outside) + QLatin1Char(')');
    return text;
}

QString ClassStatistics::noteText() const
{
    if (hasArea)
        return QString();
    return QStringLiteral("Abbildung ohne Georeferenz: nur Anteile");
}

QString ClassStatistics::clipboardText() const
{
    const QLocale locale = german();
    auto number = [&](double v, int decimals) { return locale.toString(v, 'f', decimals); };
    const QString tab = QStringLiteral("\t"), end = QStringLiteral("\r\n");
    QString text = QStringLiteral("Klasse\tFläche (km²)\tAnteil (%)\tZellen") + end;
    // Keeps three columns after the label in every line: a missing area or share leaves its field
    // empty, but the tab stays. Cell counts are written without grouping, 12345 and not "12.345"
    // as in the tooltip.
    auto line = [&](const QString &label, qint64 cells, bool share) {
        text += label + tab;
        text += hasArea ? number(double(cells) * cellAreaKm2, 3) : QString();
        text += tab;
        text += share ? number(classified > 0 ? 100.0 * double(cells) / double(classified) : 0.0, 2) : QString();
        text += tab + QString::number(cells) + end;
    };
    for (const Row &r : rows)
        line(r.label.trimmed(), r.cells, true);
    line(QStringLiteral("Summe"), classified, true);
    // No share here, because shares refer to the classified cells and these are not among them.
    if (outside > 0)
        line(QStringLiteral("Ohne Klasse"), outside, false);
    return text;
}
