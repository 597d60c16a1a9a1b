/*
 * Paints an optional picture, then lets the base class paint over it, and offers a context menu
 * that it does not own. Changing the picture or the stretching only schedules a repaint.
 */
#include "ImageControl.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>

ImageControl::ImageControl(QWidget *parent)
    : ClickArea(parent)
{
}

void ImageControl::setPicture(const QPixmap &picture, const QString &fileName)
{
    m_picture = picture;
    m_fileName = fileName;
    update();
}

void ImageControl::setStretch(bool stretch)
{
    m_stretch = stretch;
    update();
}

void ImageControl::setContextMenu(QMenu *menu)
{
    m_menu = menu;
}

QMenu *ImageControl::contextMenu() const
{
    return m_menu;
}

void ImageControl::paintEvent(QPaintEvent *event)
{
    if (!m_picture.isNull()) {
        QPainter painter(this);
        if (m_stretch)
            painter.drawPixmap(rect(), m_picture);
        else
            painter.drawPixmap(0, 0, m_picture);
    }
    // The painter above is closed by now, so the base class can open its own on this widget.
    ClickArea::paintEvent(event);
}

void ImageControl::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange)
        setAttribute(Qt::WA_TransparentForMouseEvents, !isEnabled());
    ClickArea::changeEvent(event);
}

void ImageControl::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_menu || !isEnabled()) {
        event->ignore();
        return;
    }
    m_menu->popup(event->globalPos());
    event->accept();
}
