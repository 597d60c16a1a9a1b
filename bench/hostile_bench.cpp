// What hostile data files cost now: the inputs kept as fuzz regression cases,
// read (and drawn) as the program does.
//
//   build/bench/hostile_bench
//
// Each benchmark reports the process's peak resident memory as "peak_MB".

#include "LayerRenderer.h"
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

const QString kRegressions = QStringLiteral(GELVO_FUZZ_REGRESSIONS);

double peakMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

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
        QTextDocument document;
        RtfReader::read(rtf, &document);
        document.setTextWidth(640);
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
    if (!layer.vector) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    layer.symbol.size = state.range(0);
    mapctl::MapView view;
    view.pixels = QSize(416, 416);
    view.scale = 0.01 / 416;
    view.extent = MapRectangle{-0.005, 0.005, 0.01, 0.01};
    QImage picture;
    for (auto _ : state)
        benchmark::DoNotOptimize(mapctl::LayerRenderer::render(layer, view, MapRectangle{}, picture, QRect()));
}
BENCHMARK(BM_HugeLineRedraw)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
