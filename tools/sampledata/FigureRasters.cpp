/*
 * Derives model values for each grid cell from the landscape and cuts them into the legend classes
 * of the figures. The constructor does the modelling once: erosion and percolation, then mulch,
 * soil loss, nitrogen and nitrate on farmland, then biotopes, and last the development areas,
 * which depend on the biotopes. classes() picks the field that belongs to a key and turns it into
 * slots, and totals() sums the same fields, so maps and figures in hectares or tonnes agree. Both
 * only read what the constructor stored.
 */
#include "FigureRasters.h"

#include "Noise.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <stdexcept>
#include <unordered_map>

namespace sampledata {

namespace {

const double kPi = 3.14159265358979323846;
constexpr int W = RegionGrid::cols;
constexpr int H = RegionGrid::rows;
constexpr int N = RegionGrid::cells;
// Hectares per cell, from a cell side in metres: 50 m gives 0.25 ha.
constexpr double kCellHa = RegionGrid::cell * RegionGrid::cell / 10000.0;

// In the draws keyed by parcel, the second argument of unit2 runs from 7 to 16, a different number
// for each purpose. Changing a seed changes the maps, and a rare class may then vanish, which
// writeFigure refuses.
enum : unsigned { SeedFactors = 211, SeedMulch = 223, SeedNitrogen = 227, SeedBiotope = 229, SeedSpeckle = 233,
                  SeedScenario = 239 };

// 1 + the number of thresholds that `value` reaches.
std::uint8_t classOf(double value, std::initializer_list<double> thresholds)
{
    // A value on a threshold belongs to the upper class: 7.5 against {1, 2, 5, 7.5, 10, 20} gives
    // 5. With n thresholds the result runs from 1 to n + 1, which is why callers use n + 2 for
    // cells that are left out.
    std::uint8_t k = 1;
    for (double t : thresholds)
        if (value >= t)
            ++k;
    return k;
}

bool rowCrop(std::uint8_t crop)
{
    return crop == CropKoernermais || crop == CropSilomais || crop == CropRueben;
}

// Cover factor of the soil loss equation. A crop that is not listed gives 0, and with it a soil
// loss of 0.
double cFactor(std::uint8_t crop)
{
    switch (crop) {
    case CropWeizen: return 0.10;
    case CropWintergerste: return 0.08;
    case CropSommergerste: return 0.09;
    case CropKoernermais: return 0.36;
    case CropSilomais: return 0.40;
    case CropRaps: return 0.12;
    case CropRueben: return 0.30;
    case CropFeldfutter: return 0.02;
    case CropBrache: return 0.008;
    case CropGruenland: return 0.004;
    default: return 0.0;
    }
}

// Organic, mineral nitrogen and uptake in kg N per ha and year at one livestock unit per ha.
void nitrogenOf(std::uint8_t crop, double &organic, double &mineral, double &uptake)
{
    // Each branch sets all three outputs, so callers may pass uninitialised variables.
    switch (crop) {
    case CropWeizen: organic = 40; mineral = 170; uptake = 160; break;
    case CropWintergerste: organic = 45; mineral = 140; uptake = 130; break;
    case CropSommergerste: organic = 30; mineral = 80; uptake = 90; break;
    case CropKoernermais: organic = 120; mineral = 120; uptake = 150; break;
    case CropSilomais: organic = 170; mineral = 100; uptake = 170; break;
    case CropRaps: organic = 50; mineral = 170; uptake = 150; break;
    case CropRueben: organic = 70; mineral = 120; uptake = 150; break;
    case CropFeldfutter: organic = 90; mineral = 40; uptake = 130; break;
    case CropBrache: organic = 0; mineral = 0; uptake = 10; break;
    case CropGruenland: organic = 110; mineral = 70; uptake = 170; break;
    default: organic = mineral = uptake = 0; break;
    }
}

// Unlisted soils give 0; the constructor lifts the sum of this value and its noise to at least
// 0.05.
double kOfSoil(std::uint8_t soil)
{
    switch (soil) {
    case SoilParabraunerde: return 0.52;
    case SoilPseudogley: return 0.42;
    case SoilPararendzina: return 0.31;
    case SoilRendzina: return 0.16;
    case SoilBraunerde: return 0.30;
    case SoilPelosol: return 0.20;
    case SoilKolluvium: return 0.47;
    case SoilAue: return 0.27;
    default: return 0.0;
    }
}

// Millimetres taken off the percolation. A negative value adds to it: a Rendzina lets 60 mm more
// through.
double fieldCapacityShift(std::uint8_t soil)
{
    switch (soil) {
    case SoilParabraunerde: return 40;
    case SoilKolluvium: return 40;
    case SoilPseudogley: return 20;
    case SoilPelosol: return 15;
    case SoilAue: return 10;
    case SoilPararendzina: return -30;
    case SoilRendzina: return -60;
    default: return 0;
    }
}

// The order must match kFigureIds entry by entry, because figureId returns a position there that
// classes() compares with these values. A new figure goes into both lists at the same place.
enum FigureId { F000, F001, F002, F003, F009, F010, F321, F322, F323, F324, F421, F422, F442, F443, F444, F445, F446, F447, F521, F522, F523, F524, F525, F526, F527, F528, F529, F531, F532, F537, F538, F539, F5210, F5211, F5310, F5311, F5312, F5313, F5314 };

const char *const kFigureIds[] = {"000", "001", "002", "003", "009", "010", "321", "322", "323", "324", "421", "422", "442", "443", "444", "445", "446", "447", "521", "522", "523", "524", "525", "526", "527", "528", "529", "531", "532", "537", "538", "539", "5210", "5211", "5310", "5311", "5312", "5313", "5314"};

// The figure's entry in the list above, so that the cell loop compares numbers.
int figureId(const QString &key)
{
    for (int i = 0; i < static_cast<int>(std::size(kFigureIds)); ++i)
        if (key == QLatin1String(kFigureIds[i]))
            return i;
    // classes() turns this into an exception.
    return -1;
}

} // namespace

// Gate for the nitrogen and cover values: elsewhere those fields keep the zero from the
// constructor. Orchards count as farmland but not as arable land, so the maps of soil loss leave
// them out.
bool FigureRasters::farmland(int i) const
{
    const std::uint8_t u = m_land.landUse[i];
    return u == UseAcker || u == UseGruenland || u == UseObst;
}

bool FigureRasters::arable(int i) const
{
    return m_land.landUse[i] == UseAcker;
}

// Everything starts at zero, and forEachInside fills in only the cells of the region. R, K, LS and
// percolation are set for all of these, the rest for farmland alone.
FigureRasters::FigureRasters(const Landscape &land) : m_land(land)
{
    m_k.assign(N, 0.0f);
    m_ls.assign(N, 0.0f);
    m_r.assign(N, 0.0f);
    m_c.assign(N, 0.0f);
    m_cNoMulch.assign(N, 0.0f);
    m_perc.assign(N, 0.0f);
    m_mulch.assign(N, 0);
    m_mulchT.assign(N, 0);
    m_lossNone.assign(N, 0.0f);
    m_lossBase.assign(N, 0.0f);
    m_lossAverage.assign(N, 0.0f);
    m_lossT.assign(N, 0.0f);
    m_orgN.assign(N, 0.0f);
    m_orgN5.assign(N, 0.0f);
    m_minN.assign(N, 0.0f);
    m_minNTax.assign(N, 0.0f);
    m_surplus.assign(N, 0.0f);
    m_surplusTax.assign(N, 0.0f);
    m_nitrateWorst.assign(N, 0.0f);
    m_nitrateBest.assign(N, 0.0f);
    m_nitrateTaxWorst.assign(N, 0.0f);
    m_nitrateTWorst.assign(N, 0.0f);
    m_nitrateTBest.assign(N, 0.0f);

    forEachInside(land, [&](int i, double x, double y) {
        const std::int32_t parcel = land.parcel[i];
        const std::uint8_t crop = land.crop[i];

        // Erosion factors of the universal soil loss equation.
        m_r[i] = static_cast<float>(0.08 * land.precipitation[i] - 5.0);
        // Noise varies K within a soil type; the floor keeps it positive on soils without a value
        // of their own.
        m_k[i] = static_cast<float>(std::max(0.05, kOfSoil(land.soil[i]) + 0.12 * fbm(x / 1800.0, y / 1800.0, SeedFactors, 3)));
        const double s = land.slope[i];
        const double theta = std::atan(s / 100.0);
        // The slope length is drawn per parcel, so all cells of a field share it and LS varies
        // within the field by slope alone.
        const double lambda = 60.0 + 200.0 * unit2(parcel, 7, SeedFactors);
        // Both the exponent and the slope term switch with the slope in percent. At 10 percent and
        // a length of 100 m the exponent is 0.5 and the slope term 1.17, so LS is 2.13 * 1.17,
        // about 2.5.
        const double m = s >= 5.0 ? 0.5 : (s >= 3.0 ? 0.4 : (s >= 1.0 ? 0.3 : 0.2));
        const double sFactor = s < 9.0 ? 10.8 * std::sin(theta) + 0.03 : 16.8 * std::sin(theta) - 0.5;
        m_ls[i] = static_cast<float>(std::pow(lambda / 22.13, m) * sFactor);

        // Percolation: precipitation less evaporation of the land cover, shifted by the soil's storage.
        double evaporation = 470;
        switch (land.landUse[i]) {
        case UseGruenland: evaporation = 500; break;
        case UseObst: evaporation = 490; break;
        case UseLaubwald: evaporation = 545; break;
        case UseNadelwald: evaporation = 585; break;
        case UseSiedlung: evaporation = 330; break;
        case UseWasser: evaporation = 600; break;
        default: break;
        }
        // Arable land on Parabraunerde with 850 mm of precipitation gives 850 - 470 - 40 = 340 mm
        // before noise. The floor of 60 keeps the result positive under forest or in dry places.
        m_perc[i] = static_cast<float>(std::max(60.0, land.precipitation[i] - evaporation - fieldCapacityShift(land.soil[i])
                                                            + 25.0 * fbm(x / 2500.0, y / 2500.0, SeedFactors + 1, 2)));

        if (!farmland(i))
            return;
        // One factor per parcel, used for the current crop and for the rotation years alike, so
        // that the two differ by crop and mulch and not by chance.
        const double variation = 0.8 + 0.45 * unit2(parcel, 8, SeedFactors);
        const double cBase = cFactor(crop) * variation;
        m_cNoMulch[i] = static_cast<float>(cBase);
        // Row crops are mulched far more often than other crops; grassland and fallow have no
        // chance at all, even on arable land.
        const double mulchChance = rowCrop(crop) ? 0.33 : (crop == CropGruenland || crop == CropBrache ? 0.0 : 0.07);
        m_mulch[i] = arable(i) && unit2(parcel, 9, SeedMulch) < mulchChance;
        const double mulchFactor = rowCrop(crop) ? 0.35 : 0.6;
        // Silage maize at 0.40 falls to 0.14 under mulch when the variation is 1. m_cNoMulch keeps
        // the value without mulch.
        m_c[i] = static_cast<float>(m_mulch[i] ? cBase * mulchFactor : cBase);

        // Mean over the crops of five years. Mulch is left out, so m_lossAverage compares with
        // m_lossNone rather than with m_lossBase.
        double cAverage = 0.0;
        for (int year = 1; year <= 5; ++year)
            cAverage += cFactor(cropOfParcel(land, i, year)) * variation;
        cAverage /= 5.0;

        // The losses differ in the C factor alone. With R 63, K 0.5 and LS 2 the product is 63;
        // unmulched silage maize then loses 25.2, mulched 8.8.
        const double rkls = m_r[i] * m_k[i] * m_ls[i];
        m_lossNone[i] = static_cast<float>(rkls * cBase);
        m_lossBase[i] = static_cast<float>(rkls * m_c[i]);
        m_lossAverage[i] = static_cast<float>(rkls * cAverage);
        // Mulch sowing on every critical field in the cultivation scenario.
        const bool critical = arable(i) && m_lossBase[i] > 7.5f;
        // The test runs per cell, so one field can be critical in part. Mulch that exists today
        // stays in the scenario.
        m_mulchT[i] = m_mulch[i] || critical;
        // Row crops are sown into mulch entirely; on cereal fields only the steeper part is.
        // Fields close to the limit get mulch on their steepest strips.
        const bool nearLimit = arable(i) && !critical && m_lossBase[i] > 5.0f;
        // Critical cells start again from cBase, not from m_c, so today's mulch factor is not
        // applied on top of the scenario's. Cells above 5 and up to 7.5 get 15 percent off what
        // they have now (6.0 becomes 5.1) but are not marked in m_mulchT, so they do not add to
        // the mulched area.
        double cT = m_c[i];
        if (critical)
            cT = cBase * (rowCrop(crop) ? 0.22 : 0.3 + 0.6 * unit2(parcel, 16, SeedMulch));
        else if (nearLimit)
            cT = m_c[i] * 0.85;
        m_lossT[i] = static_cast<float>(rkls * cT);

        // Nitrogen: organic manure scales with the livestock density around.
        const double stock = std::max(0.15, static_cast<double>(land.livestock[i]));
        const double farmVariation = 0.8 + 0.4 * unit2(parcel, 10, SeedNitrogen);
        double organic, mineral, uptake;
        nitrogenOf(crop, organic, mineral, uptake);
        // The table holds for one livestock unit per ha; stock and the parcel's own variation
        // scale it. Mineral nitrogen does not depend on livestock.
        organic *= stock * farmVariation;
        m_orgN[i] = static_cast<float>(organic);
        // A sum over five years, not a mean; the thresholds of figure 522 are set for the sum.
        // Today's livestock density serves for each year.
        double organic5 = 0.0;
        for (int year = 1; year <= 5; ++year) {
            double o, mi, up;
            nitrogenOf(cropOfParcel(land, i, year), o, mi, up);
            organic5 += o * stock * farmVariation;
        }
        m_orgN5[i] = static_cast<float>(organic5);
        const double noise = 12.0 * fbm(x / 1500.0, y / 1500.0, SeedNitrogen, 2);
        // Of the manure, 70 percent counts. Wheat at a stock and variation of 1, without noise,
        // gives 170 + 28 + 20 - 160 = 58.
        const double surplus = mineral + 0.7 * organic + 20.0 - uptake + noise;
        m_minN[i] = static_cast<float>(mineral);
        m_surplus[i] = static_cast<float>(surplus);
        // A tax on mineral nitrogen: less fertiliser, most where much was spread.
        const double cut = 0.10 + 0.14 * smoothstep(30.0, 120.0, surplus) + 0.04 * unit2(parcel, 11, SeedNitrogen);
        const double mineralTax = mineral * (1.0 - cut);
        m_minNTax[i] = static_cast<float>(mineralTax);
        // Same noise and manure as in the untaxed surplus, so the difference comes from the
        // fertiliser cut and an uptake 1.5 percent lower. Fallow has no fertiliser to cut, and its
        // surplus rises by 0.15.
        m_surplusTax[i] = static_cast<float>(mineralTax + 0.7 * organic + 20.0 - 0.985 * uptake + noise);

        // Nitrate in the percolating water, mg NO3 per litre.
        const double perc = std::max(80.0, static_cast<double>(m_perc[i]));
        // A negative surplus counts as zero, so the base load remains. 443 converts kg N per ha in
        // one millimetre of water to mg NO3 per litre. A surplus of 58 with a share of 0.65, a
        // base of 8 and 340 mm gives about 60 mg. perc has a floor of 80, which bounds the result
        // on dry cells.
        auto nitrate = [&](double surplusValue, double share, double base) {
            return (std::max(0.0, surplusValue) * share + base) * 443.0 / perc;
        };
        m_nitrateWorst[i] = static_cast<float>(nitrate(surplus, 0.65, 8.0));
        m_nitrateBest[i] = static_cast<float>(nitrate(surplus, 0.38, 4.0));
        m_nitrateTaxWorst[i] = static_cast<float>(nitrate(m_surplusTax[i], 0.65, 8.0));
        // Catch crops under mulch sowing hold back part of the autumn nitrate.
        const double hold = m_mulchT[i] ? 0.72 : 1.0;
        // Only the share of the surplus is reduced; the base load stays as it was. The surplus is
        // the untaxed one, since the mulch scenario and the tax are separate.
        m_nitrateTWorst[i] = static_cast<float>(nitrate(surplus, 0.65 * hold, 8.0));
        m_nitrateTBest[i] = static_cast<float>(nitrate(surplus, 0.38 * hold, 4.0));
    });

    // Biotopes of the open land.
    m_biotope.assign(N, 0);
    // Values 1 to 5 are biotopes, 6 is farmland without one, 7 is other land inside the region,
    // and 0 stays outside it. The tests run in order of precedence: a cell by the river takes 5
    // even if it would also pass as wet grassland or a dry slope.
    forEachInside(land, [&](int i, double x, double y) {
        if (!farmland(i)) {
            m_biotope[i] = 7;
            return;
        }
        const std::int32_t parcel = land.parcel[i];
        std::uint8_t b = 6;
        // 1 for a slope facing south, 0 for east and west, negative towards north. The limit of
        // 0.3 below admits about 72 degrees to either side of south.
        const double south = std::cos((land.aspect[i] - 180.0) * kPi / 180.0);
        if (land.riverDistance[i] < 1.0 && fbm(x / 500.0, y / 500.0, SeedBiotope, 2) > -0.25)
            b = 5;
        else if (land.landUse[i] == UseGruenland && land.riverDistance[i] < 600.0 && land.slope[i] < 4.0
                 && fbm(x / 700.0, y / 700.0, SeedBiotope + 1, 3) > 0.02)
            b = 2;
        else if (land.slope[i] > 7.0 && south > 0.3 && land.zone[i] == 2
                 && fbm(x / 600.0, y / 600.0, SeedBiotope + 2, 2) > -0.15)
            b = 3;
        else if (land.landUse[i] == UseObst && unit2(parcel, 12, SeedBiotope) < 0.65)
            b = 4;
        else if (fbm(x / 350.0, y / 350.0, SeedBiotope + 3, 2) > 0.48)
            b = 1;
        else {
            // Hedges along some field boundaries.
            const int c = i % W, r = i / W;
            // Only the right and the lower neighbour are looked at, so a boundary is marked on one
            // side and a hedge stays one cell wide.
            for (int k = 0; k < 2 && b == 6; ++k) {
                const int cc = c + (k == 0 ? 1 : 0);
                const int rr = r + (k == 1 ? 1 : 0);
                if (cc >= W || rr >= H)
                    continue;
                const std::int32_t other = land.parcel[rr * W + cc];
                if (other == parcel)
                    continue;
                // The pair is sorted so that the draw is the same from either parcel; within one
                // zone a boundary then has its hedge along its whole length or not at all.
                const std::int32_t lo = std::min(other, parcel), hi = std::max(other, parcel);
                const double share = land.zone[i] == 1 ? 0.08 : (land.zone[i] == 2 ? 0.06 : 0.025);
                if (unit2(lo, hi, SeedBiotope + 4) < share)
                    b = 1;
            }
        }
        m_biotope[i] = b;
    });

    // Biotope development areas: fields mostly on (Para-)Rendzina facing south-east to south-west.
    std::unordered_map<std::int32_t, std::pair<int, int>> share; // parcel: cells, suitable cells
    // First pass: count the cells and the suitable cells of each parcel. The decision needs the
    // totals of the whole parcel, hence the second loop.
    for (int i = 0; i < N; ++i) {
        if (!land.inside[i] || !farmland(i))
            continue;
        auto &entry = share[land.parcel[i]];
        ++entry.first;
        const bool rendzina = land.soil[i] == SoilPararendzina || land.soil[i] == SoilRendzina;
        const double a = land.aspect[i];
        const bool southern = a >= 112.5 && a <= 247.5 && land.slope[i] > 2.0;
        if (rendzina && southern)
            ++entry.second;
    }
    m_development.assign(N, 0);
    for (int i = 0; i < N; ++i) {
        if (!land.inside[i] || !farmland(i))
            continue;
        // at() finds each parcel because this loop skips the same cells as the one before.
        const auto &entry = share.at(land.parcel[i]);
        // At least half of the parcel must suit: 5 of 10 cells are enough, 4 are not. Doubling the
        // count avoids a division. Cells that are already a biotope stay out even if their parcel
        // qualifies.
        m_development[i] = 2 * entry.second >= entry.first && m_biotope[i] >= 6;
    }
}

// Land use decides before the crop, so a scenario may pass a changed crop for a forest cell
// without effect. Farmland without a crop joins grassland in 10. Other crops are returned as they
// are, so the values of the crop enumeration must stay equal to the legend slots.
int FigureRasters::cropClass(int i, std::uint8_t crop) const
{
    switch (m_land.landUse[i]) {
    case UseLaubwald:
    case UseNadelwald:
        return 11;
    case UseSiedlung:
    case UseWasser:
        return 12;
    default:
        break;
    }
    if (crop == CropGruenland || crop == CropNone)
        return 10;
    return crop; // Weizen 1 ... Brache 9
}

// Returns one byte per grid cell, 0 outside the region, in the form that writeFigure expects. An
// unknown key throws.
std::vector<std::uint8_t> FigureRasters::classes(const QString &key) const
{
    const Landscape &land = m_land;
    std::vector<std::uint8_t> out(N, 0);
    const int k = figureId(key);
    if (k < 0)
        throw std::runtime_error("no raster for figure " + key.toStdString());

    // Per local area means, for the livestock map of the local areas.
    std::vector<double> areaSum(land.places.size(), 0.0), areaCount(land.places.size(), 0.0);
    // Only farmland enters the mean, though the map later colours all cells of the area with it.
    // localArea serves as an index into land.places.
    if (k == F443) {
        for (int i = 0; i < N; ++i) {
            if (land.inside[i] && farmland(i)) {
                areaSum[land.localArea[i]] += land.livestock[i];
                areaCount[land.localArea[i]] += 1.0;
            }
        }
    }
    // Biotope shares per square kilometre.
    std::vector<double> blockShare;
    if (k == F324) {
        // Blocks of 20 by 20 cells of 50 m. The numbering holds only while W and H are multiples
        // of 20; otherwise the remaining columns would fall into the next row of blocks.
        const int bw = W / 20, bh = H / 20;
        std::vector<double> hit(bw * bh, 0.0), all(bw * bh, 0.0);
        for (int i = 0; i < N; ++i) {
            if (!land.inside[i])
                continue;
            const int b = (i / W / 20) * bw + (i % W) / 20;
            all[b] += 1.0;
            if (m_biotope[i] >= 1 && m_biotope[i] <= 5)
                hit[b] += 1.0;
        }
        blockShare.assign(bw * bh, 0.0);
        // The share refers to the cells inside the region, so blocks at the border are not
        // diluted. Blocks wholly outside have none and get 0 instead of a division by zero.
        for (int b = 0; b < bw * bh; ++b)
            blockShare[b] = all[b] > 0.0 ? 100.0 * hit[b] / all[b] : 0.0;
    }

    for (int i = 0; i < N; ++i) {
        if (!land.inside[i])
            continue;
        const bool lf = farmland(i);
        const bool ar = arable(i);
        const std::uint8_t use = land.landUse[i];
        const std::int32_t parcel = land.parcel[i];
        std::uint8_t v = 0;
        if (k == F322) {
            v = use;
            // A classified scene confuses a few cells of similar reflectance.
            const double u = unit2(i, 1, SeedSpeckle);
            // On farmland a draw below 0.02 reads as grassland and one up to 0.035 as arable,
            // which may be what the cell is anyway. Forest cells swap their type below 0.05.
            if (lf && u < 0.035)
                v = u < 0.02 ? UseGruenland : UseAcker;
            else if ((use == UseLaubwald || use == UseNadelwald) && u < 0.05)
                v = use == UseLaubwald ? UseNadelwald : UseLaubwald;
        } else if (k == F321) {
            v = land.soil[i];
        } else if (k == F323) {
            v = m_biotope[i];
        } else if (k == F324) {
            // Must be the same block formula as in the counting loop above.
            const int b = (i / W / 20) * (W / 20) + (i % W) / 20;
            const double s = blockShare[b];
            // Zero has a class to itself and the others move up by one: 0.5 gives 2, 4 gives 4,
            // and 10 or more gives 6.
            v = s <= 0.0 ? 1 : classOf(s, {1, 3, 6, 10}) + 1;
        } else if (k == F421) {
            v = classOf(land.precipitation[i], {700, 750, 800, 850, 900, 950});
        } else if (k == F422) {
            v = classOf(m_perc[i], {150, 200, 250, 300, 350});
        } else if (k == F524 || k == F525 || k == F526) {
            const float a = k == F524 ? m_lossAverage[i] : (k == F525 ? m_lossNone[i] : m_lossBase[i]);
            v = ar ? classOf(a, {1, 2, 5, 7.5, 10, 20}) : 8;
        } else if (k == F442) {
            v = static_cast<std::uint8_t>(cropClass(i, land.crop[i]));
        } else if (k == F001) {
            std::uint8_t crop = land.crop[i];
            // Development areas turn fallow first; among the remaining maize parcels, those drawn
            // below 0.3 change to wheat or fodder. The draws are per parcel, so they do not split
            // a field.
            if (m_development[i])
                crop = CropBrache;
            else if ((crop == CropKoernermais || crop == CropSilomais) && unit2(parcel, 13, SeedScenario) < 0.3)
                crop = unit2(parcel, 14, SeedScenario) < 0.5 ? CropWeizen : CropFeldfutter;
            v = static_cast<std::uint8_t>(cropClass(i, crop));
        } else if (k == F443) {
            const int a = land.localArea[i];
            // An area without farmland has a mean of 0 and lands in class 1.
            const double mean = areaCount[a] > 0.0 ? areaSum[a] / areaCount[a] : 0.0;
            v = classOf(mean, {0.6, 0.8, 1.0, 1.3});
        } else if (k == F444) {
            v = classOf(land.livestock[i], {0.4, 0.7, 1.0, 1.3, 1.6});
        } else if (k == F445) {
            const std::uint8_t crop = land.crop[i];
            const double f = crop == CropGruenland || crop == CropFeldfutter ? 1.45
                           : (crop == CropSilomais ? 1.25 : 0.8);
            v = lf ? classOf(land.livestock[i] * f * (0.85 + 0.3 * unit2(parcel, 15, SeedScenario)), {0.5, 1.0, 1.5, 2.0}) : 6;
        } else if (k == F447) {
            // Fields without any manure get class 1, apart from those with little.
            v = !lf ? 7 : (m_orgN[i] <= 0.0f ? 1 : classOf(m_orgN[i], {40, 80, 120, 160}) + 1);
        } else if (k == F446) {
            v = ar ? (m_mulch[i] ? 1 : 2) : 3;
        } else if (k == F521 || k == F523 || k == F002 || k == F003) {
            const float n = k == F521 ? m_nitrateWorst[i]
                          : (k == F523 ? m_nitrateBest[i] : (k == F002 ? m_nitrateTBest[i] : m_nitrateTWorst[i]));
            v = lf ? classOf(n, {25, 50, 75, 100, 150}) : 7;
        } else if (k == F522) {
            v = lf ? classOf(m_orgN5[i], {100, 200, 300, 400, 600}) : 7;
        } else if (k == F527) {
            v = classOf(m_r[i], {55, 60, 65, 70});
        } else if (k == F528) {
            v = land.soil[i] == SoilSiedlung ? 7 : classOf(m_k[i], {0.15, 0.25, 0.35, 0.45, 0.55});
        } else if (k == F529) {
            v = classOf(m_ls[i], {0.5, 1, 2, 4, 8});
        } else if (k == F5210) {
            v = lf ? classOf(m_c[i], {0.01, 0.05, 0.10, 0.20, 0.30}) : 7;
        } else if (k == F5211 || k == F5314) {
            const float a = k == F5211 ? m_lossBase[i] : m_lossT[i];
            // The loss fades with the distance to the river: a loss of 10 at a distance of 400
            // counts as 3.7 and falls into class 4.
            const double hazard = a * std::exp(-land.riverDistance[i] / 400.0);
            v = ar ? classOf(hazard, {0.2, 1.0, 3.0, 6.0}) : 6;
        } else if (k == F5311 || k == F5312) {
            const float s = k == F5311 ? m_surplus[i] : m_surplusTax[i];
            v = lf ? classOf(s, {0, 25, 50, 75, 100}) : 7;
        } else if (k == F5313 || k == F531) {
            double rel;
            // The floors of 20 and 10 keep small or negative bases from producing huge or reversed
            // percentages. A fall from 60 to 45 is -25 percent, class 3 after the change of sign;
            // a rise ends in class 1.
            if (k == F5313)
                rel = (m_surplusTax[i] - m_surplus[i]) / std::max(20.0f, m_surplus[i]) * 100.0;
            else
                rel = (m_nitrateTaxWorst[i] - m_nitrateWorst[i]) / std::max(10.0f, m_nitrateWorst[i]) * 100.0;
            v = lf ? classOf(-rel, {10, 20, 30, 50}) : 6;
        } else if (k == F532) {
            // Development areas carry biotope value 6, so testing them first takes nothing from
            // the existing biotopes.
            v = !lf ? 4 : (m_development[i] ? 1 : (m_biotope[i] <= 5 ? 2 : 3));
        } else if (k == F537 || k == F538) {
            const float a = k == F537 ? m_lossBase[i] : m_lossT[i];
            // The same limit, with the same strict comparison, as the one that makes a cell
            // critical in the constructor: exactly 7.5 still passes.
            v = ar ? (a > 7.5f ? 1 : 2) : 3;
        } else if (k == F539) {
            const double rel = m_lossBase[i] > 0.0f ? (m_lossT[i] - m_lossBase[i]) / m_lossBase[i] * 100.0 : 0.0;
            // Falls of less than half a percent, and rises, count as unchanged. A fall of 30
            // percent gives class 3.
            v = ar ? (rel > -0.5 ? 1 : classOf(-rel, {25, 50, 75}) + 1) : 6;
        } else if (k == F5310) {
            // 1 is still above the limit in the scenario, 2 is above it only today, 3 is below it
            // in both.
            v = !ar ? 4 : (m_lossT[i] > 7.5f ? 1 : (m_lossBase[i] > 7.5f ? 2 : 3));
        } else if (k == F009 || k == F010) {
            const float a = k == F009 ? m_lossBase[i] : m_lossT[i];
            // The factor applies before the classes are cut: a loss of 6.5 becomes 5.85 and stays
            // in class 3.
            v = ar ? classOf(a * 0.9, {1, 3, 6, 12}) : 6;
        } else if (k == F000) {
            v = lf ? 1 : ((use == UseLaubwald || use == UseNadelwald) ? 2 : 3);
        }
        // A key that is listed but has no branch above would leave 0 here, and writeFigure would
        // then report its first class as missing.
        out[i] = v;
    }
    return out;
}

// Areas are in hectares and nitrogen in tonnes: 40 kg per ha on a cell of 0.25 ha add 0.01 t.
// Livestock density times area gives units.
FigureRasters::Totals FigureRasters::totals() const
{
    Totals t;
    const Landscape &land = m_land;
    double surplusSum = 0, surplusTaxSum = 0, lossSum = 0, lossTSum = 0;
    for (int i = 0; i < N; ++i) {
        if (!land.inside[i])
            continue;
        switch (land.landUse[i]) {
        case UseLaubwald:
        case UseNadelwald: t.forestHa += kCellHa; break;
        case UseSiedlung: t.settlementHa += kCellHa; break;
        default: break;
        }
        if (!farmland(i))
            continue;
        t.farmlandHa += kCellHa;
        t.livestockUnits += land.livestock[i] * kCellHa;
        t.mineralN += m_minN[i] * kCellHa / 1000.0;
        t.mineralNTax += m_minNTax[i] * kCellHa / 1000.0;
        t.organicN += m_orgN[i] * kCellHa / 1000.0;
        surplusSum += m_surplus[i];
        surplusTaxSum += m_surplusTax[i];
        if (m_development[i])
            t.developmentHa += kCellHa;
        // Orchards are counted here too, since all farmland that is not arable takes this path.
        // Nothing below is reached for them, so mulch, crops and soil loss refer to arable land.
        if (!arable(i)) {
            t.grasslandHa += kCellHa;
            continue;
        }
        t.arableHa += kCellHa;
        lossSum += m_lossBase[i];
        lossTSum += m_lossT[i];
        if (m_mulch[i])
            t.mulchHa += kCellHa;
        if (m_mulchT[i])
            t.mulchHaT += kCellHa;
        switch (land.crop[i]) {
        case CropKoernermais:
        case CropSilomais: t.maizeHa += kCellHa; break;
        case CropWeizen:
        case CropWintergerste:
        case CropSommergerste: t.cerealsHa += kCellHa; break;
        case CropRaps: t.rapeHa += kCellHa; break;
        case CropRueben: t.beetHa += kCellHa; break;
        case CropFeldfutter: t.fodderHa += kCellHa; break;
        case CropBrache: t.setAsideHa += kCellHa; break;
        default: break;
        }
    }
    // Turns the areas back into cell counts. The surplus is averaged over farmland and the soil
    // loss over arable land; without such cells the mean is 0.
    const double lfCells = t.farmlandHa / kCellHa;
    const double arCells = t.arableHa / kCellHa;
    t.surplus = lfCells > 0 ? surplusSum / lfCells : 0;
    t.surplusTax = lfCells > 0 ? surplusTaxSum / lfCells : 0;
    t.soilLoss = arCells > 0 ? lossSum / arCells : 0;
    t.soilLossT = arCells > 0 ? lossTSum / arCells : 0;
    return t;
}

} // namespace sampledata
