#pragma once

#include "Geometry.h"

#include <QString>
#include <cstdint>
#include <vector>

// The synthetic Morvenland: its geometry (outline, places, rivers, roads,
// districts, settlements, forests) and the raster fields from which every
// figure is classified. All in local metres (see Geometry.h); the grid has
// 50 m cells, row 0 at the north edge.
namespace sampledata {

struct RegionGrid
{
    // Lower-left corner of the region's bounding box on the national grid.
    static constexpr double originX = 3451250.0;
    static constexpr double originY = 5425000.0;
    static constexpr double width = 37500.0;
    static constexpr double height = 30000.0;
    static constexpr double cell = 50.0;
    static constexpr int cols = 750;
    static constexpr int rows = 600;
    static constexpr int cells = cols * rows;

    static double cellX(int c) { return (c + 0.5) * cell; }
    static double cellY(int r) { return height - (r + 0.5) * cell; }
    static int colOf(double x) { return static_cast<int>(x / cell); }
    static int rowOf(double y) { return static_cast<int>((height - y) / cell); }
    static bool valid(int c, int r) { return c >= 0 && r >= 0 && c < cols && r < rows; }
};

struct Place
{
    QString name;
    Pt pos;
    bool town = false;
    int inhabitants = 0;
    double radius = 0.0; // of its settlement area
};

struct River
{
    QString name;
    int order = 1;   // 1 main river, 2 tributary
    Polyline line;   // may run beyond the region; clipped when written
};

struct Road
{
    QString number;
    QString kind;
    Polyline line;
};

struct DistrictLine
{
    QString between;
    Polyline line;
};

// Soil associations, land uses and crops as stored in the fields below.
enum Soil : std::uint8_t {
    SoilParabraunerde = 1, SoilPseudogley, SoilPararendzina, SoilRendzina, SoilBraunerde,
    SoilPelosol, SoilKolluvium, SoilAue, SoilSiedlung
};
enum LandUse : std::uint8_t {
    UseAcker = 1, UseGruenland, UseLaubwald, UseNadelwald, UseSiedlung, UseWasser, UseObst
};
enum Crop : std::uint8_t {
    CropNone = 0, CropWeizen, CropWintergerste, CropSommergerste, CropKoernermais, CropSilomais,
    CropRaps, CropRueben, CropFeldfutter, CropBrache, CropGruenland
};

struct Landscape
{
    Ring outline;
    std::vector<Place> places;       // the towns first
    // Named only on the close-up place names: the parts of the larger towns
    // and the hamlets, each with a name of its own.
    std::vector<Place> localPlaces;
    std::vector<River> rivers;
    std::vector<Road> roads;
    std::vector<DistrictLine> districtLines;
    std::vector<std::vector<Ring>> settlements; // polygons: outer ring, then holes
    std::vector<QString> settlementNames;
    std::vector<std::vector<Ring>> forests;
    std::vector<QString> forestKinds;

    // Fields, one value per cell (index row * cols + col).
    std::vector<std::uint8_t> inside;
    std::vector<float> elevation;    // m
    std::vector<float> slope;        // percent
    std::vector<float> aspect;       // degrees, 0 north, 90 east
    std::vector<float> riverDistance;     // m to any river
    std::vector<float> mainRiverDistance; // m to a main river
    std::vector<float> precipitation;     // mm per year
    std::vector<std::uint8_t> zone;  // 0 loess lowland, 1 marl hills, 2 limestone plateau
    std::vector<std::uint8_t> soil;
    std::vector<std::uint8_t> landUse;
    std::vector<std::int32_t> parcel;
    std::vector<std::uint8_t> crop;   // baseline crop of agricultural cells
    std::vector<float> livestock;     // livestock units per ha of farmland (kernel density)
    std::vector<std::uint8_t> localArea; // index of the nearest municipality

    double insideHectares() const;
};

Landscape buildLandscape();

// Calls f(index, x, y) for every cell inside the region, row by row; x and y
// are the cell's centre.
template <typename F>
void forEachInside(const Landscape &land, F f)
{
    for (int r = 0; r < RegionGrid::rows; ++r) {
        const double y = RegionGrid::cellY(r);
        for (int c = 0; c < RegionGrid::cols; ++c) {
            const int i = r * RegionGrid::cols + c;
            if (land.inside[i])
                f(i, RegionGrid::cellX(c), y);
        }
    }
}

// The crop a parcel grows in a year (0 = the baseline year); used for the
// crop map and the five-year averages.
Crop cropOfParcel(const Landscape &land, int index, int year);

} // namespace sampledata
