// SPDX-License-Identifier: MIT
// GeoRoute: known values of each routine, the edges (poles, the 180 degree
// meridian, coincident and antipodal points) and the faults.
#include "GeoRoute.h"
#include "PlatformFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace GeoRoute;
using Platform::FloatFault;
using TestSupport::MessageRecorder;

namespace {

constexpr Extended Degrees(Extended d, Extended m = 0, Extended s = 0) {
    return d + m / 60 + s / 3600;
}

struct Point {
    Extended lat, lon;
};

// The window's default positions.
constexpr Point NewYork{Degrees(40, 40, 11), -Degrees(73, 56, 38)};
constexpr Point Zurich{Degrees(47, 22), Degrees(8, 32)};
constexpr Point Sydney{-33.86L, 151.21L};
constexpr Extended NaN = std::numeric_limits<Extended>::quiet_NaN();
constexpr Extended Inf = std::numeric_limits<Extended>::infinity();
constexpr Extended Infinity = std::numeric_limits<Extended>::infinity();
constexpr int Metres = 5; // a DistanceUnit outside 0 to 2
constexpr Extended Untouched = 123.25L;

// "lat lon to lat lon", naming a case in a failure message.
std::string Line(const Point& p1, const Point& p2) {
    return Platform::Format("%.6f %.6f to %.6f %.6f", {p1.lat, p1.lon, p2.lat, p2.lon});
}

// The what() of the fault that f throws, or "" when it returns.
template <class F>
std::string FaultOf(F f) {
    try {
        f();
    } catch (const FloatFault& fault) {
        return fault.what();
    }
    return "";
}

// Bearings compared as directions: 359.99999999999999999 is 0.
testing::AssertionResult SameBearing(Extended got, Extended expected, Extended tolerance) {
    const Extended apart = std::fabs(std::remainder(got - expected, 360.0L));
    if (apart <= tolerance) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "bearing " << got << ", expected " << expected;
}

const std::string InvalidOperation = FloatFault::InvalidOperation().what();
const std::string DivisionByZero = FloatFault::DivisionByZero().what();

} // namespace

// ---- EllipsoidDistance ------------------------------------------------------

TEST(EllipsoidDistance, KnownValues) {
    // Known values to the four decimals given.
    const struct {
        Point p1, p2;
        DistanceUnit unit;
        Extended expected;
    } cases[] = {
        {NewYork, Zurich, 1, 6339.2458L},
        {NewYork, Zurich, 0, 3939.0247L},
        {NewYork, Zurich, 2, 3422.9038L},
        {NewYork, Zurich, 3, 3939.0247L}, // other units give miles
        {{0, 0}, {0, 120}, 1, 13358.3347L},
        {{10, 5}, {50, 5}, 1, 4435.0042L},
        {Zurich, NewYork, 1, 6339.2458L},
        {{0, 0}, {0, 180}, 1, 20037.5021L}, // opposite points: half the equator, finite
    };
    for (const auto& c : cases)
        EXPECT_NEAR(EllipsoidDistance(c.p1.lat, c.p1.lon, c.p2.lat, c.p2.lon, c.unit), c.expected,
                    5e-5L)
            << Line(c.p1, c.p2) << " unit " << c.unit;
}

TEST(EllipsoidDistance, LongitudeDifferenceBeyond180IsReduced) {
    EXPECT_NEAR(EllipsoidDistance(0, 170, 10, -170, 1), EllipsoidDistance(0, 170, 10, 190, 1),
                1e-9L);
}

// Regression: coincident points made the formula divide 0 by 0.
TEST(EllipsoidDistance, CoincidentPointsGiveZero) {
    EXPECT_EQ(EllipsoidDistance(NewYork.lat, NewYork.lon, NewYork.lat, NewYork.lon, 1), 0);
    EXPECT_EQ(EllipsoidDistance(90, 0, 90, 0, 0), 0);
    EXPECT_NEAR(EllipsoidDistance(90, 0, 90, 135, 1), 0, 1e-12L); // one pole, two longitudes
}

TEST(EllipsoidDistance, NonFiniteInputFaults) {
    EXPECT_EQ(FaultOf([] { EllipsoidDistance(NaN, 0, 10, 10, 1); }), InvalidOperation);
    EXPECT_EQ(FaultOf([] { EllipsoidDistance(0, Inf, 10, 10, 1); }), InvalidOperation);
}

