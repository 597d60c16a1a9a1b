#pragma once

#include <QCheckBox>

// A check box that reports the release of a mouse button after it has
// handled it, so that a handler sees the new tick. A tick changed with the
// keyboard reports nothing.
class OverlayCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    using QCheckBox::QCheckBox;

signals:
    void MouseUp();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};
