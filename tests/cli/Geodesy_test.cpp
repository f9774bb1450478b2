// SPDX-License-Identifier: MIT
// The geodesy commands of geomark-cli in process, through their workers: the
// default models against GeographicLib on a fixed-seed sample, the exact
// units, the azimuths in a turn, --unroll, -e, --full, the rhumb line at the
// poles, and routes on a map cut at the antimeridian (read back by a JSON
// parser).
#include "Geodesy.h"

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/Rhumb.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace GeomarkCli;

namespace {

// Sends input lines through the geodesy workers and checks the replies against GeographicLib,
// fixed texts or the reply under another option. Line builds the input, Answer runs a newly made
// worker and turns an exception into text, and Numbers splits the reply into columns that the
// tests address by index. Which quantity stands in which column depends on the command and on the
// full option, so an index from one test does not carry over to another. Random samples come from
// engines seeded locally, which keeps the tests independent of each other and of their order.
constexpr unsigned Seed = 20270102;

// The answer of one line, or the failure's message after "ERROR: ".
std::string Answer(const GeodesyOptions& options, const std::string& line) {
    LineOutcome outcome;
    try {
        // Making the worker and running it both happen inside the try, so options refused at
        // construction and lines refused later come back in the same form.
        MakeGeodesyWorker(options)(1, line, outcome);
    } catch (const std::exception& e) {
        return std::string("ERROR: ") + e.what();
    }
    return outcome.output;
}

// A word that is not a number becomes 0 instead of being dropped, so the size counts words. An
// error text therefore also yields entries, which is why tests check the size or use at() before
// trusting a column.
std::vector<double> Numbers(const std::string& text) {
    std::istringstream in(text);
    std::vector<double> numbers;
    for (std::string word; in >> word;)
        numbers.push_back(std::strtod(word.c_str(), nullptr));
    return numbers;
}

// The default of 9 leaves enough digits for nanometre tolerances; tests that compare rounded text
// or millimetres pass 3.
GeodesyOptions Options(GeodesyCommand command, int precision = 9) {
    GeodesyOptions o;
    o.command = command;
    o.style.precision = precision;
    return o;
}

std::string Line(double a, double b, double c, double d) {
    std::ostringstream line;
    // Seventeen significant digits bring a double back unchanged from text, so the worker and
    // GeographicLib solve the same problem.
    line.precision(17);
    line << a << ";" << b << ";" << c << ";" << d;
    return line.str();
}

double AngleApart(double x, double y) {
    // The remainder lies within -180 to 180, so directions on either side of the cut compare as
    // close: 179 and -179 differ by 358, which reduces to -2 and gives 2.
    return std::fabs(std::remainder(x - y, 360.0));
}

// Random pairs of points and the harder kinds: nearly antipodal (1e-6 to 1
// degree off), near the poles, shorter than a metre, on the equator.
std::vector<std::vector<double>> SamplePairs() {
    std::mt19937_64 engine(Seed);
    std::uniform_real_distribution<double> unit(-1, 1), near(1e-6, 1);
    // The arcsine of a uniform value spreads points evenly over the sphere's area, where uniform
    // latitudes would crowd the poles. A draw of 0.5 gives 30 degrees.
    const auto lat = [&] { return std::asin(unit(engine)) * 180 / std::numbers::pi; };
    std::vector<std::vector<double>> pairs;
    for (int i = 0; i < 1500; ++i)
        pairs.push_back({lat(), 180 * unit(engine), lat(), 180 * unit(engine)});
    for (int i = 0; i < 300; ++i) {
        const double lat1 = lat(), lon1 = 180 * unit(engine);
        // The antipode of (lat1, lon1) is (-lat1, lon1 + 180), here shifted by less than a degree
        // each way. The longitude is left unreduced, so values beyond 180 reach the parser too.
        pairs.push_back({lat1, lon1, -lat1 + near(engine) * unit(engine),
                         lon1 + 180 + near(engine) * unit(engine)});
        pairs.push_back(
            {90 - near(engine), 180 * unit(engine), 90 * unit(engine), 180 * unit(engine)});
        pairs.push_back({lat1, lon1, lat1 + 1e-5 * unit(engine), lon1 + 1e-5 * unit(engine)});
        pairs.push_back({0, 180 * unit(engine), 0, 180 * unit(engine)});
    }
    // Two exactly antipodal pairs: halfway round the equator, where the shortest way runs over a
    // pole, and from pole to pole, where every meridian is equally short.
    pairs.push_back({0, 0, 0, 180});
    pairs.push_back({90, 0, -90, 0});
    return pairs;
}

} // namespace