// Longitudes of many turns, and each pair's equivalent from longitude 0.
struct TurnsCase {
    Extended lon1, lon2, sameAs;
};
constexpr Extended ManyTurns = 360 * 0x1p60L; // exactly 2^60 turns
const TurnsCase TurnsCases[] = {
    {0, 730, 10},
    {0, -1000, 80},
    {370, 0, -10},
    {0, ManyTurns, 0},
    {ManyTurns, 0, 0},
    {0, ManyTurns + 2048, 2048 - 5 * 360},
    {1e4930L, 10, 10 - std::fmod(1e4930L, 360)},
};

// Regression: the difference of longitudes of many turns was taken in
// radians, where it had lost its digits, and gave any distance.
TEST(EllipsoidDistance, LongitudesCountModuloOneTurn) {
    for (const TurnsCase& c : TurnsCases)
        EXPECT_NEAR(EllipsoidDistance(0, c.lon1, 10, c.lon2, 1),
                    EllipsoidDistance(0, 0, 10, c.sameAs, 1), 1e-9L)
            << c.lon1 << " to " << c.lon2;
}

// Two longitudes of one size close together, and the same pair reduced.
struct HugeCase {
    Extended lon1, lon2, sameAs1, sameAs2;
};
const HugeCase HugeCases[] = {
    {1e11L, 1e11L + 0.5L, -80, -79.5L},
    {1e15L, 1e15L + 0.25L, -80, -79.75L},
    {-1e15L, -1e15L - 0.25L, 80, 79.75L},
    {1e18L, 1e18L + 2, -80, -78},
};

// Regression: longitudes near 1e11 or 1e15 degrees were subtracted in
// radians, which had lost the digits of their difference (1.5 mm and 13 m).
TEST(EllipsoidDistance, HugeLongitudesKeepTheirDifference) {
    for (const HugeCase& c : HugeCases)
        EXPECT_NEAR(EllipsoidDistance(10, c.lon1, 20, c.lon2, 1),
                    EllipsoidDistance(10, c.sameAs1, 20, c.sameAs2, 1), 1e-9L)
            << c.lon1;
}

// Points a whole number of turns apart in longitude, one meridian: lat, lon1, lon2.
const Extended WholeTurnsApart[][3] = {
    {10, 0, 360},
    {10, 0, -720},
    {-35, 170, -190},
    {0, 180, -180},
    {47, 8.5L, 1088.5L},
    {10, -540, 540},
    {80, 1e15L, 1e15L + 360},
    {-10, -1e15L + 100, 1e15L - 100},
};

// Regression: a whole number of turns was not 0 for the formula.
TEST(EllipsoidDistance, WholeTurnsApartAreCoincident) {
    for (const auto& c : WholeTurnsApart)
        EXPECT_EQ(EllipsoidDistance(c[0], c[1], c[0], c[2], 1), 0) << c[1] << " " << c[2];
}

// ---- VincentyInverse --------------------------------------------------------

TEST(VincentyInverse, KnownValues) {
    // Known values to the four decimals given; (90N 20E, 80N 50E) from
    // GeographicLib.
    const struct {
        Point p1, p2;
        DistanceUnit unit;
        Extended distance, initial, final;
    } cases[] = {
        {NewYork, Zurich, 1, 6339.2545L, 53.3267L, 116.1259L},
        {NewYork, Zurich, 0, 3937.9449L, 53.3267L, 116.1259L},
        {NewYork, Zurich, 2, 3421.9296L, 53.3267L, 116.1259L},
        {NewYork, Zurich, Metres, 6339254.5L, 53.3267L, 116.1259L},
        {Zurich, NewYork, 1, 6339.2545L, 296.1259L, 233.3267L},
        {{0, 0}, {0, 120}, 1, 13358.3389L, 90, 90}, // both on the equator
        {{10, 5}, {50, 5}, 1, 4434.9922L, 0, 0},    // one meridian
        {{50, 5}, {10, 5}, 1, 4434.9922L, 180, 180},
        {NewYork, Sydney, 1, 15992.4725L, 266.2401L, 245.7514L},
        {{90, 20}, {80, 50}, 1, 1116.8259L, 150, 180}, // from the pole, along 50E
        {{80, 50}, {90, 20}, 1, 1116.8259L, 0, 330},
        {{-90, 0}, {10, 30}, 1, 11107.8206L, 30, 0},
    };
    for (const auto& c : cases) {
        MessageRecorder messages;
        Extended initial = Untouched, final = Untouched;
        const Extended s =
            VincentyInverse(c.p1.lat, c.p1.lon, c.p2.lat, c.p2.lon, initial, final, c.unit);
        const std::string where = Line(c.p1, c.p2);
        EXPECT_NEAR(s, c.distance, c.unit == Metres ? 0.05L : 5e-5L) << where;
        EXPECT_TRUE(SameBearing(initial, c.initial, 5e-5L)) << where;
        EXPECT_TRUE(SameBearing(final, c.final, 5e-5L)) << where;
        EXPECT_TRUE(messages.Messages().empty()) << where;
    }
}

