/*
 * Emits clicked() after the base class has handled a left release, unless the pointer was released
 * outside.
 */
#include "ClickEdit.h"

#include <QMouseEvent>

ClickEdit::ClickEdit(QWidget *parent)
    : QLineEdit(parent)
{
}

void ClickEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}
