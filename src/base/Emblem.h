#pragma once

#include <QPixmap>

// The program's emblem: a magnifier over a map, 32 by 32 pixels as designed.
// The about box shows it, and so does the contents browser's view button.
class Emblem
{
public:
    static QPixmap pixmap();
};