TEST(VincentyInverse, LongitudeDifferenceBeyond180IsReduced) {
    Extended i1, f1, i2, f2;
    const Extended s1 = VincentyInverse(0, 170, 10, -170, i1, f1, 1);
    const Extended s2 = VincentyInverse(0, 170, 10, 190, i2, f2, 1);
    EXPECT_NEAR(s1, s2, 1e-9L);
    EXPECT_NEAR(i1, i2, 1e-9L);
    EXPECT_NEAR(f1, f2, 1e-9L);
}

// Regression: as for the ellipsoid distance.
TEST(VincentyInverse, LongitudesCountModuloOneTurn) {
    for (const TurnsCase& c : TurnsCases) {
        Extended i1, f1, i2, f2;
        const Extended s1 = VincentyInverse(0, c.lon1, 10, c.lon2, i1, f1, 1);
        const Extended s2 = VincentyInverse(0, 0, 10, c.sameAs, i2, f2, 1);
        const std::string where = std::to_string(c.lon1) + " to " + std::to_string(c.lon2);
        EXPECT_NEAR(s1, s2, 1e-9L) << where;
        EXPECT_NEAR(i1, i2, 1e-9L) << where;
        EXPECT_NEAR(f1, f2, 1e-9L) << where;
    }
}

// Regression: coincident points made sin alpha a division of 0 by 0.
TEST(VincentyInverse, CoincidentPointsGiveZeroAndNorth) {
    for (const Point& p : {NewYork, Point{0, 0}, Point{90, 10}, Point{-90, 10}}) {
        Extended initial = Untouched, final = Untouched;
        EXPECT_EQ(VincentyInverse(p.lat, p.lon, p.lat, p.lon, initial, final, 1), 0) << p.lat;
        EXPECT_EQ(initial, 0) << p.lat;
        EXPECT_EQ(final, 0) << p.lat;
    }
}

// Regression: points a whole number of turns apart were not coincident
// (10N 0E to 10N 360E gave 6.8e-13 m with both bearings 90).
TEST(VincentyInverse, WholeTurnsApartAreCoincident) {
    for (const auto& c : WholeTurnsApart) {
        Extended initial = Untouched, final = Untouched;
        EXPECT_EQ(VincentyInverse(c[0], c[1], c[0], c[2], initial, final, Metres), 0) << c[2];
        EXPECT_EQ(initial, 0) << c[1] << " " << c[2];
        EXPECT_EQ(final, 0) << c[1] << " " << c[2];
    }
    // Along the meridian whole turns away: the same as on it.
    Extended i1, f1, i2, f2;
    EXPECT_EQ(VincentyInverse(10, 0, 20, 360, i1, f1, 1), VincentyInverse(10, 0, 20, 0, i2, f2, 1));
    EXPECT_EQ(i1, 0);
    EXPECT_EQ(f1, 0);
}

// Regression: as for the ellipsoid distance.
TEST(VincentyInverse, HugeLongitudesKeepTheirDifference) {
    for (const HugeCase& c : HugeCases) {
        Extended i1, f1, i2, f2;
        const Extended s1 = VincentyInverse(10, c.lon1, 20, c.lon2, i1, f1, Metres);
        const Extended s2 = VincentyInverse(10, c.sameAs1, 20, c.sameAs2, i2, f2, Metres);
        EXPECT_NEAR(s1, s2, 1e-6L) << c.lon1;
        EXPECT_NEAR(i1, i2, 1e-9L) << c.lon1;
        EXPECT_NEAR(f1, f2, 1e-9L) << c.lon1;
    }
}

// Regression: a point on the equator and one a rounding north of it made
// cos² alpha 0 and the iteration fail with "No convergence".
TEST(VincentyInverse, NearlyEquatorialLineConverges) {
    MessageRecorder messages;
    Extended i0, f0, initial, final;
    const Extended equator = VincentyInverse(0, 0, 0, 10, i0, f0, 1);
    for (Extended lat2 : {1e-10L, 1e-14L, 1e-20L}) {
        EXPECT_NEAR(VincentyInverse(0, 0, lat2, 10, initial, final, 1), equator, 1e-9L) << lat2;
        EXPECT_NEAR(initial, 90, 1e-6L) << lat2;
        EXPECT_NEAR(final, 90, 1e-6L) << lat2;
    }
    EXPECT_TRUE(messages.Messages().empty());
}

