// Opening a figure map window, and what twenty open windows cost.
//
//   build/bench/map_open                     all figures
//   build/bench/map_open --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// BM_StartComparison <= 1.5 x BM_OpenFigure (comparing with a second window
// against opening that figure alone).
//
// Uses the build's sample data set (bin/data) when it is there, else writes a
// small data set of its own: a 750 x 600 classified figure under the seven
// overlays. Caches are warm: the figure is opened once before timing.

#include "BenchFigure.h"
#include "DataCache.h"
#include "FigureComparer.h"
#include "MapLayers.h"
#include "TMap.h"
#include "TMorvenland.h"
#include "TPictView.h"
#include "TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <memory>

namespace {

BenchFigure g_figure;

// Resident memory of the process in kilobytes.
long residentKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLong() * 4 : 0;
}

void closeAll()
{
    Morvenland->mdiArea()->closeAllSubWindows();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TPictView *openAndPaint()
{
    TPictView *view = TPictView::open(Morvenland, g_figure.key);
    view->subWindow()->repaint();
    return view;
}

// Create the window, load the figure, first paint.
void BM_OpenFigure(benchmark::State &state)
{
    closeAll();
    openAndPaint(); // warm the caches
    closeAll();
    for (auto _ : state) {
        TPictView *view = openAndPaint();
        benchmark::DoNotOptimize(view);
        state.PauseTiming();
        closeAll();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenFigure)->Unit(benchmark::kMillisecond)->UseRealTime();

// Starting a comparison with a second open window of the figure: the
// window's map shows both figures, first paint included. Against
// BM_OpenFigure: at most 1.5 times opening the compared figure alone.
void BM_StartComparison(benchmark::State &state)
{
    closeAll();
    TPictView *view = openAndPaint();
    TPictView *other = openAndPaint();
    view->Comparer->compareWith(other); // warm the caches
    view->Comparer->end();
    view->subWindow()->repaint();
    for (auto _ : state) {
        view->Comparer->compareWith(other);
        view->subWindow()->repaint();
        state.PauseTiming();
        view->Comparer->end();
        view->subWindow()->repaint();
        state.ResumeTiming();
    }
    closeAll();
}
BENCHMARK(BM_StartComparison)->Unit(benchmark::kMillisecond)->UseRealTime();

// Twenty windows of one figure: memory of the first and of each further one.
void BM_TwentyWindowsMemory(benchmark::State &state)
{
    for (auto _ : state) {
        closeAll();
        malloc_trim(0);
        const long before = residentKb();
        const int decodesBefore = mapctl::DataCache::instance().decodeCount();
        openAndPaint();
        QCoreApplication::processEvents();
        const long one = residentKb();
        for (int i = 1; i < 20; ++i)
            openAndPaint();
        QCoreApplication::processEvents();
        const long twenty = residentKb();
        state.counters["first_window_kB"] = double(one - before);
        state.counters["each_further_kB"] = double(twenty - one) / 19.0;
        state.counters["twenty_windows_kB"] = double(twenty - before);
        // Files decoded anew for the twenty windows: 0 when they share the
        // data read for the first opening.
        state.counters["files_decoded"] = double(mapctl::DataCache::instance().decodeCount() - decodesBefore);
        closeAll();
    }
}
BENCHMARK(BM_TwentyWindowsMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MessageRecorder messages;

    g_figure = BenchFigure::start();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!messages.texts().isEmpty())
        std::printf("Messages shown: %s\n", qPrintable(messages.texts().join(QStringLiteral(" | "))));
    g_figure.session.reset();
    return 0;
}
