// SPDX-License-Identifier: MIT
// geomark-cli, area command: the perimeter and area of polygons on the
// ellipsoid, as GeographicLib's Planimeter measures them, from vertices one
// per line (a blank line between polygons) or from the Polygon and
// MultiPolygon features of a GeoJSON FeatureCollection.
//
// Conventions: edges are geodesics (or rhumb lines with --rhumb); vertices
// are joined in order, the last to the first; a polygon traversed
// counter-clockwise (the region on its left) has a positive area, clockwise
// a negative one, the signed area in (-A/2, A/2] of the ellipsoid's whole
// area A. GeoJSON rings are measured whatever their orientation, each as the
// smaller region it bounds; holes are subtracted.
//
// Invariants: a polygon or feature with a bad vertex writes nothing to
// standard output and one error line; the others are answered in order.
#pragma once

#include "Batch.h"
#include "Output.h"

#include "GeoRoute.h"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace GeomarkCli {

struct AreaOptions {
    GeoRoute::Ellipsoid ellipsoid = GeoRoute::WGS84();
    bool rhumb = false; // rhumb-line edges, not geodesics
    TextStyle style{OutputFormat::Plain, DefaultAreaPrecision, false};
    static constexpr int DefaultAreaPrecision = 6; // as Planimeter's -p
};

// One measured polygon or feature: its vertices (closing repeats left out),
// perimeter in metres and area in square metres; name its properties' name.
struct MeasuredArea {
    std::size_t vertices = 0;
    double perimeter = 0, area = 0;
    std::optional<std::string> name;
};

// The polygon's perimeter and signed area with the options' edges.
MeasuredArea MeasurePolygon(const AreaOptions& options, const std::vector<double>& lats,
                            const std::vector<double>& lons);

// One feature of a FeatureCollection measured, or the reason it cannot be.
struct FeatureOutcome {
    MeasuredArea measured;
    std::string error; // empty when measured
};

// The features of a parsed GeoJSON document in order. Throws
// std::invalid_argument (with a message fit for the user) when the document
// is not a FeatureCollection.
std::vector<FeatureOutcome> MeasureFeatures(const AreaOptions& options,
                                            const nlohmann::json& document);

// The output row of one measurement: vertices perimeter area [name]. The
// perimeter has precision decimals, the area precision - 5 (as Planimeter).
// A JSON row begins with counted ("polygon" or "feature") and its number.
std::string AreaRow(const MeasuredArea& measured, const TextStyle& style, const char* counted,
                    long number);

// The names of the columns (a CSV header), with the name for GeoJSON.
std::vector<std::string> AreaColumns(bool named);

// Reads polygons from in (vertex lines, a blank line ends a polygon) and
// writes their rows to out, errors to err as "geomark-cli: line N: ...".
// With a comment delimiter, a line's comment is cut off before its vertex is
// read (a line of only a comment is skipped, it ends no polygon) and the
// comments of a polygon's lines follow its row, joined by a blank, as
// RunBatch passes them (PassingOf the format). A line longer than maxLine
// fails its polygon. Returns the number of polygons that failed; throws
// ReadError, once every polygon before is written, when reading failed.
long RunPolygonArea(std::istream& in, const AreaOptions& options, std::ostream& out,
                    std::ostream& err, const std::string& comment = "",
                    std::size_t maxLine = DefaultMaxLine);

// Reads one GeoJSON document from in and writes a row per feature, errors to
// err as "geomark-cli: feature N: ..." (or one line when the document
// cannot be read). Returns the number of features (or documents) that
// failed.
long RunGeoJsonArea(std::istream& in, const AreaOptions& options, std::ostream& out,
                    std::ostream& err);

} // namespace GeomarkCli
