// SPDX-License-Identifier: MIT
// geomark-cli, area command.
//
// Notation: lat, lon a vertex in degrees; perimeter in metres, area in
// square metres; a ring is a closed list of vertices, a polygon an outer
// ring with its holes (GeoJSON).
#include "Area.h"

#include "Arguments.h"
#include "Batch.h"
#include "Geodesy.h"
#include "Io.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <iostream>
#include <stdexcept>

namespace GeomarkCli {

namespace {

// Planimeter prints the area with five fewer decimals than the perimeter.
constexpr int AreaFewerDecimals = 5;
// Latitude of the poles in degrees; ReadRing accepts both 90 and -90 themselves.
constexpr double QuarterTurn = 90;

// Both entry points, RunPolygonArea through MeasurePolygon and RunGeoJsonArea through AddPolygon,
// get their numbers here, so the choice of edge is made in one place. The area comes back signed;
// what the sign means is left to the caller.
GeoRoute::PolygonArea Measure(const AreaOptions& options, const std::vector<double>& lats,
                              const std::vector<double>& lons) {
    return options.rhumb ? GeoRoute::RhumbPolygonArea(options.ellipsoid, lats, lons)
                         : GeoRoute::GeodesicPolygonArea(options.ellipsoid, lats, lons);
}

// ---- GeoJSON ----------------------------------------------------------------

// A failure inside one feature, with where it happened.
class FeatureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Serves both the checks and the error texts: an object with a string "type" gives that string,
// anything else the JSON kind, such as "array" or "null". The key is tested first because
// operator[] on a const json must not be given a missing key.
std::string TypeOf(const nlohmann::json& value) {
    if (value.is_object() && value.contains("type") && value["type"].is_string())
        return value["type"].get<std::string>();
    return value.type_name();
}

// One ring's vertices from its positions [lon, lat, ...]; the closing repeat
// of the first position is left out.
void ReadRing(const nlohmann::json& ring, const std::string& where, std::vector<double>& lats,
              std::vector<double>& lons) {
    // The caller passes the same two vectors for every ring, so the previous ring's vertices have
    // to go first.
    lats.clear();
    lons.clear();
    if (!ring.is_array()) throw FeatureError(where + ": a ring must be an array of positions");
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const nlohmann::json& p = ring[i];
        const std::string at = where + ", position " + std::to_string(i + 1);
        if (!p.is_array() || p.size() < 2 || !p[0].is_number() || !p[1].is_number())
            throw FeatureError(at + ": expected [longitude, latitude], found " + p.dump());
        const double lon = p[0].get<double>(), lat = p[1].get<double>();
        // The latitude test is written as a negated <= so that a NaN, for which every comparison
        // is false, is refused as well.
        if (!std::isfinite(lon) || !(std::fabs(lat) <= QuarterTurn))
            throw FeatureError(at + ": latitude " + p[1].dump() + " beyond 90 degrees");
        lats.push_back(lat);
        lons.push_back(lon);
    }
    // Only one closing position is removed, and only when it equals the first exactly. The
    // positions A B C A leave the three vertices A B C; a ring given unclosed as A B C is kept as
    // it is.
    if (lats.size() > 1 && lats.front() == lats.back() && lons.front() == lons.back()) {
        lats.pop_back();
        lons.pop_back();
    }
    // Counted after the closing repeat is gone: A B A leaves 2 vertices and is refused, while the
    // message reports the 3 positions that the document holds.
    if (lats.size() < 3)
        throw FeatureError(where +
                           ": a ring needs at least 3 distinct positions (4 with the "
                           "closing one), found " +
                           std::to_string(ring.size()));
}

// A GeoJSON polygon: its outer ring less its holes, each ring taken as the
// smaller region it bounds.
void AddPolygon(const AreaOptions& options, const nlohmann::json& rings, const std::string& where,
                MeasuredArea& measured) {
    // Adds to measured and does not reset it, so the polygons of a MultiPolygon sum into one row.
    // When a ring throws, the partial sums are lost with MeasureFeature's local object.
    if (!rings.is_array() || rings.empty())
        throw FeatureError(where + ": a polygon must be a non-empty array of rings");
    std::vector<double> lats, lons;
    for (std::size_t r = 0; r < rings.size(); ++r) {
        ReadRing(rings[r], where + ", ring " + std::to_string(r + 1), lats, lons);
        const GeoRoute::PolygonArea ring = Measure(options, lats, lons);
        measured.vertices += ring.vertices;
        measured.perimeter += ring.perimeter;
        // Orientation is dropped by fabs, and the position in the array decides the sign: an outer
        // ring of -100 and a hole of 10 give 100 - 10 = 90. Vertices and perimeter, in contrast,
        // grow with holes too.
        measured.area += (r == 0 ? 1 : -1) * std::fabs(ring.area);
    }
}

MeasuredArea MeasureFeature(const AreaOptions& options, const nlohmann::json& feature) {
    if (!feature.is_object() || TypeOf(feature) != "Feature")
        throw FeatureError("expected a Feature, found " + TypeOf(feature));
    MeasuredArea measured;
    // The name is optional: missing or null properties, or a null name, leave it unset without
    // failing the feature. A name that is no string is kept as its JSON text, so the number 7
    // becomes "7".
    if (feature.contains("properties") && feature["properties"].is_object()) {
        const nlohmann::json& properties = feature["properties"];
        if (properties.contains("name") && !properties["name"].is_null())
            measured.name = properties["name"].is_string() ? properties["name"].get<std::string>()
                                                           : properties["name"].dump();
    }
    // GeoJSON allows a null geometry, but there is nothing to measure in it, so it is handled like
    // a missing one.
    if (!feature.contains("geometry") || feature["geometry"].is_null())
        throw FeatureError("the feature has no geometry");
    const nlohmann::json& geometry = feature["geometry"];
    const std::string type = TypeOf(geometry);
    if (type != "Polygon" && type != "MultiPolygon")
        throw FeatureError("a " + type + " has no area (Polygon or MultiPolygon expected)");
    if (!geometry.contains("coordinates"))
        throw FeatureError("the " + type + " has no coordinates");
    const nlohmann::json& coordinates = geometry["coordinates"];
    if (type == "Polygon") {
        AddPolygon(options, coordinates, "polygon", measured);
    } else {
        if (!coordinates.is_array())
            throw FeatureError("a MultiPolygon's coordinates must be an array of polygons");
        // An empty array of polygons runs no step and yields a row of zeros, whereas an empty
        // polygon is an error in AddPolygon.
        for (std::size_t p = 0; p < coordinates.size(); ++p)
            AddPolygon(options, coordinates[p], "polygon " + std::to_string(p + 1), measured);
    }
    return measured;
}

// nlohmann's message without its "[json.exception.parse_error.101] ".
std::string ParseMessage(const std::exception& e) {
    const std::string text = e.what();
    const std::size_t end = text.find("] ");
    return text.front() == '[' && end != std::string::npos ? text.substr(end + 2) : text;
}

// ---- Vertex lines -------------------------------------------------------------

// One polygon being read from vertex lines.
struct PendingPolygon {
    std::vector<double> lats, lons;
    std::string comment; // the comments of its lines
    // Used for errors that concern the polygon as a whole, raised when it is measured; a bad
    // vertex is reported with its own line.
    long firstLine = 0;
    // Set by the first bad line; the rest of the polygon's lines are then passed over until a
    // blank line or the end of input.
    bool failed = false;

