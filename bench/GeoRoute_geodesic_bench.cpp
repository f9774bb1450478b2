// SPDX-License-Identifier: MIT
// GeoRoute's geodesic beside GeographicLib's Geodesic on WGS84, on the same
// random lines (both points uniform on the sphere, the azimuth and distance
// of the direct problem those of the line): one call per iteration, cycling
// through a fixed set. Rows in pairs, standard outputs (s12, azimuths) and
// all (with a12, m12, M12, M21, S12). Goal: each GeoRoute row no slower than
// its GeographicLib row (aim: 0.8 of its time). GeodesicInversePair solves
// the same lines two a call (its time per line beside GeodesicInverse's).
// The nearly antipodal rows take second points within 1e-6 to 1 degree of
// the first's antipode. The polygon rows time the area and perimeter of a
// country-sized polygon of 1000 vertices (a ring of radius about 500 km,
// its radius jittered), per polygon, beside GeographicLib's PolygonArea.
#include "GeoRoute.h"
#include "GeoRouteBenchLines.h"

#include <benchmark/benchmark.h>
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/PolygonArea.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

using GeographicLib::Geodesic;
using GeoRouteBench::Keep;
using GeoRouteBench::Line;
using GeoRouteBench::OverLines;

// Fills l.azi1 and l.s12 from its points, by GeographicLib; keeps every line.
bool SolveInverse(Line& l) {
    double azi2;
    Geodesic::WGS84().Inverse(l.lat1, l.lon1, l.lat2, l.lon2, l.s12, l.azi1, azi2);
    return true;
}

const std::vector<Line>& RandomLines() {
    static const std::vector<Line> lines = GeoRouteBench::RandomLines(2013, SolveInverse);
    return lines;
}

// Second points 1e-6 to 1 degree (log-uniform) from the first's antipode,
// where Newton's method starts from the astroid.
const std::vector<Line>& NearlyAntipodalLines() {
    static const std::vector<Line> lines = [] {
        GeoRouteBench::SpherePoints points(2015);
        std::vector<Line> result(GeoRouteBench::Lines);
        for (Line& l : result) {
            points.Next(l.lat1, l.lon1);
            const double d = std::pow(10.0, 3 * (points.Unit() - 1));
            const double theta = std::numbers::pi * points.Unit();
            l.lat2 = std::clamp(-l.lat1 + d * std::sin(theta), -90.0, 90.0);
            l.lon2 = l.lon1 + 180 + d * std::cos(theta);
            SolveInverse(l);
        }
        return result;
    }();
    return lines;
}

// GeoRoute's and GeographicLib's inverse problem, standard outputs: the
// calls of the random and the nearly antipodal rows.
constexpr auto GeoRouteInverseCall = [](const Line& l) {
    GeoRoute::Geodesic g =
        GeoRoute::GeodesicInverse(GeoRoute::WGS84(), l.lat1, l.lon1, l.lat2, l.lon2);
    Keep(g.s12, g.azi1, g.azi2);
};

constexpr auto GeographicLibInverseCall = [](const Line& l) {
    double s12, azi1, azi2;
    Geodesic::WGS84().Inverse(l.lat1, l.lon1, l.lat2, l.lon2, s12, azi1, azi2);
    Keep(s12, azi1, azi2);
};

void GeodesicInverse(benchmark::State& state) {
    OverLines(state, RandomLines(), GeoRouteInverseCall);
}

// Two lines a call (GeoRoute's GeodesicInversePair), counted as two items.
void GeodesicInversePair(benchmark::State& state) {
    const std::vector<Line>& lines = RandomLines();
    std::size_t i = 0;
    for (auto _ : state) {
        const Line &a = lines[i], &b = lines[i + 1];
        std::array<GeoRoute::Geodesic, 2> g = GeoRoute::GeodesicInversePair(
            GeoRoute::WGS84(), {a.lat1, a.lon1, a.lat2, a.lon2}, {b.lat1, b.lon1, b.lat2, b.lon2});
        Keep(g[0].s12, g[0].azi1, g[0].azi2, g[1].s12, g[1].azi1, g[1].azi2);
        i = (i + 2) % (lines.size() - 1);
    }
    state.SetItemsProcessed(2 * state.iterations());
}

void GeographicLibInverse(benchmark::State& state) {
    OverLines(state, RandomLines(), GeographicLibInverseCall);
}

void GeodesicInverseNearlyAntipodal(benchmark::State& state) {
    OverLines(state, NearlyAntipodalLines(), GeoRouteInverseCall);
}

void GeographicLibInverseNearlyAntipodal(benchmark::State& state) {
    OverLines(state, NearlyAntipodalLines(), GeographicLibInverseCall);
}