TEST(GeodesyCommands, DefaultInverseAndDirectAgreeWithGeographicLib) {
    const GeographicLib::Geodesic& wgs84 = GeographicLib::Geodesic::WGS84();
    const GeodesyOptions inverse = Options(GeodesyCommand::Inverse);
    const GeodesyOptions direct = Options(GeodesyCommand::Direct);
    // The largest deviations are gathered over the whole sample and judged once after the loop, so
    // one run reports the real margins.
    double worstS = 0, worstAzi = 0, worstEnd = 0;
    for (const auto& p : SamplePairs()) {
        double s12, azi1, azi2;
        wgs84.Inverse(p[0], p[1], p[2], p[3], s12, azi1, azi2);
        const std::string line = Line(p[0], p[1], p[2], p[3]);
        const auto got = Numbers(Answer(inverse, line));
        ASSERT_EQ(got.size(), 4u) << line << ": " << Answer(inverse, line);
        worstS = std::max(worstS, std::fabs(got[2] - s12));
        // The direction of a very short line is sensitive to tiny changes in its ends, and
        // coincident points have none, so azimuths are compared above one metre. The reply holds
        // both azimuths, the distance and the bearing back.
        if (s12 > 1) {
            worstAzi = std::max({worstAzi, AngleApart(got[0], azi1), AngleApart(got[1], azi2)});
            EXPECT_LT(AngleApart(got[3], azi2 + 180), 1e-11) << line;
        }
        // Written as a negation so that a NaN distance is skipped along with zero.
        if (!(s12 > 0)) continue;
        // Azimuth and distance come from GeographicLib, not from the reply above, so an error in
        // the inverse command cannot hide or cause one in direct.
        const auto end = Numbers(Answer(direct, Line(p[0], p[1], azi1, s12)));
        ASSERT_EQ(end.size(), 4u) << line;
        double lat2, lon2, azi2d;
        wgs84.Direct(p[0], p[1], azi1, s12, lat2, lon2, azi2d);
        double apart;
        // The gap between the two end points is measured as a distance, because a difference of
        // longitudes means little near a pole and jumps by 360 at the antimeridian.
        wgs84.Inverse(end[0], end[1], lat2, lon2, apart);
        worstEnd = std::max(worstEnd, apart);
        // Reduced longitudes lie in a half-open range: the antimeridian is written as -180, not
        // 180.
        EXPECT_GE(end[1], -180) << line;
        EXPECT_LT(end[1], 180) << line;
    }
    std::printf("inverse s12 %.3g m, azimuths %.3g deg; direct end %.3g m\n", worstS, worstAzi,
                worstEnd);
    EXPECT_LT(worstS, 30e-9);
    EXPECT_LT(worstAzi, 1e-11);
    EXPECT_LT(worstEnd, 30e-9);
}

