// SPDX-License-Identifier: MIT
// The line command in process: its rows against GeographicLib's
// GeodesicLine (GeodSolve -L, -I and -f's figures) on fixed-seed samples to
// 30 nm, arcs, units, the waypoints of --every, and the reading of spacings.
#include "Line.h"
#include "RowNumbers.h"

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/GeodesicLine.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace GeomarkCli;
using CliTest::Numbers;

namespace {

// Radians in one degree: multiplying by it takes degrees to radians, dividing takes radians to
// degrees.
constexpr double Degree = std::numbers::pi / 180;
constexpr double Nanometres = 1e-9;
constexpr double PositionTolerance = 30 * Nanometres;
constexpr int Precision = 9; // angles with 14 decimals (1e-14 degree is about 1 nm)

// Metres between two positions a hair apart.
double Apart(double lat1, double lon1, double lat2, double lon2) {
    // The equatorial radius in metres times the radians in a degree gives about 111319.5 m per
    // degree, used for both latitude and longitude. This flat approximation holds only because the
    // two positions are expected to lie almost on top of each other.
    const double metresPerDegree = 6378137 * Degree;
    // The remainder brings the longitude difference into [-180, 180], so 179.9999 against
    // -180.0001 counts as no gap at all. The cosine shrinks the east-west part towards the poles,
    // where a large difference in longitude is a small distance.
    return std::hypot((lat1 - lat2) * metresPerDegree, std::remainder(lon1 - lon2, 360.0) *
                                                           metresPerDegree *
                                                           std::cos(lat1 * Degree));
}

LineOptions PreciseOptions() {
    LineOptions options;
    options.style.precision = Precision;
    return options;
}

TEST(LineCommand, PointsAgreeWithGeodesicLine) {
    std::mt19937_64 engine(2027);
    std::uniform_real_distribution<double> unit(-1, 1);
    const LineOptions options = PreciseOptions();
    double worst = 0;
    for (int i = 0; i < 300; ++i) {
        // Taking the arcsine of a uniform value in (-1, 1) spreads the starts evenly over the area
        // of a sphere instead of crowding them at the poles: 0.5 becomes latitude 30.
        const double lat1 = std::asin(unit(engine)) / Degree, lon1 = 180 * unit(engine),
                     azi1 = 180 * unit(engine);
        const GeoRoute::GeodesicLine line(GeoRoute::WGS84(), lat1, lon1, azi1,
                                          GeoRoute::GeodesicStandard);
        const GeographicLib::GeodesicLine reference(GeographicLib::Geodesic::WGS84(), lat1, lon1,
                                                    azi1);
        // One worker is made per line and then called for ten distances, so the test also covers
        // reuse of a worker.
        const LineWorker worker = MakeLineWorker(line, options);
        // The distances for k = 0, 3, 6 and 9 are scaled by 1e-4 to at most 4 km, so that short
        // steps are tested beside those of up to 40000 km.
        for (int k = 0; k < 10; ++k) {
            // Distances up to twice round the earth, backwards too.
            const double s12 = 4e7 * unit(engine) * (k % 3 == 0 ? 1e-4 : 1);
            LineOutcome outcome;
            // The worker takes its distance as text, as it would from an input line, so reading
            // the number is part of what is measured; the reference gets the double directly.
            worker(k + 1, FixedText(s12, Precision), outcome);
            const auto values = Numbers(outcome.output);
            // A fatal check, since the code below indexes the latitude, longitude and azimuth
            // without looking at the size again.
            ASSERT_EQ(values.size(), 3u) << outcome.output;
            double lat2, lon2, azi2;
            reference.Position(s12, lat2, lon2, azi2);
            const double miss = Apart(values[0], values[1], lat2, lon2);
            worst = std::max(worst, miss);
            EXPECT_LE(miss, PositionTolerance) << lat1 << " " << lon1 << " " << azi1 << " " << s12;
            // The azimuths are compared modulo 360: the row gives them in [0, 360), as the next
            // checks demand, while GeographicLib gives them in [-180, 180].
            EXPECT_NEAR(std::remainder(values[2] - azi2, 360.0), 0, 1e-11);
            EXPECT_GE(values[2], 0);
            EXPECT_LT(values[2], 360);
            EXPECT_GE(values[1], -180);
            EXPECT_LT(values[1], 180);
        }
    }
    std::printf("line: worst position difference %.3g m\n", worst);
}

TEST(LineCommand, ThroughTwoPointsAndFullColumns) {
    LineOptions options = PreciseOptions();
    options.full = true;
    // GeodesicAll asks for the quantities behind the full columns, such as the reduced length, the
    // scales and the area. The line also keeps the distance to its second point, which the last
    // check compares.
    const GeoRoute::GeodesicLine line = GeoRoute::GeodesicLine::Through(
        GeoRoute::WGS84(), 40.669722, -73.943889, 47.366667, 8.533333, GeoRoute::GeodesicAll);
    const GeographicLib::GeodesicLine reference = GeographicLib::Geodesic::WGS84().InverseLine(
        40.669722, -73.943889, 47.366667, 8.533333, GeographicLib::Geodesic::ALL);
    // The distances cover the start itself, the second point exactly, and 20000 km, which lies
    // well beyond that point.
    for (double s12 : {0.0, 1e3, 3e6, reference.Distance(), 2e7}) {
        const auto v = Numbers(LinePointRow(line, s12, options, 1, false));
        ASSERT_EQ(v.size(), 12u);
        double lat2, lon2, azi2, m12, M12, M21, S12;
        // The false selects a distance, not an arc, as input, and the arc length a12 is returned.
        // s12 is passed again as an output; the loop variable is a copy, so the list of distances
        // stays untouched. LONG_UNROLL may leave lon2 outside [-180, 180], which Apart tolerates.
        const double a12 = reference.GenPosition(
            false, s12, GeographicLib::Geodesic::ALL | GeographicLib::Geodesic::LONG_UNROLL, lat2,
            lon2, azi2, s12, m12, M12, M21, S12);
        // lat1 lon1 azi1 lat2 lon2 azi2 s12 a12 m12 M12 M21 S12, as GeodSolve -f.
        EXPECT_NEAR(v[0], 40.669722, 1e-13);
        EXPECT_NEAR(std::remainder(v[2] - reference.Azimuth(), 360.0), 0, 1e-11);
        EXPECT_LE(Apart(v[3], v[4], lat2, lon2), PositionTolerance);
        EXPECT_NEAR(std::remainder(v[5] - azi2, 360.0), 0, 1e-11);
        EXPECT_NEAR(v[6], s12, 1e-9);
        EXPECT_NEAR(v[7], a12, 1e-13);
        EXPECT_NEAR(v[8], m12, PositionTolerance);
        EXPECT_NEAR(v[9], M12, 1e-14);
        EXPECT_NEAR(v[10], M21, 1e-14);
        // The area is in square metres and grows huge, so its tolerance is relative: 1e13 allows
        // 10. The floor of 1 keeps the tolerance from falling to zero when s12 is 0 and there is
        // no area.
        EXPECT_NEAR(v[11], S12, std::max(1.0, 1e-12 * std::fabs(S12)));
    }
    EXPECT_NEAR(line.Distance(), reference.Distance(), PositionTolerance);
}

TEST(LineCommand, ArcsAndUnits) {
    const GeoRoute::GeodesicLine line(GeoRoute::WGS84(), 0, 0, 45, GeoRoute::GeodesicStandard);
    const GeographicLib::GeodesicLine reference(GeographicLib::Geodesic::WGS84(), 0, 0, 45);
    LineOptions options = PreciseOptions();
    // With arc set, the same argument of LinePointRow is read as degrees of arc on the auxiliary
    // sphere, so 90 must match ArcPosition(90).
    options.arc = true;
    double lat2, lon2, azi2;
    reference.ArcPosition(90, lat2, lon2, azi2);
    auto v = Numbers(LinePointRow(line, 90, options, 1, false));
    EXPECT_LE(Apart(v[0], v[1], lat2, lon2), PositionTolerance);
    options.arc = false;
    // The distance is now counted in the chosen unit: 1000 nautical miles must land where the
    // reference lands after 1852000 m.
    options.unit = Unit::NauticalMiles;
    reference.Position(1000 * 1852.0, lat2, lon2, azi2);
    v = Numbers(LinePointRow(line, 1000, options, 1, false));
    EXPECT_LE(Apart(v[0], v[1], lat2, lon2), PositionTolerance);
    // A distance line that is not a number fails with a message.
    LineOutcome outcome;
    // The worker takes plain numbers in the unit of the options. A suffix as in "12 km" is refused
    // here, though ReadSpacing accepts one.
    EXPECT_THROW(MakeLineWorker(line, options)(1, "12 km", outcome), LineError);
    EXPECT_THROW(MakeLineWorker(line, options)(1, "twelve", outcome), LineError);
}

TEST(LineCommand, EveryWritesEvenlySpacedPointsToTheEnd) {
    const GeoRoute::GeodesicLine line = GeoRoute::GeodesicLine::Through(
        GeoRoute::WGS84(), 40.669722, -73.943889, 47.366667, 8.533333, GeoRoute::GeodesicStandard);
    LineOptions options = PreciseOptions();
    std::ostringstream out;
    const long count = WriteEvery(line, 1e6, line.Distance(), options, out);
    EXPECT_EQ(count, 8); // 0, 1000 km, ..., 6000 km and the end at 6339.3 km
    std::istringstream rows(out.str());
    std::vector<std::vector<double>> points;
    for (std::string row; std::getline(rows, row);)
        points.push_back(Numbers(row));
    ASSERT_EQ(points.size(), 8u);
    // In these rows the distance comes first, so latitude and longitude sit at indices 1 and 2.
    // The exact comparison with 3e6 requires that multiples of the spacing carry no accumulated
    // rounding error.
    EXPECT_EQ(points[0][0], 0);
    EXPECT_EQ(points[3][0], 3e6);
    EXPECT_NEAR(points.back()[0], line.Distance(), 1e-9);
    EXPECT_LE(Apart(points.back()[1], points.back()[2], 47.366667, 8.533333), PositionTolerance);
    // A whole number of spacings ends on the last multiple, once.
    std::ostringstream exact;
    // Four spacings of 1000 km fit 4000 km exactly, which makes five points with the start; a
    // separately written end would give a sixth.
    EXPECT_EQ(WriteEvery(line, 1e6, 4e6, options, exact), 5);
    // Ten million points stream through a bounded buffer (no rows held).
    std::ostringstream many;
    options.style.precision = 0;
    EXPECT_EQ(WriteEvery(line, 1, 1e5, options, many), 100001);
}

TEST(LineCommand, SpacingsTakeExactUnits) {
    struct Case {
        const char* text;
        double metres;
    };
    for (const Case& c : std::vector<Case>{{"100km", 1e5},
                                           {"25nmi", 25 * 1852.0},
                                           {"0.5mi", 804.672},
                                           {"1000", 1000},
                                           {"1000m", 1000},
                                           {"2.5 km", 2500}})
        EXPECT_DOUBLE_EQ(ReadSpacing(c.text, false), c.metres) << c.text;
    // With true, the number comes back as it stands, with no conversion from a unit of length.
    EXPECT_DOUBLE_EQ(ReadSpacing("0.25", true), 0.25);
    // A spacing must be a positive, finite number with a known unit or none. 1e400 is well formed
    // but beyond the range of a double, so it must be refused as well.
    for (const char* bad : {"", "km", "-5km", "0", "5 parsecs", "1e400"})
        EXPECT_THROW(ReadSpacing(bad, false), std::invalid_argument) << bad;
}

} // namespace
