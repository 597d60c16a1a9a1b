#pragma once

#include "ClickArea.h"

#include <QPixmap>
#include <QPointer>

class QMenu;

// A picture control of the workbench: the background picture, an invisible
// click area over a painted title or button, or a mark (marker ellipse,
// underline) drawn with black transparent. A click goes to the topmost shown
// and enabled control under the pointer: a disabled control lets clicks
// through to what lies beneath it. A right click on an enabled control with a
// context menu pops that menu up at the pointer.
class ImageControl : public ClickArea
{
    Q_OBJECT

public:
    explicit ImageControl(QWidget *parent = nullptr);

    // The picture and the file it came from (empty for a built-in picture).
    void setPicture(const QPixmap &picture, const QString &fileName = QString());
    QPixmap picture() const { return m_picture; }
    QString fileName() const { return m_fileName; }

    // Stretched pictures fill the control; others are drawn unscaled from the
    // top-left corner and clipped.
    void setStretch(bool stretch);
    bool stretch() const { return m_stretch; }

    void setContextMenu(QMenu *menu);
    QMenu *contextMenu() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QPixmap m_picture;
    QString m_fileName;
    bool m_stretch = false;
    QPointer<QMenu> m_menu;
};
