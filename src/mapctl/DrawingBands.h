#pragma once

#include <QSize>

#include <functional>

namespace mapctl {

// Draws a picture on all cores: the picture is cut into horizontal bands of
// rows, one for each thread, and each band is drawn by its own thread into
// the same memory, clipped to its rows, so that no two threads write the
// same pixel. The calling thread draws the first band itself and returns
// when every band is done. The threads are kept for the next picture.
class DrawingBands
{
public:
    // How many bands a picture of `pixels` device pixels is drawn in: one
    // (the calling thread alone) for small pictures, where starting threads
    // costs more than it saves; else one per thread.
    static int bandsFor(const QSize &pixels);

    // The number of threads that draw: 0 (the default) for one per core of
    // the machine, unless the environment variable GELVO_DRAW_THREADS gives
    // a number; 1 draws on the calling thread alone.
    static void setThreads(int threads);
    static int threads();

    // Calls draw(band, top, bottom) for `bands` bands of rows that together cover
    // the rows 0 to height - 1, in order from the top, the first on the
    // calling thread, the others at the same time on the kept threads.
    static void run(int bands, int height, const std::function<void(int band, int top, int bottom)> &draw);
};

} // namespace mapctl