// Regression: a latitude of exactly 90 degrees was taken as the other pole
// (the tangent of the rounded quarter turn is negative).
TEST(VincentyInverse, PoleToPole) {
    Extended initial, final;
    EXPECT_NEAR(VincentyInverse(90, 20, -90, 50, initial, final, 1), 20003.9315L, 5e-5L);
    EXPECT_NEAR(VincentyInverse(0, 0, 90, 0, initial, final, 1), 10001.9657L, 5e-5L);
    EXPECT_EQ(initial, 0);
}

// Regression: a bearing due north along a meridian given as -0 came out as -0
// and showed as "-0.0".
TEST(VincentyInverse, NorthboundBearingIsPositiveZero) {
    Extended initial, final;
    VincentyInverse(10, 0, 20, -0.0L, initial, final, 1);
    EXPECT_FALSE(std::signbit(initial));
    EXPECT_FALSE(std::signbit(final));
}

TEST(VincentyInverse, NoConvergenceLeavesTheBearings) {
    const struct {
        Point p1, p2;
    } cases[] = {
        {{0, 0}, {0.5L, 179.7L}}, // nearly antipodal
        {{0, 0}, {0, 180}},       // on the equator, 180 degrees apart
        {{0, 0}, {0, 179.5L}},
        {{NaN, 0}, {10, 10}}, // a non-finite input never converges
    };
    for (const auto& c : cases) {
        MessageRecorder messages;
        Extended initial = Untouched, final = Untouched;
        EXPECT_EQ(VincentyInverse(c.p1.lat, c.p1.lon, c.p2.lat, c.p2.lon, initial, final, 1),
                  NoConvergence)
            << c.p2.lat << " " << c.p2.lon;
        EXPECT_EQ(messages.Messages(), std::vector<std::string>{"No convergence"});
        EXPECT_EQ(initial, Untouched);
        EXPECT_EQ(final, Untouched);
    }
}

// ---- VincentyDirect ---------------------------------------------------------

TEST(VincentyDirect, KnownValues) {
    // Known values to the six and four decimals given; the poles from
    // GeographicLib (back azimuth = its azi2 + 180).
    const struct {
        Point start;
        Extended azimuth, distance;
        DistanceUnit unit;
        Extended lat2, lon2, back;
    } cases[] = {
        {NewYork, 53.3267272L, 6339.2545L, 1, 47.366667L, 8.533333L, 296.1259L},
        {{Degrees(40, 40, 1), NewYork.lon},
         53.3267L,
         3937.945L,
         0,
         47.373241L,
         8.509610L,
         296.1065L},
        {{10, 20}, 30, 1000, 1, 17.786924L, 24.701477L, 211.1321L},
        {{10, 20}, 30, 1000000, Metres, 17.786924L, 24.701477L, 211.1321L},
        {{10, 20}, 30, 539.956803L, 2, 17.786924L, 24.701477L, 211.1321L},
        {{10, 20}, 30, 19990, 1, -9.954668L, 199.676591L, 330.0046L}, // not reduced
        {{10, 20}, 30, 0, 1, 10, 20, 210},                            // zero distance
        {{90, 0}, 30, 1000, 1, 81.046233L, 150, 360},                 // from the pole
        {{90, 0}, 180, 1000, 1, 81.046233L, 0, 360}, // regression: came out 0, outside (0, 360]
        {{-90, 10}, 0, 1000, 1, -81.046233L, 10, 180},
    };
    for (const auto& c : cases) {
        Extended lat2 = Untouched, lon2 = Untouched, back = Untouched;
        VincentyDirect(c.start.lat, c.start.lon, c.azimuth, c.distance, c.unit, lat2, lon2, back);
        const std::string where =
            Platform::Format("%.6f az %.6f for %.6f", {c.start.lat, c.azimuth, c.distance});
        EXPECT_NEAR(lat2, c.lat2, 5e-7L) << where;
        EXPECT_NEAR(lon2, c.lon2, 5e-7L) << where;
        EXPECT_NEAR(back, c.back, 5e-5L) << where;
    }
}

