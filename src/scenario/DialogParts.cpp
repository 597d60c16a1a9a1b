/*
 * Builds the fonts, buttons and markers of the scenario dialogs with fixed geometry. Buttons and
 * markers belong to the parent widget passed in, and their object names are read as Latin-1.
 */
#include "DialogParts.h"

#include "Fonts.h"
#include "ImageControl.h"
#include "ScenarioPictures.h"

#include <QDialog>
#include <QPushButton>

namespace DialogParts {

QFont formFont()
{
    return Fonts::design(QStringLiteral("MS Sans Serif"), 13);
}

QFont controlFont()
{
    // A narrow face where one is installed; otherwise the stand-in is drawn
    // condensed, so that the designed captions keep their designed room.
    QFont font = Fonts::design(QStringLiteral("Arial Narrow"), 12);
    font.setStretch(QFont::Condensed);
    return font;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QRect &geometry)
{
    auto *result = new QPushButton(caption, parent);
    result->setObjectName(QString::fromLatin1(name));
    result->setGeometry(geometry);
    // A push button in a QDialog is auto-default from the start, so clearing the default flag
    // alone would not keep Enter away from it.
    result->setAutoDefault(false);
    result->setDefault(false);
    return result;
}

ImageControl *marker(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *result = new ImageControl(parent);
    result->setObjectName(QString::fromLatin1(name));
    result->setGeometry(geometry);
    result->setPicture(ScenarioPictures::markerPicture());
    result->setStretch(true);
    result->setFocusPolicy(Qt::NoFocus);
    // Puts the marker at the bottom of its siblings; of two overlapping markers, the one made
    // later lies beneath.
    result->lower();
    return result;
}

void fixClientSize(QDialog *dialog, int width, int height)
{
    dialog->setFixedSize(width, height);
    dialog->setSizeGripEnabled(false);
}

} // namespace DialogParts
