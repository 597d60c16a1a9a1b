#pragma once

#include <QFont>
#include <QString>

// The windows ask for the font families they were designed with ("MS Sans
// Serif", "Arial Narrow", "Times New Roman", "Arriba"). Those are not on a
// Linux desktop; substitutions map each to Debian's packaged fonts
// (Liberation, DejaVu) of the same kind. They are installed when the
// application object is made.
class Fonts
{
public:
    static void installSubstitutions();

    // A design font: `family` at `pixelSize` pixels.
    static QFont design(const QString &family, int pixelSize, bool bold = false);
};