    // A polygon whose very first line was bad has no vertices but is not empty: it still has to be
    // counted as a failure when it ends.
    bool Empty() const { return lats.empty() && !failed; }
    void Clear() {
        lats.clear();
        lons.clear();
        comment.clear();
        failed = false;
        firstLine = 0;
    }
};

void ReadVertex(std::string_view line, PendingPolygon& polygon) {
    const auto fields = SplitFields(line);
    if (fields.size() != 2)
        throw LineError("Expected 2 fields (lat lon), found " + std::to_string(fields.size()));
    // Both fields are read before either is stored, so a bad longitude cannot leave lats one
    // longer than lons.
    const Extended lat = ReadLatitude(fields[0], "Latitude");
    const Extended lon = ReadAngle(fields[1], "Longitude");
    polygon.lats.push_back(static_cast<double>(lat));
    polygon.lons.push_back(static_cast<double>(lon));
}

} // namespace

MeasuredArea MeasurePolygon(const AreaOptions& options, const std::vector<double>& lats,
                            const std::vector<double>& lons) {
    const GeoRoute::PolygonArea polygon = Measure(options, lats, lons);
    // The sign of the area is kept here, unlike for GeoJSON rings, so a clockwise polygon gives a
    // negative area.
    return {polygon.vertices, polygon.perimeter, polygon.area, std::nullopt};
}

