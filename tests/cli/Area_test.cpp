// SPDX-License-Identifier: MIT
// The area command in process: polygons against GeographicLib's
// PolygonArea and PolygonAreaRhumb (Planimeter's and Planimeter -R's
// figures) on fixed-seed samples, around the poles and across the
// antimeridian; vertex lines with blank-line separators and bad lines; the
// GeoJSON reader with holes, multipolygons, names and clear errors.
#include "Area.h"

#include <GeographicLib/PolygonArea.hpp>
#include <GeographicLib/Rhumb.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace GeomarkCli;

namespace {

// The larger of the two tolerances governs, and they meet at an area of 1e8 square metres, where
// 1e-9 of the area is 0.1. Smaller polygons are held to 0.1 square metres and larger ones to the
// relative bound.
constexpr double RelativeTolerance = 1e-9;
constexpr double AbsoluteTolerance = 0.1; // square metres

// Parallel arrays in degrees: vertex k is (lats[k], lons[k]), and the first vertex is not repeated
// at the end. Longitudes may run past 180, as they do for the samples centred on the antimeridian.
struct Polygon {
    std::vector<double> lats, lons;
};

// Polygons of 3 to 40 vertices: country-sized and smaller ones anywhere,
// rings round either pole, and polygons on the antimeridian; half of them
// clockwise.
std::vector<Polygon> SamplePolygons(unsigned seed, int count) {
    // The engine's sequence is fixed by the C++ standard but that of uniform_real_distribution is
    // not, so a seed repeats its polygons from run to run with one standard library, while another
    // library may draw others.
    std::mt19937_64 engine(seed);
    // The engine is captured by reference, so each call advances it. Adding, removing or
    // reordering a draw changes all polygons that follow.
    const auto uniform = [&engine](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(engine);
    };
    std::vector<Polygon> polygons;
    for (int i = 0; i < count; ++i) {
        Polygon p;
        // The cast truncates 0 to just under 38 down to 0 to 37, hence 3 to 40 vertices.
        const int vertices = 3 + static_cast<int>(uniform(0, 38));
        // In each run of five, index 4 is a ring round a pole and index 1 is centred on longitude
        // 180; the other three lie anywhere.
        const bool aroundPole = i % 5 == 4;
        // The exponent is uniform, so small polygons are as frequent as large ones: radii run from
        // 0.01 to about 15.8 degrees. Pole rings draw a size too but do not use it.
        const double size = std::pow(10, uniform(-2, 1.2)); // degrees
        // Pole rings alternate: i = 4 is even and goes round the south pole, i = 9 is odd and goes
        // round the north. With the offset of up to 8 degrees added below, their latitudes stay
        // between 72 and 88 degrees from the equator.
        const double lat = aroundPole ? (i % 2 ? 80 : -80) : uniform(-75, 75);
        const double lon = i % 5 == 1 ? 180 : uniform(-180, 180);
        for (int k = 0; k < vertices; ++k) {
            // Each vertex keeps to its own slice of the full turn, so the angles strictly increase
            // and the ring does not cross itself. With 4 vertices the first lies between 0.025 and
            // 0.225 of a turn and the second between 0.275 and 0.475.
            const double turn = (k + uniform(0.1, 0.9)) / vertices;
            if (aroundPole) {
                p.lats.push_back(lat + uniform(-8, 8));
                p.lons.push_back(-180 + 360 * turn);
            } else {
                const double r = size * uniform(0.4, 1);
                // Sine on the latitude and cosine on the longitude turn from east to north, which
                // is counter-clockwise and gives a positive area until the reversal below.
                p.lats.push_back(lat + r * std::sin(2 * std::numbers::pi * turn));
                p.lons.push_back(lon + r * std::cos(2 * std::numbers::pi * turn));
            }
        }
        // Both arrays are reversed together, or the latitudes would be paired with the wrong
        // longitudes. Reversal flips the sign of the area, so the comparison covers signs as well
        // as sizes.
        if (i % 2) {
            std::reverse(p.lats.begin(), p.lats.end());
            std::reverse(p.lons.begin(), p.lons.end());
        }
        polygons.push_back(p);
    }
    return polygons;
}

// Works with either GeographicLib accumulator, since both offer Clear, AddPoint and Compute. The
// reference is not const because it gathers the points of one polygon at a time.
template <typename Reference>
void ExpectAgreement(const AreaOptions& options, Reference& reference, const char* name) {
    double worst = 0;
    // The seed and count are the same for every caller, so geodesics, rhumb lines and the other
    // ellipsoids are all tried on the same 600 polygons.
    for (const Polygon& p : SamplePolygons(2027, 600)) {
        // AddPoint accumulates, so without this the points of the previous polygon would be part
        // of this one.
        reference.Clear();
        for (std::size_t k = 0; k < p.lats.size(); ++k)
            reference.AddPoint(p.lats[k], p.lons[k]);
        double perimeter, area;
        // The arguments false and true ask for counter-clockwise as positive and for a signed
        // result: a clockwise ring gives a negative area instead of the area of the rest of the
        // ellipsoid.
        reference.Compute(false, true, perimeter, area);
        const MeasuredArea mine = MeasurePolygon(options, p.lats, p.lons);
        const double difference = std::fabs(mine.area - area);
        worst = std::max(worst, difference / std::fabs(area));
        // A polygon of 1e12 square metres may differ by 1000 square metres, one of 1e6 by only
        // 0.1. The absolute value is needed because half of the areas are negative, which would
        // turn the relative bound negative.
        EXPECT_LE(difference, std::max(AbsoluteTolerance, RelativeTolerance * std::fabs(area)))
            << name << ": " << mine.area << " against " << area << " at " << p.lats[0] << " "
            << p.lons[0];
        // One micrometre, plus a term that grows with the length: a perimeter of 1e8 metres adds
        // another micrometre.
        EXPECT_NEAR(mine.perimeter, perimeter, 1e-6 + 1e-14 * perimeter);
        EXPECT_EQ(mine.vertices, p.lats.size());
    }
    // Printed also when all polygons pass, so that a loss of accuracy can be seen before it
    // reaches the tolerance.
    std::printf("%s: worst relative area difference %.3g\n", name, worst);
}

TEST(AreaCommand, GeodesicPolygonsAgreeWithPlanimeter) {
    GeographicLib::PolygonArea reference(GeographicLib::Geodesic::WGS84());
    // Default options are passed on purpose of the comparison: they have to mean geodesic edges on
    // WGS84 for this to hold.
    ExpectAgreement(AreaOptions{}, reference, "geodesic");
}

TEST(AreaCommand, RhumbPolygonsAgreeWithPlanimeterR) {
    GeographicLib::PolygonAreaRhumb reference(GeographicLib::Rhumb::WGS84());
    AreaOptions options;
    options.rhumb = true;
    ExpectAgreement(options, reference, "rhumb");
}

TEST(AreaCommand, OtherEllipsoidsAgreeToo) {
    // An oblate ellipsoid about twice as flat as WGS84, a prolate one whose poles lie farther out
    // than its equator, and a sphere.
    for (double f : {1.0 / 150, -1.0 / 150, 0.0}) {
        const GeographicLib::Geodesic geodesic(6378137, f);
        GeographicLib::PolygonArea reference(geodesic);
        AreaOptions options;
        options.ellipsoid = GeoRoute::Ellipsoid(6378137, f);
        ExpectAgreement(options, reference, "geodesic, another flattening");
    }
}

// Counts line ends, so a last line without its newline would not be counted.
int CountLines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Runs the command on strings in place of streams. The rows are returned, while the error text and
// the number of failed polygons go through the two pointers.
std::string RunPolygons(const std::string& input, const AreaOptions& options, std::string* errors,
                        long* failures) {
    std::istringstream in(input);
    std::ostringstream out, err;
    *failures = RunPolygonArea(in, options, out, err);
    *errors = err.str();
    return out.str();
}

TEST(AreaCommand, ABlankLineEndsAPolygon) {
    std::string errors;
    long failures = 0;
    // An eighth of the ellipsoid counter-clockwise, then clockwise in DMS
    // text, the last polygon without a blank line after it.
    const std::string out = RunPolygons("0 0\n0 90\n90 0\n\n\n"
                                        "90:00:00N;0:00:00E\n0 90E\n0:00:00N 0:00:00W\n",
                                        AreaOptions{}, &errors, &failures);
    // A row holds the vertex count, the perimeter and the signed area. The perimeter is a quarter
    // of the equator plus two quarter meridians. The two blank lines in a row give no empty
    // polygon, and the end of the input closes the second one.
    EXPECT_EQ(out, "3 30022685.630020 63758202715511.1\n3 30022685.630020 -63758202715511.1\n");
    EXPECT_EQ(errors, "");
    EXPECT_EQ(failures, 0);
}

// A bad vertex fails its own polygon only, naming its line.
TEST(AreaCommand, ABadVertexFailsItsPolygonOnly) {
    std::string errors;
    long failures = 0;
    const std::string out =
        RunPolygons("0 0\n0 1\n1 1\n\n0 0\n95 1\n1 1\n\n0 0\n0 1 2\n\n0 0\n0 2\n2 0\n",
                    AreaOptions{}, &errors, &failures);
    EXPECT_EQ(failures, 2);
    EXPECT_EQ(CountLines(out), 2);
    EXPECT_NE(errors.find("geomark-cli: line 6: Latitude beyond 90 degrees"), std::string::npos)
        << errors;
    EXPECT_NE(errors.find("geomark-cli: line 10: Expected 2 fields (lat lon), found 3"),
              std::string::npos)
        << errors;
}

TEST(AreaCommand, PolesAndTheAntimeridian) {
    GeographicLib::PolygonArea reference(GeographicLib::Geodesic::WGS84());
    // Shares the one reference accumulator, so it has to clear it before each polygon.
    const auto planimeter = [&reference](const Polygon& p) {
        reference.Clear();
        for (std::size_t k = 0; k < p.lats.size(); ++k)
            reference.AddPoint(p.lats[k], p.lons[k]);
        double perimeter, area;
        reference.Compute(false, true, perimeter, area);
        return area;
    };
    // The order matters: entries 3 and 4 are compared with each other by index after the loop.
    const std::vector<Polygon> polygons = {
        {{80, 80, 80, 80}, {0, 90, 180, 270}},        // the cap round the north pole, eastwards
        {{-80, -80, -80}, {0, 120, -120}},            // round the south pole, eastwards
        {{89, 89, 89, 89}, {0, -90, 180, 90}},        // round the north pole, westwards
        {{10, 10, -10, -10}, {179, -179, -179, 179}}, // across the antimeridian
        {{10, 10, -10, -10}, {179, 181, 181, 179}},   // the same, unrolled
        {{0, 0, 0}, {0, 120, 240}},                   // the equator: half the ellipsoid
    };
    for (const Polygon& p : polygons) {
        const double area = planimeter(p);
        EXPECT_NEAR(MeasurePolygon(AreaOptions{}, p.lats, p.lons).area, area,
                    std::max(AbsoluteTolerance, RelativeTolerance * std::fabs(area)))
            << p.lats[0] << " " << p.lons[0];
    }
    // Longitudes 181 and -179 are the same meridian, so both spellings must give one area. The
    // bound of 1e-3 square metres is far tighter than the relative tolerance, which allows several
    // hundred for a polygon of this size.
    EXPECT_NEAR(MeasurePolygon(AreaOptions{}, polygons[3].lats, polygons[3].lons).area,
                MeasurePolygon(AreaOptions{}, polygons[4].lats, polygons[4].lons).area, 1e-3);
}

// ---- GeoJSON --------------------------------------------------------------------

nlohmann::json Feature(const nlohmann::json& geometry, const nlohmann::json& properties) {
    // Each inner pair begins with a string, which makes nlohmann::json build an object. A null
    // geometry or null properties stay in it as JSON null.
    return {{"type", "Feature"}, {"properties", properties}, {"geometry", geometry}};
}

// Taking a vector makes the features a JSON array even when there is just one.
nlohmann::json Collection(const std::vector<nlohmann::json>& features) {
    return {{"type", "FeatureCollection"}, {"features", features}};
}

// A closed square ring of side 2 size degrees round (lat, lon), [lon, lat]
// positions, counter-clockwise unless clockwise.
nlohmann::json Square(double lat, double lon, double size, bool clockwise = false) {
    nlohmann::json ring = nlohmann::json::array();
    const double corners[][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
    for (int k = 0; k < 5; ++k) {
        // Reading the corners backwards turns the ring round. As the first and the last corner are
        // equal, it still begins and ends at the same one and stays closed.
        const auto& c = corners[clockwise ? 4 - k : k];
        // GeoJSON puts the longitude first: Square(45, 7, 1) begins with [6, 44].
        ring.push_back({lon + c[0] * size, lat + c[1] * size});
    }
    return ring;
}

// The reference area for Square: the same corners without the closing one, latitude first as
// AddPoint takes them. They run counter-clockwise, so the result is positive.
double SquareArea(double lat, double lon, double size) {
    GeographicLib::PolygonArea reference(GeographicLib::Geodesic::WGS84());
    const double corners[][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& c : corners)
        reference.AddPoint(lat + c[1] * size, lon + c[0] * size);
    double perimeter, area;
    reference.Compute(false, true, perimeter, area);
    return area;
}

TEST(AreaGeoJson, PolygonsWithHolesAndMultiPolygons) {
    const nlohmann::json document = Collection({
        Feature({{"type", "Polygon"}, {"coordinates", {Square(45, 7, 1), Square(45, 7, 0.25)}}},
                {{"name", "Holed"}}),
        // The outer ring clockwise, against RFC 7946's rule: measured alike.
        Feature({{"type", "Polygon"}, {"coordinates", {Square(45, 7, 1, true)}}},
                {{"name", "Clockwise"}}),
        Feature({{"type", "MultiPolygon"},
                 {"coordinates", {{Square(-30, 179.5, 1)}, {Square(60, -20, 0.5)}}}},
                nullptr),
    });
    const std::vector<FeatureOutcome> outcomes = MeasureFeatures(AreaOptions{}, document);
    ASSERT_EQ(outcomes.size(), 3u);
    // Both squares run counter-clockwise, so the hole has to be subtracted for being the second
    // ring, not for its direction.
    const double holed = SquareArea(45, 7, 1) - SquareArea(45, 7, 0.25);
    EXPECT_EQ(outcomes[0].error, "");
    EXPECT_NEAR(outcomes[0].measured.area, holed, AbsoluteTolerance);
    // Four corners for each of the two rings; the closing positions are not counted.
    EXPECT_EQ(outcomes[0].measured.vertices, 8u);
    EXPECT_EQ(outcomes[0].measured.name, "Holed");
    EXPECT_NEAR(outcomes[1].measured.area, SquareArea(45, 7, 1), AbsoluteTolerance);
    // The parts of a multipolygon add up. The first spans longitudes 178.5 to 180.5 and so crosses
    // the antimeridian.
    EXPECT_NEAR(outcomes[2].measured.area, SquareArea(-30, 179.5, 1) + SquareArea(60, -20, 0.5),
                AbsoluteTolerance);
    EXPECT_FALSE(outcomes[2].measured.name.has_value());
    // One row per feature, its name after.
    const std::string row = AreaRow(outcomes[0].measured, TextStyle{}, "feature", 1);
    // The last seven characters are a blank, the five letters of the name and the newline.
    EXPECT_EQ(row.substr(row.size() - 7), " Holed\n");
}

TEST(AreaGeoJson, ErrorsSayWhatIsWrong) {
    const nlohmann::json ring = Square(0, 0, 1);
    struct Case {
        nlohmann::json feature;
        std::string error;
    };
    // Polygons, rings and positions are numbered from 1 in the messages. The third case gives
    // three positions but only two distinct ones, since the last closes the ring.
    const std::vector<Case> cases = {
        {Feature({{"type", "LineString"}, {"coordinates", ring}}, nullptr),
         "a LineString has no area (Polygon or MultiPolygon expected)"},
        {Feature(nullptr, nullptr), "the feature has no geometry"},
        {Feature({{"type", "Polygon"}, {"coordinates", {{{0, 0}, {1, 0}, {0, 0}}}}}, nullptr),
         "polygon, ring 1: a ring needs at least 3 distinct positions (4 with the closing one), "
         "found 3"},
        {Feature({{"type", "Polygon"}, {"coordinates", {{{0, 0}, {1, 95}, {1, 1}, {0, 0}}}}},
                 nullptr),
         "polygon, ring 1, position 2: latitude 95 beyond 90 degrees"},
        {Feature({{"type", "Polygon"}, {"coordinates", {{{0, 0}, {"1", 0}, {1, 1}, {0, 0}}}}},
                 nullptr),
         "polygon, ring 1, position 2: expected [longitude, latitude], found [\"1\",0]"},
        {Feature({{"type", "MultiPolygon"}, {"coordinates", {{ring}, 7}}}, nullptr),
         "polygon 2: a polygon must be a non-empty array of rings"},
        {{{"type", "Polygon"}, {"coordinates", {ring}}}, "expected a Feature, found Polygon"},
    };
    for (const Case& c : cases) {
        // Each bad feature stands alone in a collection, and its error comes back in the outcome
        // instead of being thrown.
        const auto outcomes = MeasureFeatures(AreaOptions{}, Collection({c.feature}));
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes[0].error, c.error) << c.feature.dump();
    }
    // A document that is not a FeatureCollection has no features to attach an error to, so it
    // throws.
    EXPECT_THROW(MeasureFeatures(AreaOptions{}, Feature(nullptr, nullptr)), std::invalid_argument);
}

TEST(AreaGeoJson, DocumentErrorsGoToTheErrorStream) {
    struct Case {
        std::string input, error;
    };
    // The first text is 43 characters long, so its end is reported at column 44. The wording after
    // the prefix comes from nlohmann::json and can change with the library.
    const std::vector<Case> cases = {
        {"{\"type\": \"FeatureCollection\", \"features\": [",
         "geomark-cli: GeoJSON: parse error at line 1, column 44: syntax error while parsing "
         "value - unexpected end of input; expected '[', '{', or a literal\n"},
        {"{\"type\": \"Topology\"}", "geomark-cli: GeoJSON: expected a FeatureCollection, found "
                                     "Topology\n"},
        {"{\"type\": \"FeatureCollection\"}",
         "geomark-cli: GeoJSON: the FeatureCollection has no features array\n"},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.input);
        std::ostringstream out, err;
        EXPECT_EQ(RunGeoJsonArea(in, AreaOptions{}, out, err), 1);
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(err.str(), c.error);
    }
    // A bad feature fails alone.
    std::istringstream in(
        Collection({Feature(nullptr, {{"name", "Empty"}}),
                    Feature({{"type", "Polygon"}, {"coordinates", {Square(0, 0, 1)}}},
                            {{"name", "Null Island"}})})
            .dump());
    std::ostringstream out, err;
    EXPECT_EQ(RunGeoJsonArea(in, AreaOptions{}, out, err), 1);
    // Compared whole, so the good second feature must add nothing to the error stream.
    EXPECT_EQ(err.str(), "geomark-cli: feature 1: the feature has no geometry\n");
    EXPECT_NE(out.str().find(" Null Island\n"), std::string::npos) << out.str();
}

} // namespace
