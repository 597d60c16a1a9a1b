#pragma once

#include <QList>
#include <QRect>
#include <QSize>

class TMorvenland;

// "Anordnen" of the menus "Fenster" and "Karten": puts the cascade of figure
// map windows back to its origin and brings windows forward in a fixed order.
// Windows are recognised by the first three characters of their caption.
class WindowArrangement
{
public:
    // All kinds of windows: overview to the top left corner, navigation
    // windows and workbench forward, figure map windows re-cascaded in front.
    static void arrangeAll(TMorvenland &main);
    // The figure map windows only.
    static void arrangeMaps(TMorvenland &main);

    // "Karten nebeneinander": the figure map windows side by side in a grid
    // that fills the main window's client area (two side by side, four in
    // two rows, ...), in the order they were opened, none overlapping. Each
    // keeps its square map and its designed layout beside it; the grid of
    // columns and rows is the one that gives the largest maps. Minimised
    // and maximised windows are shown normally first.
    static void tileMaps(TMorvenland &main);
    // The cells of that grid for `count` windows in an area of `area`: the
    // outer geometry of each window, given the room a window's frame and
    // its panel beside the map take (`frame`: outer size minus the map's side
    // in each direction).
    static QList<QRect> tiles(int count, const QSize &area, const QSize &frame);

private:
    static void backToOrigin(TMorvenland &main);
};
