// Speed and memory of the map control.
//
//   build/bench/mapctl_bench                 all figures
//
// Figures and what they should stay within:
//   BM_FigureFullRedraw size:1024/part:16 (a view zoomed in to 1/16 of the
//     area) <= size:1024/part:1 (the whole region)
//   BM_FigureRedrawAfterToggle/1024 <= 1 ms, /416 <= 0.2 ms
//   BM_PanFrame/1024, BM_WheelFirstFrame/1024 <= 1 ms
//   BM_FigureAtRatio size:416/ratio:2 <= 2.5 x size:416/ratio:1
//   BM_ClassLightUp/N, BM_ClassHide/N <= 0.25 x BM_FigureFullRedraw size:N/part:1
//     (N = 1024 and 2880; the last frame patched where the changed classes
//     lie, no layer drawn again); BM_ClassBackToPlain/N, the pointer leaving
//     the legend, the same; BM_ClassFirstLightUpInAView/N, the first
//     change after the view changed once the map has prepared it (as fast
//     as the next ones), beside BM_ClassFirstLightUpUnprepared/N (before it
//     is prepared) and BM_ClassPreparationWork/N (what the preparation does,
//     off the user-interface thread);
//     BM_ClassLightUpTrueColour/N (the figure stored as colour bands, read as
//     classes) against BM_TrueColourFigureFullRedraw/N; BM_ClassLightUpPhoto/N
//     (a many-coloured image, drawn smoothly) against BM_PhotoFullRedraw/N;
//     BM_ReadColourImage/0 (4000 x 4000, few colours) against /1 (a photo)
//   BM_CountClasses (a 4000 x 4000 classified figure) <= 30 ms
//     build/bench/mapctl_bench --benchmark_filter='Class|FullRedraw/size:(1024|2880)/part:1$|TrueColour|Photo|ReadColour' \
//       --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//   BM_MeasureOverlayFrame/1024 <= 0.1 x BM_FigureFullRedraw size:1024/part:1
//   BM_DividerMove/1024 <= 0.25 x BM_FigureFullRedraw size:1024/part:1, and
//     BM_DividerMove/2880 <= 0.25 x BM_FigureFullRedraw size:2880/part:1
//     (a comparison's divider moved and the widget painted: both sides kept)
//   the widget's own redraw on a screen of ratio 2 <= 2.5 x on one of ratio 1:
//     QT_SCALE_FACTOR=2 build/bench/mapctl_bench --benchmark_filter=FullRedraw/size:416/part:1
//     against the same with QT_SCALE_FACTOR=1
//   build/bench/mapctl_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//   a maximised map on a 4K screen (2880 x 2880 device pixels), beside the
//   plain one-thread redraw and a copy of the frame's 33 MB, the floor:
//     BM_FigureFullRedraw size:2880/part:1 <= 0.6 x BM_FigureFullRedrawOneThread/2880
//     BM_FigureRedrawAfterToggle/2880 <= 0.2 x BM_FigureFullRedraw size:2880/part:1
//       and <= 2 x BM_FrameCopyFloor/2880
//     BM_PanFrame/2880, BM_WheelFirstFrame/2880 <= 0.15 x BM_FigureFullRedraw size:2880/part:1
//     BM_NewViewInBackground/2880: ui_longest_ms (the longest the user-interface
//       thread is busy with a new view drawn in the background) <=
//       BM_FigureFullRedrawOneThread/2880
//     build/bench/mapctl_bench --benchmark_filter='/2880|size:2880/part:1$' \
//       --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//   GELVO_DRAW_THREADS=1 draws every figure on one thread.
//
// The data is generated at start into a temporary folder: a figure-sized
// classified raster (750 x 600) under seven overlays like those of a figure
// window, and a stress set (1 000 000 line vertices, 50 000 labelled points,
// an 8000 x 8000 classified raster).

#include "ClassColours.h"
#include "ClassPatch.h"
#include "DrawingBands.h"
#include "DataCache.h"
#include "ImageCells.h"
#include "ImageLayer.h"
#include "KeptFrame.h"
#include "LayerRenderer.h"
#include "LayerState.h"
#include "MapFixtures.h"
#include "MapTrace.h"
#include "RasterData.h"
#include "RasterReader.h"
#include "ShapeLayer.h"
#include "TMap.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QWheelEvent>
#include <QWindow>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>

using namespace fixtures;

