/*
 * Holds the snapshot of two figures and turns it into the texts shown for them. A pixel's colour
 * leads to a legend row and on to its label; the print lines are built from the same rows. A
 * default-constructed object stands for "no comparison" and yields no print lines.
 */
#include "FigureComparison.h"

#include <utility>

FigureComparison::FigureComparison(Figure own, Figure compared)
    : m_own(std::move(own))
    , m_compared(std::move(compared))
    , m_active(true)
{
}

QString FigureComparison::classOf(const Figure &figure, QRgb colour)
{
    for (const LegendRow &row : figure.legend) {
        // An invalid QColor would read as black and match black pixels, hence isValid(). The mask
        // drops alpha, so 0xff00ff00 and 0x0000ff00 are equal. The first matching row wins.
        if (row.colour.isValid() && (row.colour.rgb() & 0xffffffu) == (colour & 0xffffffu))
            return row.label.trimmed();
    }
    return QString();
}

QString FigureComparison::comparedClassLine(QRgb colour) const
{
    const QString label = classOf(m_compared, colour);
    // A matching row with a blank label ends here too.
    if (label.isEmpty())
        return QStringLiteral("(%1)").arg(m_compared.caption);
    return QStringLiteral("%1 (%2)").arg(label, m_compared.caption);
}

QStringList FigureComparison::printLines() const
{
    if (!m_active)
        return {};
    QStringList lines{QStringLiteral("Verglichen mit ") + m_compared.caption};
    for (const Figure *figure : {&m_own, &m_compared}) {
        if (figure->legend.isEmpty())
            continue;
        QStringList labels;
        for (const LegendRow &row : figure->legend)
            labels.append(row.label.trimmed());
        lines.append(QStringLiteral("Legende ") + figure->caption + QStringLiteral(": ")
                     + labels.join(QStringLiteral(", ")));
    }
    return lines;
}
