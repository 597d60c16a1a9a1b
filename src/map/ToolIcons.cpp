/*
 * Turns pictures kept as SVG source into small icons, drawing each one the first time it is asked
 * for. icon() takes a position in the picture table, so reordering the entries changes which
 * picture a given number yields. On a first request it passes one renderer to render() twice, for
 * two sizes, and keeps the result in an array that later calls share. Since it creates pixmaps, it
 * needs a live GUI application and belongs on the GUI thread.
 */
#include "ToolIcons.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace {

// Each picture as SVG on a 16 by 16 grid.
const char *const kPictures[ToolIcons::kCount] = {
    // 0 map sheet
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16">
      <path d="M1 3 L5 1.5 L11 3 L15 1.5 V13 L11 14.5 L5 13 L1 14.5 Z" fill="#f4eed2" stroke="#5a5030"/>
      <path d="M5 1.5 V13 M11 3 V14.5" stroke="#5a5030" stroke-width="0.8"/>
      <path d="M2 10 C4 8 6 11 8 8 S12 6 14 7" fill="none" stroke="#2a6fd0" stroke-width="1.2"/>
      <circle cx="8.5" cy="5.5" r="1.2" fill="#c03020"/></svg>)",
    // 1 pan: arrows in four directions
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16">
      <path d="M8 1 L10.5 4 H9 V7 H12 V5.5 L15 8 L12 10.5 V9 H9 V12 H10.5 L8 15 L5.5 12 H7 V9 H4 V10.5 L1 8 L4 5.5 V7 H7 V4 H5.5 Z"
            fill="#303840" stroke="#303840" stroke-width="0.4" stroke-linejoin="round"/></svg>)",
    // 2 printer
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16">
      <rect x="4" y="1.5" width="8" height="5" fill="#ffffff" stroke="#404040"/>
      <rect x="1.5" y="6" width="13" height="6" rx="1" fill="#9aa4ae" stroke="#404040"/>
      <rect x="4" y="10" width="8" height="4.5" fill="#ffffff" stroke="#404040"/>
      <path d="M5.5 12 H10.5 M5.5 13.5 H9" stroke="#404040" stroke-width="0.7"/>
      <circle cx="12.5" cy="8" r="0.8" fill="#30b030"/></svg>)",
    // 3 zoom in
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16">
      <circle cx="6.5" cy="6.5" r="4.8" fill="#e8f2ff" stroke="#303840" stroke-width="1.5"/>
      <path d="M10 10 L14.5 14.5" stroke="#303840" stroke-width="2.4" stroke-linecap="round"/>
      <path d="M4 6.5 H9 M6.5 4 V9" stroke="#1a5fb4" stroke-width="1.5"/></svg>)",
    // 4 zoom out
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16">
      <circle cx="6.5" cy="6.5" r="4.8" fill="#e8f2ff" stroke="#303840" stroke-width="1.5"/>
      <path d="M10 10 L14.5 14.5" stroke="#303840" stroke-width="2.4" stroke-linecap="round"/>
      <path d="M4 6.5 H9" stroke="#1a5fb4" stroke-width="1.5"/></svg>)",
    // 5 whole region: the region's outline with arrows to the corners
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16">
      <path d="M5 4.5 L9 4 L11.5 6 L11 10.5 L7.5 12 L4.5 10 Z" fill="#c0dcc0" stroke="#2d6a2d"/>
      <path d="M1 1 H4.5 M1 1 V4.5 M15 1 H11.5 M15 1 V4.5 M1 15 H4.5 M1 15 V11.5 M15 15 H11.5 M15 15 V11.5"
            stroke="#303840" stroke-width="1.4"/></svg>)",
    // 6 save switches: arrow down into a tray
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16">
      <path d="M1.5 10 V14.5 H14.5 V10" fill="none" stroke="#303840" stroke-width="1.4"/>
      <path d="M8 1 V9 M4.5 5.5 L8 9.5 L11.5 5.5" fill="none" stroke="#1a7f37" stroke-width="2"
            stroke-linecap="round" stroke-linejoin="round"/></svg>)",
    // 7 apply saved switches: arrow up out of a tray
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16">
      <path d="M1.5 10 V14.5 H14.5 V10" fill="none" stroke="#303840" stroke-width="1.4"/>
      <path d="M8 10.5 V1.5 M4.5 5 L8 1.2 L11.5 5" fill="none" stroke="#b35900" stroke-width="2"
            stroke-linecap="round" stroke-linejoin="round"/></svg>)",
    // 8 find a place: a pin under a magnifier
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16">
      <path d="M5 13 L2.2 8.2 A3.2 3.2 0 1 1 7.8 8.2 Z" fill="#d71e1e" stroke="#6e0000" stroke-width="0.8"/>
      <circle cx="5" cy="6.6" r="1.1" fill="#ffffff"/>
      <circle cx="10.5" cy="9.5" r="3.2" fill="#e8f2ff" fill-opacity="0.7" stroke="#303840" stroke-width="1.4"/>
      <path d="M12.8 11.8 L15 14.5" stroke="#303840" stroke-width="2" stroke-linecap="round"/></svg>)",
    // 9 measure: a ruler with a measured line above it
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16">
      <rect x="1" y="9" width="14" height="5" fill="#f3d675" stroke="#5a4a10"/>
      <path d="M3.5 9 V11 M6 9 V12 M8.5 9 V11 M11 9 V12 M13.5 9 V11" stroke="#5a4a10" stroke-width="0.8"/>
      <path d="M2 6 L8 2.5 L14 5" fill="none" stroke="#aa1414" stroke-width="1.5" stroke-linejoin="round"/>
      <circle cx="2" cy="6" r="1.2" fill="#ffffff" stroke="#aa1414"/>
      <circle cx="8" cy="2.5" r="1.2" fill="#ffffff" stroke="#aa1414"/>
      <circle cx="14" cy="5" r="1.2" fill="#ffffff" stroke="#aa1414"/></svg>)",
};