TEST(GeodesyCommands, FullColumnsAreGeodSolvesOnAnyEllipsoid) {
    // WGS84, a much flatter ellipsoid and a prolate one, whose flattening is negative.
    for (const char* f : {"298.257223563", "1/150", "-1/150"}) {
        GeodesyOptions o = Options(GeodesyCommand::Inverse);
        o.full = true;
        o.ellipsoid = ReadEllipsoid("6378137", f);
        // Built from the values as parsed, so a deviation below points to the solution and not to
        // the reading of the ellipsoid.
        const GeographicLib::Geodesic reference(o.ellipsoid.a(), o.ellipsoid.f());
        std::mt19937_64 engine(Seed);
        std::uniform_real_distribution<double> lat(-90, 90), lon(-180, 180);
        for (int i = 0; i < 300; ++i) {
            const double lat1 = lat(engine), lon1 = lon(engine), lat2 = lat(engine),
                         lon2 = lon(engine);
            double s12, azi1, azi2, m12, M12, M21, S12;
            const double a12 =
                reference.Inverse(lat1, lon1, lat2, lon2, s12, azi1, azi2, m12, M12, M21, S12);
            const auto got = Numbers(Answer(o, Line(lat1, lon1, lat2, lon2)));
            // The order is latitude, longitude and azimuth of the first point, the same for the
            // second, then s12, a12, m12, M12, M21 and S12.
            ASSERT_EQ(got.size(), 12u);
            const std::string where = std::string(f) + " " + Line(lat1, lon1, lat2, lon2);
            EXPECT_NEAR(got[0], lat1, 1e-13) << where;
            EXPECT_LT(AngleApart(got[2], azi1), 1e-11) << where;
            EXPECT_LT(AngleApart(got[5], azi2), 1e-11) << where;
            EXPECT_NEAR(got[6], s12, 30e-9) << where;
            EXPECT_NEAR(got[7], a12, 1e-11) << where;
            EXPECT_NEAR(got[8], m12, 30e-9) << where;
            EXPECT_NEAR(got[9], M12, 1e-14) << where;
            EXPECT_NEAR(got[10], M21, 1e-14) << where;
            // The area is in square metres and can reach the order of 1e14, where neighbouring
            // doubles already lie about 0.016 apart; hence the wide tolerance.
            EXPECT_NEAR(got[11], S12, 0.1) << where;
        }
    }
}

TEST(GeodesyCommands, RhumbLinesAgreeWithGeographicLibAndStopAtThePoles) {
    const GeographicLib::Rhumb& wgs84 = GeographicLib::Rhumb::WGS84();
    const GeodesyOptions rhumb = Options(GeodesyCommand::Rhumb);
    std::mt19937_64 engine(Seed);
    std::uniform_real_distribution<double> lat(-89, 89), lon(-180, 180);
    for (int i = 0; i < 500; ++i) {
        const double lat1 = lat(engine), lon1 = lon(engine), lat2 = lat(engine), lon2 = lon(engine);
        double s12, azi12;
        wgs84.Inverse(lat1, lon1, lat2, lon2, s12, azi12);
        const auto got = Numbers(Answer(rhumb, Line(lat1, lon1, lat2, lon2)));
        ASSERT_EQ(got.size(), 3u);
        // The tolerance grows with length: at 10,000 km it is 1e-6 + 1e-5, or 11 micrometres.
        // Unlike the inverse reply, this one has the distance in column 1, after the single
        // course.
        EXPECT_NEAR(got[1], s12, 1e-6 + 1e-12 * s12) << Line(lat1, lon1, lat2, lon2);
        EXPECT_LT(AngleApart(got[0], azi12), 1e-10) << Line(lat1, lon1, lat2, lon2);
    }
    // A course over a pole names the distance to it, by default and with
    // --classic, where the window's routine faults ("Invalid floating point
    // operation").
    GeodesyOptions direct = Options(GeodesyCommand::RhumbDirect, 3);
    // Searching backwards from position 0 can match at the very start alone, so a result of 0
    // means the answer begins with this text.
    EXPECT_EQ(
        Answer(direct, "80;0;10;5000000").rfind("ERROR: The rhumb line reaches a pole after ", 0),
        0u);
    direct.classic = true;
    direct.unit = Unit::Kilometres;
    // The pole is 10 degrees from latitude 80, at some 111.3 km a degree about 1113 km, so a
    // course of 2000 km due north must pass it. The ending shows that the message uses the chosen
    // unit.
    const std::string classic = Answer(direct, "80;0;0;2000");
    EXPECT_EQ(classic.rfind("ERROR: The rhumb line reaches a pole after 1113.", 0), 0u) << classic;
    EXPECT_EQ(classic.substr(classic.size() - 3), " km");
}

