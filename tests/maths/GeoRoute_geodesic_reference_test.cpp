// SPDX-License-Identifier: MIT
// GeoRoute's geodesic against GeographicLib on the same ellipsoid (WGS84 and
// f = -1/150, 1/150): a fixed-seed sample of each kind of line (random,
// nearly antipodal, near a pole, shorter than a metre, equatorial,
// meridional) with every output of the inverse and direct problems, the
// unrolled and arc forms of the direct problem, and polygon areas against
// GeographicLib's PolygonArea. bench/GeoRoute_geodesic_accuracy.cpp runs the
// same comparison on 10^6 lines.
#include "GeodesicSamples.h"
#include "GeoRoute.h"

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/PolygonArea.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace GeoRoute;
using namespace GeodesicSamples;

namespace {

constexpr double WGS84A = 6378137;
constexpr std::size_t LinesPerKind = 5000;
constexpr std::uint64_t Seed = 2027;

// The goals: s12 and the direct end point within 30 nm; azimuths within
// 1e-11 degrees beyond what 10 nm of the end point explains (see
// GeodesicSamples.h); m12 within GeographicLib's 30 nm; M12, M21 within
// 1e-15; S12 within 1 m^2 beyond the same allowance (GeographicLib's
// rounding of an area of 10^14 m^2 is some 0.1 m^2).
struct Tolerances {
    double s12 = 30e-9, azi = 1e-11, m12 = 30e-9, M = 1e-15, S12 = 1;
};

class GeodesicReference : public testing::TestWithParam<double> {};

TEST_P(GeodesicReference, EveryKindOfLineAgreesWithGeographicLib) {
    const double f = GetParam();
    const Ellipsoid e(WGS84A, f);
    const GeographicLib::Geodesic reference(WGS84A, f);
    const Tolerances t;
    for (Kind kind : Kinds) {
        Errors worst;
        for (const Line& l : SampleLines(kind, LinesPerKind, Seed, reference)) {
            const Errors r = Compare(e, reference, l);
            worst.Merge(r);
            const bool good = r.s12 <= t.s12 && r.aziBeyond <= t.azi && r.m12 <= t.m12 &&
                              r.M <= t.M && r.S12Beyond <= t.S12 && r.position <= t.s12 &&
                              r.dazi2Beyond <= t.azi && r.dm12 <= t.m12 && r.dM <= t.M &&
                              r.dS12Beyond <= t.S12;
            ASSERT_TRUE(good) << KindName(kind) << ": " << l.lat1 << " " << l.lon1 << " " << l.lat2
                              << " " << l.lon2 << " s12 " << r.s12 << " azi " << r.azi << " m12 "
                              << r.m12 << " M " << r.M << " S12 " << r.S12 << " position "
                              << r.position << " azi2 " << r.dazi2 << " dm12 " << r.dm12 << " dM "
                              << r.dM << " dS12 " << r.dS12;
        }
        std::printf("f = %.6g, %s: s12 %.2f nm, azi %.2e deg (%.2e beyond 10 nm), S12 %.2e m^2 "
                    "(%.2e), position %.2f nm\n",
                    f, KindName(kind).c_str(), worst.s12 * 1e9, worst.azi, worst.aziBeyond,
                    worst.S12, worst.S12Beyond, worst.position * 1e9);
    }
}

INSTANTIATE_TEST_SUITE_P(Flattenings, GeodesicReference,
                         testing::Values(1 / 298.257223563, -1.0 / 150, 1.0 / 150));

TEST(GeodesicReferenceDirect, UnrolledAndArcFormsAgree) {
    const GeographicLib::Geodesic& reference = GeographicLib::Geodesic::WGS84();
    std::mt19937_64 engine(Seed);
    std::uniform_real_distribution<double> unit(-1, 1);
    for (int i = 0; i < 5000; ++i) {
        const double lat1 = 90 * unit(engine), lon1 = 540 * unit(engine);
        const double azi1 = 180 * unit(engine), s12 = 6e7 * unit(engine);
        double lat2, lon2, azi2;
        reference.Direct(lat1, lon1, azi1, s12, lat2, lon2, azi2);
        double ulat2, ulon2, uazi2, dummy;
        reference.GenDirect(lat1, lon1, azi1, false, s12,
                            GeographicLib::Geodesic::LATITUDE | GeographicLib::Geodesic::LONGITUDE |
                                GeographicLib::Geodesic::AZIMUTH |
                                GeographicLib::Geodesic::LONG_UNROLL,
                            ulat2, ulon2, uazi2, dummy, dummy, dummy, dummy, dummy);
        const Geodesic u = GeodesicDirect(WGS84(), lat1, lon1, azi1, s12, GeodesicStandard, true);
        ASSERT_NEAR(u.lon2, ulon2, 1e-9) << lat1 << " " << lon1 << " " << azi1 << " " << s12;
        ASSERT_NEAR(u.lat2, ulat2, 1e-12);
        const Geodesic d = GeodesicDirect(WGS84(), lat1, lon1, azi1, s12);
        ASSERT_LT(AngleError(d.lon2, lon2), 1e-9);
        // The arc form from the same arc.
        double alat2, alon2, aazi2;
        const double a12 = 200 * unit(engine);
        reference.ArcDirect(lat1, lon1, azi1, a12, alat2, alon2, aazi2);
        const Geodesic a = GeodesicArcDirect(WGS84(), lat1, lon1, azi1, a12);
        ASSERT_NEAR(a.lat2, alat2, 1e-12);
        ASSERT_LT(AngleError(a.lon2, alon2), 1e-11);
        ASSERT_LT(AngleError(a.azi2, aazi2), 1e-11);
    }
}

// Regression: the square-root normalisation of unit vectors turned
// metre-long lines by up to 5e-8 degrees from GeographicLib's azimuths.
TEST(GeodesicReferenceShortLines, MetreLongLinesAgreeInAzimuth) {
    const GeographicLib::Geodesic& reference = GeographicLib::Geodesic::WGS84();
    std::mt19937_64 engine(Seed);
    std::uniform_real_distribution<double> unit(-1, 1);
    double worst = 0;
    for (int i = 0; i < 20000; ++i) {
        const double lat1 = 89.99 * unit(engine), lon1 = 180 * unit(engine);
        const double lat2 = lat1 + 1e-5 * unit(engine), lon2 = lon1 + 1e-5 * unit(engine);
        double s12, azi1, azi2;
        reference.Inverse(lat1, lon1, lat2, lon2, s12, azi1, azi2);
        if (s12 < 0.5) continue;
        const Geodesic g = GeodesicInverse(WGS84(), lat1, lon1, lat2, lon2);
        worst = std::max({worst, AngleError(g.azi1, azi1), AngleError(g.azi2, azi2)});
        ASSERT_LT(worst, 1e-11) << lat1 << " " << lon1 << " " << lat2 << " " << lon2;
    }
    std::printf("metre-long lines: azimuths within %.2e degrees\n", worst);
}

struct Polygon {
    const char* name;
    std::vector<double> lats, lons;
};

TEST(GeodesicReferencePolygon, AreasAroundThePolesAndAcrossTheAntimeridian) {
    std::vector<Polygon> polygons = {
        {"around the north pole", {80, 80, 80, 80}, {0, 90, 180, -90}},
        {"around the north pole, clockwise", {80, 80, 80, 80}, {0, -90, 180, 90}},
        {"around the south pole", {-75, -70, -72, -80, -77}, {-170, -60, 20, 100, 170}},
        {"across the antimeridian", {10, 12, -5, -8}, {170, -170, -175, 172}},
        {"a triangle", {0, 0, 90}, {0, 90, 0}},
        {"a small square", {45, 45, 45.001, 45.001}, {7, 7.001, 7.001, 7}},
        {"Antarctica-like, unrolled longitudes",
         {-65, -66, -70, -67, -64},
         {-60, 30, 120, 210, 300}},
        {"a polygon enclosing most of the world", {-10, -10, -10}, {0, -120, 120}},
    };
    // A country-sized ring of 1000 vertices, about 500 km round 46.8N 8.2E,
    // its radius jittered.
    Polygon ring{"a ring of 1000 vertices", {}, {}};
    std::mt19937_64 engine(Seed);
    std::uniform_real_distribution<double> jitter(0.9, 1.1);
    for (int i = 0; i < 1000; ++i) {
        const Geodesic g = GeodesicDirect(WGS84(), 46.8, 8.2, 0.36 * i, 5e5 * jitter(engine));
        ring.lats.push_back(g.lat2);
        ring.lons.push_back(g.lon2);
    }
    polygons.push_back(ring);
    const GeographicLib::PolygonArea reference(GeographicLib::Geodesic::WGS84());
    for (const Polygon& p : polygons) {
        GeographicLib::PolygonArea r = reference;
        for (std::size_t i = 0; i < p.lats.size(); ++i)
            r.AddPoint(p.lats[i], p.lons[i]);
        double perimeter, area;
        r.Compute(false, true, perimeter, area);
        const PolygonArea mine = GeodesicPolygonArea(WGS84(), p.lats, p.lons);
        EXPECT_NEAR(mine.perimeter, perimeter, 1e-6) << p.name;
        EXPECT_NEAR(mine.area, area, std::max(0.1, 1e-9 * std::fabs(area))) << p.name;
        EXPECT_EQ(mine.vertices, p.lats.size());
    }
}

} // namespace
