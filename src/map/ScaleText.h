#pragma once

#include <QString>

// The scale text of a map window: "M = 1 : " and the scale denominator in
// thousands with three decimals, so the point reads as a thousands separator
// (150000 shows as "M = 1 : 150.000").
namespace ScaleText {

// The design's pixels per inch; the map's width in pixels stands for the
// printed width at that resolution.
constexpr int kDesignPpi = 96;

// Metres per pixel times pixels per inch, over centimetres per inch, times
// centimetres per metre. `ppi` 0 takes the screen's.
double denominator(double extentWidthMetres, int ppi, int mapWidthPixels);

// "M = 1 : " followed by denominator × 0.001 with three decimals.
QString format(double denominator);

} // namespace ScaleText
