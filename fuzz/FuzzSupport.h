#pragma once

// Shared parts of the fuzz targets: an offscreen application, a scratch
// folder for inputs that must be files, and the split of one input into the
// files of a set (a shapefile's .shp, .shx, .dbf; an image and its world file).

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace fuzzsupport {

// Separates the files of a set within one input.
inline constexpr char kPartSeparator[] = "GELVO-PART";

// Creates the offscreen application once (the map control needs one).
void ensureApplication();

// A folder of this process for the files written from an input.
QString scratchDir();

// Writes `bytes` to `path`, replacing it; false when that fails.
bool writeFile(const QString &path, const QByteArray &bytes);

// The input cut at each separator, at most `maxParts` parts (the last one
// keeps any further separators).
QList<QByteArray> splitParts(const uint8_t *data, size_t size, int maxParts);

// Draws the layers (ProgIDs and files) in a map of `side` pixels: at the
// full extent, far out, zoomed in around the centre and the top left corner,
// and very close in at the origin. Returns the number of redraws.
struct LayerFile
{
    const char *progId;
    QString file;
};
int drawInSmallMap(const QList<LayerFile> &layers, int side = 96);

} // namespace fuzzsupport
