#pragma once

#include <cstdint>

// Deterministic pseudo-random numbers and smooth noise for the synthetic
// landscape. Everything is integer hashing plus plain arithmetic, so a run
// gives the same values on every machine with IEEE doubles.
namespace sampledata {

// A well-mixed 32-bit hash of two integers and a seed.
std::uint32_t hash2(std::int64_t x, std::int64_t y, std::uint32_t seed);

// hash2 mapped to [0, 1).
double unit2(std::int64_t x, std::int64_t y, std::uint32_t seed);

// Gradient noise, roughly in [-1, 1], smooth, zero at integer lattice points.
double gradientNoise(double x, double y, std::uint32_t seed);

// Fractal sum of gradient noise: `octaves` layers, each of double frequency
// and `gain` times the amplitude; normalised to roughly [-1, 1].
double fbm(double x, double y, std::uint32_t seed, int octaves, double gain = 0.5);

// A sequence of uniform numbers in [0, 1) from one seed.
class Sequence
{
public:
    explicit Sequence(std::uint32_t seed) : m_seed(seed) {}
    double next() { return unit2(m_index++, 0x5eed, m_seed); }
    // Integer in [0, n).
    int below(int n);

private:
    std::uint32_t m_seed;
    std::int64_t m_index = 0;
};

double smoothstep(double edge0, double edge1, double x);
double clamp01(double x);

} // namespace sampledata