// Scales the whole picture to a square of `size` pixels: without a target rectangle the renderer
// fills the painter's full area. On the 16-unit grid a stroke 1.5 wide becomes 1.5 pixels at size
// 16 and 3 at size 32.
QPixmap render(QSvgRenderer &renderer, int size)
{
    QPixmap pixmap(size, size);
    // A new pixmap's content is undefined, so it is cleared first; parts the picture leaves
    // unpainted then let the button's background through.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    return pixmap;
}

} // namespace

namespace ToolIcons {

// Gives the icon at `index`, drawing it if its slot is still empty.
QIcon icon(int index)
{
    // Rendered once; given up with the application, before pixmaps can no
    // longer be destroyed.
    static QIcon *cache = nullptr;
    // The table and the cache both have kCount slots, so this one test covers both; a number
    // outside them, such as -1, yields a null icon.
    if (index < 0 || index >= kCount)
        return QIcon();
    if (!cache) {
        cache = new QIcon[kCount];
        // The lambda can use `cache` without a capture because it is static, and it has to stay
        // without captures to convert to the plain function pointer that qAddPostRoutine takes.
        qAddPostRoutine([] {
            delete[] cache;
            cache = nullptr;
        });
    }
    // A null icon marks a slot not drawn yet, so only the pictures really used are parsed.
    if (cache[index].isNull()) {
        // The braces matter: with round ones this line could be read as a function declaration.
        QSvgRenderer renderer{QByteArray(kPictures[index])};
        QIcon icon;
        // Two sizes let QIcon choose a sharp 32-pixel picture for larger buttons or high-density
        // screens instead of enlarging the small one.
        icon.addPixmap(render(renderer, 16));
        icon.addPixmap(render(renderer, 32));
        cache[index] = icon;
    }
    // Returned by value: QIcon shares its data, so the copy is cheap and stays valid after the
    // cache is deleted.
    return cache[index];
}

} // namespace ToolIcons