std::vector<std::string> AreaColumns(bool named) {
    // The order must match the fields of the CSV branch in AreaRow.
    std::vector<std::string> names = {"vertices", "perimeter", "area"};
    if (named) names.push_back("name");
    return names;
}

std::vector<FeatureOutcome> MeasureFeatures(const AreaOptions& options,
                                            const nlohmann::json& document) {
    if (!document.is_object() || TypeOf(document) != "FeatureCollection")
        throw std::invalid_argument("GeoJSON: expected a FeatureCollection, found " +
                                    TypeOf(document));
    if (!document.contains("features") || !document["features"].is_array())
        throw std::invalid_argument("GeoJSON: the FeatureCollection has no features array");
    std::vector<FeatureOutcome> outcomes;
    for (const nlohmann::json& feature : document["features"]) {
        // Each feature gets exactly one outcome, failed or not, so a place in the result is the
        // place in the document; RunGeoJsonArea numbers its rows and errors by it. A failed one
        // keeps the default measurement and is known by its non-empty error.
        FeatureOutcome outcome;
        try {
            outcome.measured = MeasureFeature(options, feature);
        } catch (const FeatureError& e) {
            outcome.error = e.what();
        } catch (const Platform::FloatFault& e) {
            outcome.error = e.what();
        }
        outcomes.push_back(std::move(outcome));
    }
    return outcomes;
}

std::string AreaRow(const MeasuredArea& measured, const TextStyle& style, const char* counted,
                    long number) {
    const std::string count = std::to_string(measured.vertices);
    const std::string perimeter = FixedText(measured.perimeter, style.precision);
    // With precision 6 the area has 1 decimal; with 5 or fewer it has none, as max keeps the count
    // from going negative.
    const std::string area =
        FixedText(measured.area, std::max(0, style.precision - AreaFewerDecimals));
    switch (style.format) {
    case OutputFormat::Json: {
        std::string text = "{" + JsonString(counted) + ":" + std::to_string(number);
        if (measured.name) text += ",\"name\":" + JsonString(*measured.name);
        return text + ",\"vertices\":" + count + ",\"perimeter\":" + perimeter +
               ",\"area\":" + area + "}\n";
    }
    case OutputFormat::Csv:
        return count + "," + perimeter + "," + area +
               (measured.name ? "," + nlohmann::json(*measured.name).dump() : "") + "\n";
    default:
        return count + " " + perimeter + " " + area + (measured.name ? " " + *measured.name : "") +
               "\n";
    }
}

