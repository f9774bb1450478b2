// SPDX-License-Identifier: MIT
// The ellipsoidal rhumb line and the polygon areas beside GeographicLib's
// Rhumb, PolygonAreaRhumb and PolygonArea on WGS84, on the same random
// lines: each benchmark times one call per iteration, cycling through a
// fixed set.
// Goals: RhumbInverse (which always gives S12) no slower than Rhumb::Inverse
// with S12 (ratio at most 1); the polygon areas (the area command's work)
// at least as fast per vertex as their peers. The rows without S12 and of
// the direct problem are for information.
#include "GeoRoute.h"

#include <benchmark/benchmark.h>
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/PolygonArea.hpp>
#include <GeographicLib/Rhumb.hpp>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

constexpr std::size_t Lines = 4096;

struct Line {
    double lat1, lon1, lat2, lon2, azi12, s12;
};

// Points uniform on the sphere's area, and the azimuth and distance between
// them.
const std::vector<Line>& RandomLines() {
    static const std::vector<Line> lines = [] {
        std::mt19937_64 engine(2027);
        std::uniform_real_distribution<double> unit(-1, 1);
        std::vector<Line> result(Lines);
        for (Line& l : result) {
            l.lat1 = std::asin(unit(engine)) * 180 / std::numbers::pi;
            l.lon1 = 180 * unit(engine);
            l.lat2 = std::asin(unit(engine)) * 180 / std::numbers::pi;
            l.lon2 = 180 * unit(engine);
            GeographicLib::Rhumb::WGS84().Inverse(l.lat1, l.lon1, l.lat2, l.lon2, l.s12, l.azi12);
        }
        return result;
    }();
    return lines;
}

void BM_RhumbInverse(benchmark::State& state) {
    const auto& lines = RandomLines();
    const GeoRoute::Ellipsoid& e = GeoRoute::WGS84();
    std::size_t i = 0;
    for (auto _ : state) {
        const Line& l = lines[i++ % Lines];
        benchmark::DoNotOptimize(GeoRoute::RhumbInverse(e, l.lat1, l.lon1, l.lat2, l.lon2));
    }
}
BENCHMARK(BM_RhumbInverse);

void BM_GeographicLibRhumbInverseWithArea(benchmark::State& state) {
    const auto& lines = RandomLines();
    const GeographicLib::Rhumb& rhumb = GeographicLib::Rhumb::WGS84();
    std::size_t i = 0;
    for (auto _ : state) {
        const Line& l = lines[i++ % Lines];
        double s12, azi12, S12;
        rhumb.Inverse(l.lat1, l.lon1, l.lat2, l.lon2, s12, azi12, S12);
        benchmark::DoNotOptimize(s12 + azi12 + S12);
    }
}
BENCHMARK(BM_GeographicLibRhumbInverseWithArea);

void BM_GeographicLibRhumbInverse(benchmark::State& state) {
    const auto& lines = RandomLines();
    const GeographicLib::Rhumb& rhumb = GeographicLib::Rhumb::WGS84();
    std::size_t i = 0;
    for (auto _ : state) {
        const Line& l = lines[i++ % Lines];
        double s12, azi12;
        rhumb.Inverse(l.lat1, l.lon1, l.lat2, l.lon2, s12, azi12);
        benchmark::DoNotOptimize(s12 + azi12);
    }
}
BENCHMARK(BM_GeographicLibRhumbInverse);

void BM_RhumbDirect(benchmark::State& state) {
    const auto& lines = RandomLines();
    const GeoRoute::Ellipsoid& e = GeoRoute::WGS84();
    std::size_t i = 0;
    for (auto _ : state) {
        const Line& l = lines[i++ % Lines];
        benchmark::DoNotOptimize(GeoRoute::RhumbDirect(e, l.lat1, l.lon1, l.azi12, l.s12));
    }
}
BENCHMARK(BM_RhumbDirect);