TEST(VincentyDirect, InvertsVincentyInverse) {
    Extended initial, final, lat2, lon2, back;
    const Extended km =
        VincentyInverse(NewYork.lat, NewYork.lon, Sydney.lat, Sydney.lon, initial, final, 1);
    VincentyDirect(NewYork.lat, NewYork.lon, initial, km, 1, lat2, lon2, back);
    EXPECT_NEAR(lat2, Sydney.lat, 1e-9L);
    EXPECT_NEAR(lon2, Sydney.lon - 360, 1e-9L); // west of New York, not reduced
    EXPECT_TRUE(SameBearing(back - 180, final, 1e-9L));
}

// Regression: a line just past the antipode of its start came out a turn
// west of where travel east takes it (0N 0E on 60 degrees for 19980 km gave
// -180.513). Values from GeographicLib's Direct with LONG_UNROLL.
TEST(VincentyDirect, EndLongitudeFollowsTheTravel) {
    const struct {
        Point start;
        Extended azimuth, km, lon2;
    } cases[] = {
        {{0, 0}, 60, 19980, 179.487295036L},
        {{0, 0}, -60, 19980, -179.487295036L},
        {{10, 20}, 30, 30000, 306.293923643L},     // past the antipode, east
        {{-40, -100}, 100, 50000, 355.564760600L}, // more than a turn round
        {{45, 0}, 180, 15000, 180},                // on a meridian past the south pole
        {{45, 0}, -180, 15000, -180},
        {{45, 10}, 0, 15000, 190}, // past the north pole
        {{45, 0}, -0.0L, 15000, -180},
        {{45, 0}, 540, 15000, 180},
        {{45, 0}, 180 + 1e-12L, 15000, -180}, // nearly on it: west
    };
    for (const auto& c : cases) {
        Extended lat2, lon2, back;
        VincentyDirect(c.start.lat, c.start.lon, c.azimuth, c.km, 1, lat2, lon2, back);
        EXPECT_NEAR(lon2, c.lon2, 5e-7L)
            << c.start.lat << " " << c.start.lon << " az " << c.azimuth;
    }
}

// Regression: beyond about 1.4 million km the arc iteration can cycle between
// two doubles for ever (about one distance in a thousand there); it must end,
// with a fault or a finite result.
TEST(VincentyDirect, HugeDistancesNeverHang) {
    int faults = 0;
    for (Extended lat1 = -80; lat1 <= 80; lat1 += 10) {
        for (Extended km = 1e7L; km < 1e16L; km *= 1.02L) {
            Extended lat2 = Untouched, lon2 = Untouched, back = Untouched;
            const std::string fault =
                FaultOf([&] { VincentyDirect(lat1, 0, 30, km, 1, lat2, lon2, back); });
            if (fault.empty()) {
                EXPECT_TRUE(std::isfinite(lat2) && std::isfinite(lon2) && std::isfinite(back))
                    << lat1 << " " << km;
            } else {
                EXPECT_EQ(fault, InvalidOperation) << lat1 << " " << km;
                EXPECT_EQ(lat2, Untouched);
                ++faults;
            }
        }
    }
    EXPECT_GT(faults, 0) << "no cycling distance met: the test no longer covers the bound";
}

TEST(VincentyDirect, FaultsLeaveTheOutputs) {
    const struct {
        Extended lat1, distance;
    } cases[] = {
        {10, 1e400L}, // beyond the range of double
        {NaN, 1000},
        {10, Infinity},
    };
    for (const auto& c : cases) {
        Extended lat2 = Untouched, lon2 = Untouched, back = Untouched;
        EXPECT_EQ(FaultOf([&] { VincentyDirect(c.lat1, 0, 30, c.distance, 1, lat2, lon2, back); }),
                  InvalidOperation)
            << c.lat1 << " " << c.distance;
        EXPECT_EQ(lat2, Untouched);
        EXPECT_EQ(lon2, Untouched);
        EXPECT_EQ(back, Untouched);
    }
}

// ---- RhumbLineDistance ------------------------------------------------------

