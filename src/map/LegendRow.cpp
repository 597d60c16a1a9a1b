/*
 * Turns the mouse and keyboard events of one legend row into the signals lit and toggled, and
 * paints only a focus frame. Rows hold no pointers to each other but find their neighbours by the
 * object names set in the constructor.
 */
#include "LegendRow.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

LegendRow::LegendRow(int row, const QRect &swatch, QWidget *page)
    : QWidget(page)
    , m_row(row)
{
    setObjectName(QStringLiteral("legzeile%1").arg(row + 1));
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    // The swatch and the label are under it; the area reaches to the page's
    // right edge so that the whole row answers.
    setGeometry(swatch.left() - 2, swatch.top() - 3, 200 - swatch.left(), swatch.height() + 6);
    // Needs the geometry set above: pos() is then the swatch's corner less (2, 3), so the swatch
    // lies at (2, 3) in the row.
    m_swatch = swatch.translated(-pos());
    setToolTip(QString());
}

void LegendRow::paintEvent(QPaintEvent *)
{
    if (!hasFocus())
        return;
    // Where the keyboard is: a dotted frame round the row.
    QPainter p(this);
    p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void LegendRow::enterEvent(QEnterEvent *)
{
    // Set before the signal, because LegendRows::rowLit asks isPointed() while handling it.
    m_pointed = true;
    emit lit(m_row, true);
}

void LegendRow::leaveEvent(QEvent *)
{
    m_pointed = false;
    emit lit(m_row, false);
}

void LegendRow::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
    emit lit(m_row, true);
}

void LegendRow::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
    emit lit(m_row, false);
}

void LegendRow::mousePressEvent(QMouseEvent *event)
{
    // The swatch also answers two pixels beyond its edges.
    if (event->button() == Qt::LeftButton && m_swatch.adjusted(-2, -2, 2, 2).contains(event->position().toPoint())) {
        emit toggled(m_row);
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void LegendRow::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
        emit toggled(m_row);
        return;
    case Qt::Key_Up:
        moveFocus(-1);
        return;
    case Qt::Key_Down:
        moveFocus(1);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void LegendRow::moveFocus(int step)
{
    // Names count from 1, m_row from 0: stepping down from m_row 3 looks for legzeile5. Where no
    // visible row has that name, as past either end, the focus stays.
    const QString name = QStringLiteral("legzeile%1").arg(m_row + 1 + step);
    if (auto *next = parentWidget()->findChild<LegendRow *>(name, Qt::FindDirectChildrenOnly);
        next && next->isVisible())
        next->setFocus(Qt::OtherFocusReason);
}
