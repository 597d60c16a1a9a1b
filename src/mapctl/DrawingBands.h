#pragma once

#include <QSize>

#include <atomic>
#include <functional>

namespace mapctl {

// Draws a picture on all cores: the picture is cut into horizontal bands of
// rows, a few for each thread, and each band is drawn by one thread into the
// same memory, clipped to its rows, so that no two threads write the same
// pixel. The calling thread draws bands itself and returns when every band
// is done. The threads are kept for the next picture.
class DrawingBands
{
public:
    // How many bands a picture of `pixels` device pixels is drawn in: one
    // (the calling thread alone) for small pictures, where starting threads
    // costs more than it saves, and on one thread; else two per thread.
    static int bandsFor(const QSize &pixels);

    // The number of threads that draw: 0 (the default) for one per core of
    // the machine, unless the environment variable GELVO_DRAW_THREADS gives
    // a number; 1 draws on the calling thread alone.
    static void setThreads(int threads);
    static int threads();

    // Calls draw(band, top, bottom) for `bands` bands of rows that together
    // cover the rows 0 to height - 1, band 0 at the top, on the calling
    // thread and at the same time on the kept threads.
    static void run(int bands, int height, const std::function<void(int band, int top, int bottom)> &draw);

    // While one lives on a thread, the pictures that thread draws in bands
    // stop at the next band once `cancelled` is set: the bands not begun are
    // left out (the picture is then unfinished and only fit to be dropped).
    // The task beside the bands (runBeside) still runs.
    class Cancellable
    {
    public:
        explicit Cancellable(const std::atomic<bool> &cancelled);
        ~Cancellable();
        Cancellable(const Cancellable &) = delete;
        Cancellable &operator=(const Cancellable &) = delete;

        // The flag in force on the calling thread, or null.
        static const std::atomic<bool> *current();

    private:
        const std::atomic<bool> *m_before;
    };

    // As run(), and calls beside() once at the same time as the bands are
    // drawn, on whichever thread is free first; returns when both are done.
    // beside() must not touch the rows the bands draw.
    static void runBeside(int bands, int height, const std::function<void()> &beside,
                          const std::function<void(int band, int top, int bottom)> &draw);
};

} // namespace mapctl
