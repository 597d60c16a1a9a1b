/*
 * Decodes a raster file through GDAL into a RasterData with a series of ever smaller levels.
 * readRaster() first refuses files by their header, size and estimated decoding cost, then reads
 * level 0 in chunks of rows and halves it until it is small. layoutOf(), levelSizeOf() and
 * readCostOf() make the decisions, and rasterReadBytes() uses the same three to tell the cost
 * without reading pixels. A failed read returns an empty pointer and a message, a cancelled one an
 * empty message. The count of decoded rows and its hook are shared by all reads and therefore
 * atomic.
 */
#include "RasterReader.h"

#include "GdalSupport.h"
#include "ImageHeader.h"
#include "RasterData.h"
#include "ReadError.h"

#include <QFileInfo>

#include <gdal_priv.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <new>

namespace mapctl {

namespace {

constexpr int kSmallestLevel = 512; // no further level once both sides fit

// Palette uses the colour table of band 1, Grey takes its bytes as they are, Stretched scales
// other number types to 1..255, and Colour reads three or four bands into ARGB.
enum class Mode { Palette, Grey, Stretched, Colour };

// The band numbers matter in Colour mode only; 1, 2, 3 stand when the bands do not name their
// colours.
struct Layout
{
    Mode mode = Mode::Grey;
    int red = 1, green = 2, blue = 3, alpha = 0; // band numbers, 0 = none
};

// Expects at least one band, which both callers check beforehand.
Layout layoutOf(GDALDataset *ds)
{
    Layout l;
    GDALRasterBand *first = ds->GetRasterBand(1);
    const int bands = ds->GetRasterCount();
    // Tested before the band count, so a byte band with a colour table wins even if more bands
    // follow.
    if (first->GetColorTable() && first->GetRasterDataType() == GDT_Byte) {
        l.mode = Mode::Palette;
        return l;
    }
    if (bands >= 3) {
        l.mode = Mode::Colour;
        // The first band of each colour counts; later ones of the same kind are ignored.
        int r = 0, g = 0, b = 0, a = 0;
        for (int i = 1; i <= bands; ++i) {
            switch (ds->GetRasterBand(i)->GetColorInterpretation()) {
            case GCI_RedBand: if (!r) r = i; break;
            case GCI_GreenBand: if (!g) g = i; break;
            case GCI_BlueBand: if (!b) b = i; break;
            case GCI_AlphaBand: if (!a) a = i; break;
            default: break;
            }
        }
        // Red, green and blue are taken over only as a full set, as a mix with the defaults could
        // use a band twice. Alpha is taken either way.
        if (r && g && b) {
            l.red = r;
            l.green = g;
            l.blue = b;
        }
        l.alpha = a;
        return l;
    }
    // Grey with alpha: band 1 is read as red, green and blue alike, so the colour path handles it
    // without a mode of its own.
    if (bands == 2 && ds->GetRasterBand(2)->GetColorInterpretation() == GCI_AlphaBand) {
        l.mode = Mode::Colour;
        l.red = l.green = l.blue = 1;
        l.alpha = 2;
        return l;
    }
    l.mode = first->GetRasterDataType() == GDT_Byte ? Mode::Grey : Mode::Stretched;
    return l;
}

// Gives 256 entries whatever the table's length, so any byte is a valid index; entries not filled
// stay transparent.
QVector<QRgb> paletteOf(GDALRasterBand *band, Mode mode)
{
    QVector<QRgb> palette(256, 0u);
    if (mode == Mode::Palette) {
        const GDALColorTable *ct = band->GetColorTable();
        // A grey table has its value in c1 alone, so that is used for all three channels and the
        // alpha is taken as opaque.
        const bool grey = ct->GetPaletteInterpretation() == GPI_Gray;
        const int n = std::min(256, ct->GetColorEntryCount());
        for (int i = 0; i < n; ++i) {
            const GDALColorEntry *e = ct->GetColorEntry(i);
            const int alpha = grey ? 255 : std::clamp(int(e->c4), 0, 255);
            const int r = std::clamp(int(e->c1), 0, 255);
            const int g = grey ? r : std::clamp(int(e->c2), 0, 255);
            const int b = grey ? r : std::clamp(int(e->c3), 0, 255);
            palette[i] = qPremultiply(qRgba(r, g, b, alpha));
        }
    } else if (mode == Mode::Grey) {
        for (int i = 0; i < 256; ++i)
            palette[i] = qRgb(i, i, i);
    } else {
        // Entry 0 stays transparent for pixels without a value. The others spread over the full
        // grey range: 1 gives 0, 128 gives 127 and 255 gives 255.
        for (int i = 1; i < 256; ++i) {
            const int v = (i - 1) * 255 / 254;
            palette[i] = qRgb(v, v, v);
        }
    }
    // In Stretched mode an index is a scaled value, not the file's own, so the nodata value names
    // no entry; readRaster() maps such pixels to 0 instead.
    if (mode != Mode::Stretched) {
        int hasNodata = 0;
        const double nodata = band->GetNoDataValue(&hasNodata);
        // Only a whole number from 0 to 255 can be an index; a nodata value of -9999 or 0.5
        // changes nothing.
        if (hasNodata && nodata >= 0 && nodata <= 255 && nodata == std::floor(nodata))
            palette[int(nodata)] = 0u;
    }
    return palette;
}

// Halves a level, taking the top left pixel of every two by two block, so
// that class indices stay classes.
RasterData::Level halveClassified(const RasterData::Level &from)
{
    // An odd last row or column is dropped, 5 becoming 2, while a side of 1 stays 1, so src[2 * x]
    // remains inside the source row.
    RasterData::Level to;
    to.width = std::max(1, from.width / 2);
    to.height = std::max(1, from.height / 2);
    to.indices.resize(std::size_t(to.width) * std::size_t(to.height));
    for (int y = 0; y < to.height; ++y) {
        const uchar *src = from.indices.data() + std::size_t(y) * 2 * std::size_t(from.width);
        uchar *dst = to.indices.data() + std::size_t(y) * std::size_t(to.width);
        for (int x = 0; x < to.width; ++x)
            dst[x] = src[2 * x];
    }
    return to;
}

// Averages pixels, which suits colours but not class indices. The input is premultiplied by now,
// so transparent pixels do not tint their neighbours.
RasterData::Level halveColour(const RasterData::Level &from)
{
    RasterData::Level to;
    to.width = std::max(1, from.width / 2);
    to.height = std::max(1, from.height / 2);
    to.rgba = from.rgba.scaled(to.width, to.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return to;
}

// A colour image of few colours is a classified map stored as colours: its
// level is turned into colour table entries, entry 0 standing for "no image
// here" (transparent) and the colours, premultiplied, from entry 1 on in the
// order they are met. False, and nothing changed, once a 256th colour shows
// (a photo): the count stops there, mostly within its first rows.
// `level.rgba` is Format_ARGB32; a pixel of alpha 0 is no image.
bool asClasses(RasterData::Level &level, QVector<QRgb> &palette)
{
    // An index is one byte and entry 0 is reserved, which leaves 255.
    constexpr int kMaxColours = 255;
    constexpr quint32 kSlots = 1024; // a power of two, at most a quarter full
    // The colours seen so far by their value; 0 marks a free slot, since a
    // colour of alpha 0 is never kept.
    std::array<QRgb, kSlots> keys{};
    // Parallel to `keys`: the colour table entry of the colour in the same slot.
    std::array<uchar, kSlots> entries{};
    QVector<QRgb> colours(256, 0u);
    int count = 0;
    std::vector<uchar> indices(std::size_t(level.width) * std::size_t(level.height));
    // Neighbouring pixels are often equal, so the last answer is kept and the table is asked only
    // on a change. The starting pair, 0 and entry 0, is already right for a transparent first
    // pixel.
    QRgb last = 0;
    uchar lastEntry = 0;
    for (int y = 0; y < level.height; ++y) {
        const auto *src = reinterpret_cast<const QRgb *>(level.rgba.constScanLine(y));
        uchar *dst = indices.data() + std::size_t(y) * std::size_t(level.width);
        for (int x = 0; x < level.width; ++x) {
            QRgb p = src[x];
            // All fully transparent pixels become the same value, whatever colour they carry.
            if (qAlpha(p) == 0)
                p = 0;
            if (p != last) {
                last = p;
                if (p == 0) {
                    lastEntry = 0;
                } else {
                    // The shift keeps the top 10 bits of the 32-bit product, a slot from 0 to
                    // 1023. It has to change together with kSlots.
                    quint32 slot = (p * 0x9E3779B1u) >> 22;
                    // Steps on to the next slot on a collision, wrapping at the end. It always
                    // stops, as no more than 255 of the 1024 slots are ever taken.
                    while (keys[slot] != 0 && keys[slot] != p)
                        slot = (slot + 1) & (kSlots - 1);
                    if (keys[slot] == 0) {
                        // Checked only when a new colour needs a slot, so an image of exactly 255
                        // colours still passes.
                        if (count == kMaxColours)
                            return false;
                        keys[slot] = p;
                        entries[slot] = uchar(++count);
                        // The key stays unpremultiplied to match the source pixels; only the table
                        // entry is premultiplied for drawing.
                        colours[count] = qPremultiply(p);
                    }
                    lastEntry = entries[slot];
                }
            }
            dst[x] = lastEntry;
        }
    }
    // The caller's level and palette are touched only from here on, after the last way out with
    // false. Dropping the image frees four bytes per pixel.
    level.indices = std::move(indices);
    level.rgba = QImage();
    palette = colours;
    return true;
}

// Level 0's size: the image decimated to `budget` pixels and to
// kMaxLevelSide along each side.
QSize levelSizeOf(qint64 w, qint64 h, qint64 budget)
{
    // The reduction is a whole factor of at least 1, so an image is never enlarged. With 20000 by
    // 10000 pixels and a budget of 50 million, the area is 4 times too large, the factor is 2 and
    // the level 10000 by 5000, if the side limit allows it.
    const double byArea = std::max(1.0, std::ceil(std::sqrt(double(w) * double(h) / double(budget))));
    // Each side has its own factor, so a very long, narrow image is reduced more along its length.
    // The lower clamp below keeps a thin side from rounding to 0.
    const double fx = std::max(byArea, std::ceil(double(w) / kMaxLevelSide));
    const double fy = std::max(byArea, std::ceil(double(h) / kMaxLevelSide));
    return QSize(std::clamp(int(std::llround(double(w) / fx)), 1, kMaxLevelSide),
                 std::clamp(int(std::llround(double(h) / fy)), 1, kMaxLevelSide));
}

// What GDAL decodes to read `bands` bands of the image at `target` size:
// the blocks of the band it reads from (the smallest overview still at
// least as fine, else the image itself), all of them, and the largest one.
struct ReadCost
{
    qint64 total = 0;
    // With pixel interleaving, one block carries the samples of every band of the file.
    qint64 block = 0;
    qint64 blockRow = 0; // one row of blocks of every band read
    qint64 source = 0;   // the pixels of the band read from, in bytes of every band read
};

// An estimate from sizes and metadata alone; no pixel is read. Products are formed in double and
// capped before the conversion to qint64, so huge dimensions cannot overflow. The caps are not
// below the limits that readRaster() compares with, so a cost over a limit is still seen as such.
ReadCost readCostOf(GDALDataset *ds, GDALRasterBand *first, const QSize &target, int bands)
{
    GDALRasterBand *source = first;
    for (int i = 0; i < first->GetOverviewCount(); ++i) {
        GDALRasterBand *o = first->GetOverview(i);
        // Both sides must reach the target, since a coarser overview would have to be enlarged.
        // Among those that do, the one with the fewest pixels wins.
        if (o && o->GetXSize() >= target.width() && o->GetYSize() >= target.height()
            && qint64(o->GetXSize()) * o->GetYSize() < qint64(source->GetXSize()) * source->GetYSize())
            source = o;
    }
    int bx = 0, by = 0;
    source->GetBlockSize(&bx, &by);
    // The block sides are divisors below, so they must be at least 1.
    bx = std::max(1, bx);
    by = std::max(1, by);
    const qint64 pixelBytes = std::max(1, GDALGetDataTypeSizeBytes(source->GetRasterDataType()));
    const char *interleave = ds->GetMetadataItem("INTERLEAVE", "IMAGE_STRUCTURE");
    const bool pixelInterleaved = interleave && QByteArray(interleave) == "PIXEL";
    ReadCost cost;
    cost.block = qint64(bx) * by * pixelBytes * (pixelInterleaved ? ds->GetRasterCount() : 1);
    // Blocks at the edge count in full: 1000 pixels in blocks of 256 make 4 blocks, or 1024
    // pixels.
    const double blocksX = std::ceil(double(source->GetXSize()) / bx);
    const double blocksY = std::ceil(double(source->GetYSize()) / by);
    const double total = blocksX * bx * blocksY * by * double(pixelBytes) * bands;
    cost.total = total > double(kMaxReadBytes) * 4 ? kMaxReadBytes * 4 : qint64(total);
    // An interleaved block already includes all bands, so it is not multiplied by them again.
    const double blockRow = blocksX * double(cost.block) * (pixelInterleaved ? 1 : bands);
    cost.blockRow = blockRow > double(kMaxReadBytes) ? kMaxReadBytes : qint64(blockRow);
    // Counts the image without the overhang of its edge blocks; readRaster() compares this with
    // `total` to find absurd block sizes.
    const double sourceBytes = double(source->GetXSize()) * source->GetYSize() * double(pixelBytes) * bands;
    cost.source = sourceBytes > double(kMaxReadBytes) * 4 ? kMaxReadBytes * 4 : qint64(sourceBytes);
    return cost;
}

// Rows of level 0 over all reads, on whatever thread; this code only adds to it.
std::atomic<qint64> g_rowsDecoded{0};
std::atomic<RowsDecodedHook> g_rowsDecodedHook{nullptr};

// GDAL's progress callback inside one read: false stops the read.
int CPL_STDCALL keepGoing(double, const char *, void *cancel)
{
    // GDAL hands back the pointer given as pProgressData. It must not be null, so readRaster()
    // installs this callback only when it has a cancel flag.
    return !static_cast<const std::atomic<bool> *>(cancel)->load() ? TRUE : FALSE;
}

} // namespace

// Counts rows of the decimated level, not of the file, and includes reads that failed or were
// cancelled after some chunks.
qint64 rasterRowsDecoded()
{
    return g_rowsDecoded.load();
}

// The hook runs on the reading thread after each decoded chunk; null turns it off.
void setRowsDecodedHook(RowsDecodedHook hook)
{
    g_rowsDecodedHook = hook;
}

// Returns the same total that readRaster() holds against kMaxReadBytes, capped at four times that
// limit. 0 means that the path is virtual or the file could not be opened as a raster, not that
// reading is free.
qint64 rasterReadBytes(const QString &path)
{
    initGdal();
    GdalErrors errors;
    if (isVirtualPath(path))
        return 0;
    GDALDatasetUniquePtr ds(GDALDataset::Open(path.toUtf8().constData(), GDAL_OF_RASTER | GDAL_OF_READONLY,
                                              rasterDrivers(), nullptr, nullptr));
    if (!ds || ds->GetRasterCount() < 1 || ds->GetRasterXSize() <= 0 || ds->GetRasterYSize() <= 0)
        return 0;
    const Layout layout = layoutOf(ds.get());
    const qint64 budget = layout.mode == Mode::Colour ? kMaxColourPixels : kMaxClassifiedPixels;
    const QSize size = levelSizeOf(ds->GetRasterXSize(), ds->GetRasterYSize(), budget);
    const int bands = layout.mode == Mode::Colour ? (layout.alpha ? 4 : 3) : 1;
    return readCostOf(ds.get(), ds->GetRasterBand(1), size, bands).total;
}

// The checks go from cheap to costly: path, header bytes, opened dataset, estimated cost, and only
// then memory for the pixels. `error` and `cancel` may both be null.
std::shared_ptr<RasterData> readRaster(const QString &path, QString *error,
                                       const std::atomic<bool> *cancel)
{
    auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return std::shared_ptr<RasterData>();
    };
    auto cancelled = [cancel]() { return cancel && cancel->load(); };
    GDALRasterIOExtraArg extra;
    // The macro sets nearest-neighbour resampling as the default, so a decimated read picks
    // existing class indices and does not mix them.
    INIT_RASTERIO_EXTRA_ARG(extra);
    // Lets a cancel take effect inside one long RasterIO call, not only between chunks. The
    // const_cast merely fits GDAL's void pointer; keepGoing() just reads the flag.
    if (cancel) {
        extra.pfnProgress = keepGoing;
        extra.pProgressData = const_cast<std::atomic<bool> *>(cancel);
    }
    const QFileInfo info(path);
    if (isVirtualPath(path) || !info.isFile())
        return fail(ReadError::missing(path));
    if (info.size() == 0)
        return fail(ReadError::empty(path));

