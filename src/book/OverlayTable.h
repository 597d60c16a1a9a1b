#pragma once

// The orientation overlays of a figure map window and their switches, as
// designed. The tables are read by the window's set-up; the order of
// kOverlayLayers is the order in which the layers are added, each on top of
// the ones before.

struct OverlayLayerRow
{
    const char *name;        // shapefile base name, also the layer's name
    bool inWorkingDir;       // staged into the working directory at start-up
    int red, green, blue;    // symbol colour
    int size;                // symbol size
    int style;               // symbol style, -1: left as the layer has it
    const char *labelField;  // nullptr: no labels
    int labelHorzAlignment;  // -1: not set
    bool visibleAtCreation;
};

extern const OverlayLayerRow kOverlayLayers[];
extern const int kOverlayLayerCount;

// The six check boxes on the tab "Orientierung".
struct OverlaySwitchRow
{
    const char *name;     // component name, "cbGren"
    const char *caption;  // UTF-8
    int left, top;        // on the tab page
    bool checkedAtCreation;
    int panel;            // 1: Panel1, 2: Panel2
};

extern const OverlaySwitchRow kOverlaySwitches[];
extern const int kOverlaySwitchCount;

// The order in which the main window keeps the saved switches
// (Workspace::savedOverlays): place names, roads, forest, settlement,
// boundary, rivers.
extern const char *const kSavedOverlayOrder[6];

// The overview map's base layers, added in this order (Tx_View). The extent
// rectangle layer is added on top at every paint.
extern const OverlayLayerRow kOverviewLayers[];
extern const int kOverviewLayerCount;
