/*
 * Builds a complete artificial region from fixed seeds, as vector shapes and as rasters with one
 * value per grid cell. buildLandscape runs the steps in order on one Landscape, and later steps
 * read what earlier ones stored: river distances shape the terrain, terrain steers soil and
 * forest, and parcels, livestock and land use decide the crops. Reordering the steps can therefore
 * make one read an empty field. As the seeds are constants, repeated runs give the same region,
 * and cropOfParcel can be asked for further years afterwards.
 */
#include "Landscape.h"

#include "Noise.h"
#include "OgrUtil.h"

#include <gdal_alg.h>
#include <gdal_priv.h>
#include <ogr_geometry.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace sampledata {

namespace {

const double kPi = 3.14159265358979323846;
constexpr int W = RegionGrid::cols;
constexpr int H = RegionGrid::rows;
constexpr double RW = RegionGrid::width;
constexpr double RH = RegionGrid::height;

// Seeds of the independent random streams.
enum Seed : unsigned {
    SeedOutline = 11, SeedRivers = 23, SeedElevation = 37, SeedZones = 41, SeedVillages = 53,
    SeedSettlement = 67, SeedRoads = 71, SeedDistricts = 83, SeedSoil = 97, SeedForest = 101,
    SeedParcels = 113, SeedUse = 127, SeedCrops = 131, SeedFarms = 139, SeedRain = 149
};

// Turns fractions of the bounding box into metres. Values below 0 or above 1 are allowed and give
// points outside the box, which rivers and roads use to run out of the region.
Pt norm(double u, double v)
{
    return {u * RW, v * RH};
}

// Cells are stored row by row, and row 0 is the northern edge.
int idx(int c, int r)
{
    return r * W + c;
}

template <typename T>
T sampleAt(const std::vector<T> &field, Pt p)
{
    // Points beyond the grid take the value of the nearest border cell, so callers need no bounds
    // check of their own.
    const int c = std::clamp(RegionGrid::colOf(std::max(0.0, p.x)), 0, W - 1);
    const int r = std::clamp(RegionGrid::rowOf(std::min(RH, p.y)), 0, H - 1);
    return field[idx(c, r)];
}

// ---- outline -------------------------------------------------------------

Ring makeOutline()
{
    const int n = 1440;
    const int harmonics = 120;
    std::vector<double> amp(harmonics + 1, 0.0);
    std::vector<double> phase(harmonics + 1, 0.0);
    // Amplitudes fall with k, so low harmonics set the broad shape and high ones add small bays.
    // The first harmonic is left out, as it would mainly move the shape.
    for (int k = 2; k <= harmonics; ++k) {
        amp[k] = 0.20 * std::pow(k, -1.3) * (0.3 + 1.4 * unit2(k, 1, SeedOutline));
        phase[k] = 2.0 * kPi * unit2(k, 2, SeedOutline);
    }
    Ring ring;
    ring.reserve(n);
    for (int i = 0; i < n; ++i) {
        const double th = 2.0 * kPi * i / n;
        double r = 1.0;
        for (int k = 2; k <= harmonics; ++k)
            r += amp[k] * std::cos(k * th + phase[k]);
        // Keeps deep bays from reaching the centre, where the ring could cross itself.
        r = std::max(r, 0.45);
        ring.push_back({r * std::cos(th), r * std::sin(th)});
    }
    double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
    for (const Pt &p : ring) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    // Both axes are stretched separately until the outline touches all four sides of the bounding
    // box. The grid then fits the region without an empty margin.
    for (Pt &p : ring) {
        p.x = (p.x - x0) / (x1 - x0) * RW;
        p.y = (p.y - y0) / (y1 - y0) * RH;
    }
    return ring;
}

double distanceToOutline(Pt p, const Ring &outline)
{
    // The ring does not repeat its last point, so the closing edge has to be added or points near
    // it would seem too far away.
    Polyline closed(outline);
    closed.push_back(outline.front());
    return distanceToPolyline(p, closed);
}

// Moves p towards the region's centre until it lies `margin` inside.
Pt pullInside(Pt p, const Ring &outline, double margin)
{
    const Pt centre = norm(0.5, 0.5);
    // A step covers 6 percent of the remaining way to the centre. After 40 steps about 8 percent
    // of the way is left, and that point is returned even if the margin was not reached.
    for (int i = 0; i < 40; ++i) {
        if (pointInRing(p, outline) && distanceToOutline(p, outline) >= margin)
            return p;
        p = {p.x + 0.06 * (centre.x - p.x), p.y + 0.06 * (centre.y - p.y)};
    }
    return p;
}

// ---- distances -----------------------------------------------------------

std::vector<float> distanceFrom(const std::vector<unsigned char> &source)
{
    // Approximates distances in two sweeps that add 50 m per straight step and 70.7 m per diagonal
    // one. A cell three columns and one row from a source gets 50 + 50 + 70.7 = 170.7 m, where the
    // true distance is 158.1 m. Without any source cell the whole field stays at 1e9.
    const float inf = 1e9f;
    const float a = 50.0f;
    const float b = 70.710678f;
    std::vector<float> d(RegionGrid::cells);
    for (int i = 0; i < RegionGrid::cells; ++i)
        d[i] = source[i] ? 0.0f : inf;
    for (int r = 0; r < H; ++r) {
        for (int c = 0; c < W; ++c) {
            float v = d[idx(c, r)];
            if (c > 0)
                v = std::min(v, d[idx(c - 1, r)] + a);
            if (r > 0) {
                v = std::min(v, d[idx(c, r - 1)] + a);
                if (c > 0)
                    v = std::min(v, d[idx(c - 1, r - 1)] + b);
                if (c + 1 < W)
                    v = std::min(v, d[idx(c + 1, r - 1)] + b);
            }
            d[idx(c, r)] = v;
        }
    }
    // The second sweep runs backwards, so that distances also spread up and to the left. It needs
    // the finished result of the first sweep.
    for (int r = H - 1; r >= 0; --r) {
        for (int c = W - 1; c >= 0; --c) {
            float v = d[idx(c, r)];
            if (c + 1 < W)
                v = std::min(v, d[idx(c + 1, r)] + a);
            if (r + 1 < H) {
                v = std::min(v, d[idx(c, r + 1)] + a);
                if (c + 1 < W)
                    v = std::min(v, d[idx(c + 1, r + 1)] + b);
                if (c > 0)
                    v = std::min(v, d[idx(c - 1, r + 1)] + b);
            }
            d[idx(c, r)] = v;
        }
    }
    return d;
}

// ---- rivers --------------------------------------------------------------

Pt offsetFrom(const Polyline &line, double t, double side)
{
    // The direction is turned a quarter counter-clockwise, so a positive side lies to the left of
    // the line's course. For a river running eastwards that is the northern bank.
    const Pt p = pointAlong(line, t);
    const Pt d = directionAlong(line, t);
    return {p.x - d.y * side, p.y + d.x * side};
}

void makeRivers(Landscape &land)
{
    // The two main rivers start and end at points outside the bounding box, so their ends may
    // shift freely. They must stay at indices 0 and 1, because the tributaries, towns, villages
    // and ponds refer to them by number.
    River morva{QStringLiteral("Morva"), 1,
                wanderingLine(norm(-0.08, 0.50), norm(1.08, 0.63), SeedRivers, 2200.0, 230.0, 38.0, false, 1400)};
    River vant{QStringLiteral("Vant"), 1,
               wanderingLine(norm(0.40, -0.10), norm(1.08, 0.24), SeedRivers + 1, 1600.0, 200.0, 28.0, false, 1000)};
    land.rivers.push_back(morva);
    land.rivers.push_back(vant);

    struct Trib { const char *name; int parent; double u, v, t; };
    const Trib tribs[] = {
        {"Ölzbach", 0, 0.20, 0.93, 0.30},
        {"Gelvbach", 0, 0.72, 0.96, 0.70},
        {"Rötelbach", 0, 0.43, 0.22, 0.47},
        {"Brüchbach", 1, 0.86, 0.06, 0.62},
        {"Häselgraben", 1, 0.60, 0.44, 0.50},
    };
    unsigned seed = SeedRivers + 10;
    for (const Trib &t : tribs) {
        // The source is drawn at least 900 m into the region where possible. The mouth is a point
        // of the parent river, and as the line is tapered, the tributary ends exactly on it.
        const Pt source = pullInside(norm(t.u, t.v), land.outline, 900.0);
        const Pt mouth = pointAlong(land.rivers[t.parent].line, t.t);
        const double len = distance(source, mouth);
        River r{QString::fromUtf8(t.name), 2,
                wanderingLine(source, mouth, seed++, 0.16 * len, 110.0, len / 500.0, true, 500)};
        land.rivers.push_back(r);
    }
}

// ---- places --------------------------------------------------------------

void makePlaces(Landscape &land)
{
    struct Town { const char *name; int river; double t; double side; double u, v; int inhabitants; };
    const Town towns[] = {
        {"Morvenried", 0, 0.47, 520.0, 0, 0, 28400},
        {"Gelvingen", 0, 0.21, -430.0, 0, 0, 17900},
        {"Vantorf", 1, 0.47, 420.0, 0, 0, 12300},
        {"Bad Ölzbach", 2, 0.55, 320.0, 0, 0, 9800},
        {"Königsmorven", 0, 0.79, 460.0, 0, 0, 14600},
        {"Hälmingen", -1, 0, 0, 0.21, 0.24, 7400},
        {"Brüchtal", 1, 0.76, -380.0, 0, 0, 6100},
        {"Lörnau", -1, 0, 0, 0.60, 0.85, 8200},
    };
    for (const Town &t : towns) {
        Place p;
        p.name = QString::fromUtf8(t.name);
        p.town = true;
        p.inhabitants = t.inhabitants;
        // A river index of -1 selects the free position u, v; otherwise the town sits beside the
        // river at fraction t, on the left bank for a positive side. Index 2 is the first
        // tributary, so the order of land.rivers matters here.
        const Pt raw = t.river >= 0 ? offsetFrom(land.rivers[t.river].line, t.t, t.side) : norm(t.u, t.v);
        p.pos = pullInside(raw, land.outline, 1800.0);
        // The radius grows with the population: 28400 inhabitants give 420 + 596.4 = 1016.4 m.
        p.radius = 420.0 + 0.021 * t.inhabitants;
        land.places.push_back(p);
    }

    const char *villages[] = {
        "Ährenfeld", "Übermorven", "Kleinvantorf", "Mühlgelv", "Rötelsweiler", "Föhrenbühl",
        "Schärmoos", "Grävenhof", "Wüstmorven", "Oberölz", "Häselried", "Gelvhausen",
        "Lindenkött", "Sankt Ödilo", "Hüttenvant", "Möwenbrück", "Dörrwangen",
    };
    Sequence seq(SeedVillages);
    size_t next = 0;
    double minSpacing = 3300.0;
    for (int tries = 0; next < std::size(villages); ++tries) {
        // The loop runs until all villages are placed, so the required spacing must be able to
        // shrink. After 4000 tries it drops from 3300 m to 3036 m, and so on.
        if (tries > 0 && tries % 4000 == 0)
            minSpacing *= 0.92;
        const Pt p{seq.next() * RW, seq.next() * RH};
        if (!pointInRing(p, land.outline) || distanceToOutline(p, land.outline) < 900.0)
            continue;
        bool ok = true;
        // Towns keep villages 10 percent further away, at first 3630 m. Villages placed earlier
        // count too, as they are already in land.places.
        for (const Place &q : land.places)
            ok = ok && distance(p, q.pos) >= (q.town ? minSpacing * 1.1 : minSpacing);
        // The first two rivers are the main ones; tributaries may run through a village.
        for (int i = 0; ok && i < 2; ++i)
            ok = distanceToPolyline(p, land.rivers[i].line) >= 260.0;
        if (!ok)
            continue;
        Place v;
        v.name = QString::fromUtf8(villages[next++]);
        v.pos = p;
        // Multiplying two random draws favours small villages. Draws of 0.5 and 0.5 give 100 * (6
        // + 7) = 1300 inhabitants.
        v.inhabitants = 100 * (6 + static_cast<int>(30.0 * seq.next() * seq.next()));
        v.radius = 170.0 + 0.06 * v.inhabitants;
        land.places.push_back(v);
    }
}

// ---- settlements, lakes ----------------------------------------------------

// The names of the hamlets and single farms, in the order they are laid out.
const char *const kHamletNames[] = {
    "Birkenhof", "Kettelmühle", "Moosbrunn", "Hagenweiler", "Ödhof", "Rabenkött", "Fuchsloch",
    "Lindhalde", "Gelvmühle", "Schwarzhof", "Tannried", "Erlensee", "Kuhbühl", "Steinhäusle",
    "Morvenau", "Vantmühle", "Heckenhof", "Ziegelhütte", "Haselbrunn", "Rötelhof", "Wolfsgrube",
    "Brunnenweiler", "Kalkofen", "Aspenhof", "Sägmühle", "Dornhalde", "Weidenkött", "Grubenhof",
    "Eichbühl", "Lerchenfeld", "Sonnhalde", "Föhrenhof", "Krähenweiler", "Nesselried",
};

// The part of a town that lies in the direction `angle` (radians, 0 east,
// counter-clockwise) from its centre.
QString compassWord(double angle)
{
    // The larger component decides, which makes four sectors of 90 degrees. At 60 degrees the
    // sine, 0.87, beats the cosine, 0.5, so the answer is Nord.
    const double c = std::cos(angle), s = std::sin(angle);
    if (std::abs(c) >= std::abs(s))
        return c > 0 ? QStringLiteral("Ost") : QStringLiteral("West");
    return s > 0 ? QStringLiteral("Nord") : QStringLiteral("Süd");
}

void makeSettlements(Landscape &land, std::vector<Ring> &lakes)
{
    // The collection takes ownership of the polygons handed over by release(), so destroying it
    // after the union frees them as well.
    auto *all = new OGRMultiPolygon;
    unsigned seed = SeedSettlement;
    std::vector<Pt> occupied;
    std::vector<Place> townParts;
    for (const Place &p : land.places) {
        all->addGeometryDirectly(toOgrPolygon({blob(p.pos, p.radius, 0.45, seed++)}).release());
        occupied.push_back(p.pos);
        // Larger towns get a second, smaller blob. Its centre lies 1.05 radii away and its own
        // radius is 0.55, so the two normally overlap and later merge into one built-up area.
        if (p.inhabitants > 9000) {
            const double a = 2.0 * kPi * unit2(seed, 3, SeedSettlement);
            const Pt c{p.pos.x + 1.05 * p.radius * std::cos(a), p.pos.y + 1.05 * p.radius * std::sin(a)};
            all->addGeometryDirectly(toOgrPolygon({blob(c, 0.55 * p.radius, 0.25, seed++)}).release());
            townParts.push_back({p.name + QLatin1Char('-') + compassWord(a), c, false, p.inhabitants / 8, 0.55 * p.radius});
        }
    }
    // Parts whose centre falls outside the region lose their label, but whatever lies inside still
    // counts as settlement after clipping.
    for (const Place &part : townParts)
        if (pointInRing(part.pos, land.outline))
            land.localPlaces.push_back(part);
    // Hamlets and single farms.
    Sequence seq(SeedSettlement + 500);
    int hamlets = 0;
    // The number of tries is limited, so fewer hamlets than names may result. Names are used up in
    // order, one for each accepted position.
    for (int tries = 0; hamlets < int(std::size(kHamletNames)) && tries < 20000; ++tries) {
        const Pt p{seq.next() * RW, seq.next() * RH};
        if (!pointInRing(p, land.outline))
            continue;
        bool ok = true;
        for (const Pt &q : occupied)
            ok = ok && distance(p, q) >= 1500.0;
        for (int i = 0; ok && i < 2; ++i)
            ok = distanceToPolyline(p, land.rivers[i].line) >= 200.0;
        if (!ok)
            continue;
        // Accepted hamlets join the occupied points, so the 1500 m spacing holds between hamlets
        // as well as towards towns and villages.
        occupied.push_back(p);
        const double radius = 85.0 + 80.0 * seq.next();
        all->addGeometryDirectly(toOgrPolygon({blob(p, radius, 0.4, seed++, 40)}).release());
        land.localPlaces.push_back({QString::fromUtf8(kHamletNames[hamlets]), p, false, 20 + int(radius / 2.0), radius});
        ++hamlets;
    }
    // The union joins overlapping blobs before the cut at the outline, so a town and its attached
    // part become one polygon and no area is counted twice.
    OgrPtr merged(all->UnionCascaded());
    OGRGeometryFactory::destroyGeometry(all);
    OgrPtr region = toOgrPolygon({land.outline});
    OgrPtr clipped(merged->Intersection(region.get()));
    for (const PolygonRings &poly : polygonsOf(clipped.get())) {
        // Drops scraps below half a hectare, such as slivers left by clipping. A hamlet of 85 m
        // radius covers about 2.3 hectares and stays.
        if (ringArea(poly.front()) < 5000.0)
            continue;
        // The mean of the outline points serves as centre, which is enough to find the place it
        // belongs to. The nearest place within 2.6 of its radii gives the name; otherwise it
        // remains Weiler.
        Pt centre{0, 0};
        for (const Pt &p : poly.front()) {
            centre.x += p.x;
            centre.y += p.y;
        }
        centre.x /= poly.front().size();
        centre.y /= poly.front().size();
        QString name = QStringLiteral("Weiler");
        double best = 1e300;
        for (const Place &p : land.places) {
            const double d = distance(centre, p.pos);
            if (d < best && d < p.radius * 2.6) {
                best = d;
                name = p.name;
            }
        }
        // settlements and settlementNames run in parallel, so an entry must be added to both or to
        // neither.
        land.settlements.push_back(poly);
        land.settlementNames.push_back(name);
    }

    // Three quarry ponds in the Morva valley.
    const double at[] = {0.28, 0.58, 0.655};
    const double side[] = {-330.0, 300.0, -280.0};
    for (int i = 0; i < 3; ++i) {
        const Pt c = offsetFrom(land.rivers[0].line, at[i], side[i]);
        // A pond outside the region or less than 450 m from the edge of a place's nominal radius
        // is left out, so the list can end up shorter than the table.
        bool clear = pointInRing(c, land.outline);
        for (const Place &p : land.places)
            clear = clear && distance(c, p.pos) > p.radius + 450.0;
        if (clear)
            lakes.push_back(blob(c, 130.0 + 50.0 * i, 0.5, SeedSettlement + 900 + i, 40));
    }
}

// ---- roads and districts --------------------------------------------------

void makeRoads(Landscape &land)
{
    // Indices follow the table of towns in makePlaces, which come before the villages: 0 is
    // Morvenried and 5 is Hälmingen. Reordering that table would reroute the roads.
    auto town = [&](int i) { return land.places[i].pos; };
    // The offset in metres leads the motorway past a town instead of through its centre.
    auto near = [&](int i, double dx, double dy) { return Pt{town(i).x + dx, town(i).y + dy}; };
    struct Def { const char *number; const char *kind; std::vector<Pt> way; };
    const std::vector<Def> defs = {
        {"A 97", "Autobahn", {norm(-0.06, 0.10), near(5, 1300, -900), norm(0.47, 0.30), near(2, -1500, 1400),
                              norm(0.80, 0.55), norm(1.06, 0.78)}},
        {"B 520", "Bundesstraße", {norm(-0.06, 0.44), town(1), town(0), town(4), norm(1.06, 0.70)}},
        {"B 523", "Bundesstraße", {norm(0.55, 1.06), town(7), town(0), town(2), norm(0.47, -0.06)}},
        {"B 529", "Bundesstraße", {norm(0.06, 1.06), town(3), town(0)}},
        {"B 541", "Bundesstraße", {town(5), town(1), norm(-0.06, 0.86)}},
        {"B 547", "Bundesstraße", {town(5), town(2), town(6), norm(1.06, 0.12)}},
    };
    unsigned seed = SeedRoads;
    // Seeds move on by 17 per road, starting at 88, so that neighbouring roads do not share the
    // same wiggles.
    for (const Def &d : defs)
        land.roads.push_back({QString::fromUtf8(d.number), QString::fromUtf8(d.kind),
                              routeThrough(d.way, seed += 17, 0.02)});
}

void makeDistricts(Landscape &land)
{
    const Pt centre = norm(0.5, 0.5);
    const Pt junction = norm(0.53, 0.44);
    const double angles[] = {98.0, 213.0, 337.0};
    const char *names[] = {"Kreis Lörnau | Kreis Morvenried", "Kreis Morvenried | Kreis Vantorf",
                           "Kreis Vantorf | Kreis Lörnau"};
    for (int i = 0; i < 3; ++i) {
        // Passing the angle through sine and cosine brings it into the range of atan2. 213 degrees
        // becomes -147, which can be compared with the outline angles.
        const double a = std::atan2(std::sin(angles[i] * kPi / 180.0), std::cos(angles[i] * kPi / 180.0));
        // The outline point in that direction, seen from the centre.
        Pt end = land.outline.front();
        double best = 1e300;
        for (const Pt &p : land.outline) {
            const double pa = std::atan2(p.y - centre.y, p.x - centre.x);
            double diff = std::fabs(pa - a); // both in (-pi, pi]
            // Angles on both sides of the jump at 180 degrees are close together, so a difference
            // of 350 degrees counts as 10.
            diff = std::min(diff, 2.0 * kPi - diff);
            if (diff < best) {
                best = diff;
                end = p;
            }
        }
        // Run a little past the outline so that the clipped line meets it.
        const double len = distance(junction, end);
        const Pt beyond{end.x + (end.x - junction.x) / len * 600.0, end.y + (end.y - junction.y) / len * 600.0};
        const Polyline line = wanderingLine(junction, beyond, SeedDistricts + i, 0.07 * len, 260.0, len / 1400.0, true, 500);
        // A wandering border can leave and re-enter the region. The pieces longer than 500 m are
        // kept as separate lines under the same name.
        for (const Polyline &part : clipLine(line, land.outline))
            if (polylineLength(part) > 500.0)
                land.districtLines.push_back({QString::fromUtf8(names[i]), part});
    }
}

// ---- terrain -------------------------------------------------------------

// Positive on the limestone plateau in the south-east.
double plateauCoord(double x, double y)
{
    // At 58 percent of the width and 36 percent of the height both linear terms vanish and the
    // noise alone decides. At 90 and 10 percent they add up to 0.41, far beyond what the noise can
    // normally take away.
    return (x / RW - 0.58) * 0.72 + (0.36 - y / RH) * 0.70 + 0.22 * fbm(x / 9000.0, y / 9000.0, SeedZones, 3, 0.5);
}

// Positive in the loess lowland in the north-west.
double loessCoord(double x, double y)
{
    return (0.36 - x / RW) * 0.70 + (y / RH - 0.50) * 0.55 + 0.22 * fbm(x / 9000.0, y / 9000.0, SeedZones + 1, 3, 0.5);
}

void makeTerrain(Landscape &land)
{
    // The terrain reads both river distance fields, so they must be filled before this step.
    land.elevation.assign(RegionGrid::cells, 0.0f);
    land.zone.assign(RegionGrid::cells, 1);
    for (int r = 0; r < H; ++r) {
        const double y = RegionGrid::cellY(r);
        for (int c = 0; c < W; ++c) {
            const double x = RegionGrid::cellX(c);
            const double pc = plateauCoord(x, y);
            const double lc = loessCoord(x, y);
            const int i = idx(c, r);
            // Rolling hills, rougher in the marl hills than on the loess.
            const double rough = 1.0 - 0.45 * smoothstep(-0.1, 0.2, lc);
            double e = 285.0 + rough * 150.0 * fbm(x / 6000.0, y / 6000.0, SeedElevation, 5, 0.5);
            // Lowers the loess country by up to 40 m, blending in gradually instead of with a
            // step.
            e -= 40.0 * smoothstep(-0.15, 0.25, lc);
            // The escarpment of the limestone plateau.
            e += 125.0 * smoothstep(-0.02, 0.02, pc);
            // Additional short-wave relief fades in behind the escarpment and leaves the rest of
            // the region unchanged.
            e += 45.0 * smoothstep(0.0, 0.3, pc) * fbm(x / 2500.0, y / 2500.0, SeedElevation + 5, 4, 0.5);
            const double dm = land.mainRiverDistance[i];
            const double dr = land.riverDistance[i];
            // Cuts the valley of the main rivers as a bell curve, 55 m deep in general and up to
            // 95 m on the plateau. At 1250 m from the river 37 percent of the depth is left.
            e -= (55.0 + 40.0 * smoothstep(0.0, 0.15, pc)) * std::exp(-(dm / 1250.0) * (dm / 1250.0));
            // riverDistance includes the main rivers, so this narrower cut adds to the one above:
            // beside a main river off the plateau the total is about 83 m.
            e -= 28.0 * std::exp(-(dr / 520.0) * (dr / 520.0));
            land.elevation[i] = static_cast<float>(e);
            // The plateau is tested first and wins where both coordinates are positive. 2 is the
            // plateau, 0 the loess lowland and 1 the marl hills between.
            land.zone[i] = pc > 0.0 ? 2 : (lc > 0.0 ? 0 : 1);
        }
    }
    land.slope.assign(RegionGrid::cells, 0.0f);
    land.aspect.assign(RegionGrid::cells, 0.0f);
    for (int r = 0; r < H; ++r) {
        for (int c = 0; c < W; ++c) {
            // At the edge of the grid the missing neighbour is replaced by the cell itself. The
            // divisor uses the actual index difference, so a border cell divides by 50 m instead
            // of 100 m.
            const int c0 = std::max(c - 1, 0), c1 = std::min(c + 1, W - 1);
            const int r0 = std::max(r - 1, 0), r1 = std::min(r + 1, H - 1);
            const double dzdx = (land.elevation[idx(c1, r)] - land.elevation[idx(c0, r)]) / ((c1 - c0) * 50.0);
            // Rows run southwards, so the northward gradient takes the upper row first.
            const double dzdy = (land.elevation[idx(c, r0)] - land.elevation[idx(c, r1)]) / ((r1 - r0) * 50.0);
            // Slope is in percent: a rise of 10 m over 100 m gives 10.
            land.slope[idx(c, r)] = static_cast<float>(100.0 * std::sqrt(dzdx * dzdx + dzdy * dzdy));
            // The negated gradient points downhill, and with east as first argument the angle runs
            // clockwise from north. Ground that rises to the north thus faces south and gets 180.
            double az = std::atan2(-dzdx, -dzdy) * 180.0 / kPi;
            if (az < 0.0)
                az += 360.0;
            land.aspect[idx(c, r)] = static_cast<float>(az);
        }
    }
    land.precipitation.assign(RegionGrid::cells, 0.0f);
    for (int r = 0; r < H; ++r) {
        const double y = RegionGrid::cellY(r);
        for (int c = 0; c < W; ++c) {
            const double x = RegionGrid::cellX(c);
            const int i = idx(c, r);
            // Rain grows by 120 from west to east and by 1 per metre above 240 m. Halfway across
            // at 300 m this gives 655 + 60 + 60 = 775 before noise, so the elevation must be
            // complete.
            const double p = 655.0 + 120.0 * (x / RW) + 1.0 * (land.elevation[i] - 240.0)
                           + 45.0 * fbm(x / 14000.0, y / 14000.0, SeedRain, 3);
            land.precipitation[i] = static_cast<float>(p);
        }
    }
}

void makeSoil(Landscape &land)
{
    land.soil.assign(RegionGrid::cells, SoilBraunerde);
    for (int r = 0; r < H; ++r) {
        const double y = RegionGrid::cellY(r);
        for (int c = 0; c < W; ++c) {
            const double x = RegionGrid::cellX(c);
            const int i = idx(c, r);
            const double s = land.slope[i];
            const double n = fbm(x / 2200.0, y / 2200.0, SeedSoil, 4);
            const double wet = fbm(x / 3000.0, y / 3000.0, SeedSoil + 1, 3);
            // The first matching rule wins: floodplain beside the rivers, then washed-in soil on
            // gentle ground near them, then the zone with its slope and noise limits. With n = 0
            // the floodplain reaches 390 m from a main river.
            Soil soil;
            if (land.mainRiverDistance[i] < 260.0 + 260.0 * (n + 0.5) || land.riverDistance[i] < 90.0)
                soil = SoilAue;
            else if (land.riverDistance[i] < 320.0 && s < 5.0)
                soil = SoilKolluvium;
            else if (land.zone[i] == 2)
                soil = s > 11.0 + 6.0 * n ? SoilRendzina : (n > 0.05 ? SoilPararendzina : SoilBraunerde);
            else if (land.zone[i] == 0)
                soil = s > 9.0 ? SoilPararendzina : (wet > 0.22 && s < 4.0 ? SoilPseudogley : SoilParabraunerde);
            else
                soil = s > 13.0 ? SoilPararendzina : (n > 0.0 ? SoilPelosol : (wet > 0.25 ? SoilPseudogley : SoilBraunerde));
            land.soil[i] = soil;
        }
    }
}

// ---- forest ----------------------------------------------------------------

void makeForest(Landscape &land, const std::vector<unsigned char> &settled)
{
    // The caller passes water cells along with the settled ones, so forest also keeps back from
    // ponds and main rivers.
    const std::vector<float> nearSettlement = distanceFrom(settled);
    std::vector<float> field(RegionGrid::cells, -10.0f);
    std::vector<float> values;
    values.reserve(RegionGrid::cells);
    forEachInside(land, [&](int i, double x, double y) {
        // The score is noise plus preferences: steep ground and the plateau gain, loess and the
        // surroundings of settlements and main rivers lose. A slope of 17 percent adds 0.22, which
        // just makes up for the deduction on loess.
        double f = fbm(x / 3800.0, y / 3800.0, SeedForest, 5, 0.5);
        f += 0.022 * (land.slope[i] - 7.0);
        f += 0.16 * (land.zone[i] == 2) + 0.05 * (land.zone[i] == 1) - 0.22 * (land.zone[i] == 0);
        f -= 0.35 * std::exp(-nearSettlement[i] / 450.0);
        f -= 0.25 * std::exp(-land.mainRiverDistance[i] / 400.0);
        field[i] = static_cast<float>(f);
        values.push_back(static_cast<float>(f));
    });
    // A quarter of the region is forest.
    std::vector<float> sorted = values;
    // Finds the value at three quarters of the sorted order without sorting completely.
    // Subtracting it puts the forest edge at 0, which is the level traced below. Settled cells
    // take part in the ranking and are removed afterwards, so the final share is somewhat smaller.
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() * 3 / 4, sorted.end());
    const float threshold = sorted[sorted.size() * 3 / 4];
    for (int i = 0; i < RegionGrid::cells; ++i) {
        field[i] = land.inside[i] ? field[i] - threshold : -10.0f;
        // Open land around settlements and on the water.
        if (settled[i])
            field[i] = -10.0f;
    }

