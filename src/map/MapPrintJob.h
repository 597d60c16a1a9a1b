#pragma once

#include <QList>
#include <QRect>
#include <QString>

class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QWidget;
class TMap;

// Prints a figure map window: a text page naming the figure and the book,
// then the window's picture. On a printer these are two jobs, the text page
// first; when the printer writes a file (PDF) a file cannot hold two jobs, so
// both pages go into that one file, in the same order.
class MapPrintJob
{
public:
    // One text of the text page: its top at `y` printer pixels.
    struct TextLine
    {
        int y;
        QString text;
    };

    // Left edge of every text, in printer pixels; the right edge keeps the
    // same distance from the printable area's right side.
    static constexpr int kIndent = 100;
    // The texts' font size, in points.
    static constexpr int kFontPointSize = 18;

    // Prints `lines`, then `form` with its map control `map` (a child of
    // `form`). A printer that cannot begin is reported through the program's
    // message function; returns false then.
    static bool print(QPrinter &printer, const QList<TextLine> &lines, QWidget *form, TMap *map);

    // Draws the text page through `painter` (coordinates: printer pixels of
    // the printable area `printable`). A text wider than the room between the
    // indents wraps at word boundaries; the texts below move down by the
    // lines it gained, so the spaces between the texts stay as laid out. A
    // text that would run off the page continues on a new page of `device`.
    static void drawTextPage(QPainter &painter, QPagedPaintDevice &device, const QRect &printable,
                             const QList<TextLine> &lines);

    // Draws `form` as large as fits into `page` (painter coordinates, device
    // pixels): its widgets painted onto the device, the map drawn anew by the
    // map control at the device's resolution.
    static void drawWindowPicture(QPainter &painter, const QRect &page, QWidget *form, TMap *map);
};
