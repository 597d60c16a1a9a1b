// Writes the fuzz targets' seed corpora from the sample data set the build
// writes beside the program, and a few small images in the formats a figure
// can be.
//
//   fuzzseeds <data folder> <corpus folder>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cpl_conv.h>
#include <cpl_vsi.h>
#include <gdal.h>

#include <cstdio>
#include <vector>

namespace {

// Fills one subfolder of the corpus folder per fuzz target. Sample files go from smallest()
// through readAll() to put(); where a target expects several files, their bytes are joined with
// this separator, which must stay equal to fuzzsupport::kPartSeparator, since splitParts() cuts
// there. After the samples, image() makes small pictures with GDAL, which needs the drivers
// registered first. A failed write or picture is reported and remembered, but the remaining seeds
// are still written.
constexpr char kSeparator[] = "GELVO-PART";

// A file that cannot be opened gives the same empty result as an empty one, so callers that must
// tell them apart check for existence first.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the folder with its parents when needed and replaces a file of the same name.
bool put(const QString &folder, const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "fuzzseeds: cannot write %s\n", qPrintable(file.fileName()));
        return false;
    }
    return true;
}

// The first `count` files of `folder` matching `pattern`, smallest first.
QStringList smallest(const QString &folder, const QString &pattern, int count)
{
    // QDir::Size alone puts the largest first, hence Reversed.
    const QFileInfoList all = QDir(folder).entryInfoList({pattern}, QDir::Files, QDir::Size | QDir::Reversed);
    QStringList paths;
    for (int i = 0; i < all.size() && i < count; ++i)
        paths.append(all.at(i).filePath());
    return paths;
}

