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
// 1e-11 degrees (nearly antipodal lines, whose azimuth moves by degrees for
// a nanometre of the end point, within 2e-11); m12 within GeographicLib's
// 30 nm; M12, M21 within 1e-15; S12 within 25 m^2 (GeographicLib's
// truncation of the area series is of that order near the antipode; about
// 1 m^2 elsewhere).
struct Tolerances {
    double s12 = 30e-9, azi = 1e-11, m12 = 30e-9, M = 1e-15, S12 = 1;
};

Tolerances For(Kind kind) {
    Tolerances t;
    if (kind == Kind::NearlyAntipodal || kind == Kind::Meridional) {
        t.azi = 2e-11;
        t.S12 = 25;
    }
    return t;
}

class GeodesicReference : public testing::TestWithParam<double> {};

TEST_P(GeodesicReference, EveryKindOfLineAgreesWithGeographicLib) {
    const double f = GetParam();
    const Ellipsoid e(WGS84A, f);
    const GeographicLib::Geodesic reference(WGS84A, f);
    for (Kind kind : Kinds) {
        const Tolerances t = For(kind);
        Errors worst;
        for (const Line& l : SampleLines(kind, LinesPerKind, Seed, reference)) {
            const Errors r = Compare(e, reference, l);
            worst.Merge(r);
            const bool good = r.s12 <= t.s12 && r.azi <= t.azi && r.m12 <= t.m12 && r.M <= t.M &&
                              r.S12 <= t.S12 && r.position <= t.s12 && r.dazi2 <= t.azi &&
                              r.dm12 <= t.m12 && r.dM <= t.M && r.dS12 <= t.S12;
            ASSERT_TRUE(good) << KindName(kind) << ": " << l.lat1 << " " << l.lon1 << " " << l.lat2
                              << " " << l.lon2 << " s12 " << r.s12 << " azi " << r.azi << " m12 "
                              << r.m12 << " M " << r.M << " S12 " << r.S12 << " position "
                              << r.position << " azi2 " << r.dazi2 << " dm12 " << r.dm12 << " dM "
                              << r.dM << " dS12 " << r.dS12;
        }
        std::printf("f = %.6g, %s: s12 %.2f nm, azi %.2e deg, S12 %.2e m^2, position %.2f nm\n", f,
                    KindName(kind).c_str(), worst.s12 * 1e9, worst.azi, worst.S12,
                    worst.position * 1e9);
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

struct Polygon {
    const char* name;
    std::vector<double> lats, lons;
};

TEST(GeodesicReferencePolygon, AreasAroundThePolesAndAcrossTheAntimeridian) {
    const std::vector<Polygon> polygons = {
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