    GDALDriver *memRaster = GetGDALDriverManager()->GetDriverByName("MEM");
    GDALDriver *memVector = GetGDALDriverManager()->GetDriverByName("Memory");
    if (!memRaster || !memVector)
        throw std::runtime_error("GDAL lacks its in-memory drivers");
    GDALDataset *ras = memRaster->Create("", W, H, 1, GDT_Float32, nullptr);
    // The raster is anchored at its upper left corner and the row height is negative because rows
    // run south. The contours then come out in map metres instead of columns and rows.
    double gt[6] = {RegionGrid::originX, RegionGrid::cell, 0.0, RegionGrid::originY + RH, 0.0, -RegionGrid::cell};
    ras->SetGeoTransform(gt);
    if (ras->GetRasterBand(1)->RasterIO(GF_Write, 0, 0, W, H, field.data(), W, H, GDT_Float32, 0, 0, nullptr) != CE_None)
        throw std::runtime_error("cannot fill the forest raster");
    GDALDataset *vec = memVector->Create("", 0, 0, 0, GDT_Unknown, nullptr);
    OGRLayer *layer = vec->CreateLayer("forest", nullptr, wkbMultiPolygon, nullptr);
    OGRFieldDefn id("ID", OFTInteger);
    OGRFieldDefn lo("LO", OFTReal);
    OGRFieldDefn hi("HI", OFTReal);
    layer->CreateField(&id);
    layer->CreateField(&lo);
    layer->CreateField(&hi);
    // A single level at 0 splits the raster into a band below and a band above. The field numbers
    // must match the order in which ID, LO and HI were created.
    const char *options[] = {"FIXED_LEVELS=0", "POLYGONIZE=YES", "ID_FIELD=0", "ELEV_FIELD_MIN=1",
                             "ELEV_FIELD_MAX=2", nullptr};
    if (GDALContourGenerateEx(GDALRasterBand::ToHandle(ras->GetRasterBand(1)), OGRLayer::ToHandle(layer),
                              options, nullptr, nullptr) != CE_None)
        throw std::runtime_error("cannot trace the forest outlines");

