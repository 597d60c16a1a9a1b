#pragma once

#include "MapFixture.h"

#include <QString>

#include <memory>

// The figure that the benchmarks of figure windows open, with the main
// window started: from the build's sample data set (bin/data) when it is
// there, else from a small data set written for the run (a 750 x 600
// classified figure under the seven overlays). Prints which it is.
struct BenchFigure
{
    std::unique_ptr<mapfixture::Session> session;
    QString key; // the figure's number

    static BenchFigure start();
};
