/*
 * Constant rows for the map overlays, their switches and the overview map's layers. The arrays
 * carry no end marker, so a reader loops up to the count beside each table; the header declares
 * them without a bound, which is why the counts are computed here, where sizeof knows the full
 * array.
 */
#include "OverlayTable.h"

// name, working dir, colour, size, style, label field, label alignment, shown
const OverlayLayerRow kOverlayLayers[] = {
    {"wld", false, 0, 128, 0, 1, -1, nullptr, -1, false},
    {"sfl", false, 128, 128, 128, 1, -1, nullptr, -1, false},
    {"gre", false, 192, 220, 192, 3, -1, nullptr, -1, true},
    {"str", true, 128, 0, 0, 1, -1, nullptr, -1, false},
    {"gew", true, 0, 0, 255, 1, -1, nullptr, -1, false},
    {"ort1", false, 255, 255, 208, 3, 0, "GEMEINDE", 3, false},
    {"ort2", true, 255, 255, 208, 3, 0, "STADT_Name", 3, false},
};
const int kOverlayLayerCount = int(sizeof(kOverlayLayers) / sizeof(kOverlayLayers[0]));

const OverlaySwitchRow kOverlaySwitches[] = {
    {"cbGren", "Gebietsgrenze", 14, 18, true, 1},
    {"cbOrte", "Ortsnamen", 14, 52, false, 1},
    {"cbStra", "Fernverkehrsstraßen", 14, 87, false, 1},
    {"cbFlue", "große Fließgewässer", 14, 119, false, 1},
    {"cbSifl", "Siedlungsfläche", 14, 207, false, 2},
    {"cbWald", "Wald", 14, 240, false, 2},
};
const int kOverlaySwitchCount = int(sizeof(kOverlaySwitches) / sizeof(kOverlaySwitches[0]));

// Not the row order of kOverlaySwitches: cbOrte is entry 0 here but row 1 there. Match the two by
// component name, not by index.
const char *const kSavedOverlayOrder[6] = {"cbOrte", "cbStra", "cbWald", "cbSifl", "cbGren", "cbFlue"};

const OverlayLayerRow kOverviewLayers[] = {
    {"str", true, 128, 0, 0, 1, -1, nullptr, -1, true},
    {"gew", true, 0, 0, 255, 1, -1, nullptr, -1, true},
    {"mvlbnd", false, 0, 0, 0, 2, -1, nullptr, -1, true},
    {"gre", false, 192, 220, 192, 3, -1, nullptr, -1, true},
    {"ort1", false, 255, 255, 208, 5, 0, "GEMEINDE", 3, true},
};
const int kOverviewLayerCount = int(sizeof(kOverviewLayers) / sizeof(kOverviewLayers[0]));