    OgrPtr region = toOgrPolygon({land.outline});
    std::vector<Ring> rings;
    layer->ResetReading();
    while (OGRFeature *f = layer->GetNextFeature()) {
        // The band of open land has 0 as its upper limit, so a positive one marks the forest.
        if (f->GetFieldAsDouble(2) > 0.0 && f->GetGeometryRef()) {
            OgrPtr inRegion(f->GetGeometryRef()->Intersection(region.get()));
            for (const PolygonRings &poly : polygonsOf(inRegion.get())) {
                // The first ring is the outer edge and the others are holes, which must be
                // subtracted. Stands below 4 hectares are dropped.
                double area = ringArea(poly.front());
                for (size_t k = 1; k < poly.size(); ++k)
                    area -= ringArea(poly[k]);
                if (area < 40000.0)
                    continue;
                // A tolerance of 12 m, about a quarter of a cell, removes surplus contour points.
                // The result is split into polygons again, as its geometry type is not assumed.
                OgrPtr simple(toOgrPolygon(poly)->SimplifyPreserveTopology(12.0));
                for (const PolygonRings &sp : polygonsOf(simple.get())) {
                    land.forests.push_back(sp);
                    rings.insert(rings.end(), sp.begin(), sp.end());
                }
            }
        }
        // Features returned by GetNextFeature belong to the caller and must be freed before the
        // dataset is closed.
        OGRFeature::DestroyFeature(f);
    }
    GDALClose(vec);
    GDALClose(ras);

