// Writing the map sheet of a figure window: PNG at 150, 300 and 600 dpi, PDF
// and SVG, each an A4 page written to a file.
//
//   build/bench/map_sheet
//   build/bench/map_sheet --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// Uses the build's sample data set (bin/data) when it is there, else writes a
// small data set of its own: a 750 x 600 classified figure under the seven
// overlays. The figure's data is read before timing.

#include "BenchFigure.h"
#include "MapSheet.h"
#include "MapSheetWriter.h"
#include "OverlayCheckBox.h"
#include "TMap.h"
#include "TMorvenland.h"
#include "TPictView.h"
#include "TestSupport.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

BenchFigure g_figure;
TPictView *g_view = nullptr;
std::unique_ptr<QTemporaryDir> g_out;

void writeSheet(benchmark::State &state, MapSheetWriter::Format format, int dpi, const char *suffix)
{
    const MapSheet sheet = MapSheet::ofWindow(*g_view);
    const QString path = g_out->filePath(QStringLiteral("blatt.") + QLatin1String(suffix));
    for (auto _ : state) {
        if (!MapSheetWriter::write(sheet, path, format, dpi)) {
            state.SkipWithError("the sheet could not be written");
            break;
        }
    }
    state.counters["file_kB"] = double(QFileInfo(path).size()) / 1024.0;
}

void BM_SheetPng(benchmark::State &state)
{
    writeSheet(state, MapSheetWriter::Format::Png, int(state.range(0)), "png");
}
BENCHMARK(BM_SheetPng)->Arg(150)->Arg(300)->Arg(600)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SheetPdf(benchmark::State &state)
{
    writeSheet(state, MapSheetWriter::Format::Pdf, 300, "pdf");
}
BENCHMARK(BM_SheetPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SheetSvg(benchmark::State &state)
{
    writeSheet(state, MapSheetWriter::Format::Svg, 300, "svg");
}
BENCHMARK(BM_SheetSvg)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MessageRecorder messages;

    g_figure = BenchFigure::start();
    g_out = std::make_unique<QTemporaryDir>();
    g_view = TPictView::open(Morvenland, g_figure.key);
    // Every overlay on: the most the sheet can carry.
    for (OverlayCheckBox *box : {g_view->cbGren, g_view->cbOrte, g_view->cbStra, g_view->cbFlue, g_view->cbSifl,
                                 g_view->cbWald})
        box->setChecked(true);
    g_view->cbGrenMouseUp();
    g_view->cbOrteMouseUp();
    g_view->cbStraMouseUp();
    g_view->cbFlueMouseUp();
    g_view->cbSiflMouseUp();
    g_view->cbWaldMouseUp();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!messages.texts().isEmpty())
        std::printf("Messages shown: %s\n", qPrintable(messages.texts().join(QStringLiteral(" | "))));
    g_out.reset();
    g_figure.session.reset();
    return 0;
}
