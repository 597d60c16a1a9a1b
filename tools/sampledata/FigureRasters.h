#pragma once

#include "Landscape.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace sampledata {

// The model quantities behind the figures (erosion factors, nitrogen balance,
// nitrate, biotopes ...), derived once from the landscape, and the class
// raster of every figure key: one byte per cell, 0 outside the region, else
// the legend slot 1 to 12.
class FigureRasters
{
public:
    explicit FigureRasters(const Landscape &land);

    std::vector<std::uint8_t> classes(const QString &key) const;

    // Regional sums for the economic tables.
    struct Totals
    {
        double farmlandHa = 0, arableHa = 0, grasslandHa = 0, forestHa = 0, settlementHa = 0;
        double maizeHa = 0, cerealsHa = 0, rapeHa = 0, beetHa = 0, fodderHa = 0, setAsideHa = 0;
        double mineralN = 0, organicN = 0;     // t N per year
        double surplus = 0, surplusTax = 0;    // mean kg N per ha farmland
        double mineralNTax = 0;                // t N per year in the price scenario
        double soilLoss = 0, soilLossT = 0;    // mean t per ha arable land
        double mulchHa = 0, mulchHaT = 0;      // mulch-sown area, initial state and scenario
        double developmentHa = 0;              // biotope development area of the land-withdrawal scenario
        double livestockUnits = 0;             // GV
    };
    Totals totals() const;

private:
    bool farmland(int i) const;
    bool arable(int i) const;
    int cropClass(int i, std::uint8_t crop) const;

    const Landscape &m_land;
    std::vector<float> m_k, m_ls, m_r, m_c, m_cNoMulch, m_perc;
    std::vector<std::uint8_t> m_mulch, m_mulchT, m_biotope, m_development;
    std::vector<float> m_lossNone, m_lossBase, m_lossAverage, m_lossT;
    std::vector<float> m_orgN, m_orgN5, m_minN, m_surplus, m_surplusTax, m_minNTax;
    std::vector<float> m_nitrateWorst, m_nitrateBest, m_nitrateTaxWorst, m_nitrateTWorst, m_nitrateTBest;
};

} // namespace sampledata