    // Broadleaf or conifer, by a smooth field sampled inside each stand.
    for (const PolygonRings &poly : land.forests) {
        // One vertex, a third of the way along the outer ring, speaks for the whole stand. One
        // kind is added per forest polygon, which keeps forestKinds parallel to forests.
        const Pt p = poly.front()[poly.front().size() / 3];
        const double v = fbm(p.x / 5000.0, p.y / 5000.0, SeedForest + 3, 3) + 0.1 * (sampleAt(land.zone, p) == 2);
        land.forestKinds.push_back(v > 0.12 ? QStringLiteral("Nadelwald")
                                            : (v < -0.08 ? QStringLiteral("Laubwald") : QStringLiteral("Mischwald")));
    }
    (void)rings;
}

// ---- parcels, land use, crops ------------------------------------------------

// The field pattern: blocks of about a kilometre (Gewanne), each divided into
// strips of its own direction, width and length.
constexpr double kBlockSpacing = 800.0;

void makeParcels(Landscape &land)
{
    land.parcel.assign(RegionGrid::cells, 0);
    // The spare blocks form a border around the region, so that cells at its edge find all their
    // neighbours. Grid position -2 is stored at index 0, hence the shift by 2 here and in the
    // lookup.
    const int gw = static_cast<int>(RW / kBlockSpacing) + 6;
    const int gh = static_cast<int>(RH / kBlockSpacing) + 6;
    struct Block { double x, y, ca, sa, width, length; };
    std::vector<Block> blocks(static_cast<size_t>(gw) * gh);
    for (int by = 0; by < gh; ++by) {
        for (int bx = 0; bx < gw; ++bx) {
            const int gx = bx - 2, gy = by - 2;
            // The centre stays between 15 and 85 percent of its own square. That keeps blocks of
            // similar size and lets the search below manage with the 3 by 3 surrounding squares.
            const double px = (gx + 0.15 + 0.7 * unit2(gx, gy, SeedParcels)) * kBlockSpacing;
            const double py = (gy + 0.15 + 0.7 * unit2(gx, gy, SeedParcels + 1)) * kBlockSpacing;
            // Neighbouring blocks tend to share their direction.
            const double dir = kPi * (0.5 + 0.8 * fbm(px / 5000.0, py / 5000.0, SeedParcels + 2, 2))
                             + 0.5 * kPi * (unit2(gx, gy, SeedParcels + 3) < 0.3 ? 1.0 : 0.0);
            // Strips are 90 to 200 m wide and 280 to 700 m long.
            const double width = 90.0 + 110.0 * unit2(gx, gy, SeedParcels + 4);
            const double length = 280.0 + 420.0 * unit2(gx, gy, SeedParcels + 5);
            blocks[static_cast<size_t>(by) * gw + bx] = {px, py, std::cos(dir), std::sin(dir), width, length};
        }
    }
    for (int r = 0; r < H; ++r) {
        const double y = RegionGrid::cellY(r);
        const int gy = static_cast<int>(std::floor(y / kBlockSpacing));
        for (int c = 0; c < W; ++c) {
            const double x = RegionGrid::cellX(c);
            const int gx = static_cast<int>(std::floor(x / kBlockSpacing));
            // The nearest block centre, with a wobble so that block edges are not straight.
            const double wx = x + 120.0 * gradientNoise(x / 700.0, y / 700.0, SeedParcels + 6);
            const double wy = y + 120.0 * gradientNoise(x / 700.0 + 5.3, y / 700.0, SeedParcels + 6);
            double best = 1e300;
            int bestBlock = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int id = (gy + dy + 2) * gw + (gx + dx + 2);
                    const double ex = wx - blocks[id].x, ey = wy - blocks[id].y;
                    const double d = ex * ex + ey * ey;
                    if (d < best) {
                        best = d;
                        bestBlock = id;
                    }
                }
            }
            const Block &b = blocks[bestBlock];
            const double ex = x - b.x, ey = y - b.y;
            // The offset from the block centre is turned into the block's own axes, across for the
            // strip and along for the piece. Masking makes negative numbers usable in the packed
            // id: strip -1 becomes 63.
            const int strip = static_cast<int>(std::floor((-ex * b.sa + ey * b.ca) / b.width)) & 63;
            const int piece = static_cast<int>(std::floor((ex * b.ca + ey * b.sa) / b.length)) & 15;
            // Block, strip and piece share one number: block 3, strip 2 and piece 5 give 3072 + 32
            // + 5 = 3109. Land use and crops draw their random values from this id, which is what
            // holds a field together.
            land.parcel[idx(c, r)] = (bestBlock << 10) | (strip << 4) | piece;
        }
    }
}