void GeodesicInverseAll(benchmark::State& state) {
    OverLines(state, RandomLines(), [](const Line& l) {
        GeoRoute::Geodesic g = GeoRoute::GeodesicInverse(GeoRoute::WGS84(), l.lat1, l.lon1, l.lat2,
                                                         l.lon2, GeoRoute::GeodesicAll);
        Keep(g.s12, g.azi1, g.azi2, g.m12, g.M12, g.M21, g.S12);
    });
}

void GeographicLibInverseAll(benchmark::State& state) {
    OverLines(state, RandomLines(), [](const Line& l) {
        double s12, azi1, azi2, m12, M12, M21, S12;
        double a12 = Geodesic::WGS84().GenInverse(l.lat1, l.lon1, l.lat2, l.lon2, Geodesic::ALL,
                                                  s12, azi1, azi2, m12, M12, M21, S12);
        Keep(a12, s12, azi1, azi2, m12, M12, M21, S12);
    });
}

void GeodesicDirect(benchmark::State& state) {
    OverLines(state, RandomLines(), [](const Line& l) {
        GeoRoute::Geodesic g =
            GeoRoute::GeodesicDirect(GeoRoute::WGS84(), l.lat1, l.lon1, l.azi1, l.s12);
        Keep(g.lat2, g.lon2, g.azi2);
    });
}

void GeographicLibDirect(benchmark::State& state) {
    OverLines(state, RandomLines(), [](const Line& l) {
        double lat2, lon2, azi2;
        Geodesic::WGS84().Direct(l.lat1, l.lon1, l.azi1, l.s12, lat2, lon2, azi2);
        Keep(lat2, lon2, azi2);
    });
}

void GeodesicDirectAll(benchmark::State& state) {
    OverLines(state, RandomLines(), [](const Line& l) {
        GeoRoute::Geodesic g = GeoRoute::GeodesicDirect(GeoRoute::WGS84(), l.lat1, l.lon1, l.azi1,
                                                        l.s12, GeoRoute::GeodesicAll);
        Keep(g.lat2, g.lon2, g.azi2, g.m12, g.M12, g.M21, g.S12);
    });
}

void GeographicLibDirectAll(benchmark::State& state) {
    OverLines(state, RandomLines(), [](const Line& l) {
        double lat2, lon2, azi2, s12, m12, M12, M21, S12;
        double a12 =
            Geodesic::WGS84().GenDirect(l.lat1, l.lon1, l.azi1, false, l.s12, Geodesic::ALL, lat2,
                                        lon2, azi2, s12, m12, M12, M21, S12);
        Keep(a12, lat2, lon2, azi2, m12, M12, M21, S12);
    });
}

struct Polygon {
    std::vector<double> lats, lons;
};

const Polygon& CountrySizedPolygon() {
    static const Polygon polygon = [] {
        constexpr int Vertices = 1000;
        std::mt19937_64 engine(2014);
        std::uniform_real_distribution<double> jitter(0.9, 1.1);
        Polygon p;
        for (int i = 0; i < Vertices; ++i) {
            double lat, lon, azi;
            Geodesic::WGS84().Direct(46.8, 8.2, 360.0 * i / Vertices, 5e5 * jitter(engine), lat,
                                     lon, azi);
            p.lats.push_back(lat);
            p.lons.push_back(lon);
        }
        return p;
    }();
    return polygon;
}

void GeodesicPolygonArea(benchmark::State& state) {
    const Polygon& p = CountrySizedPolygon();
    for (auto _ : state) {
        GeoRoute::PolygonArea a = GeoRoute::GeodesicPolygonArea(GeoRoute::WGS84(), p.lats, p.lons);
        Keep(a.area, a.perimeter);
    }
    state.SetItemsProcessed(state.iterations() * p.lats.size());
}

void GeographicLibPolygonArea(benchmark::State& state) {
    const Polygon& p = CountrySizedPolygon();
    for (auto _ : state) {
        GeographicLib::PolygonArea polygon(Geodesic::WGS84());
        for (std::size_t i = 0; i < p.lats.size(); ++i)
            polygon.AddPoint(p.lats[i], p.lons[i]);
        double perimeter, area;
        polygon.Compute(false, true, perimeter, area);
        Keep(area, perimeter);
    }
    state.SetItemsProcessed(state.iterations() * p.lats.size());
}

} // namespace

BENCHMARK(GeodesicInverse);
BENCHMARK(GeodesicInversePair);
BENCHMARK(GeographicLibInverse);
BENCHMARK(GeodesicInverseNearlyAntipodal);
BENCHMARK(GeographicLibInverseNearlyAntipodal);
BENCHMARK(GeodesicInverseAll);
BENCHMARK(GeographicLibInverseAll);
BENCHMARK(GeodesicDirect);
BENCHMARK(GeographicLibDirect);
BENCHMARK(GeodesicDirectAll);
BENCHMARK(GeographicLibDirectAll);
BENCHMARK(GeodesicPolygonArea);
BENCHMARK(GeographicLibPolygonArea);