TEST(GeodesyCommands, UnitsAreExact) {
    // New York to Zurich: 6339254.547 m on WGS84.
    double s12, azi1, azi2;
    // The minus stands outside the sum because minutes and seconds of a western longitude count
    // westward too; -73 + 56/60 would be about -72.07.
    GeographicLib::Geodesic::WGS84().Inverse(40 + 40 / 60.0 + 11 / 3600.0,
                                             -(73 + 56 / 60.0 + 38 / 3600.0), 47 + 22 / 60.0,
                                             8 + 32 / 60.0, s12, azi1, azi2);
    const struct {
        Unit unit;
        double metres;
        const char* text;
    } units[] = {{Unit::Metres, 1, "6339254.547"},
                 {Unit::Kilometres, 1000, "6339.255"},
                 {Unit::Miles, 1609.344, "3939.030"},
                 {Unit::NauticalMiles, 1852, "3422.924"}};
    for (const auto& u : units) {
        GeodesyOptions o = Options(GeodesyCommand::Inverse, 3);
        o.unit = u.unit;
        // Compared exactly, since these factors are definitions and not measurements.
        EXPECT_EQ(MetresPerUnit(u.unit), u.metres);
        const auto cells = Numbers(Answer(o, "40:40:11N;73:56:38W;47:22:00N;8:32 :00E"));
        EXPECT_EQ(FixedText(cells.at(2), 3), u.text) << UnitName(u.unit);
        // Holds the table's own figure against GeographicLib, so a wrong literal is told apart
        // from a wrong reply.
        EXPECT_EQ(FixedText(s12 / u.metres, 3), u.text) << UnitName(u.unit);
        // The distance given in the unit is the same line: direct reaches
        // Zurich again.
        GeodesyOptions d = Options(GeodesyCommand::Direct, 9);
        d.unit = u.unit;
        // Twelve decimals of even the longest unit are a few nanometres, so writing the distance
        // as text adds nothing noticeable to the tolerance of 1e-9 degrees, about 0.1 mm.
        const auto end = Numbers(Answer(d, "40:40:11N;73:56:38W;" + FixedText(azi1, 15) + ";" +
                                               FixedText(s12 / u.metres, 12)));
        EXPECT_NEAR(end.at(0), 47 + 22 / 60.0, 1e-9) << UnitName(u.unit);
        EXPECT_NEAR(end.at(1), 8 + 32 / 60.0, 1e-9) << UnitName(u.unit);
    }
}