namespace {

// A projected grid in metres, 37.5 km by 30 km.
constexpr double kLeft = 3500000.0;
constexpr double kTop = 5830000.0;
constexpr double kWidth = 37500.0;
constexpr double kHeight = 30000.0;

struct Overlay
{
    const char *name;
    int colour; // Windows colour value
    int size;
    const char *labelField;
};

// As a figure window sets them up, bottom to top.
const Overlay kOverlays[] = {
    {"wld", 0x008000, 1, nullptr},        {"sfl", 0x808080, 1, nullptr},
    {"gre", 0xc0dcc0, 3, nullptr},        {"str", 0x000080, 1, nullptr},
    {"gew", 0xff0000, 1, nullptr},        {"ort1", 0xd0ffff, 3, "GEMEINDE"},
    {"ort2", 0xd0ffff, 3, "STADT_Name"},
};

QString placeName(std::mt19937 &rng)
{
    static const char *const first[] = {"Alt", "Neu", "Ober", "Unter", "Groß", "Klein", "Nieder", "Hohen", "Bad ", "Mühl"};
    static const char *const second[] = {"bach", "feld", "heim", "hausen", "dorf", "au", "brück", "wald", "stätt", "rode", "berg", "weiler"};
    return QString::fromUtf8(first[rng() % 10]) + QString::fromUtf8(second[rng() % 12])
        + (rng() % 3 == 0 ? QStringLiteral(" %1").arg(rng() % 90 + 10) : QString());
}

// A closed outline like a natural area: a wavy circle with a little noise.
std::vector<QPointF> blob(std::mt19937 &rng, QPointF centre, double radius, int vertices)
{
    std::vector<QPointF> ring;
    std::uniform_real_distribution<double> phase(0.0, 2 * M_PI);
    std::uniform_real_distribution<double> noise(-0.004, 0.004);
    const double p1 = phase(rng), p2 = phase(rng), p3 = phase(rng), p4 = phase(rng);
    for (int i = 0; i < vertices; ++i) {
        const double a = 2 * M_PI * i / vertices;
        const double r = radius
            * (1.0 + 0.18 * std::sin(2 * a + p1) + 0.09 * std::sin(5 * a + p2)
               + 0.04 * std::sin(13 * a + p3) + 0.015 * std::sin(41 * a + p4) + noise(rng));
        ring.emplace_back(centre.x() + r * std::cos(a), centre.y() + r * std::sin(a));
    }
    return ring;
}

std::vector<QPointF> walk(std::mt19937 &rng, QPointF start, double step, int vertices,
                          double left, double top, double width, double height)
{
    std::vector<QPointF> line;
    std::normal_distribution<double> turn(0.0, 0.35);
    double heading = std::uniform_real_distribution<double>(0, 2 * M_PI)(rng);
    QPointF p = start;
    for (int i = 0; i < vertices; ++i) {
        line.push_back(p);
        heading += turn(rng);
        p += QPointF(step * std::cos(heading), step * std::sin(heading));
        if (p.x() < left || p.x() > left + width)
            heading = M_PI - heading;
        if (p.y() > top || p.y() < top - height)
            heading = -heading;
        p.setX(std::clamp(p.x(), left, left + width));
        p.setY(std::clamp(p.y(), top - height, top));
    }
    return line;
}

QPointF anywhere(std::mt19937 &rng, double margin = 0.0)
{
    return QPointF(std::uniform_real_distribution<double>(kLeft + margin, kLeft + kWidth - margin)(rng),
                   std::uniform_real_distribution<double>(kTop - kHeight + margin, kTop - margin)(rng));
}

Raster classified(int width, int height)
{
    Raster r;
    r.width = width;
    r.height = height;
    r.palette = {qRgb(255, 255, 255)};
    const QRgb classes[] = {qRgb(255, 255, 190), qRgb(215, 240, 160), qRgb(170, 215, 120),
                            qRgb(110, 180, 90),  qRgb(60, 140, 70),   qRgb(250, 210, 130),
                            qRgb(240, 160, 90),  qRgb(215, 100, 70),  qRgb(170, 60, 60),
                            qRgb(150, 190, 230), qRgb(90, 140, 200),  qRgb(200, 200, 200)};
    for (QRgb c : classes)
        r.palette.append(c);
    r.nodata = 0;
    r.pixels.resize(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double u = double(x) / width * 12.0, v = double(y) / height * 10.0;
            const double f = std::sin(u) + std::sin(v * 1.3 + u * 0.4) + 0.5 * std::sin(u * 3.1 - v * 2.2)
                + 0.3 * std::sin(u * 9.0 + v * 7.0);
            const bool outside = std::hypot(x - width / 2.0, (y - height / 2.0) * 1.2) > width * 0.49;
            r.pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] =
                outside ? 0 : uchar(1 + int(std::floor((f + 2.8) * 2.0)) % 12);
        }
    r.georeferenced = true;
    const double gt[6] = {kLeft, kWidth / width, 0, kTop, 0, -kHeight / height};
    std::copy(gt, gt + 6, r.geoTransform);
    return r;
}

// The same classes as three colour bands: a classified map stored as
// colours, read as classes again (few colours).
Raster trueColour(const Raster &classes)
{
    Raster r = classes;
    r.bands = 3;
    r.palette.clear();
    r.nodata.reset();
    const std::size_t n = std::size_t(classes.width) * std::size_t(classes.height);
    r.pixels.assign(3 * n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const QRgb c = classes.palette.value(classes.pixels[i]);
        r.pixels[i] = uchar(qRed(c));
        r.pixels[n + i] = uchar(qGreen(c));
        r.pixels[2 * n + i] = uchar(qBlue(c));
    }
    return r;
}

// The same classes as three colour bands, with the area outside them shaded
// in many colours: a true-colour image, drawn smoothly.
Raster photo(const Raster &classes)
{
    Raster r = trueColour(classes);
    const std::size_t n = std::size_t(classes.width) * std::size_t(classes.height);
    for (std::size_t i = 0; i < n; ++i)
        if (classes.pixels[i] == 0) {
            const std::size_t x = i % std::size_t(classes.width), y = i / std::size_t(classes.width);
            r.pixels[i] = uchar(128 + x % 64);
            r.pixels[n + i] = uchar(128 + y % 64);
            r.pixels[2 * n + i] = uchar(200 + (x + y) % 50);
        }
    return r;
}

