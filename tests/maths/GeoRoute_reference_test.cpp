// SPDX-License-Identifier: MIT
// GeoRoute against GeographicLib, which solves the geodesic and rhumb-line
// problems to round-off, on random inputs with fixed seeds. Each test prints
// its measured maximum errors and counts.
#include "GeoRoute.h"
#include "PlatformFixtures.h"

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/Rhumb.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <utility>

using namespace GeoRoute;
// GeoRoute has a Geodesic of its own (the solved line).
using ReferenceGeodesic = GeographicLib::Geodesic;
// And a Rhumb (the solved rhumb line).
using ReferenceRhumb = GeographicLib::Rhumb;
using TestSupport::MessageRecorder;

namespace {

constexpr int Metres = 5; // a DistanceUnit outside 0 to 2
constexpr double VincentyA = 6378137, VincentyB = 6356752.314;
constexpr double RhumbRadius = 6378135;
constexpr double DistanceTolerance = 0.2e-3; // metres
constexpr double BearingTolerance = 1e-6;    // degrees, on lines over 1 km
constexpr double ShortLine = 1000;           // metres
constexpr double NearlyAntipodalArc = 179;   // degrees of arc on the auxiliary sphere
constexpr int MaxReported = 10;              // mismatches printed in full per test

const ReferenceGeodesic& VincentyEllipsoid() {
    static const ReferenceGeodesic geodesic(VincentyA, (VincentyA - VincentyB) / VincentyA);
    return geodesic;
}

// Difference of two angles in degrees, reduced into [0, 180].
double AngleDifference(double x, double y) {
    return std::fabs(std::remainder(x - y, 360.0));
}

struct Point {
    double lat, lon;
};

// Distance in metres between two points.
double Apart(const Point& a, const Point& b) {
    double s12;
    VincentyEllipsoid().Inverse(a.lat, a.lon, b.lat, b.lon, s12);
    return s12;
}

class RandomPoints {
public:
    explicit RandomPoints(unsigned seed) : engine_(seed) {}
    double Uniform(double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(engine_);
    }
    // Uniform on the sphere.
    Point Anywhere() {
        return {std::asin(Uniform(-1, 1)) * 180 / std::numbers::pi, Uniform(-180, 180)};
    }
    // A point on a geodesic from p, at most maxMetres away.
    Point Near(const Point& p, double maxMetres) {
        Point q;
        VincentyEllipsoid().Direct(p.lat, p.lon, Uniform(0, 360), Uniform(0, maxMetres), q.lat,
                                   q.lon);
        return q;
    }
    // A point within maxDegrees of the antipode of p in latitude and longitude.
    Point NearAntipode(const Point& p, double maxDegrees) {
        return {std::clamp(-p.lat + Uniform(-maxDegrees, maxDegrees), -90.0, 90.0),
                p.lon + 180 + Uniform(-maxDegrees, maxDegrees)};
    }

private:
    std::mt19937_64 engine_;
};

// Counts mismatches and prints the first few in full.
class Mismatches {
public:
    explicit Mismatches(unsigned seed) : seed_(seed) {}
    template <class Describe>
    void Check(bool ok, Describe describe) {
        if (ok) return;
        if (++count_ <= MaxReported) ADD_FAILURE() << describe() << " (seed " << seed_ << ")";
    }

private:
    unsigned seed_;
    int count_ = 0;
};

std::string Describe(const char* what, double got, double expected, const Point& p1,
                     const Point& p2) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "%s: %.12g, expected %.12g, from (%.15g, %.15g) to (%.15g, %.15g)", what, got,
                  expected, p1.lat, p1.lon, p2.lat, p2.lon);
    return text;
}

} // namespace