// A small image made with GDAL, as the bytes of a file of `driver`; with
// `manyColours`, every pixel a colour of its own (a photo, not classes).
QByteArray image(const char *driver, int width, int height, int bands, GDALDataType type, bool palette,
                 bool georeferenced, bool manyColours = false)
{
    // The picture is filled in memory and then copied into the wanted format, because some
    // drivers, such as PNG, may offer only copying.
    GDALDriverH mem = GDALGetDriverByName("MEM");
    GDALDatasetH ds = GDALCreate(mem, "", width, height, bands, type, nullptr);
    if (!ds)
        return QByteArray();
    for (int b = 1; b <= bands; ++b) {
        GDALRasterBandH band = GDALGetRasterBand(ds, b);
        std::vector<double> values(std::size_t(width) * std::size_t(height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                values[std::size_t(y) * width + x] = manyColours ? double((b == 1 ? x * 9 : b == 2 ? y * 9 : x + y) % 256)
                                                                 : double((x * 7 + y * 13 + b * 50) % 256);
        GDALRasterIO(band, GF_Write, 0, 0, width, height, values.data(), width, height, GDT_Float64, 0, 0);
        if (palette && b == 1) {
            GDALColorTableH table = GDALCreateColorTable(GPI_RGB);
            for (int i = 0; i < 256; ++i) {
                // Entry 100 becomes red 100, green 155, blue 44 (300 % 256).
                const GDALColorEntry entry{short(i), short(255 - i), short((i * 3) % 256), 255};
                GDALSetColorEntry(table, i, &entry);
            }
            GDALSetRasterColorTable(band, table);
            // The band keeps its own copy of the table, so this one is ours to free.
            GDALDestroyColorTable(table);
            GDALSetRasterNoDataValue(band, 0);
        }
    }
    if (georeferenced) {
        // Top left corner, then 25 units a pixel; the last step is negative because rows run
        // downwards.
        double gt[6] = {3500000.0, 25.0, 0.0, 5600000.0, 0.0, -25.0};
        GDALSetGeoTransform(ds, gt);
    }
    const char *path = "/vsimem/fuzzseed";
    // FALSE lets the driver drop what its format cannot hold instead of failing.
    GDALDatasetH copy = GDALCreateCopy(GDALGetDriverByName(driver), path, ds, FALSE, nullptr, nullptr, nullptr);
    GDALClose(ds);
    if (!copy)
        return QByteArray();
    // Closing writes out what is still buffered; the bytes are complete only after this.
    GDALClose(copy);
    vsi_l_offset length = 0;
    // TRUE removes the file from GDAL's memory and hands over its buffer, so the fixed path is
    // free for the next picture and the buffer must be freed here, after the copy into the result.
    GByte *bytes = VSIGetMemFileBuffer(path, &length, TRUE);
    const QByteArray result(reinterpret_cast<const char *>(bytes), qsizetype(length));
    CPLFree(bytes);
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzzseeds <data folder> <corpus folder>\n");
        return 2;
    }
    const QString data = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]);
    const QString tifs = data + QStringLiteral("/tifs");
    const QString shapes = data + QStringLiteral("/shapes");
    bool ok = true;

    for (const QString &path : smallest(tifs, QStringLiteral("*.leg"), 12)) {
        // &= does not short-circuit: put() runs even after an earlier failure.
        ok &= put(out + QStringLiteral("/legend"), QFileInfo(path).fileName(), readAll(path));
        ok &= put(out + QStringLiteral("/cp1252"), QFileInfo(path).fileName(), readAll(path));
    }
    for (const QString &path : smallest(tifs, QStringLiteral("*.txt"), 12)) {
        ok &= put(out + QStringLiteral("/figure_text"), QFileInfo(path).fileName(), readAll(path));
        ok &= put(out + QStringLiteral("/cp1252"), QFileInfo(path).fileName(), readAll(path));
    }
    for (const QString &path : smallest(data + QStringLiteral("/gams"), QStringLiteral("*.rtf"), 8)) {
        ok &= put(out + QStringLiteral("/rtf"), QFileInfo(path).fileName(), readAll(path));
        ok &= put(out + QStringLiteral("/rtf_layout"), QFileInfo(path).fileName(), readAll(path));
    }
    ok &= put(out + QStringLiteral("/extent_template"), QStringLiteral("mapextnt.shp"),
              readAll(shapes + QStringLiteral("/mapextnt.shp")));

    // Shapefile sets: .shp, .shx, .dbf and .cpg cut apart by the separator.
    for (const QString &path : smallest(shapes, QStringLiteral("*.shp"), 5)) {
        const QString base = path.chopped(4);
        QByteArray set = readAll(path);
        for (const char *extension : {".shx", ".dbf", ".cpg"}) {
            // Parts are known by position alone, so the set ends at the first missing file; a .cpg
            // after a missing .dbf would be taken for the .dbf.
            if (!QFileInfo::exists(base + QLatin1String(extension)))
                break;
            set += kSeparator + readAll(base + QLatin1String(extension));
        }
        ok &= put(out + QStringLiteral("/shapefile"), QFileInfo(base).fileName(), set);
    }

    // Whole figures: image, legend and text.
    for (const QString &path : smallest(tifs, QStringLiteral("*.tif"), 3)) {
        const QString stem = path.chopped(4);
        // The order is the one fuzz_figure.cpp writes back: .tif, .leg, .txt. A missing legend
        // leaves an empty part, and the text stays third.
        const QByteArray set = readAll(path) + kSeparator + readAll(stem + QStringLiteral(".leg")) + kSeparator
                               + readAll(stem + QStringLiteral(".txt"));
        ok &= put(out + QStringLiteral("/figure"), QFileInfo(path).fileName(), set);
    }

    // Images: the smallest figures with their world files, and one small
    // image of each kind the reader tells apart.
    for (const QString &path : smallest(tifs, QStringLiteral("*.tif"), 3)) {
        QByteArray set = readAll(path);
        const QString world = path.chopped(4) + QStringLiteral(".tfw");
        if (QFileInfo::exists(world))
            set += kSeparator + readAll(world);
        ok &= put(out + QStringLiteral("/raster"), QFileInfo(path).fileName(), set);
    }
    GDALAllRegister();
    // A world file names the centre of the top left pixel, so half a pixel (12.5) separates these
    // figures from the corner set in image().
    const QByteArray world("25\n0\n0\n-25\n3500012.5\n5599987.5\n");
    struct Kind
    {
        const char *name;
        const char *driver;
        int bands;
        GDALDataType type;
        bool palette;
        bool georeferenced;
        bool manyColours = false;
    };
    const Kind kinds[] = {
        {"palette.tif", "GTiff", 1, GDT_Byte, true, true},
        {"grey.tif", "GTiff", 1, GDT_Byte, false, true},
        {"float.tif", "GTiff", 1, GDT_Float32, false, true},
        {"rgb.tif", "GTiff", 3, GDT_Byte, false, true},
        {"rgba.tif", "GTiff", 4, GDT_Byte, false, false},
        {"plain.bmp", "BMP", 3, GDT_Byte, false, false},
        {"plain.png", "PNG", 1, GDT_Byte, true, false},
        {"photo.tif", "GTiff", 3, GDT_Byte, false, true, true},
    };
    for (const Kind &k : kinds) {
        QByteArray bytes = k.manyColours ? image(k.driver, 24, 16, k.bands, k.type, k.palette, k.georeferenced, true)
                                         : image(k.driver, 16, 12, k.bands, k.type, k.palette, k.georeferenced);
        if (bytes.isEmpty()) {
            std::fprintf(stderr, "fuzzseeds: cannot make %s\n", k.name);
            ok = false;
            continue;
        }
        // Pictures without a position of their own get the world file as second part.
        if (!k.georeferenced)
            bytes += kSeparator + world;
        ok &= put(out + QStringLiteral("/raster"), QString::fromLatin1(k.name), bytes);
    }
    // 1 means that some seed is missing, 2 wrong arguments.
    return ok ? 0 : 1;
}