TEST(GeodesyCommands, AzimuthsLieInATurnAfterRounding) {
    TextStyle decimal; // 8 decimals of a degree
    TextStyle dms;     // seconds with one decimal
    dms.dms = true;
    dms.precision = 0;
    // The style decides where an azimuth turns into 0: 359.999999996 lies 4e-9 below a full turn,
    // under half of the eighth decimal, while 359.99999999 is still printed as it is. The rows
    // refer to the two styles by reference, so these must be set up before and outlive the table.
    const struct {
        Extended azimuth;
        const TextStyle& style;
        Extended in;
    } cases[] = {
        {359.999999996L, decimal, 0},            // prints 360.00000000
        {359.99999999L, decimal, 359.99999999L}, // prints 359.99999999
        {-1e-20L, decimal, 0},                   // a rounding below 0
        {-90, decimal, 270},
        {720, decimal, 0},
        {-0.0L, decimal, 0},
        {359.99999L, dms, 0},      // 359° 59′ 59.96″ rounds to 360°
        {359.9999L, dms, 0},       // the window's DMS text carries it to 360°
        {359.999L, dms, 359.999L}, // 359° 59′ 56.4″
        {180, decimal, 180},
    };
    for (const auto& c : cases) {
        const Extended got = AzimuthInTurn(c.azimuth, c.style);
        EXPECT_EQ(got, c.in) << static_cast<double>(c.azimuth);
        // Negative zero equals zero in the comparison above but would print with a minus sign, so
        // the sign is checked separately.
        EXPECT_FALSE(std::signbit(got));
    }
    // Due south for 1 km: the azimuth of travel 180, the bearing back 0 (not
    // 360, as the window's 180 + 180 gives).
    EXPECT_EQ(Answer(Options(GeodesyCommand::Direct, 3), "10;20;180;1000"),
              "9.99095904 20.00000000 180.00000000 0.00000000\n");
    // The shortest way to the far meridian at latitude 1 north runs over the north pole, so the
    // azimuth is due north and must read 0, not 360.
    EXPECT_EQ(Numbers(Answer(Options(GeodesyCommand::Inverse, 3), "0;0;1;180")).at(0), 0);
    // A huge azimuth gave the same bearing back (1e300 + 180 is 1e300).
    const auto huge = Numbers(Answer(Options(GeodesyCommand::RhumbDirect, 3), "45;0;1e300;100"));
    EXPECT_EQ(std::fabs(huge.at(3) - huge.at(2)), 180);
}

TEST(GeodesyCommands, LongitudesAreReducedUnlessUnrolled) {
    GeodesyOptions o = Options(GeodesyCommand::Direct, 3);
    // Along the equator 3000 km are about 26.95 degrees, so the line ends at 196.95, which reduces
    // to -163.05.
    const auto reduced = Numbers(Answer(o, "0;170;90;3000000"));
    o.unroll = true;
    const auto unrolled = Numbers(Answer(o, "0;170;90;3000000"));
    EXPECT_NEAR(reduced.at(1), -163.05, 0.01);
    EXPECT_NEAR(unrolled.at(1), reduced.at(1) + 360, 1e-8);
    // Twice round the earth westward: lon2 - lon1 is the longitude swept.
    const auto twice = Numbers(Answer(o, "0;10;270;80150033.3725"));
    EXPECT_NEAR(twice.at(1), 10 - 720, 1e-6);
    for (GeodesicMethod method : {GeodesicMethod::Karney, GeodesicMethod::Vincenty}) {
        GeodesyOptions route = Options(GeodesyCommand::Route, 3);
        // Three steps of about 9 degrees put the points near 179, 188 and 197, so the later ones
        // have to be reduced whichever method computes them.
        route.steps = 3;
        route.method = method;
        for (const auto& row : {Answer(route, "0;170;90;3000000")}) {
            std::istringstream rows(row);
            for (std::string text; std::getline(rows, text);) {
                const auto cells = Numbers(text);
                EXPECT_GE(cells.at(2), -180) << text;
                EXPECT_LT(cells.at(2), 180) << text;
            }
        }
    }
}

