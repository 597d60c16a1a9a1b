// Small files that would make GDAL do a great deal of work: an interlaced
// PNG decoded again for every chunk of rows, a huge PNG or run-length BMP
// decoded whole, thousands of TIFF overviews, rows of tiles wider than the
// block cache, a tile larger than its image, a shapefile index pointing at
// one record again and again. Each is refused with its German message, in
// bounded CPU time and memory; images of the same kinds within the budgets
// read as before.

#include "ImageHeader.h"
#include "RasterData.h"
#include "RasterReader.h"
#include "ReadError.h"
#include "MapFactory.h"
#include "MapLayer.h"
#include "LayerState.h"
#include "MapLayers.h"
#include "ShapefileReader.h"
#include "TMap.h"
#include "VectorData.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstring>

#include <sys/resource.h>

using namespace mapctl;

namespace {

const QString kRegressions = QStringLiteral(GELVO_TEST_SOURCE_DIR "/../../fuzz/regressions/");

// CPU time of this process (user and system) in seconds, and its peak memory.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // RUSAGE_SELF sums up all threads of the process, so work handed to other threads counts as
    // well.
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long peakMemoryKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // This is a high-water mark that never falls. The difference of two readings is how far the
    // peak rose in between, and it is 0 if the work stayed below an earlier peak.
    return usage.ru_maxrss;
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened looks like an empty one, so callers have to check for empty
    // bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // Truncating lets a test write the same path again with shorter content, without a tail of the
    // old file.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The files of a regression input, cut apart at GELVO-PART.
QList<QByteArray> partsOf(const QByteArray &input)
{
    QList<QByteArray> parts;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = input.indexOf("GELVO-PART", from);
        if (at < 0) {
            // The rest after the last marker is a part too, so the list holds at least one entry
            // and first() may be called on it, even for empty input.
            parts << input.mid(from);
            return parts;
        }
        parts << input.mid(from, at - from);
        // The marker is 10 bytes long: "abGELVO-PARTcd" has it at 2, goes on from 12 and gives
        // "ab" and "cd".
        from = at + 10;
    }
}