long RunPolygonArea(std::istream& in, const AreaOptions& options, std::ostream& out,
                    std::ostream& err, const std::string& comment, std::size_t maxLine) {
    LineSource source(in, maxLine);
    if (options.style.format == OutputFormat::Csv) out << CsvHeader(AreaColumns(false));
    const CommentPassing passing = PassingOf(options.style.format);
    PendingPolygon polygon;
    long number = 0, polygons = 0, failures = 0;
    std::string line;
    // Ends the current polygon and resets it. Several blank lines in a row do nothing more, since
    // the polygon is then empty. Failed polygons take a number too: if the second fails, the next
    // row is still numbered 3.
    const auto finish = [&] {
        if (polygon.Empty()) return;
        ++polygons;
        if (polygon.failed) {
            ++failures;
        } else {
            try {
                // The whole row is built before anything goes to out, so an exception while
                // measuring leaves no partial row behind.
                out << WithComment(AreaRow(MeasurePolygon(options, polygon.lats, polygon.lons),
                                           options.style, "polygon", polygons),
                                   polygon.comment, passing);
            } catch (const std::exception& e) {
                err << "geomark-cli: line " << polygon.firstLine << ": " << e.what() << '\n';
                ++failures;
            }
        }
        polygon.Clear();
    };
    // Only reports and marks; the failure is counted once, in finish.
    const auto fail = [&](const std::string& message) {
        err << "geomark-cli: line " << number << ": " << message << " (the polygon is left out)\n";
        polygon.failed = true;
    };
    while (source.Next(line)) {
        ++number;
        if (source.Overflow() > 0) {
            // Must come before fail, which sets failed and so makes the polygon non-empty.
            if (polygon.Empty()) polygon.firstLine = number;
            if (!polygon.failed) fail(RefusedLineMessage(source.Endless(), maxLine));
            continue;
        }
        const std::string lineComment = CutComment(line, comment);
        if (SplitFields(line).empty()) {
            // A line of only a comment is no blank line: the polygon goes on.
            if (lineComment.empty()) finish();
            continue;
        }
        if (polygon.Empty()) polygon.firstLine = number;
        if (!lineComment.empty())
            polygon.comment += (polygon.comment.empty() ? "" : " ") + lineComment;
        // One error line per polygon is enough, so later vertices are not even read once it has
        // failed.
        if (polygon.failed) continue;
        ShownMessages shown;
        try {
            ReadVertex(line, polygon);
        } catch (const std::exception& e) {
            fail(shown.With(e.what()));
        }
    }
    // The last polygon needs no blank line after it. Finishing and flushing come before the throw
    // below, so the rows are out when the caller learns of the read error.
    finish();
    out.flush();
    if (!source.Error().empty()) throw ReadError(source.Error());
    return failures;
}

long RunGeoJsonArea(std::istream& in, const AreaOptions& options, std::ostream& out,
                    std::ostream& err) {
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        err << "geomark-cli: GeoJSON: " << ParseMessage(e) << '\n';
        return 1;
    }
    std::vector<FeatureOutcome> outcomes;
    try {
        // Features that fail are recorded in their outcomes; an invalid_argument means that the
        // document as a whole was refused, which counts as one failure.
        outcomes = MeasureFeatures(options, document);
    } catch (const std::invalid_argument& e) {
        err << "geomark-cli: " << e.what() << '\n';
        return 1;
    }
    // Written only once the document has been accepted, so a refused one leaves out without even a
    // header.
    if (options.style.format == OutputFormat::Csv) out << CsvHeader(AreaColumns(true));
    long failures = 0, number = 0;
    for (const FeatureOutcome& outcome : outcomes) {
        // Counted before the error check, so a failed feature keeps its number and the following
        // ones match their place in the document.
        ++number;
        if (!outcome.error.empty()) {
            err << "geomark-cli: feature " << number << ": " << outcome.error << '\n';
            ++failures;
            continue;
        }
        MeasuredArea row = outcome.measured;
        // A CSV row has its name column, empty or not.
        if (options.style.format == OutputFormat::Csv && !row.name) row.name = "";
        out << AreaRow(row, options.style, "feature", number);
    }
    out.flush();
    return failures;
}

} // namespace GeomarkCli
