/*
 * A button that paints nothing but its focus frame and adds Enter to the keys that press it.
 */
#include "ClickArea.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

ClickArea::ClickArea(QWidget *parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_NoSystemBackground);
}

void ClickArea::paintEvent(QPaintEvent *)
{
    if (!hasFocus())
        return;
    QPainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = rect();
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

void ClickArea::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Presses and releases the button as a click would, so clicked() is emitted; other keys,
        // the space bar included, go to the base class.
        animateClick();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}
