// What hostile data files cost now: the inputs kept as fuzz regression cases,
// read (and drawn) as the program does.
//
//   build/bench/hostile_bench
//
// Each benchmark reports the process's peak resident memory as "peak_MB".

#include "FigureText.h"
#include "LayerRenderer.h"
#include "LegendFile.h"
#include "LayerState.h"
#include "MapView.h"
#include "RasterData.h"
#include "RasterReader.h"
#include "RtfReader.h"
#include "ShapefileReader.h"
#include "VectorData.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

// Times the RTF, raster, shapefile and figure text readers and the layer renderer on extreme
// input. The input comes from the regression folder or is built in code, before the timed loop, so
// that only reading, layout or drawing counts. Case numbers given at registration index the label
// tables, so a builder's switch, its table and its range must change together. Registration
// happens during static initialisation, and main runs the benchmarks once the application object
// exists.
const QString kRegressions = QStringLiteral(GELVO_FUZZ_REGRESSIONS);

// The peak is a high-water mark of the whole process and does not fall when memory is freed. A
// benchmark that runs after a larger one reports at least that one's peak; run it alone with a
// filter to see its own. Linux counts ru_maxrss in kilobytes, so 204800 becomes 200.
double peakMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// A file that cannot be opened gives an empty array, just as an empty file does.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Two rows of 63 cells on offset boundaries, then 1000 rows of one cell.
void BM_RtfTableAmplification(benchmark::State &state)
{
    const QByteArray rtf = readFile(kRegressions + QStringLiteral("/rtf/table-amplification.rtf"));
    for (auto _ : state) {
        // A new document for each pass, so that no text or finished layout carries over from the
        // last one.
        QTextDocument document;
        RtfReader::read(rtf, &document);
        document.setTextWidth(640);
        // Asking for the size makes Qt finish the layout at the width just set, which brings the
        // layout into the measured time.
        benchmark::DoNotOptimize(document.size());
    }
    state.counters["peak_MB"] = peakMb();
}
BENCHMARK(BM_RtfTableAmplification)->Unit(benchmark::kMillisecond);

// A 122-byte TIFF of 999999999 x 1 pixels in one unwritten strip.
void BM_ElongatedSparseTiff(benchmark::State &state)
{
    const QString path = kRegressions + QStringLiteral("/raster/elongated-sparse-strip.tif");
    for (auto _ : state) {
        QString error;
        benchmark::DoNotOptimize(mapctl::readRaster(path, &error));
    }
    state.counters["peak_MB"] = peakMb();
}
BENCHMARK(BM_ElongatedSparseTiff)->Unit(benchmark::kMillisecond);

// A line from (-1, 0) to (1e305, 0) drawn in a 416 x 416 map a hundredth of
// a unit across.
void BM_HugeLineRedraw(benchmark::State &state)
{
    QTemporaryDir dir;
    const QByteArray all = readFile(kRegressions + QStringLiteral("/shapefile/huge-line-to-1e305"));
    const char *extensions[] = {".shp", ".shx", ".dbf", ".cpg"};
    qsizetype from = 0;
    for (int i = 0; i < 4; ++i) {
        // The input holds up to four files joined by a ten-byte marker. With 300 bytes and one
        // marker at 200, .shp gets bytes 0 to 199 and .shx bytes 210 to 299; from is then 310,
        // past the end, so .dbf and .cpg are written empty.
        qsizetype at = all.indexOf("GELVO-PART", from);
        if (at < 0)
            at = all.size();
        QFile f(dir.filePath(QStringLiteral("line")) + QLatin1String(extensions[i]));
        f.open(QIODevice::WriteOnly);
        f.write(all.mid(from, at - from));
        from = at + 10;
    }
    QString error;
    mapctl::LayerState layer;
    layer.vector = mapctl::readShapefile(mapctl::findShapefile(dir.filePath(QStringLiteral("line"))), &error);
    // Without a layer there is nothing to draw, so the run ends with the reader's message instead
    // of a time for an empty map.
    if (!layer.vector) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    layer.symbol.size = state.range(0);
    mapctl::MapView view;
    view.pixels = QSize(416, 416);
    // Map units per pixel, about 0.000024. At this scale the far end of the line lies some 4e309
    // pixels away, beyond the largest double (about 1.8e308), so a plain conversion to pixels
    // overflows to infinity.
    view.scale = 0.01 / 416;
    view.extent = MapRectangle{-0.005, 0.005, 0.01, 0.01};
    QImage picture;
    for (auto _ : state)
        benchmark::DoNotOptimize(mapctl::LayerRenderer::render(layer, view, MapRectangle{}, picture, QRect()));
}
BENCHMARK(BM_HugeLineRedraw)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

