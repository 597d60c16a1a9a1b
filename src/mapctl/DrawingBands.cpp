#include "DrawingBands.h"

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <utility>

namespace mapctl {

namespace {

// Below this many device pixels a picture is drawn on one thread.
constexpr qint64 kSmallestBanded = 512 * 512;
constexpr int kMostThreads = 64;
// Bands per thread: a thread that finishes early takes over the bands of
// one that is late.
constexpr int kBandsPerThread = 2;

// Pictures with fewer rows than this per band are cut into even bands.
constexpr int kEvenBelowRows = 64;

std::atomic<int> chosen{0};
// The cancel flag of the pictures the thread draws, if any.
thread_local const std::atomic<bool> *t_cancelled = nullptr;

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
    const int n = threads();
    if (n <= 1 || qint64(pixels.width()) * pixels.height() < kSmallestBanded)
        return 1;
    return std::max(1, std::min(kBandsPerThread * n, pixels.height() / 64));
}

namespace {

// One picture's bands: each thread takes the next band not taken yet until
// none is left. A thread of the pool that starts only then finds nothing
// to do; it holds this state, never the caller's.
struct Bands
{
    const std::function<void(int band, int top, int bottom)> *draw = nullptr;
    const std::function<void()> *beside = nullptr; // taken first, if any
    const std::atomic<bool> *cancelled = nullptr;
    int count = 0;
    int height = 0;
    std::atomic<int> next{0};
    QSemaphore done;

    // Where band `band` starts. Bands grow smaller down the picture: the
    // threads take the large ones first, and the last ones, which a thread
    // may finish alone while the others are done, are short. Pictures of
    // few rows are cut evenly.
    int rows(int band) const
    {
        if (qint64(height) < qint64(count) * kEvenBelowRows)
            return int(qint64(height) * band / count);
        // Band i has weight count - i; the weights before `band` add up to:
        const qint64 before = qint64(band) * count - qint64(band) * (band - 1) / 2;
        const qint64 all = qint64(count) * (count + 1) / 2;
        return int(qint64(height) * before / all);
    }
    int tasks() const { return count + (beside ? 1 : 0); }
    void work()
    {
        const int first = beside ? 1 : 0;
        for (int t = next++; t < tasks(); t = next++) {
            if (t >= first && cancelled && cancelled->load(std::memory_order_relaxed)) {
                // Left out: the picture is dropped. The task beside always
                // runs: bands begun may wait for what it makes.
            } else if (t < first) {
                (*beside)();
            } else {
                const int b = t - first;
                (*draw)(b, rows(b), rows(b + 1) - 1);
            }
            done.release();
        }
    }
};

void runTasks(int bands, int height, const std::function<void()> *beside,
              const std::function<void(int band, int top, int bottom)> &draw)
{
    bands = std::clamp(bands, 1, std::max(1, height));
    if (bands == 1 && !beside) {
        draw(0, 0, height - 1);
        return;
    }
    auto state = std::make_shared<Bands>();
    state->draw = &draw;
    state->beside = beside;
    state->cancelled = t_cancelled;
    state->count = bands;
    state->height = height;
    // The calling thread draws too, and goes on taking bands while the
    // others are busy or not yet running: on a busy machine it is not kept
    // waiting for threads that do not get a core, only for the bands being
    // drawn when none is left.
    const int helpers = std::min(state->tasks(), DrawingBands::threads()) - 1;
    for (int i = 0; i < helpers; ++i)
        pool().start([state] { state->work(); });
    state->work();
    state->done.acquire(state->tasks());
}

} // namespace

void DrawingBands::run(int bands, int height, const std::function<void(int band, int top, int bottom)> &draw)
{
    runTasks(bands, height, nullptr, draw);
}

void DrawingBands::runBeside(int bands, int height, const std::function<void()> &beside,
                             const std::function<void(int band, int top, int bottom)> &draw)
{
    runTasks(bands, height, &beside, draw);
}

DrawingBands::Cancellable::Cancellable(const std::atomic<bool> &cancelled)
    : m_before(std::exchange(t_cancelled, &cancelled))
{
}

DrawingBands::Cancellable::~Cancellable()
{
    t_cancelled = m_before;
}

const std::atomic<bool> *DrawingBands::Cancellable::current()
{
    return t_cancelled;
}

} // namespace mapctl