    // What GDAL would do while opening and reading the file, told from its
    // first bytes.
    const ImageHeader header = ImageHeader::read(path);
    if (header.directories > ImageHeader::kMaxTiffDirectories)
        return fail(ReadError::corrupt(path));
    // Computed in double and capped at 9e18, just under the largest qint64, so the conversion
    // stays defined. Less than 8 bits per pixel count as one byte.
    const qint64 wholeBytes = qint64(std::min(9e18, double(header.width) * double(header.height)
                                                        * std::max(1, header.bitsPerPixel / 8)));
    // Interlaced and run-length files have to meet a second limit, on the bytes of the whole
    // image.
    if (header.decodedPixels() > kMaxDecodedPixels
        || ((header.interlaced || header.runLength) && wholeBytes > kMaxWholeDecodeBytes))
        return fail(ReadError::tooLarge(path, header.width, header.height));

    initGdal();
    GdalErrors errors;
    // The verbose flag makes GDAL report when no driver accepts the file; the search for "not
    // recognized" below depends on that message.
    GDALDatasetUniquePtr ds(GDALDataset::Open(path.toUtf8().constData(),
                                              GDAL_OF_RASTER | GDAL_OF_READONLY | GDAL_OF_VERBOSE_ERROR,
                                              rasterDrivers(), nullptr, nullptr));
    if (!ds) {
        for (const QString &f : errors.failures())
            if (f.contains(QLatin1String("not recognized")))
                return fail(ReadError::unknownFormat(path));
        return fail(ReadError::corrupt(path));
    }
    // Held in 64 bits, as w * h is formed below and can exceed the range of int.
    const qint64 w = ds->GetRasterXSize();
    const qint64 h = ds->GetRasterYSize();
    if (w <= 0 || h <= 0 || ds->GetRasterCount() < 1)
        return fail(ReadError::corrupt(path));

