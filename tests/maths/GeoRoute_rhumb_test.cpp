// SPDX-License-Identifier: MIT
// The ellipsoidal rhumb line against values computed from its defining
// integrals at 40 digits (mpmath: psi = asinh(tan phi) - e atanh(e sin phi),
// the meridian arc and the area integral by quadrature, each input the exact
// double given here), and its edges: poles, parallels, meridians, half a
// turn of longitude, courses past a pole, bad input.
#include "GeoRoute.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using namespace GeoRoute;

namespace {

constexpr double Wgs84Flattening = 1 / 298.257223563;
constexpr double Nanometres = 1e-9;

// 2 nm, or a few roundings of a long distance.
double DistanceTolerance(double s12) {
    return 2 * Nanometres + 1e-15 * s12;
}
constexpr double QuarterMeridian = 10001965.7293127228; // WGS84, metres
constexpr double Degree = std::numbers::pi / 180;

const Ellipsoid& Oblate150() {
    static const Ellipsoid e(6378137, 1.0 / 150);
    return e;
}
const Ellipsoid& Prolate150() {
    static const Ellipsoid e(6378137, -1.0 / 150);
    return e;
}

struct InverseCase {
    const Ellipsoid* e;
    double lat1, lon1, lat2, lon2;
    double azi12, s12, S12;
};

// Lateral miss in metres of an azimuth error over a line of length s12.
double Lateral(double s12, double azi, double expected) {
    return s12 * std::fabs(std::remainder(azi - expected, 360.0)) * Degree;
}

TEST(RhumbInverse, AgreesWithTheIntegralsToNanometres) {
    const std::vector<InverseCase> cases = {
        // Short lines (4 m, 30 cm), where GeographicLib's azimuth errs by 1e-8 degrees.
        {&WGS84(), -76.899436596526641, 153.53910438874266, -76.89944203380233, 153.53925884219404,
         98.82522617669452913, 3.956407553964203341, -106546235.1478017175},
        {&WGS84(), 58.730782424725959, 176.00490325081432, 58.730783296506267, 176.00490815043571,
         71.11070529498839775, 0.2999561659869820695, 2963216.273061354138},
        // A parallel, and a course 7e-11 degrees off one.
        {&WGS84(), 16.410782598156217, 0, 16.410782598156217, 90, 90, 9613167.050168189837,
         17938968269202.87487},
        {&WGS84(), 16.410782598156217, 93.239133800442517, 16.410782598082793, -79.091251762059841,
         -90.00000000002529162, 18407119.82480598109, -34349214649094.40720},
        // New York to Zurich.
        {&WGS84(), 40.68638888888889, -73.94388888888889, 47.36666666666667, 8.533333333333333,
         83.58461011491625649, 6643028.215261460226, 40537190036129.42959},
        {&Oblate150(), -30, 10, 50, 100, 45.50902339758431783, 12581261.94610172820,
         12135165269543.74084},
        {&Prolate150(), -30, 10, 50, 100, 44.88904257244904061, 12695338.91016701347,
         12286042528852.92250},
        // Across the antimeridian the short way, 1e-9 degrees off a parallel.
        {&Prolate150(), 60, -20, 60.000000001, 170, -89.99999999932370236, 9415042.470838317602,
         -105227059677930.9911},
    };
    for (const InverseCase& c : cases) {
        const Rhumb r = RhumbInverse(*c.e, c.lat1, c.lon1, c.lat2, c.lon2);
        SCOPED_TRACE(std::to_string(c.lat1) + " " + std::to_string(c.lon1) + " " +
                     std::to_string(c.lat2) + " " + std::to_string(c.lon2));
        EXPECT_NEAR(r.s12, c.s12, DistanceTolerance(c.s12));
        EXPECT_LE(Lateral(c.s12, r.azi12, c.azi12), 2 * Nanometres);
        EXPECT_NEAR(r.S12, c.S12, std::max(0.01, 1e-15 * std::fabs(c.S12)));
    }
}

struct DirectCase {
    const Ellipsoid* e;
    double lat1, lon1, azi12, s12;
    double lat2, lon2;
};

TEST(RhumbDirect, AgreesWithTheIntegralsToNanometres) {
    const std::vector<DirectCase> cases = {
        // From 160 m off the south pole, where GeographicLib errs by 10 micrometres.
        {&WGS84(), -89.998542804898378, -111.24567552680951, 9.6725468022914978, 10850410.194992632,
         6.279316671728540402, -0.1632875021687550790},
        {&WGS84(), 10, 20, 89.9, 1e6, 10.01577943047978464, 29.12101799878906401},
        {&Oblate150(), -50, 30, -120, 5e6, -72.41578108991758350, -54.67919766168238423},
        {&Prolate150(), -50, 30, -120, 5e6, -72.50098623001541285, -55.66493277509072022},
    };
    for (const DirectCase& c : cases) {
        const Rhumb r = RhumbDirect(*c.e, c.lat1, c.lon1, c.azi12, c.s12);
        SCOPED_TRACE(std::to_string(c.lat1) + " " + std::to_string(c.azi12));
        const double metresPerDegree = c.e->a() * Degree;
        EXPECT_LE(std::fabs(r.lat2 - c.lat2) * metresPerDegree, 2 * Nanometres);
        EXPECT_LE(std::fabs(std::remainder(r.lon2 - c.lon2, 360.0)) * metresPerDegree *
                      std::cos(c.lat2 * Degree),
                  2 * Nanometres);
    }
}

TEST(RhumbInverse, PolesAreTheLimitOfTheirNeighbours) {
    const Ellipsoid& e = WGS84();
    const double c2 = e.c2();
    struct Case {
        double lat1, lon1, lat2, lon2;
        double azi12, s12, S12;
    };
    const std::vector<Case> cases = {
        // Into a pole along the meridian, the cap between the meridians as area.
        {0, 0, 90, 90, 0, QuarterMeridian, c2 * 90 * Degree},
        {0, 0, -90, 90, 180, QuarterMeridian, -c2 * 90 * Degree},
        {90, 30, 0, 30, 180, QuarterMeridian, 0},
        {-90, 0, 0, -45, 0, QuarterMeridian, -c2 * -45 * Degree},
        // Two points at one pole: no distance, the course along the parallel.
        {90, 0, 90, 50, 90, 0, c2 * 50 * Degree},
        {-90, 50, -90, 0, -90, 0, c2 * 50 * Degree},
        {90, 10, 90, 10, 0, 0, 0},
        // Pole to pole: the caps at the two ends cancel.
        {90, 30, -90, 60, 180, 2 * QuarterMeridian, 0},
    };
    for (const Case& c : cases) {
        const Rhumb r = RhumbInverse(e, c.lat1, c.lon1, c.lat2, c.lon2);
        SCOPED_TRACE(std::to_string(c.lat1) + " " + std::to_string(c.lon1) + " " +
                     std::to_string(c.lat2) + " " + std::to_string(c.lon2));
        EXPECT_EQ(r.azi12, c.azi12);
        EXPECT_NEAR(r.s12, c.s12, DistanceTolerance(c.s12));
        EXPECT_NEAR(r.S12, c.S12, 0.01);
    }
}

TEST(RhumbInverse, HalfATurnOfLongitudeGoesTheWayOfTheDifference) {
    const Ellipsoid& e = WGS84();
    const double halfEquator = e.a() * std::numbers::pi;
    struct Case {
        double lon1, lon2, azi12;
    };
    for (const Case& c : std::vector<Case>{
             {0, 180, 90},
             {0, -180, -90},
             {10, -170, -90},
             {-170, 10, 90},
             // Half a turn to rounding: the way of the exact difference, as GeographicLib.
             {0.1, -179.9, 90},
             {0.3, -179.7, -90}}) {
        const Rhumb r = RhumbInverse(e, 0, c.lon1, 0, c.lon2);
        EXPECT_EQ(r.azi12, c.azi12) << c.lon1 << " to " << c.lon2;
        EXPECT_NEAR(r.s12, halfEquator, DistanceTolerance(halfEquator));
        EXPECT_EQ(r.S12, 0);
    }
    // Coincident points, also many turns apart.
    for (double lon2 : {10.0, 370.0, -3590.0}) {
        const Rhumb r = RhumbInverse(e, 45, 10, 45, lon2);
        EXPECT_EQ(r.s12, 0);
        EXPECT_EQ(r.azi12, 0);
    }
}

TEST(RhumbDirect, MeridiansParallelsAndTheWayBack) {
    const Ellipsoid& e = WGS84();
    // An east-west course keeps the latitude exactly.
    const Rhumb east = RhumbDirect(e, 47.25, 8.5, 90, 5e6);
    EXPECT_EQ(east.lat2, 47.25);
    const Rhumb unrolled = RhumbDirect(e, -33.75, 170, 90, 1e7, true);
    EXPECT_EQ(unrolled.lat2, -33.75);
    EXPECT_GT(unrolled.lon2, 180);
    // A meridian course into the pole ends there, on its meridian.
    const Rhumb north = RhumbDirect(e, 0, 25, 0, QuarterMeridian);
    EXPECT_EQ(north.lat2, 90);
    EXPECT_EQ(north.lon2, 25);
    // From a pole along a meridian.
    const Rhumb south = RhumbDirect(e, 90, 25, 180, QuarterMeridian);
    EXPECT_NEAR(south.lat2, 0, 1e-13);
    EXPECT_EQ(south.lon2, 25);
    // Backwards, and the inverse of each end point.
    const Rhumb back = RhumbDirect(e, 20, 30, 60, -3e6);
    const Rhumb again = RhumbInverse(e, back.lat2, back.lon2, 20, 30);
    EXPECT_NEAR(again.s12, 3e6, DistanceTolerance(3e6));
    EXPECT_NEAR(again.azi12, 60, 1e-13);
    // Distance 0 is the start, even at a pole on any course.
    const Rhumb stay = RhumbDirect(e, 90, 400, 45, 0);
    EXPECT_EQ(stay.lat2, 90);
    EXPECT_EQ(stay.lon2, 40);
    // lon2 reduced to [-180, 180) without unroll.
    EXPECT_NEAR(RhumbDirect(e, 0, 170, 90, e.a() * 20 * Degree).lon2, -170, 1e-12);
}

// Courses that cannot go on: the fault names the distance to the pole.
TEST(RhumbDirect, CoursesPastAPoleThrowWithTheDistance) {
    const Ellipsoid& e = WGS84();
    struct Case {
        double lat1, azi12, s12;
        std::string message;
    };
    const std::vector<Case> cases = {
        {0, 0, 1.1e7, "The rhumb line reaches a pole after 10001965.729 m"},
        {0, 180, 2e7, "The rhumb line reaches a pole after 10001965.729 m"},
        {0, 0, -1.1e7, "The rhumb line reaches a pole after 10001965.729 m"},
        {0, 60, 2.1e7, "The rhumb line reaches a pole after 20003931.459 m"},
        {90, 0, 1, "The rhumb line reaches a pole after 0.000 m"},
    };
    for (const Case& c : cases) {
        try {
            RhumbDirect(e, c.lat1, 0, c.azi12, c.s12);
            ADD_FAILURE() << "no fault for " << c.lat1 << " " << c.azi12 << " " << c.s12;
        } catch (const Platform::FloatFault& fault) {
            EXPECT_EQ(std::string(fault.what()), c.message);
        }
    }
    // From a pole, a course off the meridians winds round it without end.
    EXPECT_THROW(RhumbDirect(e, -90, 0, 45, 1000), Platform::FloatFault);
}

TEST(Rhumb, RefusesInputWithoutMeaning) {
    const Ellipsoid& e = WGS84();
    const double nan = std::nan(""), inf = INFINITY;
    EXPECT_THROW(RhumbInverse(e, 90.5, 0, 0, 0), Platform::FloatFault);
    EXPECT_THROW(RhumbInverse(e, 0, nan, 0, 0), Platform::FloatFault);
    EXPECT_THROW(RhumbInverse(e, 0, 0, 0, inf), Platform::FloatFault);
    EXPECT_THROW(RhumbDirect(e, 0, 0, nan, 1), Platform::FloatFault);
    EXPECT_THROW(RhumbDirect(e, 0, 0, 0, inf), Platform::FloatFault);
    EXPECT_THROW(RhumbDirect(e, -91, 0, 0, 1), Platform::FloatFault);
    const double lats[] = {0, 1}, lons[] = {0};
    EXPECT_THROW(RhumbPolygonArea(e, lats, lons), std::invalid_argument);
}

TEST(RhumbPolygonArea, CapsAndBandsByTheirWinding) {
    const Ellipsoid& e = WGS84();
    const double whole = 4 * std::numbers::pi * e.c2();
    // A quarter of the northern hemisphere: the triangle through the pole.
    const double lats[] = {0, 90, 0}, lons[] = {0, 0, 90};
    const PolygonArea clockwise = RhumbPolygonArea(e, lats, lons);
    EXPECT_NEAR(clockwise.area, -whole / 8, 0.1);
    EXPECT_NEAR(clockwise.perimeter, 2 * QuarterMeridian + e.a() * std::numbers::pi / 2, 1e-8);
    const double lats2[] = {0, 0, 90}, lons2[] = {0, 90, 0};
    EXPECT_NEAR(RhumbPolygonArea(e, lats2, lons2).area, whole / 8, 0.1);
    // The equator eastwards holds the northern hemisphere on its left.
    const double eq[] = {0, 0, 0, 0}, eqLons[] = {0, 90, 180, 270};
    EXPECT_NEAR(RhumbPolygonArea(e, eq, eqLons).area, whole / 2, 0.1);
    // Fewer than two vertices.
    const double one[] = {10};
    EXPECT_EQ(RhumbPolygonArea(e, one, one).area, 0);
    EXPECT_EQ(RhumbPolygonArea(e, {}, {}).vertices, 0u);
}

} // namespace
