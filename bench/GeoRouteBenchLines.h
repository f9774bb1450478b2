// SPDX-License-Identifier: MIT
// Bench support (internal, not installed): the random lines of the GeoRoute
// benchmarks and the loop that times one call per iteration over them.
// Angles in degrees, distances in metres. Each benchmark program keeps its
// own seed, so that its rows stay comparable from run to run.
#pragma once

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

namespace GeoRouteBench {

// Lines in a benchmark's fixed set.
inline constexpr std::size_t Lines = 4096;

// A line both ways: two points, and the azimuth at the first (a rhumb line
// keeps it all along) and the distance that lead to the second.
struct Line {
    double lat1, lon1, lat2, lon2, azi1, s12;
};

// Points uniform on the sphere's area (the sine of the latitude uniform),
// from a fixed seed: the same points on every run.
class SpherePoints {
public:
    explicit SpherePoints(std::uint64_t seed) : engine_(seed) {}

    // The next point: latitude in [-90, 90], longitude in [-180, 180).
    void Next(double& lat, double& lon) {
        lat = std::asin(Unit()) * 180 / std::numbers::pi;
        lon = 180 * Unit();
    }

    // The next number uniform in [-1, 1), from the same sequence.
    double Unit() { return unit_(engine_); }

private:
    std::mt19937_64 engine_;
    std::uniform_real_distribution<double> unit_{-1, 1};
};

// Lines between pairs of points uniform on the sphere, from seed.
// solve(line) fills line.azi1 and line.s12 from its points and says whether
// the line is kept; the count of Lines kept are returned.
template <class Solve>
std::vector<Line> RandomLines(std::uint64_t seed, Solve solve) {
    SpherePoints points(seed);
    std::vector<Line> lines;
    lines.reserve(Lines);
    while (lines.size() < Lines) {
        Line l;
        points.Next(l.lat1, l.lon1);
        points.Next(l.lat2, l.lon2);
        if (solve(l)) lines.push_back(l);
    }
    return lines;
}

// Runs call(line) once per iteration, cycling through lines.
template <class Call>
void OverLines(benchmark::State& state, const std::vector<Line>& lines, Call call) {
    std::size_t i = 0;
    for (auto _ : state) {
        call(lines[i]);
        i = (i + 1) % lines.size();
    }
    state.SetItemsProcessed(state.iterations());
}

// Keeps the compiler from dropping the results.
template <class... T>
void Keep(T&... values) {
    (benchmark::DoNotOptimize(values), ...);
}

} // namespace GeoRouteBench