    const Layout layout = layoutOf(ds.get());
    GDALRasterBand *first = ds->GetRasterBand(1);
    const qint64 budget = layout.mode == Mode::Colour ? kMaxColourPixels : kMaxClassifiedPixels;
    // Above this size some overview of band 1 must have at most four times the budget in pixels,
    // about twice the wanted size along each side. Otherwise reading would have to go through too
    // much of the full image.
    if (w * h > kMaxPixelsWithoutOverviews) {
        bool reachable = false;
        for (int i = 0; i < first->GetOverviewCount(); ++i) {
            GDALRasterBand *o = first->GetOverview(i);
            if (o && qint64(o->GetXSize()) * o->GetYSize() <= 4 * budget)
                reachable = true;
        }
        if (!reachable)
            return fail(ReadError::tooLarge(path, w, h));
    }

    // A failed allocation of a vector or of `data` arrives as bad_alloc and ends in a message.
    // QImage does not throw but becomes null, hence its own check further down.
    try {
        auto data = std::make_shared<RasterData>();
        data->fileWidth = int(w);
        data->fileHeight = int(h);
        double gt[6];
        // A pixel size of zero would give an extent without area. The rotation terms gt[2] and
        // gt[4] are not checked, since they are not used.
        if (ds->GetGeoTransform(gt) == CE_None && gt[1] != 0.0 && gt[5] != 0.0
            && std::isfinite(gt[0]) && std::isfinite(gt[1]) && std::isfinite(gt[3])
            && std::isfinite(gt[5])) {
            data->georeferenced = true;
            std::copy(gt, gt + 6, data->geoTransform);
        } else {
            // Without a georeference, one map unit is one pixel with y pointing up: in an image
            // 100 rows high, row 0 lies at y = 100 and the lower edge at y = 0.
            const double pixelGrid[6] = {0.0, 1.0, 0.0, double(h), 0.0, -1.0};
            std::copy(pixelGrid, pixelGrid + 6, data->geoTransform);
        }
        // The chunk loop tests errors.failed(), so an error left over from here would make the
        // first chunk look corrupt.
        errors.clear(); // a missing georeference is no failure
        {
            // The pixel sizes may have either sign, so the corners are sorted: the smaller x and
            // the larger y are stored, then width and height without sign.
            const double *g = data->geoTransform;
            const double x0 = g[0], x1 = g[0] + double(w) * g[1];
            const double y0 = g[3], y1 = g[3] + double(h) * g[5];
            data->extent = MapRectangle{std::min(x0, x1), std::max(y0, y1), std::abs(x1 - x0),
                                        std::abs(y1 - y0)};
        }
        // Provisional for colour images: asClasses() may still turn them into classes once the
        // pixels are read.
        data->classified = layout.mode != Mode::Colour;
        if (data->classified)
            data->palette = paletteOf(first, layout.mode);

        // Level 0: the whole image, decimated to the budget.
        const QSize levelSize = levelSizeOf(w, h, budget);
        const ReadCost cost = readCostOf(ds.get(), first, levelSize,
                                         layout.mode == Mode::Colour ? (layout.alpha ? 4 : 3) : 1);
        // Must come before the level's memory is allocated and before any pixel is read: a small
        // target size says nothing about what GDAL has to decode to fill it.
        if (cost.block > kMaxBlockBytes || cost.total > kMaxReadBytes || cost.blockRow > kMaxBlockRowBytes)
            return fail(ReadError::tooLarge(path, w, h));
        // Blocks far larger than the image they hold: no image is written so.
        if (cost.total > 2 * cost.source + kMaxBlockOverhang)
            return fail(ReadError::corrupt(path));
        RasterData::Level level;
        level.width = levelSize.width();
        level.height = levelSize.height();
        const std::size_t lw = std::size_t(level.width);

        double minimum = 0.0, maximum = 1.0;
        int hasNodata = 0;
        double nodata = 0.0;
        if (layout.mode == Mode::Stretched) {
            double mm[2] = {0.0, 0.0};
            // TRUE allows GDAL an approximate range, so single values may lie outside it; the
            // clamp in the loop below catches them.
            if (first->ComputeRasterMinMax(TRUE, mm) != CE_None)
                return fail(ReadError::corrupt(path));
            minimum = mm[0];
            // An image of one constant value would give a span of 0 and a division by it; with 1
            // added, all its pixels become index 1.
            maximum = mm[1] > mm[0] ? mm[1] : mm[0] + 1.0;
            nodata = first->GetNoDataValue(&hasNodata);
        }
        if (data->classified)
            level.indices.resize(lw * std::size_t(level.height));
        else
            level.rgba = QImage(level.width, level.height, QImage::Format_ARGB32);
        if (!data->classified && level.rgba.isNull())
            return fail(ReadError::outOfMemory(path));

        // About four million pixels per chunk: a level 8192 wide is read 512 rows at a time. A
        // cancel, an error or the hook is handled between chunks.
        const int chunkRows = std::max(1, int((4 << 20) / std::max<std::size_t>(1, lw)));
        std::vector<double> values;
        for (int r0 = 0; r0 < level.height; r0 += chunkRows) {
            const int r1 = std::min(level.height, r0 + chunkRows);
            // The file's rows are shared out in proportion, each chunk starting where the one
            // before ended. For 1000 rows read into 300 in chunks of 100, they are 0 to 333, 333
            // to 666 and 666 to 1000.
            const int sy0 = int(qint64(r0) * h / level.height);
            const int sy1 = r1 == level.height ? int(h) : int(qint64(r1) * h / level.height);
            const int rows = r1 - r0;
            if (cancelled())
                return fail(QString());
            if (sy1 <= sy0)
                continue;
            CPLErr result = CE_None;
            if (layout.mode == Mode::Palette || layout.mode == Mode::Grey) {
                // The window is larger than the buffer when the level is decimated, and GDAL does
                // the reduction. The bytes land directly in the level as class indices.
                result = first->RasterIO(GF_Read, 0, sy0, int(w), sy1 - sy0,
                                         level.indices.data() + std::size_t(r0) * lw, level.width,
                                         rows, GDT_Byte, 0, 0, &extra);
            } else if (layout.mode == Mode::Stretched) {
                values.resize(lw * std::size_t(rows));
                result = first->RasterIO(GF_Read, 0, sy0, int(w), sy1 - sy0, values.data(),
                                         level.width, rows, GDT_Float64, 0, 0, &extra);
                uchar *dst = level.indices.data() + std::size_t(r0) * lw;
                const double span = maximum - minimum;
                for (std::size_t i = 0; i < values.size(); ++i) {
                    const double v = values[i];
                    // Index 0 is kept for pixels without a value, the rest get 1 to 255. With a
                    // range of 0 to 1000, the value 500 gives 1 + 127 = 128, which the palette
                    // shows as grey 127.
                    if (!std::isfinite(v) || (hasNodata && v == nodata))
                        dst[i] = 0;
                    else
                        dst[i] = uchar(1 + std::lround(std::clamp((v - minimum) / span, 0.0, 1.0) * 254.0));
                }
            } else {
                uchar *dst = level.rgba.bits() + std::size_t(r0) * std::size_t(level.rgba.bytesPerLine());
                // QImage::Format_ARGB32 keeps blue, green, red, alpha in memory order.
                int bandMap[4] = {layout.blue, layout.green, layout.red, layout.alpha};
                const int bandCount = layout.alpha ? 4 : 3;
                // RasterIO then writes only three of each pixel's four bytes, so the alpha must be
                // set to opaque beforehand.
                if (!layout.alpha)
                    for (int y = 0; y < rows; ++y)
                        std::fill_n(reinterpret_cast<QRgb *>(dst + std::size_t(y) * level.rgba.bytesPerLine()),
                                    level.width, qRgba(0, 0, 0, 255));
                // A pixel step of 4 bytes and a band step of 1 byte put the bands of bandMap side
                // by side into each pixel, in that order.
                result = ds->RasterIO(GF_Read, 0, sy0, int(w), sy1 - sy0, dst, level.width, rows,
                                      GDT_Byte, bandCount, bandMap, 4, level.rgba.bytesPerLine(), 1,
                                      &extra);
            }
            // Asked before the result is looked at: a read stopped by keepGoing() also returns a
            // failure and would otherwise be reported as a corrupt file.
            if (cancelled())
                return fail(QString());
            if (result != CE_None || errors.failed())
                return fail(ReadError::corrupt(path));
            g_rowsDecoded += rows;
            // Loaded once into a local, so the pointer tested is the one called even if another
            // thread changes the hook in between.
            if (const RowsDecodedHook hook = g_rowsDecodedHook.load())
                hook();
        }

        if (!data->classified) {
            // Pixels whose three colour bands all hold their nodata value are transparent.
            int hr = 0, hg = 0, hb = 0;
            const double nr = ds->GetRasterBand(layout.red)->GetNoDataValue(&hr);
            const double ng = ds->GetRasterBand(layout.green)->GetNoDataValue(&hg);
            const double nb = ds->GetRasterBand(layout.blue)->GetNoDataValue(&hb);
            // Runs before asClasses(), so that nodata pixels become entry 0 there and do not use
            // up one of the 255 colours.
            if (hr && hg && hb) {
                for (int y = 0; y < level.height; ++y) {
                    auto *line = reinterpret_cast<QRgb *>(level.rgba.scanLine(y));
                    for (int x = 0; x < level.width; ++x)
                        if (qRed(line[x]) == nr && qGreen(line[x]) == ng && qBlue(line[x]) == nb)
                            line[x] = 0u;
                }
            }
            // Has to come before the conversion, because asClasses() expects unpremultiplied
            // pixels and premultiplies its palette itself.
            if (asClasses(level, data->palette))
                data->classified = true;
            else
                level.rgba.convertTo(QImage::Format_ARGB32_Premultiplied);
        }

        data->levels.push_back(std::move(level));
        // The longer side decides: 4096 by 1024 is followed by 2048 by 512, 1024 by 256 and 512 by
        // 128, where it stops.
        while (std::max(data->levels.back().width, data->levels.back().height) > kSmallestLevel) {
            // The reference points into the vector, so it must not be used after push_back(),
            // which may move the levels. The halved level is complete before that happens.
            const RasterData::Level &last = data->levels.back();
            data->levels.push_back(data->classified ? halveClassified(last) : halveColour(last));
        }
        return data;
    } catch (const std::bad_alloc &) {
        return fail(ReadError::outOfMemory(path));
    }
}

} // namespace mapctl
