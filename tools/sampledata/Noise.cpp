/*
 * Turns integer coordinates and a seed into repeatable values by hashing, then builds smooth noise
 * on top. The hash picks a gradient at each lattice corner, gradientNoise blends the four corners
 * around a point, and fbm sums several such layers. No function here keeps state except Sequence,
 * whose draws depend on call order.
 */
#include "Noise.h"

#include <cmath>

namespace sampledata {

namespace {
// Sixteen unit gradients, spelled out so that no library trigonometry enters.
const double kGradients[16][2] = {
    {1.0, 0.0}, {0.92387953, 0.38268343}, {0.70710678, 0.70710678}, {0.38268343, 0.92387953},
    {0.0, 1.0}, {-0.38268343, 0.92387953}, {-0.70710678, 0.70710678}, {-0.92387953, 0.38268343},
    {-1.0, 0.0}, {-0.92387953, -0.38268343}, {-0.70710678, -0.70710678}, {-0.38268343, -0.92387953},
    {0.0, -1.0}, {0.38268343, -0.92387953}, {0.70710678, -0.70710678}, {0.92387953, -0.38268343},
};

// Has zero first and second derivatives at 0 and 1, so neighbouring cells join without visible
// creases.
double fade(double t)
{
    return t * t * t * (t * (t * 6.0 - 15.0) + 10.0);
}

double corner(std::int64_t ix, std::int64_t iy, double dx, double dy, std::uint32_t seed)
{
    const double *g = kGradients[hash2(ix, iy, seed) & 15u];
    return g[0] * dx + g[1] * dy;
}
} // namespace

std::uint32_t hash2(std::int64_t x, std::int64_t y, std::uint32_t seed)
{
    // Unsigned casts let negative coordinates and overflowing products wrap in a defined way.
    std::uint64_t h = static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(y) * 0xC2B2AE3D27D4EB4Full + 0x165667B19E3779F9ull;
    h ^= static_cast<std::uint64_t>(seed) * 0x94D049BB133111EBull;
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 27;
    h *= 0x94D049BB133111EBull;
    h ^= h >> 33;
    return static_cast<std::uint32_t>(h);
}

double unit2(std::int64_t x, std::int64_t y, std::uint32_t seed)
{
    // Dividing by 2^32 is exact in a double, so even the largest hash stays below 1.
    return hash2(x, y, seed) / 4294967296.0;
}

double gradientNoise(double x, double y, std::uint32_t seed)
{
    // Floor, not truncation, keeps offsets in [0, 1) for negatives: -0.25 gives cell -1, offset
    // 0.75.
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const auto ix = static_cast<std::int64_t>(fx);
    const auto iy = static_cast<std::int64_t>(fy);
    const double dx = x - fx;
    const double dy = y - fy;
    const double n00 = corner(ix, iy, dx, dy, seed);
    const double n10 = corner(ix + 1, iy, dx - 1.0, dy, seed);
    const double n01 = corner(ix, iy + 1, dx, dy - 1.0, seed);
    const double n11 = corner(ix + 1, iy + 1, dx - 1.0, dy - 1.0, seed);
    const double u = fade(dx);
    const double v = fade(dy);
    const double a = n00 + u * (n10 - n00);
    const double b = n01 + u * (n11 - n01);
    // The raw range is about [-0.7, 0.7]; stretch it to about [-1, 1].
    return 1.4 * (a + v * (b - a));
}

double fbm(double x, double y, std::uint32_t seed, int octaves, double gain)
{
    double sum = 0.0;
    double amplitude = 1.0;
    double norm = 0.0;
    double frequency = 1.0;
    for (int i = 0; i < octaves; ++i) {
        // Each octave is shifted so that lattice points do not line up.
        sum += amplitude * gradientNoise(x * frequency + 17.31 * i, y * frequency - 9.77 * i, seed + 101u * i);
        norm += amplitude;
        amplitude *= gain;
        frequency *= 2.0;
    }
    // Dividing by the summed amplitudes keeps the range independent of the octave count: two
    // octaves at gain 0.5 divide by 1.5. Needs at least one octave.
    return sum / norm;
}

// Uses up one draw; n must be positive, as 0 would return -1.
int Sequence::below(int n)
{
    const int v = static_cast<int>(next() * n);
    return v < n ? v : n - 1;
}

double smoothstep(double edge0, double edge1, double x)
{
    // The edges must differ; with edge0 above edge1 the ramp falls instead. For edges 0 and 10, x
    // = 2.5 gives t = 0.25 and a result of 0.15625.
    const double t = clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0 - 2.0 * t);
}

double clamp01(double x)
{
    return x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x);
}

} // namespace sampledata
