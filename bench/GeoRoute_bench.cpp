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
#include "GeoRouteBenchLines.h"

#include <benchmark/benchmark.h>
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/Rhumb.hpp>

#include <vector>

namespace {

using GeoRouteBench::Keep;
using GeoRouteBench::Line;
using GeoRouteBench::OverLines;

constexpr double VincentyA = 6378137, VincentyB = 6356752.314;
constexpr double RhumbRadius = 6378135;
constexpr int Metres = 5;      // a DistanceUnit outside 0 to 2
constexpr double MaxArc = 179; // degrees: nearly antipodal lines are left out

const GeographicLib::Geodesic& VincentyEllipsoid() {
    static const GeographicLib::Geodesic geodesic(VincentyA, (VincentyA - VincentyB) / VincentyA);
    return geodesic;
}

const GeographicLib::Rhumb& RhumbSphere() {
    static const GeographicLib::Rhumb rhumb(RhumbRadius, 0);
    return rhumb;
}

// Lines of up to MaxArc, the same on every run.
const std::vector<Line>& RandomLines() {
    static const std::vector<Line> lines = GeoRouteBench::RandomLines(2026, [](Line& l) {
        double azi2;
        return VincentyEllipsoid().Inverse(l.lat1, l.lon1, l.lat2, l.lon2, l.s12, l.azi1, azi2) <=
               MaxArc;
    });
    return lines;
}

void VincentyInverse(benchmark::State& state) {
    OverLines(state, RandomLines(), [](const Line& l) {
        Extended initial, final;
        Extended s =
            GeoRoute::VincentyInverse(l.lat1, l.lon1, l.lat2, l.lon2, initial, final, Metres);
        Keep(s, initial, final);
    });
}

void GeographicLibInverse(benchmark::State& state) {
    OverLines(state, RandomLines(), [](const Line& l) {
        double s12, azi1, azi2;
        VincentyEllipsoid().Inverse(l.lat1, l.lon1, l.lat2, l.lon2, s12, azi1, azi2);
        Keep(s12, azi1, azi2);
    });
}

void VincentyDirect(benchmark::State& state) {
    OverLines(state, RandomLines(), [](const Line& l) {
        Extended lat2, lon2, back;
        GeoRoute::VincentyDirect(l.lat1, l.lon1, l.azi1, l.s12, Metres, lat2, lon2, back);
        Keep(lat2, lon2, back);
    });
}

void GeographicLibDirect(benchmark::State& state) {
    OverLines(state, RandomLines(), [](const Line& l) {
        double lat2, lon2, azi2;
        VincentyEllipsoid().Direct(l.lat1, l.lon1, l.azi1, l.s12, lat2, lon2, azi2);
        Keep(lat2, lon2, azi2);
    });
}

void RhumbLineDistance(benchmark::State& state) {
    OverLines(state, RandomLines(), [](const Line& l) {
        Extended bearing;
        Extended s = GeoRoute::RhumbLineDistance(l.lat1, l.lon1, l.lat2, l.lon2, Metres, bearing);
        Keep(s, bearing);
    });
}

void GeographicLibRhumbInverse(benchmark::State& state) {
    OverLines(state, RandomLines(), [](const Line& l) {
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