TEST(RhumbLineDistance, KnownValues) {
    // Known values to the four decimals given; the poles are the meridian
    // limit R |dphi|.
    const struct {
        Point p1, p2;
        DistanceUnit unit;
        Extended distance, bearing;
    } cases[] = {
        {NewYork, Zurich, 1, 6633.6930L, 83.5474L},
        {NewYork, Zurich, 0, 4121.9778L, 83.5474L},
        {NewYork, Zurich, 2, 3581.9289L, 83.5474L},
        {NewYork, Zurich, Metres, 6633693.0L, 83.5474L},
        {Zurich, NewYork, 1, 6633.6930L, -96.4526L},
        {{0, 0}, {0, 10}, 1, 1113.1946L, 90},  // east-west
        {{0, 10}, {0, 0}, 1, 1113.1946L, -90}, // west courses are negative
        {{60, 0}, {60, 10}, 1, 556.5973L, 90},
        {{10, 5}, {50, 5}, 1, 4452.7782L, 0}, // north-south
        {{50, 5}, {10, 5}, 1, 4452.7782L, 180},
        {NewYork, {55.75L, 37.62L}, 1, 8361.9993L, 78.4188L},
        {NewYork, {35.68L, 139.69L}, 1, 12811.6864L, -92.4848L}, // across 180, the shorter way
        {{0, 170}, {10, -170}, 1, 2479.0481L, 63.3178L},
        {NewYork, NewYork, 1, 0, 0},
        {{80, 0}, {90, 10}, 1, 1113.1946L, 0}, // to the pole
        {{90, 0}, {80, 10}, 1, 1113.1946L, 180},
        {{-90, 0}, {90, 10}, 1, 20037.5021L, 0},
        {{90, 0}, {90, 10}, 1, 0, 0},
        {{10, 0}, {-10, -0.0L}, 1, 2226.3891L, 180}, // due south stays 180, not -180
    };
    for (const auto& c : cases) {
        Extended bearing = Untouched;
        const Extended d =
            RhumbLineDistance(c.p1.lat, c.p1.lon, c.p2.lat, c.p2.lon, c.unit, bearing);
        const std::string where = Line(c.p1, c.p2);
        EXPECT_NEAR(d, c.distance, c.unit == Metres ? 0.05L : 5e-5L) << where;
        EXPECT_NEAR(bearing, c.bearing, 5e-5L) << where;
        EXPECT_FALSE(std::signbit(bearing) && bearing == 0) << where;
    }
}

TEST(RhumbLineDistance, HalfATurnApartGoesTheWayGiven) {
    Extended east, west;
    const Extended d1 = RhumbLineDistance(0, 0, 10, 180, 1, east);
    const Extended d2 = RhumbLineDistance(0, 0, 10, -180, 1, west);
    EXPECT_NEAR(d1, d2, 1e-9L);
    EXPECT_GT(east, 0);
    EXPECT_NEAR(west, -east, 1e-12L);
}

// Regression: a longitude difference beyond a turn and a half was reduced by
// one turn only, so 0 to 730 went more than once round the earth.
TEST(RhumbLineDistance, LongitudesCountModuloOneTurn) {
    const struct {
        Extended lon1, lon2, sameAs;
    } cases[] = {
        {0, 730, 10},  {0, -730, -10}, {0, 1090, 10},
        {0, 3610, 10}, {0, 720, 0},    {0, -1000, 80},
        {370, 0, -10}, {-190, 530, 0}, {1e4930L, 10, 10 - std::fmod(1e4930L, 360)},
    };
    for (const auto& c : cases) {
        Extended bearing = Untouched, expected = Untouched;
        const Extended d = RhumbLineDistance(0, c.lon1, 10, c.lon2, 1, bearing);
        EXPECT_NEAR(d, RhumbLineDistance(0, 0, 10, c.sameAs, 1, expected), 1e-9L) << c.lon2;
        EXPECT_NEAR(bearing, expected, 1e-12L) << c.lon1 << " " << c.lon2;
    }
}

// Regression: as for the ellipsoid distance; a whole number of turns apart is
// the same point.
TEST(RhumbLineDistance, HugeLongitudesAndWholeTurns) {
    for (const HugeCase& c : HugeCases) {
        Extended bearing, expected;
        EXPECT_NEAR(RhumbLineDistance(10, c.lon1, 20, c.lon2, 1, bearing),
                    RhumbLineDistance(10, c.sameAs1, 20, c.sameAs2, 1, expected), 1e-9L)
            << c.lon1;
        EXPECT_NEAR(bearing, expected, 1e-9L) << c.lon1;
    }
    for (const auto& c : WholeTurnsApart) {
        Extended bearing = Untouched;
        EXPECT_EQ(RhumbLineDistance(c[0], c[1], c[0], c[2], 1, bearing), 0) << c[2];
        EXPECT_EQ(bearing, 0) << c[1] << " " << c[2];
    }
}