// The CRC-32 that PNG chunks end with, worked out bit by bit from the low end, without a table.
quint32 crc32Of(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char ch : bytes) {
        // The cast keeps a byte such as 0x89 from being sign-extended where char is signed, which
        // would flip the upper 24 bits of the sum.
        crc ^= quint8(ch);
        // 0 - (crc & 1) is either all ones or zero, so the polynomial is applied only when the bit
        // shifted out was set.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray be32(quint32 v)
{
    QByteArray b(4, 0);
    b[0] = char(v >> 24);
    b[1] = char(v >> 16);
    b[2] = char(v >> 8);
    b[3] = char(v);
    return b;
}

QByteArray chunk(const QByteArray &kind, const QByteArray &data)
{
    // The length counts the data alone, but the checksum covers the kind as well. An empty IEND is
    // thus 12 bytes long, with length 0.
    return be32(quint32(data.size())) + kind + data + be32(crc32Of(kind + data));
}

// An 8-bit palette PNG of w x h pixels, pixel (x, y) = (x / 4 + y / 4) % 3,
// interlaced (Adam7) or not.
QByteArray palettePng(int w, int h, bool interlaced)
{
    // Blocks of 4 x 4 pixels with the values 0 to 2, one for each palette entry: (4, 4) gives 2
    // and (8, 4) gives 0. imagesWithinBudgetRead repeats this formula, so the two must change
    // together.
    auto value = [](int x, int y) { return char((x / 4 + y / 4) % 3); };
    QByteArray raw;
    if (interlaced) {
        // For each pass the first column, the first row, the column step and the row step.
        const int passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                  {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        for (const auto &p : passes) {
            // A pass without pixels has no rows in the stream, not even their filter bytes. An
            // image 4 pixels wide, for instance, has no second pass, which starts at column 4.
            if (p[0] >= w || p[1] >= h)
                continue;
            for (int y = p[1]; y < h; y += p[3]) {
                // Each row, within a pass too, begins with its filter type; 0 leaves the bytes as
                // they are.
                raw += char(0);
                for (int x = p[0]; x < w; x += p[2])
                    raw += value(x, y);
            }
        }
    } else {
        for (int y = 0; y < h; ++y) {
            raw += char(0);
            for (int x = 0; x < w; ++x)
                raw += value(x, y);
        }
    }
    const QByteArray zlib = qCompress(raw).mid(4); // qCompress puts the size first
    QByteArray header = be32(quint32(w)) + be32(quint32(h));
    // Bit depth 8, colour type 3 (palette), then compression and filter method 0; with the
    // interlace flag the header has its 13 bytes.
    header += char(8);
    header += char(3);
    header += char(0);
    header += char(0);
    header += char(interlaced ? 1 : 0);
    // The length is given because the colours contain zero bytes, at which a plain C string would
    // end.
    const QByteArray palette("\xff\x00\x00\x00\xff\x00\x00\x00\xff", 9);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("PLTE", palette)
           + chunk("IDAT", zlib) + chunk("IEND", QByteArray());
}

QByteArray le32(quint32 v)
{
    QByteArray b = be32(v);
    std::reverse(b.begin(), b.end());
    return b;
}

QByteArray leDouble(double v)
{
    // The bytes are copied as they lie in memory, which relies on a machine that stores the low
    // byte first.
    QByteArray b(8, 0);
    std::memcpy(b.data(), &v, 8);
    return b;
}

QByteArray shpHeader(qint64 bytes, int type)
{
    // The format mixes byte orders: file code and length are big-endian, version and type
    // little-endian. The length counts 16-bit words and includes this header of 100 bytes, so an
    // index with one entry, 108 bytes, says 54.
    QByteArray h = be32(9994) + QByteArray(20, 0) + be32(quint32(bytes / 2)) + le32(1000) + le32(quint32(type));
    for (double v : {-1e6, -1e6, 1e6, 1e6, 0.0, 0.0, 0.0, 0.0})
        h += leDouble(v);
    return h;
}

// A shapefile (.shp and .shx) of `copies` equal shapes: a polygon of `count`
// triangles turning alternately clockwise and anticlockwise (GDAL tests each
// ring against the others), nested one upon the other and each as tall as the
// layer or side by side in rows of 64; a multipoint of `count` points; or a
// line of `count` points going up like stairs.
void writeShapes(const QString &base, int type, int count, int copies = 1, bool nested = false)
{
    QByteArray content = le32(quint32(type));
    // Each record states this same fixed box; it is not worked out from the points below.
    for (double v : {-1e6, -1e6, 1e6, 1e6})
        content += leDouble(v);
    if (type == 8) {
        // Points lie in rows of 1000: point 2500 is at (500, 2).
        content += le32(quint32(count));
        for (int i = 0; i < count; ++i)
            content += leDouble(i % 1000) + leDouble(i / 1000);
    } else if (type == 5) {
        // Each triangle takes four points, since a ring repeats its first point at the end. The
        // ring starts that follow are therefore 0, 4, 8 and so on.
        content += le32(quint32(count)) + le32(quint32(count) * 4);
        for (int i = 0; i < count; ++i)
            content += le32(quint32(i) * 4);
        for (int i = 0; i < count; ++i) {
            // Nested rings share the origin and shrink from half-width count to 1, the outermost
            // first. Side by side, triangles 2 wide stand 3 apart and so never touch: ring 65 is
            // centred on (3, 3).
            const double d = nested ? count - i : 1;
            const QPointF at = nested ? QPointF() : QPointF(3 * (i % 64), 3 * (i / 64));
            // Clockwise with y pointing up, as a shapefile's outer ring. Reversed it is
            // anticlockwise, like a hole, and still closed, because its first and last points are
            // equal.
            QList<QPointF> ring{at + QPointF(-d, -d), at + QPointF(0, d), at + QPointF(d, -d), at + QPointF(-d, -d)};
            if (i % 2)
                std::reverse(ring.begin(), ring.end());
            for (const QPointF &p : ring)
                content += leDouble(p.x()) + leDouble(p.y());
        }
    } else {
        content += le32(1) + le32(quint32(count)) + le32(0);
        // Integer division makes the stairs: (0, 0), (0, 1), (1, 1), (1, 2). Neighbouring points
        // never coincide.
        for (int i = 0; i < count; ++i)
            content += leDouble(i / 2) + leDouble((i + 1) / 2);
    }
    QByteArray records, index;
    for (int i = 0; i < copies; ++i) {
        // The entry has to be made before its record is appended, as the offset is where the
        // record will start. Offset and length count 16-bit words, so the first record is at 50,
        // right behind the header.
        index += be32(quint32(100 + records.size()) / 2) + be32(quint32(content.size() / 2));
        // Record numbers start at 1, and the length leaves out the record's own 8 bytes of number
        // and length.
        records += be32(quint32(i + 1)) + be32(quint32(content.size() / 2)) + content;
    }
    QVERIFY(writeBytes(base + QLatin1String(".shp"), shpHeader(100 + records.size(), type) + records));
    QVERIFY(writeBytes(base + QLatin1String(".shx"), shpHeader(100 + index.size(), type) + index));
}

} // namespace

// The readers take paths, so each test first writes its input to the temporary directory, either
// from the regression inputs or built by the helpers above. Refusals are checked by their exact
// message and by CPU time measured around the read; accepted files by what was read from them.
class TestMapctlBudgets : public QObject
{
    Q_OBJECT

private slots:
    void hostileFilesAreRefused_data();
    void hostileFilesAreRefused();
    void imagesWithinBudgetRead_data();
    void imagesWithinBudgetRead();
    void headerTellsTheWork();
    void shapesAreBudgeted_data();
    void shapesAreBudgeted();
    void stackedRingsAreBudgeted_data();
    void stackedRingsAreBudgeted();

private:
    // Shared by all tests and rows, so file names carry a number or the row's parameters to keep
    // them apart.
    QTemporaryDir m_dir;
};

void TestMapctlBudgets::hostileFilesAreRefused_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("width"); // 0: the file is refused as broken
    QTest::addColumn<int>("height");

    // The names end in .tif although some contents are PNG or BMP, so the outcome cannot hang on
    // the suffix.
    QTest::newRow("interlaced PNG decoded whole") << "raster/png-interlaced-8200.png" << "abb1.tif" << 8200 << 8200;
    QTest::newRow("PNG of 269 million pixels") << "raster/png-plain-16400.png" << "abb2.tif" << 16400 << 16400;
    QTest::newRow("run-length BMP decoded whole") << "raster/bmp-rle-8200.bmp" << "abb3.tif" << 8200 << 8200;
    QTest::newRow("100 overviews") << "raster/tiff-100-overviews.tif" << "abb4.tif" << 0 << 0;
    QTest::newRow("row of tiles wider than the cache")
        << "raster/tiff-wide-tile-row.tif" << "abb5.tif" << 20480 << 4096;
    QTest::newRow("tile larger than the image")
        << "raster/tiff-tile-larger-than-image.tif" << "abb6.tif" << 0 << 0;
    // A base name without suffix, as this input is cut into the several files of one shapefile.
    QTest::newRow("index entries pointing at one record")
        << "shapefile/repeated-record" << "layer" << 0 << 0;
}

