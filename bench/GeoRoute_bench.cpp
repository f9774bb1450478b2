// SPDX-License-Identifier: MIT
// GeoRoute beside GeographicLib on the same random inputs: each benchmark
// times one call per iteration, cycling through a fixed set of lines.
// Goals: VincentyInverse faster than Geodesic::Inverse on non-antipodal lines
// (ratio below 1) and VincentyDirect no slower than Geodesic::Direct.
// VincentyDirect iterates 4.6 passes on these lines. Its x87 instructions
// (fsincos 3 times, fpatan twice) take about half the time of a whole
// Geodesic::Direct call, and with its double sincos and atan2 about two
// thirds: the serial double arithmetic of the passes comes on top.
#include "GeoRoute.h"

#include <benchmark/benchmark.h>
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/Rhumb.hpp>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

constexpr double VincentyA = 6378137, VincentyB = 6356752.314;
constexpr double RhumbRadius = 6378135;
constexpr int Metres = 5; // a DistanceUnit outside 0 to 2
constexpr std::size_t Lines = 4096;
constexpr double MaxArc = 179; // degrees: nearly antipodal lines are left out

const GeographicLib::Geodesic& VincentyEllipsoid() {
    static const GeographicLib::Geodesic geodesic(VincentyA, (VincentyA - VincentyB) / VincentyA);
    return geodesic;
}

const GeographicLib::Rhumb& RhumbSphere() {
    static const GeographicLib::Rhumb rhumb(RhumbRadius, 0);
    return rhumb;
}

// A random line both ways: two points, and the azimuth and distance at the
// first that lead to the second.
struct Line {
    double lat1, lon1, lat2, lon2, azimuth, s12;
};

const std::vector<Line>& RandomLines() {
    static const std::vector<Line> lines = [] {
        std::mt19937_64 engine(2026);
        std::uniform_real_distribution<double> unit(-1, 1);
        std::vector<Line> result;
        while (result.size() < Lines) {
            Line l;
            l.lat1 = std::asin(unit(engine)) * 180 / std::numbers::pi;
            l.lon1 = 180 * unit(engine);
            l.lat2 = std::asin(unit(engine)) * 180 / std::numbers::pi;
            l.lon2 = 180 * unit(engine);
            double azi2;
            const double a12 =
                VincentyEllipsoid().Inverse(l.lat1, l.lon1, l.lat2, l.lon2, l.s12, l.azimuth, azi2);
            if (a12 <= MaxArc) result.push_back(l);
        }
        return result;
    }();
    return lines;
}

// Runs call(line) once per iteration over the random lines.
template <class Call>
void OverLines(benchmark::State& state, Call call) {
    const std::vector<Line>& lines = RandomLines();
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

void VincentyInverse(benchmark::State& state) {
    OverLines(state, [](const Line& l) {
        Extended initial, final;
        Extended s =
            GeoRoute::VincentyInverse(l.lat1, l.lon1, l.lat2, l.lon2, initial, final, Metres);
        Keep(s, initial, final);
    });
}

void GeographicLibInverse(benchmark::State& state) {
    OverLines(state, [](const Line& l) {
        double s12, azi1, azi2;
        VincentyEllipsoid().Inverse(l.lat1, l.lon1, l.lat2, l.lon2, s12, azi1, azi2);
        Keep(s12, azi1, azi2);
    });
}

void VincentyDirect(benchmark::State& state) {
    OverLines(state, [](const Line& l) {
        Extended lat2, lon2, back;
        GeoRoute::VincentyDirect(l.lat1, l.lon1, l.azimuth, l.s12, Metres, lat2, lon2, back);
        Keep(lat2, lon2, back);
    });
}

void GeographicLibDirect(benchmark::State& state) {
    OverLines(state, [](const Line& l) {
        double lat2, lon2, azi2;
        VincentyEllipsoid().Direct(l.lat1, l.lon1, l.azimuth, l.s12, lat2, lon2, azi2);
        Keep(lat2, lon2, azi2);
    });
}

void RhumbLineDistance(benchmark::State& state) {
    OverLines(state, [](const Line& l) {
        Extended bearing;
        Extended s = GeoRoute::RhumbLineDistance(l.lat1, l.lon1, l.lat2, l.lon2, Metres, bearing);
        Keep(s, bearing);
    });
}

void GeographicLibRhumbInverse(benchmark::State& state) {
    OverLines(state, [](const Line& l) {
        double s12, azi12;
        RhumbSphere().Inverse(l.lat1, l.lon1, l.lat2, l.lon2, s12, azi12);
        Keep(s12, azi12);
    });
}

} // namespace

BENCHMARK(VincentyInverse);
BENCHMARK(GeographicLibInverse);
BENCHMARK(VincentyDirect);
BENCHMARK(GeographicLibDirect);
BENCHMARK(RhumbLineDistance);
BENCHMARK(GeographicLibRhumbInverse);