TEST(RhumbLineDistance, FaultsLeaveTheBearing) {
    const struct {
        Point p1, p2;
    } cases[] = {
        {{90.5L, 0}, {10, 10}}, // beyond a pole: no Mercator latitude
        {{10, 0}, {-100, 10}},
        {{NaN, 0}, {10, 10}},
    };
    for (const auto& c : cases) {
        Extended bearing = Untouched;
        EXPECT_EQ(
            FaultOf([&] { RhumbLineDistance(c.p1.lat, c.p1.lon, c.p2.lat, c.p2.lon, 1, bearing); }),
            InvalidOperation)
            << c.p1.lat << " " << c.p2.lat;
        EXPECT_EQ(bearing, Untouched);
    }
}

// ---- RhumbLineDestination ---------------------------------------------------

TEST(RhumbLineDestination, KnownValues) {
    // Known values to the six decimals given.
    const struct {
        Point start;
        Extended bearing, distance;
        DistanceUnit unit;
        Extended lat2, lon2;
    } cases[] = {
        {{50, 5}, 135, 1000, 1, 43.647950L, 14.298943L},
        {{50, 5}, 225, 1000, 1, 43.647950L, -4.298943L},
        {{50, 5}, 90, 1000, 1, 50, 18.975309L}, // east-west: q = cos 50
        {{50, 5}, 135, 1000000, Metres, 43.647950L, 14.298943L},
        {{Degrees(40, 40, 1), NewYork.lon}, 53.3267L, 3937.945L, 0, 74.668961L, 20.490014L},
        {{10, 20}, 30, 0, 1, 10, 20},
        {{90, 40}, 180, 1000, 1, 81.016844L, 40}, // from the pole along the meridian
        {{-90, 40}, 360, 1000, 1, -81.016844L, 40},
    };
    for (const auto& c : cases) {
        Extended lat2 = Untouched, lon2 = Untouched;
        RhumbLineDestination(c.start.lat, c.start.lon, c.bearing, c.distance, c.unit, lat2, lon2);
        const std::string where =
            Platform::Format("%.6f on %.6f for %.6f", {c.start.lat, c.bearing, c.distance});
        EXPECT_NEAR(lat2, c.lat2, 5e-6L) << where;
        EXPECT_NEAR(lon2, c.lon2, 5e-6L) << where;
    }
}

TEST(RhumbLineDestination, InvertsRhumbLineDistanceInKilometres) {
    const struct {
        Point p1, p2;
        Extended lon2; // as reached: across 180 the longitude is not reduced
    } cases[] = {
        {NewYork, Zurich, Zurich.lon},
        {{0, 170}, {10, -170}, 190},
        {{50, 5}, {50, -20}, -20}, // east-west
    };
    for (const auto& c : cases) {
        Extended bearing, lat2, lon2;
        const Extended km = RhumbLineDistance(c.p1.lat, c.p1.lon, c.p2.lat, c.p2.lon, 1, bearing);
        RhumbLineDestination(c.p1.lat, c.p1.lon, bearing, km, 1, lat2, lon2);
        EXPECT_NEAR(lat2, c.p2.lat, 1e-12L) << c.p2.lon;
        EXPECT_NEAR(lon2, c.lon2, 1e-12L) << c.p2.lon;
    }
}

// 0.00062137 and 1609.344 are not exact inverses: the mile distance ends short.
TEST(RhumbLineDestination, MileDistanceEndsShort) {
    Extended bearing, lat2, lon2;
    const Extended miles =
        RhumbLineDistance(NewYork.lat, NewYork.lon, Zurich.lat, Zurich.lon, 0, bearing);
    RhumbLineDestination(NewYork.lat, NewYork.lon, bearing, miles, 0, lat2, lon2);
    EXPECT_NEAR(lat2, 47.366654L, 5e-7L);
    EXPECT_NEAR(lon2, 8.533166L, 5e-7L);
}

TEST(RhumbLineDestination, FaultsAtAndBeyondThePoles) {
    const struct {
        Point start;
        Extended bearing, distance;
        std::string fault;
    } cases[] = {
        {{80, 0}, 0, 2000, InvalidOperation},    // passes the north pole
        {{-80, 0}, 150, 2000, InvalidOperation}, // passes the south pole
        {{90, 0}, 0, 1000, InvalidOperation},    // northward from the north pole
        {{95, 0}, 180, 1000, InvalidOperation},  // starts beyond a pole
        {{90, 0}, 135, 1000, DivisionByZero},    // winds round the pole without end
        {{-90, 0}, 45, 1000, DivisionByZero},     {{NaN, 0}, 45, 1000, InvalidOperation},
        {{10, 0}, 90, 1e4928L, InvalidOperation}, // the longitude overflows
    };
    for (const auto& c : cases) {
        Extended lat2 = Untouched, lon2 = Untouched;
        EXPECT_EQ(FaultOf([&] {
                      RhumbLineDestination(c.start.lat, c.start.lon, c.bearing, c.distance, 1, lat2,
                                           lon2);
                  }),
                  c.fault)
            << c.start.lat << " on " << c.bearing;
        EXPECT_EQ(lat2, Untouched);
        EXPECT_EQ(lon2, Untouched);
    }
}

