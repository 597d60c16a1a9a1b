#pragma once

#include <QString>
#include <atomic>
#include <memory>

namespace mapctl {

struct RasterData;

// Reads a raster image with GDAL into memory (see RasterData). On failure
// returns nullptr and a German message naming the file in `error`. Once
// `cancel` (when given) turns true the reading stops soon, between rows or
// inside GDAL, and returns nullptr with `error` left empty.
std::shared_ptr<RasterData> readRaster(const QString &path, QString *error,
                                       const std::atomic<bool> *cancel = nullptr);

// Rows of level 0 decoded by every readRaster so far in this process (for
// checks that a cancelled read stopped).
qint64 rasterRowsDecoded();

// Called on the reading thread after each chunk of rows that a read decoded
// (none by default); a check can hold a read in its middle with it.
using RowsDecodedHook = void (*)();
void setRowsDecodedHook(RowsDecodedHook hook);

// Limits of what is held in memory for one image: level 0 is decimated to
// at most this many pixels.
constexpr qint64 kMaxClassifiedPixels = 8192LL * 8192LL;
constexpr qint64 kMaxColourPixels = 4096LL * 4096LL;
// Images above this many pixels are read only when they carry overviews
// that bring them near the limits above.
constexpr qint64 kMaxPixelsWithoutOverviews = 1000LL * 1000LL * 1000LL;
// Neither side of level 0 is longer than this: a long thin image is
// decimated along its long side.
constexpr int kMaxLevelSide = 16384;
// What reading an image may make GDAL decode: every block it touches, and
// the largest block, which GDAL holds whole. Images beyond are refused.
constexpr qint64 kMaxReadBytes = 1LL << 30;
constexpr qint64 kMaxBlockBytes = 64LL << 20;
// A row of blocks stays in GDAL's block cache (128 MB) while the rows of
// level 0 are read from it; a wider one would be decoded again for every
// chunk of rows. Blocks beyond the image may add this much to what is
// decoded, no more (a tile larger than the image).
constexpr qint64 kMaxBlockRowBytes = 64LL << 20;
constexpr qint64 kMaxBlockOverhang = 16LL << 20;
// Images GDAL decodes row after row from the start (PNG) are read up to this
// many decoded pixels; those it decodes whole into memory (interlaced PNG,
// run-length coded BMP) up to this many bytes.
constexpr qint64 kMaxDecodedPixels = 256LL << 20;
constexpr qint64 kMaxWholeDecodeBytes = 64LL << 20;

// The bytes GDAL decodes to read level 0 of the image at `path` (0 when it
// cannot be opened); for checks and measurements.
qint64 rasterReadBytes(const QString &path);

} // namespace mapctl