// Over the whole globe, with a share of lines under 1 km: distances within
// 0.2 mm (the formulae's own truncation error is about 0.13 mm), and bearings
// within 1e-6 degrees on lines over 1 km (a shorter line's bearing is only as
// good as the tolerance on lambda allows). Nearly antipodal lines, a share of
// their own, are counted and reported, not asserted; only they may fail to
// converge.
TEST(VincentyInverseReference, RandomPairsAgreeWithGeographicLib) {
    const unsigned seed = 20261222;
    RandomPoints random(seed);
    Mismatches mismatches(seed);
    MessageRecorder messages;
    const int pairs = 100000;
    int shortLines = 0, antipodal = 0, notConverged = 0;
    double maxDistance = 0, maxBearing = 0, maxShortDistance = 0;
    double maxAntipodalDistance = 0, maxAntipodalBearing = 0;
    for (int i = 0; i < pairs; ++i) {
        const Point p1 = random.Anywhere();
        const int kind = i % 50; // 45 anywhere, 4 short, 1 nearly antipodal
        const Point p2 = kind < 45   ? random.Anywhere()
                         : kind < 49 ? random.Near(p1, ShortLine)
                                     : random.NearAntipode(p1, 1);
        double s12, azi1, azi2;
        const double a12 =
            VincentyEllipsoid().Inverse(p1.lat, p1.lon, p2.lat, p2.lon, s12, azi1, azi2);
        Extended initial = -1, final = -1;
        const double s = static_cast<double>(
            VincentyInverse(p1.lat, p1.lon, p2.lat, p2.lon, initial, final, Metres));
        const bool nearlyAntipodal = a12 > NearlyAntipodalArc;
        antipodal += nearlyAntipodal;
        if (s == NoConvergence) {
            ++notConverged;
            mismatches.Check(nearlyAntipodal,
                             [&] { return Describe("no convergence, arc", a12, 180, p1, p2); });
            continue;
        }
        const double distanceError = std::fabs(s - s12);
        const double e1 = AngleDifference(static_cast<double>(initial), azi1);
        const double e2 = AngleDifference(static_cast<double>(final), azi2);
        if (nearlyAntipodal) {
            maxAntipodalDistance = std::max(maxAntipodalDistance, distanceError);
            maxAntipodalBearing = std::max({maxAntipodalBearing, e1, e2});
            continue;
        }
        mismatches.Check(distanceError <= DistanceTolerance,
                         [&] { return Describe("distance", s, s12, p1, p2); });
        if (s12 < ShortLine) {
            ++shortLines;
            maxShortDistance = std::max(maxShortDistance, distanceError);
            continue;
        }
        maxDistance = std::max(maxDistance, distanceError);
        maxBearing = std::max({maxBearing, e1, e2});
        mismatches.Check(e1 <= BearingTolerance,
                         [&] { return Describe("initial bearing", initial, azi1, p1, p2); });
        mismatches.Check(e2 <= BearingTolerance,
                         [&] { return Describe("final bearing", final, azi2, p1, p2); });
    }
    EXPECT_EQ(static_cast<int>(messages.Messages().size()), notConverged);
    std::printf("VincentyInverse: %d pairs, %d under 1 km, %d nearly antipodal (arc > %g deg), "
                "%d not converging\n"
                "  max distance error %.3g mm (under 1 km %.3g mm), max bearing error %.3g deg;\n"
                "  converged nearly antipodal: max distance error %.3g mm, bearing %.3g deg\n",
                pairs, shortLines, antipodal, NearlyAntipodalArc, notConverged, maxDistance * 1e3,
                maxShortDistance * 1e3, maxBearing, maxAntipodalDistance * 1e3,
                maxAntipodalBearing);
}

// The end point within 0.2 mm and the back azimuth within 1e-6 degrees on
// lines over 1 km, for random starts, azimuths and distances up to 19,000 km.
TEST(VincentyDirectReference, RandomLinesAgreeWithGeographicLib) {
    const unsigned seed = 41;
    RandomPoints random(seed);
    Mismatches mismatches(seed);
    const int lines = 100000;
    double maxPoint = 0, maxBack = 0;
    for (int i = 0; i < lines; ++i) {
        const Point p1 = random.Anywhere();
        const double azimuth = random.Uniform(0, 360);
        const double s12 = i % 20 == 0 ? random.Uniform(0, ShortLine) : random.Uniform(0, 19e6);
        Point expected;
        double azi2;
        VincentyEllipsoid().Direct(p1.lat, p1.lon, azimuth, s12, expected.lat, expected.lon, azi2);
        Extended lat2, lon2, back;
        VincentyDirect(p1.lat, p1.lon, azimuth, s12, Metres, lat2, lon2, back);
        const Point got{static_cast<double>(lat2), static_cast<double>(lon2)};
        const double apart = Apart(got, expected);
        maxPoint = std::max(maxPoint, apart);
        mismatches.Check(apart <= DistanceTolerance,
                         [&] { return Describe("end point off by (m)", apart, 0, p1, expected); });
        if (s12 < ShortLine) continue;
        const double e = AngleDifference(static_cast<double>(back) - 180, azi2);
        maxBack = std::max(maxBack, e);
        mismatches.Check(e <= BearingTolerance, [&] {
            return Describe("back azimuth - 180", back - 180, azi2, p1, expected);
        });
    }
    std::printf("VincentyDirect: %d lines, max end-point error %.3g mm, max back-azimuth error "
                "%.3g deg\n",
                lines, maxPoint * 1e3, maxBack);
}