void TestMapctlBudgets::hostileFilesAreRefused()
{
    QFETCH(QString, input);
    QFETCH(QString, name);
    QFETCH(int, width);
    QFETCH(int, height);
    const QList<QByteArray> parts = partsOf(readBytes(kRegressions + input));
    // Catches a regression input that could not be read, which would otherwise be refused for
    // being empty.
    QVERIFY(!parts.first().isEmpty());
    // The inputs have to stay small: the work they ask for comes from what they declare, not from
    // their size.
    QVERIFY(parts.first().size() < 64 * 1024);

    const double cpuBefore = cpuSeconds();
    const long memoryBefore = peakMemoryKb();
    QString error;
    if (input.startsWith(QLatin1String("shapefile/"))) {
        const QString base = m_dir.filePath(name);
        // The parts of an input come in this order; those at the end may be absent.
        const char *extensions[] = {".shp", ".shx", ".dbf", ".cpg"};
        for (int i = 0; i < parts.size() && i < 4; ++i)
            QVERIFY(writeBytes(base + QLatin1String(extensions[i]), parts.at(i)));
        const ShapefileFiles files = findShapefile(base);
        QVERIFY(!readShapefile(files, &error));
        // The message names the index, not the .shp, since the entries at fault are there.
        QCOMPARE(error, ReadError::corrupt(files.shx));
    } else {
        const QString path = m_dir.filePath(name);
        QVERIFY(writeBytes(path, parts.first()));
        QVERIFY(!readRaster(path, &error));
        QCOMPARE(error, width ? ReadError::tooLarge(path, width, height) : ReadError::corrupt(path));
    }
    const double cpu = cpuSeconds() - cpuBefore;
    QVERIFY2(cpu < 1.0, qPrintable(QStringLiteral("%1 s of CPU time").arg(cpu)));
    // 300 MB, counted in KB. Only growth above the peak of the rows run before is seen.
    QVERIFY2(peakMemoryKb() - memoryBefore < 300 * 1024,
             qPrintable(QStringLiteral("%1 KB").arg(peakMemoryKb() - memoryBefore)));
}

