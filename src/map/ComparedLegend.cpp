/*
 * Shows the legend of a compared figure as a scrollable column of swatches and labels under a bold
 * caption. It starts hidden; `showFigure` rebuilds the rows and makes it visible, while `place`
 * only sets its position and height on the page.
 */
#include "ComparedLegend.h"

#include "Fonts.h"
#include "Swatch.h"

#include <QLabel>

namespace {

constexpr int kRowHeight = 20;
constexpr int kCaptionHeight = 18;

} // namespace

ComparedLegend::ComparedLegend(QWidget *page)
    : QScrollArea(page)
{
    setObjectName(QStringLiteral("ComparedLegend"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The inner widget keeps the size showFigure gives it, so a long legend scrolls instead of
    // being squeezed.
    setWidgetResizable(false);
    m_inside = new QWidget;
    m_inside->setObjectName(QStringLiteral("ComparedLegendRows"));
    m_caption = new QLabel(m_inside);
    m_caption->setObjectName(QStringLiteral("ComparedCaption"));
    m_caption->setTextFormat(Qt::PlainText);
    QFont bold = m_caption->font();
    bold.setBold(true);
    m_caption->setFont(bold);
    setWidget(m_inside);
    setAutoFillBackground(true);
    viewport()->setAutoFillBackground(false);
    // Has to follow setWidget, which switches this property on for the widget it takes.
    m_inside->setAutoFillBackground(false);
    hide();
}

void ComparedLegend::showFigure(const FigureComparison::Figure &figure)
{
    // The old rows are deleted before the lists are cleared, since the lists hold the pointers to
    // them.
    qDeleteAll(m_swatches);
    qDeleteAll(m_labels);
    m_swatches.clear();
    m_labels.clear();
    const int width = 190;
    m_caption->setText(figure.caption);
    m_caption->setGeometry(4, 0, width - 8, kCaptionHeight);
    const QFont labelFont = Fonts::design(QStringLiteral("MS Sans Serif"), 13);
    for (int i = 0; i < figure.legend.size(); ++i) {
        // Rows start below the caption: the first at 20, the second at 40.
        const int top = kCaptionHeight + 2 + i * kRowHeight;
        auto *swatch = new Swatch(m_inside);
        swatch->setObjectName(QStringLiteral("cmpShape%1").arg(i + 1));
        const QColor c = figure.legend.at(i).colour;
        // Packs the colour with red in the lowest byte: pure green becomes 65280.
        swatch->setColorValue(quint32(c.red()) + 256u * quint32(c.green()) + 65536u * quint32(c.blue()));
        swatch->setGeometry(7, top + 2, 33, 16);
        auto *label = new QLabel(figure.legend.at(i).label, m_inside);
        label->setObjectName(QStringLiteral("cmptxt%1").arg(i + 1));
        label->setTextFormat(Qt::PlainText);
        label->setFont(labelFont);
        label->setGeometry(47, top, width - 47, 18);
        // Children added to a parent that is already visible stay hidden until shown.
        swatch->show();
        label->show();
        m_swatches.append(swatch);
        m_labels.append(label);
    }
    m_inside->resize(width, kCaptionHeight + 4 + int(figure.legend.size()) * kRowHeight);
    show();
    raise();
}

void ComparedLegend::place(int top, int bottom)
{
    // Never lower than 58 pixels, the caption and two rows, even if `bottom` lies above `top`.
    setGeometry(0, top, 200, std::max(kCaptionHeight + kRowHeight * 2, bottom - top));
}