void BM_GeographicLibRhumbDirectWithArea(benchmark::State& state) {
    const auto& lines = RandomLines();
    const GeographicLib::Rhumb& rhumb = GeographicLib::Rhumb::WGS84();
    std::size_t i = 0;
    for (auto _ : state) {
        const Line& l = lines[i++ % Lines];
        double lat2, lon2, S12;
        rhumb.Direct(l.lat1, l.lon1, l.azi12, l.s12, lat2, lon2, S12);
        benchmark::DoNotOptimize(lat2 + lon2 + S12);
    }
}
BENCHMARK(BM_GeographicLibRhumbDirectWithArea);

// A polygon of 64 random vertices per iteration: time per vertex is the
// row's time / 64.
constexpr std::size_t PolygonVertices = 64;

void BM_RhumbPolygonArea(benchmark::State& state) {
    const auto& lines = RandomLines();
    std::vector<double> lats, lons;
    for (std::size_t i = 0; i < PolygonVertices; ++i) {
        lats.push_back(lines[i].lat1);
        lons.push_back(lines[i].lon1);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(RhumbPolygonArea(GeoRoute::WGS84(), lats, lons));
    state.SetItemsProcessed(state.iterations() * PolygonVertices);
}
BENCHMARK(BM_RhumbPolygonArea);

void BM_GeographicLibPolygonAreaRhumb(benchmark::State& state) {
    const auto& lines = RandomLines();
    GeographicLib::PolygonAreaRhumb polygon(GeographicLib::Rhumb::WGS84());
    for (auto _ : state) {
        polygon.Clear();
        for (std::size_t i = 0; i < PolygonVertices; ++i)
            polygon.AddPoint(lines[i].lat1, lines[i].lon1);
        double perimeter, area;
        benchmark::DoNotOptimize(polygon.Compute(false, true, perimeter, area));
        benchmark::DoNotOptimize(area);
    }
    state.SetItemsProcessed(state.iterations() * PolygonVertices);
}
BENCHMARK(BM_GeographicLibPolygonAreaRhumb);

// Geodesic edges: a polygon of 64 vertices, uniform on the area, and one of
// a country's size (64 vertices within 3 degrees of a centre).
std::vector<double> Coordinates(bool latitudes, bool small) {
    const auto& lines = RandomLines();
    std::vector<double> values;
    for (std::size_t i = 0; i < PolygonVertices; ++i) {
        const double value = latitudes ? lines[i].lat1 : lines[i].lon1;
        values.push_back(small ? 45 * latitudes + value / 60 : value);
    }
    return values;
}

void BM_GeodesicPolygonArea(benchmark::State& state) {
    const bool small = state.range(0) != 0;
    const std::vector<double> lats = Coordinates(true, small), lons = Coordinates(false, small);
    for (auto _ : state)
        benchmark::DoNotOptimize(GeodesicPolygonArea(GeoRoute::WGS84(), lats, lons));
    state.SetItemsProcessed(state.iterations() * PolygonVertices);
}
BENCHMARK(BM_GeodesicPolygonArea)->Arg(0)->Arg(1);

void BM_GeographicLibPolygonArea(benchmark::State& state) {
    const bool small = state.range(0) != 0;
    const std::vector<double> lats = Coordinates(true, small), lons = Coordinates(false, small);
    GeographicLib::PolygonArea polygon(GeographicLib::Geodesic::WGS84());
    for (auto _ : state) {
        polygon.Clear();
        for (std::size_t i = 0; i < PolygonVertices; ++i)
            polygon.AddPoint(lats[i], lons[i]);
        double perimeter, area;
        benchmark::DoNotOptimize(polygon.Compute(false, true, perimeter, area));
        benchmark::DoNotOptimize(area);
    }
    state.SetItemsProcessed(state.iterations() * PolygonVertices);
}
BENCHMARK(BM_GeographicLibPolygonArea)->Arg(0)->Arg(1);

} // namespace
