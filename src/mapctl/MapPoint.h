#pragma once

// A position in map units (metres).
struct MapPoint
{
    double x = 0.0;
    double y = 0.0;
};