TEST(GeodesyCommands, EllipsoidsAsGeodSolveReadsThem) {
    const struct {
        const char *a, *f;
        double flattening;
    } good[] = {
        {"6378137", "298.257223563", 1 / 298.257223563}, // 1/f when above 1
        {"6378137", "1/298.257223563", 1 / 298.257223563},
        {"6378137", "0.0033528106647474805", 0.0033528106647474805},
        {"6371008.8", "0", 0},
        {"6378137", "-1/150", -1.0 / 150},
        {"6378137", "1", 1}, // 1/f = 1 is not above 1: f = 1, refused below
    };
    for (const auto& c : good) {
        // This row is refused, so its check is among the bad inputs below, which expect an
        // exception.
        if (c.flattening == 1) continue;
        const GeoRoute::Ellipsoid e = ReadEllipsoid(c.a, c.f);
        EXPECT_EQ(e.a(), std::strtod(c.a, nullptr));
        EXPECT_DOUBLE_EQ(e.f(), c.flattening) << c.f;
    }
    // Text that is no number, trailing characters, a radius that is not positive and finite, and
    // flattenings out of range must all throw instead of falling back to a default ellipsoid.
    const struct {
        const char *a, *f;
    } bad[] = {{"6378137", "abc"}, {"6378137", "1/0"}, {"6378137", "0.5"}, {"6378137", "1"},
               {"-1", "0"},        {"0", "0"},         {"inf", "0"},       {"6378137", "nan"},
               {"6378137", ""},    {"6378137x", "0"},  {"6378137", "1/"},  {"6378137", "-300"}};
    for (const auto& c : bad)
        EXPECT_THROW(ReadEllipsoid(c.a, c.f), std::invalid_argument) << c.a << " " << c.f;
    // The ellipsoid is the one used: a sphere of the given radius.
    GeodesyOptions o = Options(GeodesyCommand::Inverse, 3);
    o.ellipsoid = ReadEllipsoid("6371008.8", "0");
    GeodesyOptions sphere = Options(GeodesyCommand::Sphere, 3);
    // With zero flattening the geodesic is a great circle. The distance is column 2 of the inverse
    // reply but column 0 of the sphere's, and both are rounded to three decimals, so they can be
    // compared exactly.
    EXPECT_EQ(Numbers(Answer(o, "10;20;-30;140")).at(2),
              Numbers(Answer(sphere, "10;20;-30;140")).at(0));
}

TEST(GeodesyCommands, VincentyNamesTheGeodesicWhereItFails) {
    GeodesyOptions o = Options(GeodesyCommand::Inverse, 3);
    o.method = GeodesicMethod::Vincenty;
    // The second point lies half a degree of latitude and 0.3 of longitude from the antipode of
    // the first. The same line is solved by the Karney method at the end of this test.
    EXPECT_EQ(Answer(o, "0;0;0.5;179.7"),
              "ERROR: No convergence; Vincenty's formulae do not converge on this nearly antipodal "
              "line; --method geodesic answers it");
    // Elsewhere Vincenty on the ellipsoid agrees with the geodesic to 0.2 mm.
    const auto vincenty = Numbers(Answer(o, "40:40:11N;73:56:38W;47:22:00N;8:32 :00E"));
    o.method = GeodesicMethod::Karney;
    const auto karney = Numbers(Answer(o, "40:40:11N;73:56:38W;47:22:00N;8:32 :00E"));
    EXPECT_NEAR(vincenty.at(2), karney.at(2), 0.2e-3);
    o.method = GeodesicMethod::Karney;
    EXPECT_EQ(Numbers(Answer(o, "0;0;0.5;179.7")).size(), 4u);
}

namespace {

// Every position of a GeoJSON route geometry, part by part.
std::vector<std::vector<std::pair<double, double>>> Parts(const nlohmann::json& geometry) {
    std::vector<std::vector<std::pair<double, double>>> parts;
    const bool multi = geometry["type"] == "MultiLineString";
    const auto add = [&parts](const nlohmann::json& line) {
        // The new part is appended first and then filled through back(), so a line without
        // positions would still count as a part.
        parts.emplace_back();
        for (const auto& position : line)
            parts.back().emplace_back(position[0].get<double>(), position[1].get<double>());
    };
    // A MultiLineString nests its coordinates one level deeper than a LineString; both come out as
    // a list of parts, each position as longitude, then latitude.
    if (multi)
        for (const auto& line : geometry["coordinates"])
            add(line);
    else
        add(geometry["coordinates"]);
    return parts;
}

} // namespace