void makeLandUse(Landscape &land, const std::vector<unsigned char> &settled,
                 const std::vector<unsigned char> &water, const std::vector<unsigned char> &forest)
{
    land.landUse.assign(RegionGrid::cells, 0);
    std::vector<unsigned char> villages(RegionGrid::cells, 0);
    // Marks the centres of towns as well as villages, so toVillage is measured from the centre and
    // not from the edge of the built-up area.
    for (const Place &p : land.places)
        markLine(villages, {p.pos, p.pos});
    const std::vector<float> toVillage = distanceFrom(villages);
    forEachInside(land, [&](int i, double x, double y) {
        // Water comes before settlement and settlement before forest, so overlapping masks give
        // one clear use. Cells outside the region keep 0.
        if (water[i]) {
            land.landUse[i] = UseWasser;
            return;
        }
        if (settled[i]) {
            land.landUse[i] = UseSiedlung;
            return;
        }
        if (forest[i]) {
            // Uses the same broad noise as the naming of the stands, so cells tend to agree with
            // their stand's kind. The finer noise adds patches of the other type.
            const double v = fbm(x / 5000.0, y / 5000.0, SeedForest + 3, 3) + 0.1 * (land.zone[i] == 2)
                           + 0.25 * fbm(x / 600.0, y / 600.0, SeedForest + 4, 2);
            land.landUse[i] = v > 0.05 ? UseNadelwald : UseLaubwald;
            return;
        }
        const std::int32_t id = land.parcel[i];
        // Both draws are the same throughout a parcel, while the limits they are compared with
        // vary from cell to cell. A parcel that reaches into a valley or onto a steep slope can
        // therefore be part arable and part grassland.
        const double u1 = unit2(id, 1, SeedUse);
        const double u2 = unit2(id, 2, SeedUse);
        const double valley = land.mainRiverDistance[i] < 380.0 + 200.0 * fbm(x / 900.0, y / 900.0, SeedUse, 2)
                              ? 1.0 : 0.0;
        const double steep = smoothstep(7.0, 16.0, land.slope[i]);
        // The sum acts as the share of grassland. On level ground in the marl hills it is 0.10 +
        // 0.12 = 0.22, and in the main valley 0.77, noise aside.
        double grass = 0.10 + 0.55 * valley + 0.45 * steep + 0.12 * (land.zone[i] == 1)
                     - 0.06 * (land.zone[i] == 0) + 0.08 * fbm(x / 7000.0, y / 7000.0, SeedUse + 1, 2);
        if (land.riverDistance[i] < 120.0)
            grass += 0.3;
        // Is 1 on slopes facing south and -1 on those facing north, so the orchard share ranges
        // from 0.34 down to 0.10.
        const double southern = std::cos((land.aspect[i] - 180.0) * kPi / 180.0);
        const double orchard = toVillage[i] < 1100.0 && toVillage[i] > 250.0 && land.slope[i] > 3.0
                               ? 0.22 + 0.12 * southern : 0.0;
        // Orchards are tested first and with their own draw, so they take from arable land and
        // grassland alike.
        if (u2 < orchard)
            land.landUse[i] = UseObst;
        else if (u1 < grass)
            land.landUse[i] = UseGruenland;
        else
            land.landUse[i] = UseAcker;
    });
}

