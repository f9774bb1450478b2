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
#include "GeoRouteBenchLines.h"

#include <benchmark/benchmark.h>
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/PolygonArea.hpp>
#include <GeographicLib/Rhumb.hpp>

#include <vector>

namespace {

using GeoRouteBench::Keep;
using GeoRouteBench::Line;
using GeoRouteBench::OverLines;

// Points uniform on the sphere's area, and the azimuth and distance between
// them.
const std::vector<Line>& RandomLines() {
    static const std::vector<Line> lines = GeoRouteBench::RandomLines(2027, [](Line& l) {
        GeographicLib::Rhumb::WGS84().Inverse(l.lat1, l.lon1, l.lat2, l.lon2, l.s12, l.azi1);
        return true;
    });
    return lines;
}

void BM_RhumbInverse(benchmark::State& state) {
    OverLines(state, RandomLines(), [](const Line& l) {
        GeoRoute::Rhumb r =
            GeoRoute::RhumbInverse(GeoRoute::WGS84(), l.lat1, l.lon1, l.lat2, l.lon2);
        Keep(r);
    });
}
BENCHMARK(BM_RhumbInverse);

void BM_GeographicLibRhumbInverseWithArea(benchmark::State& state) {
    OverLines(state, RandomLines(), [](const Line& l) {
        double s12, azi12, S12;
        GeographicLib::Rhumb::WGS84().Inverse(l.lat1, l.lon1, l.lat2, l.lon2, s12, azi12, S12);
        Keep(s12, azi12, S12);
    });
}
BENCHMARK(BM_GeographicLibRhumbInverseWithArea);

void BM_GeographicLibRhumbInverse(benchmark::State& state) {
    OverLines(state, RandomLines(), [](const Line& l) {
        double s12, azi12;
        GeographicLib::Rhumb::WGS84().Inverse(l.lat1, l.lon1, l.lat2, l.lon2, s12, azi12);
        Keep(s12, azi12);
    });
}
BENCHMARK(BM_GeographicLibRhumbInverse);

void BM_RhumbDirect(benchmark::State& state) {
    OverLines(state, RandomLines(), [](const Line& l) {
        GeoRoute::Rhumb r = GeoRoute::RhumbDirect(GeoRoute::WGS84(), l.lat1, l.lon1, l.azi1, l.s12);
        Keep(r);
    });
}
BENCHMARK(BM_RhumbDirect);

void BM_GeographicLibRhumbDirectWithArea(benchmark::State& state) {
    OverLines(state, RandomLines(), [](const Line& l) {
        double lat2, lon2, S12;
        GeographicLib::Rhumb::WGS84().Direct(l.lat1, l.lon1, l.azi1, l.s12, lat2, lon2, S12);
        Keep(lat2, lon2, S12);
    });
}
BENCHMARK(BM_GeographicLibRhumbDirectWithArea);

// Polygons of 64 vertices, one per iteration: time per vertex is the row's
// time / 64. Rhumb edges: the first points of the random lines. Geodesic
// edges: those, uniform on the area, and a polygon of a country's size
// (the same 64 within 3 degrees of a centre).
constexpr std::size_t PolygonVertices = 64;

std::vector<double> Coordinates(bool latitudes, bool small) {
    const auto& lines = RandomLines();
    std::vector<double> values;
    for (std::size_t i = 0; i < PolygonVertices; ++i) {
        const double value = latitudes ? lines[i].lat1 : lines[i].lon1;
        values.push_back(small ? 45 * latitudes + value / 60 : value);
    }
    return values;
}

// Times area(lats, lons), GeoRoute's polygon area of the vertices.
template <class Area>
void GeoRoutePolygonRows(benchmark::State& state, bool small, Area area) {
    const std::vector<double> lats = Coordinates(true, small), lons = Coordinates(false, small);
    for (auto _ : state)
        benchmark::DoNotOptimize(area(GeoRoute::WGS84(), lats, lons));
    state.SetItemsProcessed(state.iterations() * PolygonVertices);
}

// Times GeographicLib's polygon (PolygonArea or PolygonAreaRhumb) over the
// same vertices.
template <class Polygon>
void GeographicLibPolygonRows(benchmark::State& state, bool small, Polygon polygon) {
    const std::vector<double> lats = Coordinates(true, small), lons = Coordinates(false, small);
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

void BM_RhumbPolygonArea(benchmark::State& state) {
    GeoRoutePolygonRows(state, false, GeoRoute::RhumbPolygonArea);
}
BENCHMARK(BM_RhumbPolygonArea);

void BM_GeographicLibPolygonAreaRhumb(benchmark::State& state) {
    GeographicLibPolygonRows(state, false,
                             GeographicLib::PolygonAreaRhumb(GeographicLib::Rhumb::WGS84()));
}
BENCHMARK(BM_GeographicLibPolygonAreaRhumb);

void BM_GeodesicPolygonArea(benchmark::State& state) {
    GeoRoutePolygonRows(state, state.range(0) != 0, GeoRoute::GeodesicPolygonArea);
}
BENCHMARK(BM_GeodesicPolygonArea)->Arg(0)->Arg(1);

void BM_GeographicLibPolygonArea(benchmark::State& state) {
    GeographicLibPolygonRows(state, state.range(0) != 0,
                             GeographicLib::PolygonArea(GeographicLib::Geodesic::WGS84()));
}
BENCHMARK(BM_GeographicLibPolygonArea)->Arg(0)->Arg(1);

} // namespace