void TestMapctlBudgets::imagesWithinBudgetRead_data()
{
    QTest::addColumn<bool>("interlaced");
    QTest::newRow("interlaced PNG") << true;
    QTest::newRow("plain PNG") << false;
}

void TestMapctlBudgets::imagesWithinBudgetRead()
{
    QFETCH(bool, interlaced);
    const QString path = m_dir.filePath(interlaced ? QStringLiteral("ok1.tif") : QStringLiteral("ok2.tif"));
    // Neither side is a multiple of 8 (301 = 37 * 8 + 5, 203 = 25 * 8 + 3), so the interlacing
    // pattern is cut off at the right and bottom edges.
    QVERIFY(writeBytes(path, palettePng(301, 203, interlaced)));
    QString error;
    const std::shared_ptr<RasterData> data = readRaster(path, &error);
    QVERIFY2(data, qPrintable(error));
    const RasterData::Level &level = data->levels.front();
    QCOMPARE(level.width, 301);
    QCOMPARE(level.height, 203);
    // Steps of 7 and 5 share no factor with 8, so the samples reach every place of the 8 x 8
    // pattern and with it pixels of all seven passes.
    for (int y = 0; y < 203; y += 7)
        for (int x = 0; x < 301; x += 5)
            QCOMPARE(int(level.indices[std::size_t(y) * 301 + std::size_t(x)]), (x / 4 + y / 4) % 3);
}

void TestMapctlBudgets::headerTellsTheWork()
{
    const QString path = m_dir.filePath(QStringLiteral("header.png"));
    QVERIFY(writeBytes(path, palettePng(40, 30, true)));
    ImageHeader header = ImageHeader::read(path);
    QCOMPARE(header.format, ImageHeader::Format::Png);
    QCOMPARE(header.width, qint64(40));
    QCOMPARE(header.height, qint64(30));
    QVERIFY(header.interlaced);
    // 40 x 30 pixels counted once: a small interlaced image is decoded a single time.
    QCOMPARE(header.decodedPixels(), qint64(1200));

    // The 31622 x 31622 interlaced image of the hostile set: some ten chunks
    // of 100 MB of rows, each decoding the whole image.
    QByteArray big = palettePng(8, 8, true);
    // Width and height follow 8 bytes of signature, 4 of length and 4 of chunk kind. Checksum and
    // pixel data remain those of the 8 x 8 image, so the checks below rest on the header fields
    // alone.
    big.replace(16, 8, be32(31622) + be32(31622));
    QVERIFY(writeBytes(path, big));
    header = ImageHeader::read(path);
    // The cast comes first because the product, about 10 to the power of 10, does not fit into 32
    // bits.
    QVERIFY(header.decodedPixels() >= qint64(31622) * 31622 * 10);
    QVERIFY(header.decodedPixels() > kMaxDecodedPixels);

    const QList<QByteArray> overviews = partsOf(readBytes(kRegressions + QStringLiteral("raster/tiff-100-overviews.tif")));
    // The TIFF replaces the PNG under the same .png name, so the format expected below can only
    // come from the content.
    QVERIFY(writeBytes(path, overviews.first()));
    header = ImageHeader::read(path);
    QCOMPARE(header.format, ImageHeader::Format::Tiff);
    QCOMPARE(header.directories, ImageHeader::kMaxTiffDirectories + 1);
}

void TestMapctlBudgets::shapesAreBudgeted_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("count");

    // The rows at a budget and one beyond it pin down the exact limit, and they move along when
    // the constants change.
    const int parts = int(kMaxPartsPerShape), points = int(kMaxPointsPerShape);
    QTest::newRow("polygon of 25,000 rings") << 5 << 25000;
    QTest::newRow("multipoint of 100,002 points") << 8 << 100002;
    QTest::newRow("polygon one ring beyond") << 5 << parts + 1;
    QTest::newRow("multipoint one point beyond") << 8 << parts + 1;
    QTest::newRow("line one point beyond") << 3 << points + 1;
    QTest::newRow("polygon at the budget") << 5 << parts;
    QTest::newRow("multipoint at the budget") << 8 << parts;
    QTest::newRow("line at the budget") << 3 << points;
}

