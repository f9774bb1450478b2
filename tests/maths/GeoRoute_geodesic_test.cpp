// SPDX-License-Identifier: MIT
// GeoRoute's geodesic without an oracle: the ellipsoid's checks, known values
// (the meridian quadrant, the equator, the sphere), the edges (poles,
// coincident and exact antipodal points, the 180 degree meridian), the
// faults, the line against the direct problem, and polygon areas whose value
// is known in closed form. Also run in the Windows cross build.
#include "GeoRoute.h"
#include "GeoRouteMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using namespace GeoRoute;
using Platform::FloatFault;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double Pi = std::numbers::pi;
constexpr double WGS84A = 6378137, WGS84F = 1 / 298.257223563;
// The WGS84 meridian quadrant, pole to equator (Karney 2013, table 1:
// 10 001 965.729 312 7 m, to its last digit).
constexpr double QuarterMeridian = 10001965.7293127;
constexpr double QuarterMeridianDigit = 1e-7;
constexpr double Nanometre = 1e-9;
constexpr double AzimuthTolerance = 1e-11; // degrees

// |x - y| for angles in degrees, modulo a turn.
double AngleError(double x, double y) {
    return std::fabs(std::remainder(x - y, 360.0));
}

bool AllFinite(const Geodesic& g) {
    for (double x :
         {g.lat1, g.lon1, g.azi1, g.lat2, g.lon2, g.azi2, g.s12, g.a12, g.m12, g.M12, g.M21, g.S12})
        if (!std::isfinite(x)) return false;
    return true;
}

// ---- Ellipsoid ----------------------------------------------------------------

TEST(Ellipsoid, DerivedConstantsOfWGS84) {
    const Ellipsoid& e = WGS84();
    EXPECT_EQ(e.a(), WGS84A);
    EXPECT_EQ(e.f(), WGS84F);
    EXPECT_NEAR(e.b(), 6356752.314245, 1e-6); // WGS84's polar radius
    EXPECT_DOUBLE_EQ(e.n(), WGS84F / (2 - WGS84F));
    EXPECT_NEAR(e.e2(), 0.00669437999014, 1e-14); // NIMA TR8350.2, e^2
    EXPECT_NEAR(e.ep2(), 0.00673949674228, 1e-14);
    // The authalic radius of WGS84, 6371007.1809 m.
    EXPECT_NEAR(std::sqrt(e.c2()), 6371007.1809, 1e-4);
    EXPECT_EQ(GRS80().f(), 1 / 298.257222101);
}

TEST(Ellipsoid, SphereProlateAndTheFlatteningBounds) {
    const Ellipsoid sphere(6371000, 0);
    EXPECT_EQ(sphere.b(), 6371000);
    EXPECT_EQ(sphere.c2(), 6371000.0 * 6371000.0);
    EXPECT_NO_THROW(Ellipsoid(1, Ellipsoid::MaxFlattening));
    EXPECT_NO_THROW(Ellipsoid(1, -Ellipsoid::MaxFlattening));
    const Ellipsoid prolate(6378137, -1.0 / 150);
    EXPECT_GT(prolate.b(), prolate.a());
    EXPECT_LT(prolate.e2(), 0);
    // The authalic radius lies between a and b.
    EXPECT_GT(prolate.c2(), prolate.a() * prolate.a());
    EXPECT_LT(prolate.c2(), prolate.b() * prolate.b());
}

