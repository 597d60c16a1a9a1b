/*
 * Lets the base class handle the release first and emits MouseUp only if the box survived that.
 */
#include "OverlayCheckBox.h"

#include <QPointer>

void OverlayCheckBox::mouseReleaseEvent(QMouseEvent *event)
{
    const QPointer<OverlayCheckBox> self(this);
    QCheckBox::mouseReleaseEvent(event);
    if (self)
        emit MouseUp();
}