// Documents that once froze the table window: read and laid out as it does.
QByteArray repeated(const QByteArray &piece, int times)
{
    QByteArray out;
    // One allocation for the whole result, so that a million appends do not regrow the array.
    out.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Every case is one RTF group closed by the final brace, and the numbers follow the order of
// kRtfCases. \fs counts half points, so case 0 is text of half a point and case 1 of 1638 points.
// Case 3 opens all its groups before it closes the first, which makes the nesting a million deep.
QByteArray hostileRtf(int which)
{
    const QByteArray head("{\\rtf1\\ansi ");
    switch (which) {
    case 0: return head + "\\fs1 " + repeated("Ackerbau ", 350000 / 9) + "}";
    // The space ends the control word; without it the next x would join it as \linex.
    case 1: return head + "\\fs3276 " + repeated("x\\line ", 3500) + "}";
    case 2: return head + repeated("\\'e4", 1000000) + "}";
    case 3: return head + repeated("{a", 1000000) + repeated("}", 1000000) + "}";
    case 4: return head + repeated("\\line", 400000) + "}";
    case 5: return head + repeated("\\par", 400000) + "}";
    case 6: return head + repeated("\\page", 400000) + "}";
    default: return head + repeated("\\sect", 400000) + "}";
    }
}

const char *const kRtfCases[] = {"size 1, 350 KB of text", "3500 lines at the largest size",
                                 "a million hex escapes", "a million nested groups",
                                 "400000 lines", "400000 paragraphs", "400000 pages", "400000 sections"};

void BM_HostileRtf(benchmark::State &state)
{
    const QByteArray rtf = hostileRtf(int(state.range(0)));
    state.SetLabel(kRtfCases[state.range(0)]);
    for (auto _ : state) {
        QTextDocument document;
        RtfReader::read(rtf, &document);
        document.setTextWidth(640);
        benchmark::DoNotOptimize(document.size());
    }
    state.counters["peak_MB"] = peakMb();
}
// Both ends of the range are included: eight runs for the eight labels. A higher end would index
// past kRtfCases.
BENCHMARK(BM_HostileRtf)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

// Images that ask GDAL for much decoding: refused from their first bytes or
// their block layout.
const char *const kRasterCases[] = {"png-interlaced-8200.png", "png-plain-16400.png", "bmp-rle-8200.bmp",
                                    "tiff-100-overviews.tif", "tiff-wide-tile-row.tif",
                                    "tiff-tile-larger-than-image.tif"};

void BM_HostileRaster(benchmark::State &state)
{
    // The table entry is both the file name and the label, so renaming a regression file means
    // changing it there too.
    const QString path = kRegressions + QStringLiteral("/raster/") + QLatin1String(kRasterCases[state.range(0)]);
    state.SetLabel(kRasterCases[state.range(0)]);
    for (auto _ : state) {
        QString error;
        benchmark::DoNotOptimize(mapctl::readRaster(path, &error));
    }
    state.counters["peak_MB"] = peakMb();
}
BENCHMARK(BM_HostileRaster)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// Writes the .shp and .shx of a shapefile regression input into `dir` as
// r.shp and r.shx and returns the files.
mapctl::ShapefileFiles writeShapefileRegression(const QTemporaryDir &dir, const QString &name)
{
    const QByteArray all = readFile(kRegressions + QStringLiteral("/shapefile/") + name);
    // The .shp bytes come before the marker and the .shx bytes after it, so the marker must be
    // present. Found at 100, it gives .shp bytes 0 to 99 and .shx everything from 110 on.
    const qsizetype at = all.indexOf("GELVO-PART");
    QFile shp(dir.filePath(QStringLiteral("r.shp")));
    shp.open(QIODevice::WriteOnly);
    shp.write(all.left(at));
    // Closing writes out what is still buffered, so the file is complete before it is looked up
    // and read.
    shp.close();
    QFile shx(dir.filePath(QStringLiteral("r.shx")));
    shx.open(QIODevice::WriteOnly);
    shx.write(all.mid(at + 10));
    shx.close();
    return mapctl::findShapefile(dir.filePath(QStringLiteral("r")));
}

// A shapefile index whose entries all point at one record.
void BM_RepeatedRecordShapefile(benchmark::State &state)
{
    // The folder is deleted with this object, which therefore has to outlive the timed loop.
    QTemporaryDir dir;
    const mapctl::ShapefileFiles files = writeShapefileRegression(dir, QStringLiteral("repeated-record"));
    for (auto _ : state) {
        QString error;
        benchmark::DoNotOptimize(mapctl::readShapefile(files, &error));
    }
    state.counters["peak_MB"] = peakMb();
}
BENCHMARK(BM_RepeatedRecordShapefile)->Unit(benchmark::kMillisecond);

// A shape with more parts (0: polygon rings, 1: multipoint points) than a
// shape may hold, and (2) a shape of rings stacked beyond what may be drawn.
void BM_ShapeBeyondBudget(benchmark::State &state)
{
    QTemporaryDir dir;
    const mapctl::ShapefileFiles files = writeShapefileRegression(
        dir, state.range(0) == 0   ? QStringLiteral("polygon-of-many-parts")
             : state.range(0) == 1 ? QStringLiteral("multipoint-of-many-points")
                                   : QStringLiteral("stacked-rings"));
    for (auto _ : state) {
        QString error;
        benchmark::DoNotOptimize(mapctl::readShapefile(files, &error));
    }
    state.counters["peak_MB"] = peakMb();
}
BENCHMARK(BM_ShapeBeyondBudget)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Writes `shapes` polygons of `rings` nested triangles each, one upon the
// other, as `base`.shp and .shx.
void writeStackedRings(const QString &base, int rings, int shapes)
{
    // Copies the bytes as they lie in memory, so the result is little-endian only on a
    // little-endian machine; leDouble relies on the same. The shifts in be32 work on either kind.
    auto le32 = [](quint32 v) { return QByteArray(reinterpret_cast<const char *>(&v), 4); };
    auto be32 = [](quint32 v) {
        const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        return QByteArray(b, 4);
    };
    auto leDouble = [](double v) { return QByteArray(reinterpret_cast<const char *>(&v), 8); };
    // A polygon record: type 5, bounding box, ring count, point count, the first point of each
    // ring, then the points. That makes 44 + 68 bytes per ring, or 2084 bytes for 30 rings.
    QByteArray content = le32(5);
    for (double v : {-double(rings), -double(rings), double(rings), double(rings)})
        content += leDouble(v);
    content += le32(quint32(rings)) + le32(quint32(rings) * 4);
    // Each ring has four points, the last repeating the first to close it, so the rings start at
    // points 0, 4, 8 and so on.
    for (int i = 0; i < rings; ++i)
        content += le32(quint32(i) * 4);
    for (int i = 0; i < rings; ++i) {
        // Ring 0 is the largest and fills the bounding box; each further ring is one unit smaller,
        // down to 1.
        const double d = rings - i;
        const double xs[] = {-d, 0, d, -d}, ys[] = {-d, d, -d, -d};
        // Odd rings run backwards. Even ones are then clockwise, which marks an outer ring in a
        // shapefile, and odd ones counterclockwise, which marks a hole.
        for (int k = 0; k < 4; ++k)
            content += leDouble(xs[i % 2 ? 3 - k : k]) + leDouble(ys[i % 2 ? 3 - k : k]);
    }
    auto header = [&](qint64 bytes) {
        // The fixed 100-byte header, the same for both files but for the length, which the format
        // counts in 16-bit words; hence the halving.
        QByteArray h = be32(9994) + QByteArray(20, 0) + be32(quint32(bytes / 2)) + le32(1000) + le32(5);
        for (double v : {-double(rings), -double(rings), double(rings), double(rings), 0.0, 0.0, 0.0, 0.0})
            h += leDouble(v);
        return h;
    };
    QByteArray body, index;
    for (int s = 0; s < shapes; ++s) {
        // The offset must be taken before the record is appended. With 30 rings the first record
        // starts at word 50 and takes 8 + 2084 bytes, so the second starts at (100 + 2092) / 2 =
        // 1096.
        index += be32(quint32(100 + body.size()) / 2) + be32(quint32(content.size() / 2));
        body += be32(quint32(s + 1)) + be32(quint32(content.size() / 2)) + content;
    }
    // Both files are flushed and closed by their destructors, so they are complete once this
    // function has returned.
    QFile shp(base + QLatin1String(".shp"));
    shp.open(QIODevice::WriteOnly);
    shp.write(header(100 + body.size()) + body);
    QFile shx(base + QLatin1String(".shx"));
    shx.open(QIODevice::WriteOnly);
    shx.write(header(100 + index.size()) + index);
}

// Shapes of nested rings as tall as the layer, as many as a file may hold
// (rings per shape, shapes), drawn whole in a 1024 x 1024 map.
void BM_StackedRingsRedraw(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("stacked"));
    writeStackedRings(base, int(state.range(0)), int(state.range(1)));
    QString error;
    mapctl::LayerState layer;
    layer.vector = mapctl::readShapefile(mapctl::findShapefile(base), &error);
    if (!layer.vector) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    // The outermost ring reaches from -rings to rings, so this square view holds it exactly. With
    // 380 rings the side is 760 units, and neighbouring base lines lie about 1.3 pixels apart.
    const double side = 2.0 * double(state.range(0));
    mapctl::MapView view;
    view.pixels = QSize(1024, 1024);
    view.scale = side / 1024;
    view.extent = MapRectangle{-side / 2, side / 2, side, side};
    QImage picture;
    for (auto _ : state)
        benchmark::DoNotOptimize(mapctl::LayerRenderer::render(layer, view, MapRectangle{}, picture, QRect()));
    state.counters["peak_MB"] = peakMb();
}
BENCHMARK(BM_StackedRingsRedraw)
    ->Args({380, 1})->Args({190, 3})->Args({75, 21})->Args({30, 95})
    ->Unit(benchmark::kMillisecond);

