#pragma once

#include <QString>

class MapSheet;
class QWidget;

// "Karte exportieren...": a file dialog that offers the map sheet as PNG
// picture (150, 300 or 600 dpi), PDF or SVG file, then writes it.
class MapSheetDialog
{
public:
    // The dialog's and the resolution box's object names.
    static const char *const kObjectName;
    static const char *const kResolutionName;

    // Asks for a file under `parent`, proposing `suggestedName`, and writes
    // `sheet` there. False if cancelled or the file could not be written
    // (then a message has been shown).
    static bool run(QWidget *parent, const MapSheet &sheet, const QString &suggestedName);

    // A file name made of a window caption: characters that cannot stand in
    // a file name become "_".
    static QString fileNameOf(const QString &caption);
};