// GeographicLib's Direct with LONG_UNROLL: the end point and the longitude
// swept east (positive) or west.
Point UnrolledDirect(const Point& p1, double azimuth, double s12) {
    Point p2;
    double azi2, a, b, c, d, e;
    VincentyEllipsoid().GenDirect(p1.lat, p1.lon, azimuth, false, s12,
                                  ReferenceGeodesic::LATITUDE | ReferenceGeodesic::LONGITUDE |
                                      ReferenceGeodesic::LONG_UNROLL,
                                  p2.lat, p2.lon, azi2, a, b, c, d, e);
    return p2;
}

// Regression: about one line in ten between 19,000 and 20,100 km, and every
// longer one, ended a turn away from the longitude its travel sweeps. Long
// lines up to 1.4 million km (a fortieth of them on a meridian, azimuth a
// multiple of 180 degrees): the end longitude is GeographicLib's unrolled one
// (within 1e-6 degrees; the series lose accuracy slowly with the arc), except
// within 1e-6 degrees of a pole, where the longitude has no meaning.
TEST(VincentyDirectReference, EndLongitudeIsTheUnrolledOne) {
    const unsigned seed = 19980;
    RandomPoints random(seed);
    Mismatches mismatches(seed);
    const double meridians[] = {0, -0.0, 180, -180, 360, -540};
    const int lines = 40000;
    double maxLongitude = 0;
    for (int i = 0; i < lines; ++i) {
        const Point p1 = random.Anywhere();
        const double azimuth = i % 40 == 0 ? meridians[i / 40 % 6] : random.Uniform(-180, 360);
        const double s12 =
            i % 4 == 0 ? random.Uniform(20.1e6, 1.4e9) : random.Uniform(19e6, 20.1e6);
        const Point expected = UnrolledDirect(p1, azimuth, s12);
        Extended lat2, lon2, back;
        VincentyDirect(p1.lat, p1.lon, azimuth, s12, Metres, lat2, lon2, back);
        if (90 - std::fabs(expected.lat) < 1e-6) continue;
        const double error = std::fabs(static_cast<double>(lon2) - expected.lon);
        maxLongitude = std::max(maxLongitude, error);
        mismatches.Check(error <= 1e-6, [&] {
            return Describe("unrolled lon2", static_cast<double>(lon2), expected.lon, p1, expected);
        });
    }
    std::printf("VincentyDirect: %d long lines, max unrolled longitude error %.3g deg\n", lines,
                maxLongitude);
}

