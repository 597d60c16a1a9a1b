#include "DrawingBands.h"

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <thread>

namespace mapctl {

namespace {

// Below this many device pixels a picture is drawn on one thread.
constexpr qint64 kSmallestBanded = 512 * 512;
constexpr int kMostThreads = 64;

std::atomic<int> chosen{0};

int machineThreads()
{
    static const int n = [] {
        bool ok = false;
        const int fromEnvironment = qEnvironmentVariableIntValue("GELVO_DRAW_THREADS", &ok);
        if (ok && fromEnvironment > 0)
            return std::min(fromEnvironment, kMostThreads);
        return std::clamp(int(std::thread::hardware_concurrency()), 1, kMostThreads);
    }();
    return n;
}

QThreadPool &pool()
{
    static QThreadPool *threads = [] {
        // Qt makes the images of its pattern brushes at their first use, in
        // a way that is not safe against two threads doing it at once: they
        // are made here, before any band is drawn.
        QImage warm(8, 8, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&warm);
        p.fillRect(warm.rect(), QBrush(Qt::black, Qt::DiagCrossPattern));
        p.end();
        auto *made = new QThreadPool;
        made->setExpiryTimeout(-1); // kept for the next picture
        made->setMaxThreadCount(kMostThreads);
        return made;
    }();
    return *threads;
}

} // namespace

void DrawingBands::setThreads(int threads)
{
    chosen = std::clamp(threads, 0, kMostThreads);
}

int DrawingBands::threads()
{
    const int n = chosen;
    return n > 0 ? n : machineThreads();
}

int DrawingBands::bandsFor(const QSize &pixels)
{
    if (qint64(pixels.width()) * pixels.height() < kSmallestBanded)
        return 1;
    return std::max(1, std::min(threads(), pixels.height() / 64));
}

void DrawingBands::run(int bands, int height, const std::function<void(int band, int top, int bottom)> &draw)
{
    bands = std::clamp(bands, 1, std::max(1, height));
    auto rows = [&](int band) { return int(qint64(height) * band / bands); };
    if (bands == 1) {
        draw(0, 0, height - 1);
        return;
    }
    QThreadPool &threads = pool();
    QSemaphore done;
    for (int b = 1; b < bands; ++b) {
        const int top = rows(b), bottom = rows(b + 1) - 1;
        threads.start([&draw, &done, b, top, bottom] {
            draw(b, top, bottom);
            done.release();
        });
    }
    draw(0, 0, rows(1) - 1);
    done.acquire(bands - 1);
}

} // namespace mapctl
