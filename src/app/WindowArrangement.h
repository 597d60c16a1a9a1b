#pragma once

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

private:
    static void backToOrigin(TMorvenland &main);
};