// Distance and bearing against GeographicLib's rhumb solver on the sphere,
// with the routines' own unit factors; the destination reached with them is
// GeographicLib's and the second point again. On a nearly east-west course
// q = dphi / dpsi divides two small numbers, each good to about 1e-19 rad:
// the relative error allowed grows as 1e-16 / |dphi|.
TEST(RhumbLineReference, RandomPairsAgreeWithGeographicLib) {
    const unsigned seed = 7;
    RandomPoints random(seed);
    Mismatches mismatches(seed);
    const ReferenceRhumb rhumb(RhumbRadius, 0);
    const int pairs = 100000;
    int eastWest = 0;
    struct Worst {
        double distance = 0, bearing = 0, end = 0, roundTrip = 0; // relative, degrees, m, m
    } regular, nearlyEastWest;
    for (int i = 0; i < pairs; ++i) {
        const Point p1 = random.Anywhere();
        Point p2 = random.Anywhere();
        if (i % 10 == 0) { // east-west, or off it by 1e-12 to 0.1 degrees
            const double offset = i % 20 == 0 ? 0 : std::pow(10.0, random.Uniform(-12, -1));
            p2.lat = std::clamp(p1.lat + (i % 40 < 20 ? offset : -offset), -89.9, 89.9);
            ++eastWest;
        }
        Worst& worst = i % 10 == 0 ? nearlyEastWest : regular;
        const double dPhi = std::fabs(p2.lat - p1.lat) * std::numbers::pi / 180;
        const double lost = dPhi == 0 ? 0 : 1e-16 / dPhi; // relative, from the cancellation in q
        double s12, azi12;
        rhumb.Inverse(p1.lat, p1.lon, p2.lat, p2.lon, s12, azi12);
        const double distanceTolerance = (1e-12 + lost) * s12 + 1e-9;
        Extended bearing, other;
        const double km =
            static_cast<double>(RhumbLineDistance(p1.lat, p1.lon, p2.lat, p2.lon, 1, bearing));
        worst.distance = std::max(worst.distance, std::fabs(km * 1000 - s12) / std::max(s12, 1.0));
        mismatches.Check(std::fabs(km * 1000 - s12) <= distanceTolerance,
                         [&] { return Describe("distance (m)", km * 1000, s12, p1, p2); });
        const double bearingError = AngleDifference(static_cast<double>(bearing), azi12);
        worst.bearing = std::max(worst.bearing, bearingError);
        mismatches.Check(bearingError * std::numbers::pi / 180 <= 1e-12 + lost,
                         [&] { return Describe("bearing", bearing, azi12, p1, p2); });
        const struct {
            DistanceUnit unit;
            double perMetre;
        } units[] = {{0, 0.00062137}, {2, 0.00053996}};
        for (const auto& u : units) {
            const double got = static_cast<double>(
                RhumbLineDistance(p1.lat, p1.lon, p2.lat, p2.lon, u.unit, other));
            mismatches.Check(
                std::fabs(got - s12 * u.perMetre) <= distanceTolerance * u.perMetre,
                [&] { return Describe("distance in unit", got, s12 * u.perMetre, p1, p2); });
        }

        Extended lat2, lon2;
        RhumbLineDestination(p1.lat, p1.lon, bearing, km, 1, lat2, lon2);
        const Point got{static_cast<double>(lat2), static_cast<double>(lon2)};
        Point expected;
        rhumb.Direct(p1.lat, p1.lon, static_cast<double>(bearing), km * 1000, expected.lat,
                     expected.lon);
        const double endError = Apart(got, expected), returnError = Apart(got, p2);
        worst.end = std::max(worst.end, endError);
        worst.roundTrip = std::max(worst.roundTrip, returnError);
        mismatches.Check(endError <= 1e-6 + lost * s12, [&] {
            return Describe("destination off by (m)", endError, 0, p1, expected);
        });
        mismatches.Check(returnError <= 1e-6 + lost * s12,
                         [&] { return Describe("round trip off by (m)", returnError, 0, p1, p2); });
    }
    std::printf("Rhumb lines: %d pairs, %d of them east-west or nearly\n", pairs, eastWest);
    for (const auto& [name, worst] : {std::pair{"others", regular}, {"east-west", nearlyEastWest}})
        std::printf("  %s: max relative distance error %.3g, max bearing error %.3g deg, max "
                    "destination error %.3g m, max round-trip error %.3g m\n",
                    name, worst.distance, worst.bearing, worst.end, worst.roundTrip);
}