// Figure texts and legends with lines far beyond what the window shows.
QByteArray hostileFigureFile(int which)
{
    QByteArray head("Abb. 1\r\n");
    for (int i = 2; i <= 23; ++i)
        head += "Zeile\r\n";
    switch (which) {
    case 0: return "Abb. 1\r\n" + QByteArray(1000000, 'x') + "\r\n";
    case 1: return head + QByteArray(15000000, 'y');
    case 2: return head + repeated("\r\n", 1000000);
    default: return "1 255 0 0 " + QByteArray(10000000, 'z') + "\r\n";
    }
}

const char *const kFigureCases[] = {"a 1 MB title line", "a 15 MB body line", "a million empty lines",
                                    "a 10 MB legend label"};

void BM_HostileFigureText(benchmark::State &state)
{
    const QByteArray bytes = hostileFigureFile(int(state.range(0)));
    state.SetLabel(kFigureCases[state.range(0)]);
    for (auto _ : state) {
        // Case 3 is the only legend among the inputs; the others are figure texts.
        if (state.range(0) == 3)
            benchmark::DoNotOptimize(LegendFile::parse(bytes, QStringLiteral("abb1.leg")));
        else
            benchmark::DoNotOptimize(FigureText::parse(bytes));
    }
    state.counters["peak_MB"] = peakMb();
}
BENCHMARK(BM_HostileFigureText)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform when the application object is made, so this has to come first. It
    // replaces a value set by the caller, and no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
