#pragma once

#include <QFont>
#include <QRect>
#include <QString>

class ImageControl;
class QDialog;
class QPushButton;
class QWidget;

// Pieces shared by the scenario dialogs: their fonts, their buttons (none of
// them is a default button, so Enter presses only the focused one) and the
// red marker that circles a key field until the first click into it.
namespace DialogParts {

QFont formFont();     // "MS Sans Serif"
QFont controlFont();  // "Arial Narrow"

QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QRect &geometry);

// A marker lying beneath the controls that it circles.
ImageControl *marker(QWidget *parent, const char *name, const QRect &geometry);

// Fixes the client size of a dialog that cannot be resized.
void fixClientSize(QDialog *dialog, int width, int height);

} // namespace DialogParts