// Andoyer's approximation against the geodesic on its own ellipsoid
// (a = 6378135 m, f = Flattening). Its error is of order f² a and grows
// towards the antipode; each band's bound is the measured maximum, rounded up.
TEST(EllipsoidDistanceReference, ErrorStaysWithinItsBounds) {
    const unsigned seed = 1998;
    RandomPoints random(seed);
    Mismatches mismatches(seed);
    const ReferenceGeodesic own(RhumbRadius, static_cast<double>(Flattening));
    struct Band {
        double maxArc, bound, measured; // degrees, metres, metres
    } bands[] = {{90, 75, 0}, {150, 90, 0}, {170, 400, 0}, {179, 3000, 0}};
    const int pairs = 100000;
    for (int i = 0; i < pairs; ++i) {
        const Point p1 = random.Anywhere(), p2 = random.Anywhere();
        double s12;
        const double a12 = own.Inverse(p1.lat, p1.lon, p2.lat, p2.lon, s12);
        const double s =
            static_cast<double>(EllipsoidDistance(p1.lat, p1.lon, p2.lat, p2.lon, 1)) * 1000;
        for (Band& band : bands) {
            if (a12 > band.maxArc) continue;
            band.measured = std::max(band.measured, std::fabs(s - s12));
            mismatches.Check(std::fabs(s - s12) <= band.bound,
                             [&] { return Describe("distance (m)", s, s12, p1, p2); });
        }
    }
    for (const Band& band : bands)
        std::printf("EllipsoidDistance: max error %.3f m on arcs up to %g deg (bound %g m)\n",
                    band.measured, band.maxArc, band.bound);
}

// The window's Vincenty and Andoyer formulae on any ellipsoid (the command
// line's --method vincenty and ellipsoid commands), against GeographicLib on
// the same ellipsoid: WGS84, and an oblate and a prolate one of 1/150.
TEST(VincentyOnAnyEllipsoidReference, RandomLinesAgreeWithGeographicLib) {
    for (const double f : {1 / 298.257223563, 1.0 / 150, -1.0 / 150}) {
        const Ellipsoid e(6378137, f);
        const ReferenceGeodesic reference(e.a(), e.f());
        RandomPoints random(23);
        double worstInverse = 0, worstDirect = 0, worstAndoyer = 0;
        int solved = 0;
        for (int i = 0; i < 20000; ++i) {
            const double lat1 = random.Uniform(-90, 90), lon1 = random.Uniform(-180, 180);
            const double lat2 = random.Uniform(-90, 90), lon2 = random.Uniform(-180, 180);
            double s12, azi1, azi2;
            const double a12 = reference.Inverse(lat1, lon1, lat2, lon2, s12, azi1, azi2);
            if (a12 > NearlyAntipodalArc) continue;
            Extended s = 0, b1 = 0, b2 = 0;
            ASSERT_TRUE(VincentyInverse(e, lat1, lon1, lat2, lon2, s, b1, b2))
                << lat1 << " " << lon1;
            ++solved;
            worstInverse = std::max(worstInverse, std::fabs(static_cast<double>(s) - s12));
            if (s12 > ShortLine) {
                EXPECT_LT(AngleDifference(static_cast<double>(b1), azi1), BearingTolerance);
                EXPECT_LT(AngleDifference(static_cast<double>(b2), azi2), BearingTolerance);
            }
            Extended lat, lon, back;
            VincentyDirect(e, lat1, lon1, azi1, s12, lat, lon, back);
            double gap;
            reference.Inverse(static_cast<double>(lat), static_cast<double>(lon), lat2, lon2, gap);
            worstDirect = std::max(worstDirect, gap);
            if (a12 < 90)
                worstAndoyer = std::max(
                    worstAndoyer,
                    std::fabs(static_cast<double>(EllipsoidDistance(e, lat1, lon1, lat2, lon2)) -
                              s12));
        }
        std::printf("f = %.9f: %d lines, inverse %.3g m, direct %.3g m, Andoyer %.3g m\n", f,
                    solved, worstInverse, worstDirect, worstAndoyer);
        // Vincenty's series in u^2 are cut short: their error grows about as
        // f^3 (0.1 mm on WGS84, 1.4 mm at 1/150).
        const double tolerance = DistanceTolerance * std::pow(std::fabs(f) * 298.257223563, 4);
        EXPECT_LT(worstInverse, tolerance) << f;
        EXPECT_LT(worstDirect, tolerance) << f;
        // Andoyer's first-order terms: tens of metres at f = 1/298, about f^2 a.
        EXPECT_LT(worstAndoyer, 2 * e.f() * e.f() * e.a()) << f;
    }
}