void makeLivestock(Landscape &land)
{
    struct Farm { Pt p; double units; };
    std::vector<Farm> farms;
    Sequence seq(SeedFarms);
    for (const Place &pl : land.places) {
        // Farms lie around the villages; towns have few.
        const int n = pl.town ? 8 : 12 + pl.inhabitants / 400;
        for (int k = 0; k < n; ++k) {
            const double a = 2.0 * kPi * seq.next();
            const double d = pl.radius + 3200.0 * seq.next();
            const Pt p{pl.pos.x + d * std::cos(a), pl.pos.y + d * std::sin(a)};
            // Farms that fall outside are skipped and not replaced, so places near the border end
            // up with fewer.
            if (!pointInRing(p, land.outline))
                continue;
            const int zone = sampleAt(land.zone, p);
            // Herds are largest in the marl hills and smallest on the loess, where arable farming
            // dominates.
            const double factor = zone == 1 ? 1.7 : (zone == 0 ? 0.55 : 1.0);
            farms.push_back({p, factor * (15.0 + 140.0 * seq.next() * seq.next())});
        }
    }
    // Kernel density on a coarse grid, then bilinear to the cells.
    const int step = 5; // 250 m
    // The two extra nodes guarantee that the interpolation can read x0 + 1 and y0 + 1 even in the
    // last column and row.
    const int cw = W / step + 2, ch = H / step + 2;
    std::vector<double> coarse(static_cast<size_t>(cw) * ch, 0.0);
    const double h = 2000.0;
    for (int gy = 0; gy < ch; ++gy) {
        for (int gx = 0; gx < cw; ++gx) {
            const double x = gx * step * RegionGrid::cell;
            const double y = RH - gy * step * RegionGrid::cell;
            double sum = 0.0;
            for (const Farm &f : farms) {
                const double dx = x - f.p.x, dy = y - f.p.y;
                const double d2 = dx * dx + dy * dy;
                // Farms beyond three kernel widths, 6 km, are ignored; their weight would be about
                // 1 percent or less.
                if (d2 < 9.0 * h * h)
                    sum += f.units * std::exp(-d2 / (2.0 * h * h));
            }
            coarse[static_cast<size_t>(gy) * cw + gx] = sum;
        }
    }
    land.livestock.assign(RegionGrid::cells, 0.0f);
    double total = 0.0;
    int count = 0;
    for (int r = 0; r < H; ++r) {
        for (int c = 0; c < W; ++c) {
            // Nodes lie on cell edges and values are wanted at cell centres, hence the half.
            // Column 2 gives 0.5, midway between the first two nodes.
            const double fx = (c + 0.5) / step, fy = (r + 0.5) / step;
            const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
            const double tx = fx - x0, ty = fy - y0;
            auto at = [&](int gx, int gy) { return coarse[static_cast<size_t>(gy) * cw + gx]; };
            const double v = (1 - ty) * ((1 - tx) * at(x0, y0) + tx * at(x0 + 1, y0))
                           + ty * ((1 - tx) * at(x0, y0 + 1) + tx * at(x0 + 1, y0 + 1));
            land.livestock[idx(c, r)] = static_cast<float>(v);
            if (land.inside[idx(c, r)]) {
                total += v;
                ++count;
            }
        }
    }
    // Scale to a regional mean of one livestock unit per hectare of farmland.
    const double scale = count > 0 && total > 0.0 ? count / total : 1.0;
    for (float &v : land.livestock)
        v = static_cast<float>(v * scale);
}