TEST(GeodesyCommands, GeoJsonRoutesAreCutAtTheAntimeridian) {
    // The part count is the number of crossings plus one. The 60,000 km row sweeps about 539
    // degrees from 170 to 709, passing 180 and 540, hence three parts. Starting on the
    // antimeridian is not a crossing and must not leave a stray part.
    const struct {
        const char* line;
        bool classic, rhumb;
        std::size_t parts;
    } cases[] = {
        {"10;170;80;2000000", false, false, 2},   // east across 180
        {"10;-170;-80;2000000", false, false, 2}, // west across -180
        {"0;170;90;60000000", false, false, 3},   // one and a half turns: across twice
        {"40:40:1;73:56:38W;53.3267;6337000", false, false, 1},
        {"10;170;80;2000000", true, false, 2}, // the window's unrolled longitudes
        {"10;170;80;2000000", false, true, 2},
        {"-30;-175;-120;1500000", true, true, 2},
        {"0;180;90;100000", false, false, 1},   // from the antimeridian eastwards
        {"0;-180;270;100000", false, false, 1}, // and westwards
    };
    for (const auto& c : cases) {
        GeodesyOptions o = Options(GeodesyCommand::Route, 3);
        o.style.format = OutputFormat::GeoJson;
        o.steps = 50;
        o.classic = c.classic;
        o.rhumb = c.rhumb;
        // An error text is not valid JSON, so parsing throws and fails the test at once.
        const auto feature = nlohmann::json::parse(Answer(o, c.line));
        const auto& geometry = feature["geometry"];
        EXPECT_EQ(geometry["type"], c.parts == 1 ? "LineString" : "MultiLineString") << c.line;
        const auto parts = Parts(geometry);
        ASSERT_EQ(parts.size(), c.parts) << c.line;
        std::size_t positions = 0;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            // GeoJSON requires at least two positions in a line, so a cut may not leave a lone
            // point behind.
            EXPECT_GE(parts[i].size(), 2u) << c.line;
            positions += parts[i].size();
            for (const auto& [lon, lat] : parts[i]) {
                EXPECT_GE(lon, -180) << c.line;
                // Both limits are allowed here, unlike in the reduced columns, because a part that
                // runs up to the cut from the west ends at exactly 180.
                EXPECT_LE(lon, 180) << c.line;
            }
            if (i == 0) continue;
            // Two parts meet on the antimeridian at one latitude.
            const auto& end = parts[i - 1].back();
            const auto& begin = parts[i].front();
            // Both ends are compared exactly: the crossing is one point written twice, with the
            // sign of its longitude switched.
            EXPECT_EQ(std::fabs(end.first), 180) << c.line;
            EXPECT_EQ(begin.first, -end.first) << c.line;
            EXPECT_EQ(begin.second, end.second) << c.line;
        }
        // The start, the 50 points, and each crossing twice.
        EXPECT_EQ(positions, 51 + 2 * (c.parts - 1)) << c.line;
    }
}

TEST(GeodesyCommands, TheModelsTextStatesTheConstantsInUse) {
    const std::string models = GeodesyModels();
    const GeoRoute::Ellipsoid& wgs84 = GeoRoute::WGS84();
    // The figures are formatted from the constants themselves, so changing a constant without the
    // text makes the search fail. The last one works out as 1.1515 * 60 = 69.09 miles a degree,
    // times 180 / pi about 3958.57 miles, or roughly 6370.69 km.
    for (const std::string& figure :
         {FixedText(wgs84.a(), 0), FixedText(wgs84.b(), 6), FixedText(MeanEarthRadius, 1),
          FixedText(GeoRoute::MetresPerStatuteMile, 3),
          FixedText(GeoRoute::MetresPerNauticalMile, 0),
          FixedText(GeoRoute::EquatorialRadiusKm * 1000, 0),
          // The window's sphere: 1.1515 mi per minute of arc as a radius.
          FixedText(1.1515L * 60 * 180 / std::numbers::pi_v<Extended> * 1609.344L, 3)})
        EXPECT_NE(models.find(figure), std::string::npos) << figure;
    EXPECT_DOUBLE_EQ(1 / wgs84.f(), 298.257223563);
}