// Everything the benchmarks read, written once.
struct Data
{
    QTemporaryDir dir;
    QString figure, figureRgb, figurePhoto, compared, stressRaster, stressLines, stressPoints;
    QString overlay(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    Data()
    {
        std::mt19937 rng(20240611);
        figure = dir.filePath("abb5211.tif");
        writeRaster(figure, classified(750, 600));
        figureRgb = dir.filePath("abb5212.tif");
        writeRaster(figureRgb, trueColour(classified(750, 600)));
        figurePhoto = dir.filePath("luftbild.tif");
        writeRaster(figurePhoto, photo(classified(750, 600)));
        // A second figure for comparisons, of another resolution.
        compared = dir.filePath("abb5314.tif");
        writeRaster(compared, classified(600, 480));

        std::vector<Feature> wld, sfl, str, gew, ort1, ort2;
        for (int i = 0; i < 160; ++i)
            wld.push_back({{}, {blob(rng, anywhere(rng, 800), 500, 40)}, {}});
        for (int i = 0; i < 220; ++i)
            sfl.push_back({{}, {blob(rng, anywhere(rng, 400), 250, 16)}, {}});
        for (int i = 0; i < 40; ++i)
            str.push_back({{}, {walk(rng, anywhere(rng), 120, 150, kLeft, kTop, kWidth, kHeight)}, {}});
        for (int i = 0; i < 25; ++i)
            gew.push_back({{}, {walk(rng, anywhere(rng), 60, 300, kLeft, kTop, kWidth, kHeight)}, {}});
        for (int i = 0; i < 120; ++i)
            ort1.push_back({{}, {{anywhere(rng, 500)}}, {placeName(rng)}});
        for (int i = 0; i < 400; ++i)
            ort2.push_back({{}, {{anywhere(rng, 200)}}, {placeName(rng)}});
        // The region's boundary is a line layer: a filled polygon would hide the figure.
        Feature region;
        region.parts = {blob(rng, QPointF(kLeft + kWidth / 2, kTop - kHeight / 2), 14500, 1500)};
        region.parts.front().push_back(region.parts.front().front());
        writeShapefile(overlay("wld"), Geometry::Polygon, {}, wld);
        writeShapefile(overlay("sfl"), Geometry::Polygon, {}, sfl);
        writeShapefile(overlay("gre"), Geometry::Line, {}, {region});
        writeShapefile(overlay("str"), Geometry::Line, {}, str);
        writeShapefile(overlay("gew"), Geometry::Line, {}, gew);
        writeShapefile(overlay("ort1"), Geometry::Point, {"GEMEINDE"}, ort1);
        writeShapefile(overlay("ort2"), Geometry::Point, {"STADT_Name"}, ort2);

        stressRaster = dir.filePath("stress.tif");
        writeRaster(stressRaster, classified(8000, 8000));
        std::vector<Feature> lines;
        for (int i = 0; i < 2000; ++i)
            lines.push_back({{}, {walk(rng, anywhere(rng), 40, 500, kLeft, kTop, kWidth, kHeight)}, {}});
        stressLines = dir.filePath("stress_lines");
        writeShapefile(stressLines, Geometry::Line, {}, lines);
        std::vector<Feature> points;
        for (int i = 0; i < 50000; ++i)
            points.push_back({{}, {{anywhere(rng)}}, {placeName(rng)}});
        stressPoints = dir.filePath("stress_points");
        writeShapefile(stressPoints, Geometry::Point, {"NAME"}, points);
    }
};

Data &data()
{
    static Data d;
    return d;
}

// A map like a figure window's: the figure under the seven overlays, all on.
std::unique_ptr<TMap> figureMap(int size, const QString &figure = data().figure)
{
    auto map = std::make_unique<TMap>();
    map->resize(size, size);
    for (const Overlay &o : kOverlays) {
        auto *layer = new ShapeLayer;
        layer->setFile(data().overlay(o.name));
        map->Layers()->add(layer);
        layer->symbol().color = o.colour;
        layer->symbol().size = o.size;
        if (o.labelField) {
            layer->symbol().style = 0;
            layer->setLabelField(QString::fromLatin1(o.labelField));
            layer->setLabelHorzalignment(3);
        }
    }
    auto *image = new ImageLayer;
    image->setFile(figure);
    map->Layers()->add(image);
    map->Layers()->movetobottom(0);
    map->setExtent(MapRectangle{kLeft, kTop, kWidth, kHeight});
    map->redraw();
    return map;
}

std::unique_ptr<TMap> stressMap(int size)
{
    auto map = std::make_unique<TMap>();
    map->resize(size, size);
    auto *image = new ImageLayer;
    image->setFile(data().stressRaster);
    map->Layers()->add(image);
    auto *lines = new ShapeLayer;
    lines->setFile(data().stressLines);
    lines->symbol().color = 0xff0000;
    map->Layers()->add(lines);
    auto *points = new ShapeLayer;
    points->setFile(data().stressPoints);
    points->symbol().color = 0x0000ff;
    points->symbol().size = 3;
    points->setLabelField("NAME");
    map->Layers()->add(points);
    map->setExtent(MapRectangle{kLeft, kTop, kWidth, kHeight});
    map->redraw();
    return map;
}

// Shows the map as a window and waits until it can be painted.
void showExposed(TMap &map)
{
    map.show();
    for (int k = 0; k < 100 && !(map.windowHandle() && map.windowHandle()->isExposed()); ++k)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Every layer drawn anew: the extent changes by a hair each time.
void fullRedraws(benchmark::State &state, TMap &map, MapRectangle extent)
{
    int i = 0;
    for (auto _ : state) {
        MapRectangle e = extent;
        e.left += (++i % 2) * 1e-3;
        map.setExtent(e);
        map.redraw();
    }
}

// The region's extent, or the middle 1/16 of its area (a quarter of its
// width and height: the figure raster magnified about five times at 1024).
MapRectangle figureExtent(int part)
{
    if (part == 16)
        return MapRectangle{kLeft + kWidth * 3 / 8, kTop - kHeight * 3 / 8, kWidth / 4, kHeight / 4};
    return MapRectangle{kLeft, kTop, kWidth, kHeight};
}

void BM_FigureFullRedraw(benchmark::State &state)
{
    auto map = figureMap(int(state.range(0)));
    fullRedraws(state, *map, figureExtent(int(state.range(1))));
}
BENCHMARK(BM_FigureFullRedraw)
    ->ArgNames({"size", "part"})
    ->Args({416, 1})
    ->Args({1024, 1})
    ->Args({1024, 16})
    ->Args({2880, 1})
    ->Unit(benchmark::kMillisecond);

// The same on one thread: the map as drawn before it used every core.
void BM_FigureFullRedrawOneThread(benchmark::State &state)
{
    const int threads = mapctl::DrawingBands::threads();
    mapctl::DrawingBands::setThreads(1);
    auto map = figureMap(int(state.range(0)));
    fullRedraws(state, *map, figureExtent(1));
    mapctl::DrawingBands::setThreads(threads);
}
BENCHMARK(BM_FigureFullRedrawOneThread)->Arg(2880)->Unit(benchmark::kMillisecond);

// The floor of composing a frame: one copy of its pixels.
void BM_FrameCopyFloor(benchmark::State &state)
{
    const std::size_t bytes = std::size_t(state.range(0)) * std::size_t(state.range(0)) * 4;
    std::vector<char> from(bytes, 1), to(bytes, 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
        from[std::size_t(state.iterations()) % bytes] ^= 1;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_FrameCopyFloor)->Arg(2880)->Unit(benchmark::kMillisecond);

// A comparison's divider moved (as a drag does, a few pixels each time) and
// the widget painted: the two kept frames composed, no layer drawn.
void BM_DividerMove(benchmark::State &state)
{
    const int size = int(state.range(0));
    auto map = figureMap(size);
    map->compareWith(data().compared, QStringLiteral("Abb. CD.5.3.10"));
    map->redraw();
    QImage window(size, size, QImage::Format_ARGB32_Premultiplied);
    map->render(&window);
    const quint64 drawn = mapctl::LayerRenderer::renderCount();
    int i = 0;
    for (auto _ : state) {
        map->setDivider(0.3 + 0.01 * (++i % 40));
        map->render(&window);
    }
    if (mapctl::LayerRenderer::renderCount() != drawn)
        state.SkipWithError("a layer was drawn while the divider moved");
}
BENCHMARK(BM_DividerMove)->Arg(1024)->Arg(2880)->Unit(benchmark::kMillisecond);

// The whole figure drawn onto a picture at a device pixel ratio (ratio 2:
// twice the logical size in each direction), as it is printed or exported,
// and as a widget on a high-resolution screen draws the first frame of a
// view into its back buffer.
void BM_FigureAtRatio(benchmark::State &state)
{
    const int size = int(state.range(0));
    const qreal ratio = qreal(state.range(1));
    auto map = figureMap(size);
    const int side = int(size * ratio);
    QImage frame(side, side, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&frame);
        map->renderTo(p, QRectF(0, 0, side, side), ratio);
    }
}
BENCHMARK(BM_FigureAtRatio)->ArgNames({"size", "ratio"})->Args({416, 1})->Args({416, 2})->Unit(benchmark::kMillisecond);

// One frame while the picture is dragged: the kept picture moved.
void BM_PanFrame(benchmark::State &state)
{
    const int size = int(state.range(0));
    auto map = figureMap(size);
    const QImage kept = map->picture();
    QImage window(size, size, QImage::Format_ARGB32_Premultiplied);
    int i = 0;
    for (auto _ : state) {
        QPainter p(&window);
        mapctl::KeptFrame::paintMoved(p, kept, QPointF(37 + (++i % 3), -21), QSizeF(size, size));
    }
}
BENCHMARK(BM_PanFrame)->Arg(416)->Arg(1024)->Arg(2880)->Unit(benchmark::kMillisecond);

// The first frame of a wheel zoom: the wheel event on the widget and the
// paint that follows, which shows the kept picture scaled.
void BM_WheelFirstFrame(benchmark::State &state)
{
    const int size = int(state.range(0));
    auto map = figureMap(size);
    map->setWheelZoom(true);
    QImage window(size, size, QImage::Format_ARGB32_Premultiplied);
    const QPointF at(size * 0.4, size * 0.6);
    int i = 0;
    for (auto _ : state) {
        const int delta = (++i % 2) ? 120 : -120;
        QWheelEvent wheel(at, map->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(map.get(), &wheel);
        map->render(&window);
    }
    map->finishZoom();
}
BENCHMARK(BM_WheelFirstFrame)->Arg(416)->Arg(1024)->Arg(2880)->Unit(benchmark::kMillisecond);

// The scaled kept picture alone, as the wheel's frames paint it: one notch
// in (zoom 120) or out (zoom 83), in percent.
void BM_ScaledKeptFrame(benchmark::State &state)
{
    const int size = int(state.range(0));
    const double zoom = double(state.range(1)) / 100.0;
    auto map = figureMap(size);
    const QImage kept = map->picture();
    QImage window(size, size, QImage::Format_ARGB32_Premultiplied);
    const QRectF where(size * 0.4 * (1 - zoom), size * 0.6 * (1 - zoom), size * zoom, size * zoom);
    for (auto _ : state) {
        QPainter p(&window);
        mapctl::KeptFrame::paintScaled(p, kept, where, QSizeF(size, size));
    }
}
BENCHMARK(BM_ScaledKeptFrame)->ArgNames({"size", "zoom"})->Args({2880, 120})->Args({2880, 83})->Unit(benchmark::kMillisecond);

void BM_FigureRedrawAfterToggle(benchmark::State &state)
{
    auto map = figureMap(int(state.range(0)));
    MapLayer *roads = map->Layers()->item("str");
    // The first switch in a view keeps the layers' pictures (see
    // BM_FigureFirstToggleInAView), the second the pictures below and above.
    roads->setVisible(false);
    map->redraw();
    roads->setVisible(true);
    map->redraw();
    bool on = true;
    for (auto _ : state) {
        on = !on;
        roads->setVisible(on);
        map->redraw();
    }
}
BENCHMARK(BM_FigureRedrawAfterToggle)->Arg(416)->Arg(1024)->Arg(2880)->Unit(benchmark::kMillisecond);

// The first overlay switched after the view changed: the frame of the new
// view was drawn straight into the back buffer, so this one keeps a picture
// of each visible layer (timed: the switch and its redraw only).
void BM_FigureFirstToggleInAView(benchmark::State &state)
{
    auto map = figureMap(int(state.range(0)));
    MapLayer *roads = map->Layers()->item("str");
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        MapRectangle e = figureExtent(1);
        e.left += (++i % 2) * 1e-3;
        map->setExtent(e);
        map->redraw();
        state.ResumeTiming();
        roads->setVisible(!roads->visible());
        map->redraw();
    }
}
BENCHMARK(BM_FigureFirstToggleInAView)->Arg(416)->Arg(1024)->Arg(2880)->Unit(benchmark::kMillisecond);

// A new view of a map that draws it in the background (a figure window):
// the time until the new frame is shown (wall), beside what the
// user-interface thread spends on it, in the paint that asks for the frame
// (and shows the last one meanwhile) and in taking the frame (the layer
// signals, the swap). The rest of the time the user-interface thread takes
// the user's input.
void BM_NewViewInBackground(benchmark::State &state)
{
    const int size = int(state.range(0));
    auto map = figureMap(size);
    map->setDrawInBackground(true);
    showExposed(*map);
    map->repaint();
    const auto threadMs = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    };
    double paint = 0.0, take = 0.0, longest = 0.0;
    int i = 0;
    for (auto _ : state) {
        MapRectangle e = figureExtent(1);
        e.left += (++i % 2) * 1e-3;
        map->setExtent(e);
        const double t0 = threadMs();
        map->repaint();
        const double t1 = threadMs();
        if (!map->drawingInBackground()) {
            state.SkipWithError("the frame was drawn at once");
            break;
        }
        while (map->drawingInBackground())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double t2 = threadMs();
        paint += t1 - t0;
        take += t2 - t1;
        longest = std::max({longest, t1 - t0, t2 - t1});
    }
    const double n = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["ui_paint_ms"] = paint / n;
    state.counters["ui_take_ms"] = take / n;
    state.counters["ui_longest_ms"] = longest;
}
BENCHMARK(BM_NewViewInBackground)->Arg(1024)->Arg(2880)->Unit(benchmark::kMillisecond);

// Two colours of the figure's classes.
const QRgb kClassOne = qRgb(110, 180, 90);
const QRgb kClassTwo = qRgb(240, 160, 90);

MapLayer *figureOf(TMap &map)
{
    return map.Layers()->at(map.Layers()->Count() - 1);
}

// The first lighting up in a view keeps what the next ones patch the frame
// with (measured apart below); the benchmarks of rows pointed at one after
// another start after it.
void lightUpOnce(TMap &map)
{
    mapctl::ClassColours colours;
    colours.lit = true;
    colours.litColour = kClassTwo;
    figureOf(map)->setClassColours(colours);
    map.redraw();
}

// Pointing at one legend row after another: one class lit up, the others
// faded, and the map drawn again (the frame patched where the classes lit
// up before and now lie).
void lightUpOneAfterAnother(benchmark::State &state, TMap &map)
{
    MapLayer *figure = figureOf(map);
    lightUpOnce(map);
    int i = 0;
    for (auto _ : state) {
        mapctl::ClassColours colours;
        colours.lit = true;
        colours.litColour = (++i % 2) ? kClassOne : kClassTwo;
        figure->setClassColours(colours);
        map.redraw();
    }
}

void BM_ClassLightUp(benchmark::State &state)
{
    auto map = figureMap(int(state.range(0)));
    lightUpOneAfterAnother(state, *map);
}
BENCHMARK(BM_ClassLightUp)->Arg(1024)->Arg(2880)->Unit(benchmark::kMillisecond);

// The same with the figure stored as three colour bands: read as classes
// (it holds few colours) and patched as a colour-table figure is, beside the
// full redraw of that map.
void BM_ClassLightUpTrueColour(benchmark::State &state)
{
    auto map = figureMap(int(state.range(0)), data().figureRgb);
    lightUpOneAfterAnother(state, *map);
}
BENCHMARK(BM_ClassLightUpTrueColour)->Arg(1024)->Arg(2880)->Unit(benchmark::kMillisecond);

void BM_TrueColourFigureFullRedraw(benchmark::State &state)
{
    auto map = figureMap(int(state.range(0)), data().figureRgb);
    fullRedraws(state, *map, figureExtent(1));
}
BENCHMARK(BM_TrueColourFigureFullRedraw)->Arg(1024)->Arg(2880)->Unit(benchmark::kMillisecond);

// A photo (many colours, drawn smoothly) under the same overlays: the image
// is drawn again for each change (the other layers are not), beside the
// full redraw of that map.
void BM_ClassLightUpPhoto(benchmark::State &state)
{
    auto map = figureMap(int(state.range(0)), data().figurePhoto);
    lightUpOneAfterAnother(state, *map);
}
BENCHMARK(BM_ClassLightUpPhoto)->Arg(1024)->Arg(2880)->Unit(benchmark::kMillisecond);

void BM_PhotoFullRedraw(benchmark::State &state)
{
    auto map = figureMap(int(state.range(0)), data().figurePhoto);
    fullRedraws(state, *map, figureExtent(1));
}
BENCHMARK(BM_PhotoFullRedraw)->Arg(1024)->Arg(2880)->Unit(benchmark::kMillisecond);

// A 4000 x 4000 file of three colour bands read from disk: arg 0 a
// classified map stored as colours (every pixel looked up in its colours),
// arg 1 a photo (the colours counted until the 256th shows).
void BM_ReadColourImage(benchmark::State &state)
{
    static const QString classes = [] {
        const QString file = data().dir.filePath("rgb4000.tif");
        writeRaster(file, trueColour(classified(4000, 4000)));
        return file;
    }();
    static const QString photo4000 = [] {
        const QString file = data().dir.filePath("photo4000.tif");
        writeRaster(file, photo(classified(4000, 4000)));
        return file;
    }();
    const QString &file = state.range(0) ? photo4000 : classes;
    bool classifiedRead = false;
    for (auto _ : state) {
        QString error;
        const std::shared_ptr<mapctl::RasterData> r = mapctl::readRaster(file, &error);
        classifiedRead = r && r->classified;
        benchmark::DoNotOptimize(r.get());
    }
    state.counters["classes"] = classifiedRead ? 1 : 0;
}
BENCHMARK(BM_ReadColourImage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Hiding a class and showing it again, the map drawn each time.
void BM_ClassHide(benchmark::State &state)
{
    auto map = figureMap(int(state.range(0)));
    MapLayer *figure = figureOf(*map);
    lightUpOnce(*map);
    int i = 0;
    for (auto _ : state) {
        mapctl::ClassColours colours;
        colours.hidden = {kClassOne};
        if (++i % 2)
            colours.hidden.append(kClassTwo);
        figure->setClassColours(colours);
        map->redraw();
    }
}
BENCHMARK(BM_ClassHide)->Arg(1024)->Arg(2880)->Unit(benchmark::kMillisecond);

// A new view drawn and shown, in a figure window whose legend lights
// classes up (the map prepares the first change of each view).
void newViewDrawn(TMap &map, MapLayer *figure, int i)
{
    figure->setClassColours(mapctl::ClassColours());
    MapRectangle e = figureExtent(1);
    e.left += (i % 2) * 1e-3;
    map.setExtent(e);
    map.redraw();
}

// The same, then the time a person takes to reach the legend: events
// processed until the map has prepared the change. False if it did not.
bool reachLegendInNewView(TMap &map, MapLayer *figure, int i)
{
    newViewDrawn(map, figure, i);
    QElapsedTimer waited;
    waited.start();
    while (!map.classChangesPrepared() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return map.classChangesPrepared();
}

// The row of the first class pointed at: that class lit up, the map drawn.
void lightUpClassOne(TMap &map, MapLayer *figure)
{
    mapctl::ClassColours colours;
    colours.lit = true;
    colours.litColour = kClassOne;
    figure->setClassColours(colours);
    map.redraw();
}

// The first class lit up after the view changed, as a person does it: the
// frame of the new view drawn, then the time it takes to reach the legend
// (events processed until the map has prepared the change, not timed), then
// the row pointed at (timed: the lighting up and its redraw).
void BM_ClassFirstLightUpInAView(benchmark::State &state)
{
    auto map = figureMap(int(state.range(0)));
    map->setPrepareClassChanges(true);
    MapLayer *figure = figureOf(*map);
    int i = 0, unprepared = 0;
    for (auto _ : state) {
        state.PauseTiming();
        unprepared += reachLegendInNewView(*map, figure, ++i) ? 0 : 1;
        state.ResumeTiming();
        lightUpClassOne(*map, figure);
    }
    state.counters["unprepared"] = unprepared;
}
// Each iteration waits for a preparation (untimed): a fixed count keeps the
// run short.
BENCHMARK(BM_ClassFirstLightUpInAView)->Arg(1024)->Arg(2880)->Iterations(60)->Unit(benchmark::kMillisecond);

// The pointer leaving the legend after the first row of a new view was lit
// up: the plain map again (timed).
void BM_ClassBackToPlain(benchmark::State &state)
{
    auto map = figureMap(int(state.range(0)));
    map->setPrepareClassChanges(true);
    MapLayer *figure = figureOf(*map);
    int i = 0, unprepared = 0;
    for (auto _ : state) {
        state.PauseTiming();
        unprepared += reachLegendInNewView(*map, figure, ++i) ? 0 : 1;
        lightUpClassOne(*map, figure);
        state.ResumeTiming();
        figure->setClassColours(mapctl::ClassColours());
        map->redraw();
    }
    state.counters["unprepared"] = unprepared;
}
BENCHMARK(BM_ClassBackToPlain)->Arg(1024)->Arg(2880)->Iterations(60)->Unit(benchmark::kMillisecond);

// The same when the row is pointed at before the map has prepared the
// change (a map without a legend that lights classes up): the change makes
// what it needs itself.
void BM_ClassFirstLightUpUnprepared(benchmark::State &state)
{
    auto map = figureMap(int(state.range(0)));
    MapLayer *figure = figureOf(*map);
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        newViewDrawn(*map, figure, ++i);
        state.ResumeTiming();
        lightUpClassOne(*map, figure);
    }
}
BENCHMARK(BM_ClassFirstLightUpUnprepared)->Arg(1024)->Arg(2880)->Unit(benchmark::kMillisecond);

// What the map prepares off the user-interface thread after a new view, made
// here on the benchmark's thread: its own wall and CPU time (the drawing of
// the layers above and below the figure runs on all cores, as a frame's).
void BM_ClassPreparationWork(benchmark::State &state)
{
    auto map = figureMap(int(state.range(0)));
    const int count = map->Layers()->Count();
    const int image = count - 1;
    std::vector<const mapctl::LayerState *> states(static_cast<std::size_t>(count), nullptr);
    std::vector<mapctl::ClassPatch::Shown> shown(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        shown[std::size_t(k)].layer = map->Layers()->at(k);
        shown[std::size_t(k)].visible = map->Layers()->at(k)->visible();
        if (shown[std::size_t(k)].visible)
            states[std::size_t(k)] = &map->Layers()->at(k)->state();
    }
    uchar outside = 0;
    if (!mapctl::ClassPatch::patchable(*states[std::size_t(image)], &outside)) {
        state.SkipWithError("figure cannot be patched");
        return;
    }
    mapctl::MapView view;
    view.extent = map->Extent();
    view.pixels = QSize(int(state.range(0)), int(state.range(0)));
    view.scale = view.extent.width / view.pixels.width();
    view.labelFont = map->font();
    mapctl::ClassPatch::Kept kept;
    quint64 serial = 0;
    for (auto _ : state)
        kept.make(states, shown, image, view, ++serial, map->Layers()->vectorExtent(), outside, nullptr);
}
BENCHMARK(BM_ClassPreparationWork)->Arg(1024)->Arg(2880)->Unit(benchmark::kMillisecond);

// The cells of a 4000 x 4000 classified figure counted by colour, as the
// legend counts its classes (the image read before, as a window has).
void BM_CountClasses(benchmark::State &state)
{
    static const QString path = [] {
        const QString file = data().dir.filePath("abb4000.tif");
        writeRaster(file, classified(4000, 4000));
        return file;
    }();
    ImageLayer layer;
    layer.setFile(path);
    const mapctl::ImageCells cells(layer);
    qint64 counted = 0;
    for (auto _ : state) {
        const QHash<QRgb, qint64> counts = cells.colourCounts();
        counted = 0;
        for (qint64 n : counts)
            counted += n;
        benchmark::DoNotOptimize(counted);
    }
    state.counters["cells"] = double(counted);
}
BENCHMARK(BM_CountClasses)->Unit(benchmark::kMillisecond);
// A measured line following the mouse over a drawn map: the line moved and
// the part of the widget that changed (the segment to the mouse and the
// texts that changed, where they were and where they are) painted again:
// the back buffer copied there, the line and its texts drawn over it; no
// layer is drawn.
void BM_MeasureOverlayFrame(benchmark::State &state)
{
    const int size = int(state.range(0));
    auto map = figureMap(size);
    MapTrace trace;
    map->addOverlay(&trace);
    // Shown, so that a repaint goes through the window's backing store,
    // clipped to what it repaints, as on the screen.
    showExposed(*map);
    map->repaint();
    struct PaintCount : QObject
    {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } count;
    map->installEventFilter(&count);
    const MapRectangle e = map->Extent();
    const auto at = [&e](double x, double y) { return QPointF(e.left + e.width * x, e.top - e.height * y); };
    const std::vector<QPointF> fixed{at(0.2, 0.2), at(0.5, 0.25), at(0.45, 0.5)};
    int i = 0;
    for (auto _ : state) {
        const double t = (++i % 50) / 50.0;
        std::vector<QPointF> points = fixed;
        points.push_back(at(0.3 + 0.3 * t, 0.6 + 0.2 * t));
        std::vector<MapTrace::Label> labels;
        for (std::size_t k = 1; k < points.size(); ++k)
            labels.push_back({(points[k - 1] + points[k]) / 2.0, QStringLiteral("3,42 km"), MapTrace::Label::Side::Above});
        labels.push_back({points.back(), QStringLiteral("Gesamt: 12,04 km"), MapTrace::Label::Side::Below});
        // The map asks to paint again what changed, as on the screen; the
        // request is served at once.
        trace.set(std::move(points), false, true, std::move(labels));
        QCoreApplication::sendPostedEvents(map->window(), QEvent::UpdateRequest);
    }
    // Each frame painted the widget once (counted, not assumed).
    state.counters["paints/frame"] = double(count.paints) / double(state.iterations());
}
BENCHMARK(BM_MeasureOverlayFrame)->Arg(416)->Arg(1024)->Unit(benchmark::kMillisecond);

void BM_StressFullRedraw(benchmark::State &state)
{
    auto map = stressMap(int(state.range(0)));
    MapRectangle e{kLeft, kTop, kWidth, kHeight};
    if (state.range(1) == 16) {
        // A quarter of the width and height: 1/16 of the area, in the middle.
        e = MapRectangle{kLeft + kWidth * 3 / 8, kTop - kHeight * 3 / 8, kWidth / 4, kHeight / 4};
    }
    fullRedraws(state, *map, e);
}
BENCHMARK(BM_StressFullRedraw)
    ->ArgNames({"size", "part"})
    ->Args({1024, 1})
    ->Args({1024, 16})
    ->Args({416, 1})
    ->Args({416, 16})
    ->Unit(benchmark::kMillisecond);

// A second map on files that a first map already shows: adding one layer.
void BM_SecondMapAddLayer(benchmark::State &state)
{
    auto first = figureMap(416);
    auto stress = stressMap(416);
    QStringList files;
    for (const Overlay &o : kOverlays)
        files << data().overlay(o.name);
    files << data().stressLines << data().stressPoints;
    const int decodes = mapctl::DataCache::instance().decodeCount();
    std::unique_ptr<TMap> second;
    double seconds = 0.0;
    long added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        second = std::make_unique<TMap>();
        second->resize(416, 416);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (const QString &f : files) {
            auto *layer = new ShapeLayer;
            layer->setFile(f);
            second->Layers()->add(layer);
        }
        auto *image = new ImageLayer;
        image->setFile(data().figure);
        second->Layers()->add(image);
        auto *big = new ImageLayer;
        big->setFile(data().stressRaster);
        second->Layers()->add(big);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        added += files.size() + 2;
    }
    state.counters["ms_per_layer"] = 1000.0 * seconds / double(std::max(1L, added));
    if (mapctl::DataCache::instance().decodeCount() != decodes)
        state.SkipWithError("a cached file was read again");
}
BENCHMARK(BM_SecondMapAddLayer)->Unit(benchmark::kMillisecond);

std::size_t heapBytes()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// Pictures a map holds, by their own byte counts: the back buffer and the
// kept pictures of its layers (a first frame of a view keeps none).
std::size_t pictureBytes(const TMap &map)
{
    std::size_t bytes = std::size_t(map.picture().sizeInBytes());
    for (int i = 0; i < map.Layers()->Count(); ++i) {
        const mapctl::LayerState &s = map.Layers()->at(i)->state();
        bytes += std::size_t(s.picture.sizeInBytes()) + std::size_t(s.recoloured.sizeInBytes());
    }
    return bytes;
}

// Twenty maps on the same files against one: printed, not timed. Each
// map's share is what the heap grew by while it was made, less its pictures.
void reportMemory()
{
    data();
    malloc_trim(0);
    std::vector<std::unique_ptr<TMap>> maps;
    std::size_t one = 0, onePictures = 0, twenty = 0, pictures = 0;
    for (int i = 0; i < 20; ++i) {
        const std::size_t before = heapBytes();
        maps.push_back(figureMap(416));
        maps.push_back(stressMap(416));
        const std::size_t after = heapBytes();
        const std::size_t grown = after > before ? after - before : 0;
        const std::size_t held = pictureBytes(*maps[maps.size() - 2]) + pictureBytes(*maps.back());
        if (i == 0) {
            one = grown;
            onePictures = held;
        }
        twenty += grown;
        pictures += held;
    }
    const double ratio = double(twenty - std::min(twenty, pictures))
        / double(std::max<std::size_t>(1, one - std::min(one, onePictures)));
    std::printf("Memory: one map (figure set + stress set) %.1f MB, of which pictures %.1f MB\n",
                one / 1048576.0, onePictures / 1048576.0);
    std::printf("Memory: twenty maps on the same files %.1f MB, of which pictures %.1f MB\n",
                twenty / 1048576.0, pictures / 1048576.0);
    std::printf("Memory: twenty maps without their pictures = %.3f x one map without its pictures "
                "(target <= 1.2)\n\n",
                ratio);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    reportMemory();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