void makeLocalAreas(Landscape &land)
{
    land.localArea.assign(RegionGrid::cells, 0);
    for (int r = 0; r < H; ++r) {
        for (int c = 0; c < W; ++c) {
            // Municipal boundaries wander; so do the local areas built from them.
            const double x = RegionGrid::cellX(c), y = RegionGrid::cellY(r);
            const Pt p{x + 500.0 * fbm(x / 2500.0, y / 2500.0, SeedDistricts + 7, 3),
                       y + 500.0 * fbm(x / 2500.0 + 7.1, y / 2500.0, SeedDistricts + 7, 3)};
            // Distances to towns are divided by 1.25, which moves the border towards the village.
            // With 4500 m between the two it lies 2500 m from the town, where both sides count as
            // 2000 m.
            double best = 1e300;
            int bestIndex = 0;
            for (size_t k = 0; k < land.places.size(); ++k) {
                // Towns reach further than villages.
                const double d = distance(p, land.places[k].pos) / (land.places[k].town ? 1.25 : 1.0);
                if (d < best) {
                    best = d;
                    bestIndex = static_cast<int>(k);
                }
            }
            // Stores the index into land.places, so that list must not be reordered later and one
            // byte limits it to 256 entries. Cells outside the region get an index as well.
            land.localArea[idx(c, r)] = static_cast<std::uint8_t>(bestIndex);
        }
    }
}

} // namespace

