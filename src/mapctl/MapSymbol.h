#pragma once

// How a layer is drawn. All values are read at every draw, so they may be
// changed at any time through MapLayer::symbol().
//
// color  Windows colour value 0x00BBGGRR (red in the lowest byte).
// size   points: marker diameter in pixels (with a thin dark grey rim, so
//        that light markers show on any ground); lines: line width in pixels;
//        polygons: outline width in pixels (the outline is a darker shade of
//        the fill colour). Values below 1 count as 1, above 64 as 64.
// style  points:   0 filled circle, 1 filled square, 2 filled triangle,
//                  3 cross; other values draw a circle.
//        lines:    0 solid, 1 dashed, 2 dotted, 3 dash-dot; others solid.
//        polygons: 0 filled and outlined, 1 outline only (hollow),
//                  2 hatched fill; others filled.
struct MapSymbol
{
    int color = 0x000000;
    int size = 1;
    int style = 0;

    bool operator==(const MapSymbol &o) const
    {
        return color == o.color && size == o.size && style == o.style;
    }
    bool operator!=(const MapSymbol &o) const { return !(*this == o); }
};