// A shape with more parts or points than the budget makes the file count as
// broken before GDAL builds it; one at the budget reads whole.
void TestMapctlBudgets::shapesAreBudgeted()
{
    QFETCH(int, type);
    QFETCH(int, count);
    const QString base = m_dir.filePath(QStringLiteral("shape%1-%2").arg(type).arg(count));
    writeShapes(base, type, count);
    // A line is measured by its points; a polygon by its rings, not its four points per ring; a
    // multipoint by its points, each of which counts as a part.
    const bool beyond = quint32(count) > (type == 3 ? kMaxPointsPerShape : kMaxPartsPerShape);

    // Started after writeShapes, so that building a large file is not charged to the reader.
    const double cpuBefore = cpuSeconds();
    const ShapefileFiles files = findShapefile(base);
    QString error;
    const std::shared_ptr<VectorData> data = readShapefile(files, &error);
    const double cpu = cpuSeconds() - cpuBefore;
    if (beyond) {
        QVERIFY(!data);
        QCOMPARE(error, ReadError::corrupt(files.shp));
        QVERIFY2(cpu < 1.0, qPrintable(QStringLiteral("%1 s of CPU time").arg(cpu)));
        return;
    }
    QVERIFY2(data, qPrintable(error));
    QCOMPARE(data->features.size(), std::size_t(1));
    const VectorData::Feature &f = data->features.front();
    QCOMPARE(f.partCount, quint32(type == 3 ? 1 : count));
    // The closing point of each ring is kept: 3 rings give 12 points.
    QCOMPARE(data->points.size(), std::size_t(type == 5 ? 4 * count : count));
}

void TestMapctlBudgets::stackedRingsAreBudgeted_data()
{
    QTest::addColumn<int>("rings");
    QTest::addColumn<int>("shapes");
    QTest::addColumn<bool>("drawn");

    // The limit is not a plain number of rings: 400 in one shape are refused, while 95 shapes of
    // 30, 2850 in all, are drawn.
    QTest::newRow("40 shapes of 4096 stacked rings") << 4096 << 40 << false;
    QTest::newRow("one shape of 400 stacked rings") << 400 << 1 << false;
    QTest::newRow("100 shapes of 30 stacked rings") << 30 << 100 << false;
    QTest::newRow("one shape of 380 stacked rings") << 380 << 1 << true;
    QTest::newRow("95 shapes of 30 stacked rings") << 30 << 95 << true;
}

// Rings as tall as the layer, stacked beyond what a map can draw at once,
// make the file count as broken before GDAL reads it; a file just within
// that is read and drawn.
void TestMapctlBudgets::stackedRingsAreBudgeted()
{
    QFETCH(int, rings);
    QFETCH(int, shapes);
    QFETCH(bool, drawn);
    const QString base = m_dir.filePath(QStringLiteral("stacked%1-%2").arg(rings).arg(shapes));
    writeShapes(base, 5, rings, shapes, true);

    TMap map;
    map.resize(300, 300);
    MapLayer *layer = MapFactory::createLayer(QString::fromLatin1(MapFactory::ShapeLayerProgId));
    // Only setFile is timed, as the file is to be refused there and not while drawing.
    const double cpuBefore = cpuSeconds();
    layer->setFile(base);
    const double cpu = cpuSeconds() - cpuBefore;
    map.Layers()->add(layer);
    map.redraw();
    const QImage picture = map.picture();
    qint64 coloured = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            coloured += (picture.pixel(x, y) & 0xffffffu) != 0xffffffu;
    if (!drawn) {
        QCOMPARE(layer->errorText(), ReadError::corrupt(base + QLatin1String(".shp")));
        QVERIFY2(cpu < 1.0, qPrintable(QStringLiteral("%1 s of CPU time").arg(cpu)));
        // A refused layer leaves the map white.
        QCOMPARE(coloured, qint64(0));
        return;
    }
    QVERIFY2(layer->errorText().isEmpty(), qPrintable(layer->errorText()));
    QVERIFY(layer->state().vector);
    QCOMPARE(qint64(layer->state().vector->features.size()), qint64(shapes));
    // More than a tenth of the picture, 9000 pixels at 300 x 300, so that a few stray pixels do
    // not pass for a drawn layer.
    QVERIFY2(coloured > picture.width() * picture.height() / 10, qPrintable(QString::number(coloured)));
}

// Sets up the application object before the tests run; the TMap, being a widget, cannot be created
// without it.
QTEST_MAIN(TestMapctlBudgets)
#include "test_mapctl_budgets.moc"