double Landscape::insideHectares() const
{
    // Summing works as a count because the mask holds 0 or 1. A cell of 50 m is a quarter of a
    // hectare, so four cells make one.
    long n = 0;
    for (unsigned char v : inside)
        n += v;
    return n * RegionGrid::cell * RegionGrid::cell / 10000.0;
}

Crop cropOfParcel(const Landscape &land, int index, int year)
{
    const std::uint8_t use = land.landUse[index];
    // Orchards count as grassland here, since they carry no arable crop.
    if (use == UseGruenland || use == UseObst)
        return CropGruenland;
    if (use != UseAcker)
        return CropNone;
    const std::int32_t id = land.parcel[index];
    const int zone = land.zone[index];
    const double stock = land.livestock[index];
    // Shares by landscape zone: wheat, winter barley, spring barley, grain maize,
    // silage maize, rape, sugar beet, fodder, set-aside.
    static const double shares[3][9] = {
        {30, 12, 8, 9, 5, 10, 16, 3, 7},
        {24, 13, 8, 8, 15, 8, 2, 13, 9},
        {22, 20, 17, 2, 8, 16, 0, 8, 7},
    };
    // Silage maize and fodder follow the livestock: at the regional mean of 1 their weight is
    // multiplied by 1.5, so silage maize in the marl hills rises from 15 to 22.5.
    double w[9];
    double sum = 0.0;
    for (int k = 0; k < 9; ++k) {
        w[k] = shares[zone][k];
        if (k == 4 || k == 7)
            w[k] *= 0.5 + stock;
        sum += w[k];
    }
    // The draw depends on the parcel and the year, so a field keeps its crop when asked again and
    // may change it in another year. Scaling by the sum means the weights need not add up to 100.
    double u = unit2(id, 1000 + year, SeedCrops) * sum;
    // Walks through the weights until the draw falls inside one. On loess with stock 0.5, a draw
    // of 45 loses 30 and 12 and leaves 3, which is below 8 and selects the third crop. The enum
    // values must follow the order of the table.
    for (int k = 0; k < 9; ++k) {
        if (u < w[k])
            return static_cast<Crop>(CropWeizen + k);
        u -= w[k];
    }
    // Rounding can leave a tiny remainder after the last weight; it goes to set-aside.
    return CropBrache;
}

Landscape buildLandscape()
{
    Landscape land;
    land.outline = makeOutline();
    land.inside = rasterizeRings({land.outline});

    makeRivers(land);
    // Two masks are kept because main rivers carve wide valleys and count as water, while
    // tributaries affect their close surroundings.
    std::vector<unsigned char> allRivers(RegionGrid::cells, 0);
    std::vector<unsigned char> mainRivers(RegionGrid::cells, 0);
    for (const River &r : land.rivers) {
        markLine(allRivers, r.line);
        if (r.order == 1)
            markLine(mainRivers, r.line);
    }
    // Terrain, soil, forest and land use all read these distances, so they come before those
    // steps.
    land.riverDistance = distanceFrom(allRivers);
    land.mainRiverDistance = distanceFrom(mainRivers);

    makeTerrain(land);
    makePlaces(land);
    std::vector<Ring> lakes;
    makeSettlements(land, lakes);
    makeRoads(land);
    makeDistricts(land);
    makeSoil(land);

    std::vector<Ring> settlementRings;
    for (const PolygonRings &poly : land.settlements)
        settlementRings.insert(settlementRings.end(), poly.begin(), poly.end());
    std::vector<unsigned char> settled = rasterizeRings(settlementRings);
    std::vector<unsigned char> water = rasterizeRings(lakes);
    // Ponds and main rivers become water cells. Tributaries are left out, being much narrower than
    // a cell.
    for (int i = 0; i < RegionGrid::cells; ++i)
        water[i] = (water[i] || mainRivers[i]) && land.inside[i];
    for (int i = 0; i < RegionGrid::cells; ++i) {
        // Built-up cells overwrite the natural soil, so this must run after makeSoil.
        settled[i] = settled[i] && land.inside[i];
        if (settled[i])
            land.soil[i] = SoilSiedlung;
    }
    std::vector<unsigned char> openLand(RegionGrid::cells, 0);
    for (int i = 0; i < RegionGrid::cells; ++i)
        openLand[i] = settled[i] || water[i];
    makeForest(land, openLand);
    std::vector<Ring> forestRings;
    for (const PolygonRings &poly : land.forests)
        forestRings.insert(forestRings.end(), poly.begin(), poly.end());
    const std::vector<unsigned char> forest = rasterizeRings(forestRings);

    makeParcels(land);
    makeLivestock(land);
    makeLandUse(land, settled, water, forest);
    // Year 0 is the initial state. Crops come after parcels, livestock and land use because
    // cropOfParcel reads all three; cells outside the region keep CropNone.
    land.crop.assign(RegionGrid::cells, CropNone);
    for (int i = 0; i < RegionGrid::cells; ++i)
        if (land.inside[i])
            land.crop[i] = cropOfParcel(land, i, 0);
    makeLocalAreas(land);
    return land;
}

} // namespace sampledata
