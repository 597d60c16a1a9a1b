#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

struct FigureEntry;

namespace sampledata {

// Writes abb<key>.tif (with its world file abb<key>.tfw), abb<key>.leg and
// abb<key>.txt into `dir` (data/tifs). Fails if a legend class does not
// occur on the map or the map holds a value beyond its legend.
void writeFigure(const FigureEntry &entry, const std::vector<std::uint8_t> &classes, const QString &dir,
                 double regionHa, const QByteArray &wkt);

} // namespace sampledata
