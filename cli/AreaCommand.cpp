// SPDX-License-Identifier: MIT
// geomark-cli, the area command: the perimeter and area of polygons, from
// vertex lines or a GeoJSON FeatureCollection (see Area.h for the
// conventions).
//
// Invariants: a bad -e is a command line that cannot run, reported as
// "geomark-cli: area: ..." before any polygon is read.
#include "Commands.h"

#include "Area.h"

#include <iostream>

namespace GeomarkCli {

namespace {

// Defines the area subcommand and runs it. AddAreaCommand binds each flag to a field of one shared
// AreaArguments; once the line is parsed, RunArea settles the ellipsoid, opens input and output,
// and hands their streams to the GeoJSON or the vertex-line reader. The number of failures that
// comes back decides the exit status. The arguments live on the heap because CLI11 writes into
// them after AddAreaCommand has returned.
struct AreaArguments {
    AreaOptions options;
    EllipsoidArgument ellipsoid;
    bool geojson = false;
    BatchArguments batch;
};

// A raw string ends at the first closing parenthesis followed directly by a double quote, so the
// text must not hold that pair.
const char* const AreaFooter = R"(
Input: one vertex per line, lat lon (any angle text the window reads, as for
inverse: 40:40:11N 73:56:38W), a blank line (or the end of the input) ends a
polygon. With --geojson the input is one GeoJSON FeatureCollection (RFC 7946,
[longitude, latitude] positions) and each Polygon or MultiPolygon feature is
measured, holes subtracted.
Output: one row per polygon, as Planimeter: the number of vertices, the
perimeter (metres, --precision decimals, default 6) and the area (square
metres, 5 fewer decimals); with --geojson the feature's properties' name
after, if it has one.
Conventions, as Planimeter's: edges are the shortest geodesics (with
--rhumb rhumb lines, the shorter way in longitude) between successive
vertices, the last joined to the first. A counter-clockwise traversal (the
region on the left of the edges) gives a positive area, clockwise a negative
one; the area is signed in (-A/2, A/2], A the area of the whole ellipsoid
(510065621724088.5 m^2 on WGS84), so a polygon round a pole or across the
antimeridian needs no care. GeoJSON rings are measured whatever their
orientation, each as the smaller of the two regions it bounds.
Model: WGS84 (or -e A F), Karney's geodesic, or the ellipsoidal rhumb line.
A bad vertex line, or one longer than --max-line, fails its polygon (an
error line, no row); a bad feature fails alone. With --comment ('#' by
default) a vertex line's comment is cut off before it is read, a line of only
a comment ends no polygon, and the comments of a polygon's lines follow its
row (a "comment" member with --json; none in CSV). A GeoJSON document is read
whole: --max-line and --comment do not apply to it.

Examples:
  printf '0 0\n0 90\n90 0\n' | geomark-cli area     (an eighth of the ellipsoid,
  3 30022685.630020 63758202715511.1          counter-clockwise)
  geomark-cli area --geojson --json < countries.geojson
)";

int RunArea(AreaArguments& a) {
    return RunReportingArguments("area", ExitUsage, [&a] {
        AreaOptions& o = a.options;
        // Comes before the input and output are opened, so that an -e that ReadEllipsoid refuses
        // touches neither. Without -e the default already in o stays.
        o.ellipsoid = a.ellipsoid.Or(o.ellipsoid);
        Input input(a.batch.input);
        Output output(a.batch.output);
        const long failures = a.geojson
                                  ? RunGeoJsonArea(input.Stream(), o, output.Stream(), std::cerr)
                                  : RunPolygonArea(input.Stream(), o, output.Stream(), std::cerr,
                                                   a.batch.comment, a.batch.maxLine);
        // Failed polygons are counted, not thrown, so the output is finished for them too: with 2
        // failures the good rows are kept and the status is 1. An exception from the reader skips
        // this step.
        output.Finish();
        return Status(failures);
    });
}

} // namespace

void AddAreaCommand(CLI::App& app, CommandRun& run) {
    CLI::App* command = app.add_subcommand(
        "area", "Perimeter and area of polygons on the ellipsoid, as Planimeter.");
    command->footer(AreaFooter);
    auto a = std::make_shared<AreaArguments>();
    AreaOptions& o = a->options;
    command->add_flag("--rhumb", o.rhumb, "Rhumb-line edges, not geodesics");
    command->add_flag("--geojson", a->geojson,
                      "Read a GeoJSON FeatureCollection of Polygon and MultiPolygon features");
    AddEllipsoidOption(*command, a->ellipsoid);
    // With the default 6 the perimeter reads 30022685.630020 and the area 63758202715511.1, one
    // decimal.
    command
        ->add_option("--precision,-p", o.style.precision,
                     "Decimals of the perimeter (default 6); the area gets 5 fewer")
        ->check(CLI::Range(0, 12))
        ->type_name("P");
    FormatOptions(*command, o.style.format)
        .Add("--csv", OutputFormat::Csv, "Comma-separated values")
        .Add("--json", OutputFormat::Json, "One JSON object per polygon");
    // No option here stands in for the input, hence nullptr; false leaves out --jobs, as RunArea
    // passes no thread count on.
    AddBatchOptions(*command, nullptr, a->batch, false);
    // Nothing runs yet: parsing the subcommand fills run, and the copies of a held by the
    // callbacks keep the arguments alive until then. The run variable itself is captured by
    // reference and must outlive the parsing.
    RunWhenParsed(*command, run, a, RunArea);
}

} // namespace GeomarkCli