// ---- The end-point tab's computation -----------------------------------------

TEST(EndPointTab, ReverseOfFinalReducesOnlyAbove360) {
    const struct {
        Extended final, reverse;
    } cases[] = {
        {116.1L, 296.1L}, {233.3L, 53.3L}, // Vincenty's final bearing in [0, 360)
        {180, 360},                        // a sum of exactly 360 stays
        {0, 180},         {359.5L, 179.5L}, {-96.45L, 83.55L}, // the rhumb line's (-180, 180]
        {-180, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReverseOfFinal(c.final),
                  c.final + 180 > 360 ? c.final + 180 - 360 : c.final + 180)
            << static_cast<double>(c.final);
    for (const auto& c : cases)
        EXPECT_NEAR(ReverseOfFinal(c.final), c.reverse, 1e-12L) << static_cast<double>(c.final);
}

TEST(EndPointTab, RaisedToPositiveRaisesOnlyNegativeBearings) {
    const struct {
        Extended bearing, raised;
    } cases[] = {
        {-126.7L, 233.3L},
        {-360, 0},
        {-720.5L, 359.5L},
        {0, 0},
        {400, 400},
        {220, 220},
        {359.9L, 359.9L},
        {-1e30L, -1e30L - 360 * std::floor(-1e30L / 360)}, // one step, not 1e27 passes
    };
    for (const auto& c : cases)
        EXPECT_EQ(RaisedToPositive(c.bearing), c.raised) << static_cast<double>(c.bearing);
}

TEST(EndPointTab, RouteStepsOfEachItem) {
    const std::pair<int, int> items[] = {{0, 1}, {1, 2}, {2, 10}, {3, 100}, {4, 1}, {-1, 1}};
    for (const auto& [item, count] : items)
        EXPECT_EQ(RouteStepCount(item), count) << item;
    // Each point measured from the start: (D / n) × i, the last D itself.
    EXPECT_EQ(RouteStepDistance(3937.945L, 2, 1), 3937.945L / 2);
    EXPECT_EQ(RouteStepDistance(3937.945L, 10, 3), 3937.945L / 10 * 3);
    EXPECT_NEAR(RouteStepDistance(3937.945L, 100, 100), 3937.945L, 1e-12L);
}

TEST(EndPointTab, GreatCircleAndRhumbLineEndPoints) {
    // The end-point tab's defaults: 40:40:1N 73:56:38W, 53.3267, 3937.945 mi.
    const Extended lat1 = Degrees(40, 40, 1), lon1 = -Degrees(73, 56, 38);
    const EndPoint great = GreatCircleEndPoint(lat1, lon1, 53.3267L, 3937.945L, 0);
    EXPECT_NEAR(great.lat2, 47.373241L, 1e-6L);
    EXPECT_NEAR(great.lon2, 8.509610L, 1e-6L);
    EXPECT_NEAR(great.reverseBearing, 296.1065L, 1e-4L);
    EXPECT_EQ(great.finalBearing, great.reverseBearing - 180);
    Extended lat2, lon2, back;
    VincentyDirect(lat1, lon1, 53.3267L, 3937.945L, 0, lat2, lon2, back);
    EXPECT_TRUE(lat2 == great.lat2 && lon2 == great.lon2 && back == great.reverseBearing);

    const EndPoint rhumb = RhumbLineEndPoint(lat1, lon1, 53.3267L, 3937.945L, 0);
    EXPECT_NEAR(rhumb.lat2, 74.669L, 1e-3L);
    EXPECT_NEAR(rhumb.lon2, 20.490L, 1e-3L);
    EXPECT_EQ(rhumb.finalBearing, 53.3267L);
    EXPECT_EQ(RaisedToPositive(rhumb.reverseBearing), 53.3267L + 180);
    // A typed bearing of 400 stays 400; its reverse is 220.
    const EndPoint turned = RhumbLineEndPoint(10, 20, 400, 100, 1);
    EXPECT_EQ(turned.finalBearing, 400);
    EXPECT_EQ(turned.reverseBearing, 220);
    EXPECT_EQ(FaultOf([] { RhumbLineEndPoint(80, 0, 0, 2000, 1); }), InvalidOperation);
}