TEST(Ellipsoid, RejectsValuesOutOfRangeWithAMessage) {
    struct Case {
        double a, f;
        const char* message;
    };
    const Case cases[] = {
        {0, 0, "equatorial radius 0 is not positive with a^2 finite"},
        {-1, 0, "equatorial radius -1 is not positive"},
        {Inf, 0, "equatorial radius inf is not positive"},
        {NaN, 0, "equatorial radius nan is not positive"},
        {1e155, 0, "equatorial radius 1e+155 is not positive"},
        {1e-155, 0, "equatorial radius 1e-155 is not"},
        {1, 1.0 / 49, "is not finite and within [-1/50, 1/50]"},
        {1, -1.0 / 49, "is not finite and within [-1/50, 1/50]"},
        {1, 1, "flattening 1 is not"},
        {1, NaN, "flattening nan is not"},
        {1, -Inf, "flattening -inf is not"},
    };
    for (const Case& c : cases) {
        try {
            Ellipsoid(c.a, c.f);
            ADD_FAILURE() << "no error for a = " << c.a << ", f = " << c.f;
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

// ---- Inverse: known values and edges ------------------------------------------

TEST(GeodesicInverse, ExactAntipodesTakeTheMeridianThroughAPole) {
    // On an oblate ellipsoid the shortest line between exact antipodes runs
    // over a pole: half the meridian, whatever the latitude.
    const double lats[] = {0, 1e-300, 30, -45, 89.9, 90};
    for (double lat : lats) {
        const Geodesic g = GeodesicInverse(WGS84(), lat, 10, -lat, -170, GeodesicAll);
        EXPECT_NEAR(g.s12, 2 * QuarterMeridian, 2 * QuarterMeridianDigit) << lat;
        EXPECT_NEAR(g.a12, 180, 1e-12) << lat;
        // The azimuths of a meridian, 0 or 180.
        EXPECT_EQ(std::fabs(std::remainder(g.azi1, 180.0)), 0) << lat;
        EXPECT_EQ(std::fabs(std::remainder(g.azi2, 180.0)), 0) << lat;
        EXPECT_TRUE(AllFinite(g)) << lat;
    }
    // Pole to pole.
    const Geodesic poles = GeodesicInverse(WGS84(), 90, 0, -90, 0);
    EXPECT_NEAR(poles.s12, 2 * QuarterMeridian, 2 * QuarterMeridianDigit);
    EXPECT_EQ(poles.azi1, 180);
    EXPECT_EQ(poles.azi2, 180);
}

TEST(GeodesicInverse, ProlateAntipodesOnTheEquatorFollowTheEquator) {
    const Ellipsoid prolate(WGS84A, -1.0 / 150);
    const Geodesic g = GeodesicInverse(prolate, 0, 0, 0, 180, GeodesicAll);
    EXPECT_NEAR(g.s12, Pi * WGS84A, 1e-8);
    EXPECT_EQ(g.azi1, 90);
    EXPECT_EQ(g.azi2, 90);
    EXPECT_TRUE(AllFinite(g));
}

TEST(GeodesicInverse, CoincidentPointsGiveZero) {
    struct Case {
        double lat1, lon1, lat2, lon2;
    };
    const Case cases[] = {
        {0, 0, 0, 0},
        {45, 10, 45, 370},
        {-30, -180, -30, 180},
        {90, 0, 90, 123},
        {-90, 45, -90, -7},
        {12.5, 1e9, 12.5, 1e9},
        {89.99999999, 5, 89.99999999, 5},
    };
    for (const Case& c : cases) {
        const Geodesic g = GeodesicInverse(WGS84(), c.lat1, c.lon1, c.lat2, c.lon2, GeodesicAll);
        EXPECT_EQ(g.s12, 0) << c.lat1 << " " << c.lon1 << " " << c.lon2;
        EXPECT_EQ(g.a12, 0);
        EXPECT_EQ(g.m12, 0);
        EXPECT_EQ(g.M12, 1);
        EXPECT_EQ(g.M21, 1);
        // Off the poles (where each azimuth is measured from its own
        // meridian) the line is that of a meridian.
        if (std::fabs(c.lat1) != 90) {
            EXPECT_EQ(g.azi1, g.azi2);
        }
        EXPECT_TRUE(AllFinite(g));
    }
}

TEST(GeodesicInverse, AlongTheEquator) {
    // s12 = a lon12 up to (1 - f) 180 degrees; S12 = 0.
    const double lons[] = {1e-9, 1, 90, 179, 179.39}; // up to (1 - f) 180 = 179.3965
    for (double lon : lons) {
        const Geodesic g = GeodesicInverse(WGS84(), 0, -lon / 2, 0, lon / 2, GeodesicAll);
        EXPECT_NEAR(g.s12, WGS84A * lon * Pi / 180, 1e-8) << lon;
        EXPECT_EQ(g.azi1, 90);
        EXPECT_EQ(g.azi2, 90);
        EXPECT_EQ(g.S12, 0);
        // Westwards the mirror image.
        const Geodesic w = GeodesicInverse(WGS84(), 0, lon / 2, 0, -lon / 2, GeodesicAll);
        EXPECT_EQ(w.s12, g.s12);
        EXPECT_EQ(w.azi1, -90);
    }
}

TEST(GeodesicInverse, OnASphereTheGreatCircle) {
    const double R = 6371008.8;
    const Ellipsoid sphere(R, 0);
    // Central angles from the spherical law of cosines where it is well
    // conditioned.
    struct Case {
        double lat1, lon1, lat2, lon2;
    };
    const Case cases[] = {{10, 20, -30, 100}, {50, 0, 50, 90}, {-80, 30, 45, -150}};
    for (const Case& c : cases) {
        const double p1 = c.lat1 * Pi / 180, p2 = c.lat2 * Pi / 180;
        const double dl = (c.lon2 - c.lon1) * Pi / 180;
        const double arc =
            std::acos(std::sin(p1) * std::sin(p2) + std::cos(p1) * std::cos(p2) * std::cos(dl));
        const Geodesic g = GeodesicInverse(sphere, c.lat1, c.lon1, c.lat2, c.lon2, GeodesicAll);
        EXPECT_NEAR(g.s12, R * arc, 1e-6);
        EXPECT_NEAR(g.a12, arc * 180 / Pi, 1e-12);
        EXPECT_NEAR(g.m12, R * std::sin(arc), 1e-6); // reduced length on a sphere
        EXPECT_NEAR(g.M12, std::cos(arc), 1e-14);
    }
}

TEST(GeodesicInverse, EveryPairOfAGridIsAnsweredAndSymmetric) {
    // Latitudes and longitude differences at and next to the edges.
    const double lats[] = {-90, -89.999999999, -60, -1e-12, 0, 1e-12, 0.5, 45, 89.9999, 90};
    const double lon12s[] = {0, 1e-13, 1e-6, 1, 90, 179, 179.5, 179.999999, 180, 180 - 1e-13};
    const Ellipsoid ellipsoids[] = {WGS84(), Ellipsoid(WGS84A, -1.0 / 150),
                                    Ellipsoid(WGS84A, 1.0 / 150), Ellipsoid(WGS84A, 0)};
    for (const Ellipsoid& e : ellipsoids)
        for (double lat1 : lats)
            for (double lat2 : lats)
                for (double lon12 : lon12s) {
                    const Geodesic g = GeodesicInverse(e, lat1, 0, lat2, lon12, GeodesicAll);
                    ASSERT_TRUE(AllFinite(g)) << lat1 << " " << lat2 << " " << lon12;
                    ASSERT_GE(g.s12, 0);
                    ASSERT_LE(g.s12, Pi * std::max(e.a(), e.b()));
                    // The reverse line: the same length, the azimuths turned.
                    const Geodesic r = GeodesicInverse(e, lat2, lon12, lat1, 0, GeodesicAll);
                    ASSERT_NEAR(r.s12, g.s12, 1e-8) << lat1 << " " << lat2 << " " << lon12;
                    // The reverse line's area is the opposite, up to the
                    // hemisphere 2 pi c^2 (alp2 - alp1 up to a turn). Not at
                    // a pole, where the azimuths follow the meridians given,
                    // nor near the antipode, where the reverse may take the
                    // mirror image of the line (of the same length).
                    if (std::fabs(lat1) != 90 && std::fabs(lat2) != 90 && g.a12 < 170) {
                        ASSERT_NEAR(std::remainder(r.S12 + g.S12, 2 * Pi * e.c2()), 0, 1)
                            << lat1 << " " << lat2 << " " << lon12;
                    }
                }
}

TEST(GeodesicInverse, NonFiniteOrOutOfRangeInputFaults) {
    const std::string invalid = FloatFault::InvalidOperation().what();
    const double bad[][4] = {{NaN, 0, 0, 0}, {0, Inf, 0, 0},  {0, 0, -Inf, 0},
                             {0, 0, 0, NaN}, {90.5, 0, 0, 0}, {0, 0, -91, 0}};
    for (const auto& b : bad) {
        try {
            GeodesicInverse(WGS84(), b[0], b[1], b[2], b[3]);
            ADD_FAILURE() << "no fault for " << b[0] << " " << b[1] << " " << b[2] << " " << b[3];
        } catch (const FloatFault& fault) {
            EXPECT_EQ(fault.what(), invalid);
        }
    }
}

TEST(GeodesicInverse, LongitudesReducedAndAzimuthsInRange) {
    const Geodesic g = GeodesicInverse(WGS84(), 10, 540, 20, -725);
    EXPECT_EQ(g.lon1, -180);
    EXPECT_EQ(g.lon2, -5);
    EXPECT_GE(g.azi1, -180);
    EXPECT_LE(g.azi1, 180);
    // Only the difference counts: 540 is the same meridian as 180.
    const Geodesic h = GeodesicInverse(WGS84(), 10, 180, 20, -5);
    EXPECT_EQ(g.s12, h.s12);
    EXPECT_EQ(g.azi1, h.azi1);
}

// Every field of a and b the same double, bit for bit.
bool SameBits(const Geodesic& a, const Geodesic& b) {
    const double x[] = {a.lat1, a.lon1, a.azi1, a.lat2, a.lon2, a.azi2,
                        a.s12,  a.a12,  a.m12,  a.M12,  a.M21,  a.S12};
    const double y[] = {b.lat1, b.lon1, b.azi1, b.lat2, b.lon2, b.azi2,
                        b.s12,  b.a12,  b.m12,  b.M12,  b.M21,  b.S12};
    for (std::size_t i = 0; i < std::size(x); ++i)
        if (std::bit_cast<std::uint64_t>(x[i]) != std::bit_cast<std::uint64_t>(y[i])) return false;
    return true;
}

TEST(GeodesicInversePair, SameBitsAsOneLineAtATime) {
    // Lines of every kind (the grid's edges, random and nearly antipodal
    // ones), each paired with another of a different kind, so that Newton
    // lines meet meridians, the equator and short lines in either place.
    std::vector<GeodesicPoints> lines;
    const double lats[] = {-90, -89.999999999, -60, -1e-12, 0, 1e-12, 45, 89.9999, 90};
    const double lon12s[] = {0, 1e-13, 1e-6, 1, 90, 179.5, 179.999999, 180};
    for (double lat1 : lats)
        for (double lat2 : lats)
            for (double lon12 : lon12s)
                lines.push_back({lat1, 0, lat2, lon12});
    std::mt19937_64 random(20270102);
    std::uniform_real_distribution<double> lat(-90, 90), lon(-180, 180), near(-0.5, 0.5);
    for (int i = 0; i < 2000; ++i) {
        const double lat1 = lat(random), lon1 = lon(random);
        lines.push_back({lat1, lon1, lat(random), lon(random)});
        lines.push_back(
            {lat1, lon1, std::clamp(-lat1 + near(random), -90.0, 90.0), lon1 + 180 + near(random)});
    }
    const Ellipsoid ellipsoids[] = {WGS84(), Ellipsoid(WGS84A, -1.0 / 150),
                                    Ellipsoid(WGS84A, 1.0 / 150), Ellipsoid(WGS84A, 0)};
    std::uniform_int_distribution<std::size_t> other(0, lines.size() - 1);
    for (const Ellipsoid& e : ellipsoids)
        for (unsigned outputs : {GeodesicStandard, GeodesicAll})
            for (const GeodesicPoints& a : lines) {
                const GeodesicPoints& b = lines[other(random)];
                const std::array<Geodesic, 2> g = GeodesicInversePair(e, a, b, outputs);
                ASSERT_TRUE(SameBits(g[0], GeodesicInverse(e, a[0], a[1], a[2], a[3], outputs)))
                    << a[0] << " " << a[1] << " " << a[2] << " " << a[3];
                ASSERT_TRUE(SameBits(g[1], GeodesicInverse(e, b[0], b[1], b[2], b[3], outputs)))
                    << b[0] << " " << b[1] << " " << b[2] << " " << b[3];
            }
}

TEST(GeodesicInversePair, EitherLineOutOfRangeFaults) {
    const GeodesicPoints good = {10, 20, -30, 150}, bad = {0, NaN, 0, 0}, far = {0, 0, 91, 0};
    EXPECT_THROW(GeodesicInversePair(WGS84(), bad, good), FloatFault);
    EXPECT_THROW(GeodesicInversePair(WGS84(), good, far), FloatFault);
}

// ---- Direct and the line ------------------------------------------------------

TEST(GeodesicDirect, InvertsTheInverseProblem) {
    // Round trips through the inverse problem, including nearly antipodal
    // points, on three flattenings.
    const Ellipsoid ellipsoids[] = {WGS84(), Ellipsoid(WGS84A, -1.0 / 150),
                                    Ellipsoid(WGS84A, 1.0 / 150)};
    struct Case {
        double lat1, lon1, lat2, lon2;
    };
    const Case cases[] = {{40.64, -73.78, 1.36, 103.99},
                          {-41.32, 174.81, 40.96, -5.50},
                          {0, 0, 0.5, 179.7},
                          {30, 0, -30.0001, 179.9999},
                          {-89, 10, 89.5, -170},
                          {10, 20, 10.000001, 20.000001}};
    for (const Ellipsoid& e : ellipsoids)
        for (const Case& c : cases) {
            const Geodesic i = GeodesicInverse(e, c.lat1, c.lon1, c.lat2, c.lon2, GeodesicAll);
            const Geodesic d = GeodesicDirect(e, c.lat1, c.lon1, i.azi1, i.s12, GeodesicAll);
            const Geodesic gap = GeodesicInverse(e, d.lat2, d.lon2, c.lat2, c.lon2);
            EXPECT_LT(gap.s12, 20 * Nanometre) << c.lat1 << " " << c.lat2;
            EXPECT_NEAR(d.a12, i.a12, 1e-12);
            EXPECT_NEAR(d.m12, i.m12, 20 * Nanometre);
            EXPECT_NEAR(d.M12, i.M12, 1e-14);
            EXPECT_NEAR(d.S12, i.S12, 0.1);
            // The arc form reaches the same point.
            const Geodesic a = GeodesicArcDirect(e, c.lat1, c.lon1, i.azi1, i.a12, GeodesicAll);
            EXPECT_NEAR(a.s12, i.s12, 20 * Nanometre);
            EXPECT_LT(GeodesicInverse(e, a.lat2, a.lon2, c.lat2, c.lon2).s12, 20 * Nanometre);
        }
}

TEST(GeodesicDirect, OverAPoleAndAroundTheWorld) {
    // North along a meridian through the pole: down the other side.
    const Geodesic over = GeodesicDirect(WGS84(), 80, 10, 0, 2 * QuarterMeridian, 0, true);
    EXPECT_NEAR(over.lat2, -80, 1e-12);
    EXPECT_EQ(over.lon2, 190); // unrolled: half a turn east
    EXPECT_EQ(over.azi2, 180);
    const Geodesic reduced = GeodesicDirect(WGS84(), 80, 10, 0, 2 * QuarterMeridian);
    EXPECT_EQ(reduced.lon2, -170);
    // Once round the equator: unroll counts the turn.
    const Geodesic round = GeodesicDirect(WGS84(), 0, 5, 90, 2 * Pi * WGS84A, 0, true);
    EXPECT_NEAR(round.lon2, 365, 1e-12);
    EXPECT_NEAR(round.lat2, 0, 1e-12);
    // Backwards: a negative distance.
    const Geodesic back = GeodesicDirect(WGS84(), 0, 0, 90, -1000);
    EXPECT_LT(back.lon2, 0);
    EXPECT_EQ(back.s12, -1000);
}

TEST(GeodesicDirect, EveryStartAndAzimuthAnswered) {
    const double lats[] = {-90, -89.99999, 0, 45, 90};
    const double azis[] = {-180, -90, -1e-300, 0, 1e-10, 45, 90, 180, 540};
    const double distances[] = {0, 1e-9, 1, 1e6, 2e7, 4e7, 1e12};
    for (double lat : lats)
        for (double azi : azis)
            for (double s12 : distances) {
                const Geodesic d = GeodesicDirect(WGS84(), lat, 0, azi, s12, GeodesicAll);
                ASSERT_TRUE(AllFinite(d)) << lat << " " << azi << " " << s12;
                ASSERT_LE(std::fabs(d.lat2), 90);
                ASSERT_GE(d.lon2, -180);
                ASSERT_LT(d.lon2, 180);
                ASSERT_TRUE(AllFinite(GeodesicArcDirect(WGS84(), lat, 0, azi, s12 / 1e5)));
            }
    EXPECT_THROW(GeodesicDirect(WGS84(), 0, 0, NaN, 1), FloatFault);
    EXPECT_THROW(GeodesicDirect(WGS84(), 0, 0, 0, Inf), FloatFault);
    EXPECT_THROW(GeodesicDirect(WGS84(), 95, 0, 0, 1), FloatFault);
    // An arc whose distance is beyond the range of double.
    EXPECT_THROW(GeodesicArcDirect(WGS84(), 0, 0, 30, 1e305), FloatFault);
}

TEST(GeodesicLine, PositionsAgreeWithTheDirectProblem) {
    const GeodesicLine line(WGS84(), -33.86, 151.21, 63.5);
    EXPECT_EQ(line.Latitude(), -33.86);
    EXPECT_EQ(line.Azimuth(), 63.5);
    EXPECT_EQ(line.Distance(), 0);
    for (double s12 : {-5e6, 0.0, 1.0, 1e6, 1.9e7, 3e7}) {
        const Geodesic p = line.Position(s12, true);
        const Geodesic d = GeodesicDirect(WGS84(), -33.86, 151.21, 63.5, s12, GeodesicAll, true);
        EXPECT_EQ(p.lat2, d.lat2);
        EXPECT_EQ(p.lon2, d.lon2);
        EXPECT_EQ(p.azi2, d.azi2);
        EXPECT_EQ(p.m12, d.m12);
        EXPECT_EQ(p.S12, d.S12);
        const Geodesic a = line.ArcPosition(p.a12, true);
        EXPECT_NEAR(a.s12, s12, 1e-8);
    }
}

TEST(GeodesicLine, ThroughTwoPointsReachesTheSecond) {
    struct Case {
        double lat1, lon1, lat2, lon2;
    };
    const Case cases[] = {{40.64, -73.78, 1.36, 103.99},
                          {0, 0, 0, 180},
                          {-90, 0, 90, 0},
                          {10, 10, 10, 10},
                          {45, 170, -45.5, -10.2}};
    for (const Case& c : cases) {
        const GeodesicLine line = GeodesicLine::Through(WGS84(), c.lat1, c.lon1, c.lat2, c.lon2);
        const Geodesic i = GeodesicInverse(WGS84(), c.lat1, c.lon1, c.lat2, c.lon2);
        EXPECT_EQ(line.Distance(), i.s12);
        EXPECT_EQ(line.Arc(), i.a12);
        EXPECT_EQ(line.Azimuth(), i.azi1);
        const Geodesic end = line.Position(line.Distance());
        EXPECT_LT(GeodesicInverse(WGS84(), end.lat2, end.lon2, c.lat2, c.lon2).s12, 10 * Nanometre);
        // At a pole the azimuth goes with the meridian of arrival.
        if (std::fabs(c.lat2) != 90) {
            EXPECT_LT(AngleError(end.azi2, i.azi2), AzimuthTolerance) << c.lat1 << " " << c.lat2;
        }
        // Halfway the point is equidistant.
        const Geodesic mid = line.Position(line.Distance() / 2);
        const double s1 = GeodesicInverse(WGS84(), c.lat1, c.lon1, mid.lat2, mid.lon2).s12;
        EXPECT_NEAR(s1, line.Distance() / 2, 1e-8);
    }
    EXPECT_THROW(GeodesicLine(WGS84(), 0, 0, 0).Position(NaN), FloatFault);
}

// ---- Polygon area -------------------------------------------------------------

TEST(GeodesicPolygonArea, ClosedFormCases) {
    const Ellipsoid& e = WGS84();
    const double hemisphere = 2 * Pi * e.c2();
    // A quarter of the northern hemisphere: the equator and two meridians;
    // counter-clockwise positive, clockwise negative.
    const std::vector<double> lats = {0, 0, 90}, lons = {0, 90, 0};
    PolygonArea p = GeodesicPolygonArea(e, lats, lons);
    EXPECT_NEAR(p.area, hemisphere / 4, 1);
    EXPECT_NEAR(p.perimeter, 2 * QuarterMeridian + Pi / 2 * e.a(), 1e-6);
    EXPECT_EQ(p.vertices, 3u);
    const std::vector<double> latsCw = {0, 90, 0}, lonsCw = {0, 0, 90};
    EXPECT_NEAR(GeodesicPolygonArea(e, latsCw, lonsCw).area, -hemisphere / 4, 1);
    // The northern hemisphere by its equator, taken east (counter-clockwise
    // seen from above the pole), four edges crossing the antimeridian once.
    const std::vector<double> eqLats = {0, 0, 0, 0}, eqLons = {0, 90, 180, -90};
    EXPECT_NEAR(GeodesicPolygonArea(e, eqLats, eqLons).area, hemisphere, 1);
    // Fewer than three vertices enclose nothing.
    EXPECT_EQ(GeodesicPolygonArea(e, std::vector<double>{10}, std::vector<double>{20}).area, 0);
    EXPECT_THROW(GeodesicPolygonArea(e, lats, std::vector<double>{1, 2}), std::invalid_argument);
}

} // namespace

// The quarter-turn reduction of SinCosd without std::remquo gives remquo's
// remainder (to the bit and the sign of zero) and quotient.
TEST(AngleMath, QuarterTurnsAreRemquos) {
    std::vector<double> xs = {0.0,
                              -0.0,
                              45.0,
                              -45.0,
                              45.000000000000007,
                              89.99,
                              90.0,
                              -90.0,
                              134.99,
                              135.0,
                              -135.0,
                              135.00000000000003,
                              179.9,
                              180.0,
                              -180.0,
                              180.00000000000003,
                              225.0,
                              1e300,
                              -1e-300};
    std::mt19937_64 random(20270102);
    std::uniform_real_distribution<double> angle(-400, 400);
    for (int i = 0; i < 100000; ++i)
        xs.push_back(angle(random));
    for (const double x : xs) {
        int q = 0, expectedQ = 0;
        const double r = GeoRoute::AngleMath::QuarterTurns(x, q);
        const double expected = std::fabs(x) <= 45 ? x : std::remquo(x, 90.0, &expectedQ);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(r), std::bit_cast<std::uint64_t>(expected)) << x;
        ASSERT_EQ(unsigned(q) & 3u, unsigned(expectedQ) & 3u) << x;
    }
}

// The Taylor branch of Atan2Small is std::atan2 to rounding (within 2 ulps),
// up to its edge |y| = x/50 and beyond (the library's).
TEST(AngleMath, Atan2SmallIsAtan2ToRounding) {
    std::mt19937_64 random(20270103);
    std::uniform_real_distribution<double> ratio(-0.03, 0.03), scale(1e-3, 1e3);
    for (int i = 0; i < 100000; ++i) {
        const double x = scale(random), y = ratio(random) * x;
        const double expected = std::atan2(y, x);
        ASSERT_NEAR(GeoRoute::AngleMath::Atan2Small(y, x), expected,
                    2 * std::numeric_limits<double>::epsilon() * std::fabs(expected))
            << y << " " << x;
    }
    EXPECT_EQ(GeoRoute::AngleMath::Atan2Small(0.0, 1.0), 0.0);
    EXPECT_EQ(GeoRoute::AngleMath::Atan2Small(1.0, -1.0), std::atan2(1.0, -1.0));
}
