// SPDX-License-Identifier: MIT
// geomark-cli, the geodesy commands: inverse, sphere, ellipsoid, rhumb,
// direct, rhumb-direct and route, one table of their words and one set of
// options, each command with the options its model has.
//
// Invariants: the help footer of every command is composed by GeodesyFooter
// from its entry (what a line holds, what it answers by which model, the
// examples); a bad -e, --radius or --full --method vincenty is a command
// line that cannot run, reported before any line is read.
#include "Commands.h"

#include "Geodesy.h"

#include <algorithm>
#include <iostream>
#include <iterator>
#include <optional>
#include <stdexcept>

namespace GeomarkCli {

namespace {

// The fields of a line: two points, or a start, a bearing and a distance.
const char* const PointsFields = "lat1 lon1 lat2 lon2";
const char* const StartFields = "lat1 lon1 bearing distance";

// A line of a command's examples: its arguments after "geomark-cli NAME",
// and the answer it writes, shown below it when given.
struct Example {
    const char* arguments;
    const char* answer = nullptr;
};

struct GeodesyHelp {
    const char* name;
    GeodesyCommand command;
    const char* description;
    const char* fields;    // PointsFields or StartFields
    const char* fieldNote; // said of the fields before the full stop
    const char* answer;    // after "Input: FIELDS.": the output and the model
    std::vector<Example> examples;
};

const GeodesyHelp GeodesyCommands[] = {
    {"inverse",
     GeodesyCommand::Inverse,
     "The inverse geodesic problem on the ellipsoid, as GeodSolve -i (--classic: the window's "
     "\"Distance by Vincenty's Inverse\").",
     PointsFields,
     "",
     R"(
Output: azi1 azi2 s12 back, as GeodSolve -i (azi1 azi2 s12) with the reverse
bearing after: the initial bearing, the final bearing (of travel at the second
point), the distance and the bearing back from the second point. With --full
GeodSolve -f's columns: lat1 lon1 azi1 lat2 lon2 azi2 s12 a12 m12 M12 M21 S12.
Model: Karney's geodesic on WGS84 (or -e A F), every line answered;
--method vincenty for Vincenty's formulae there (no answer near the
antipode); --classic for the window's Vincenty on its own ellipsoid with its
unit factors (0.0006212 mi and 0.0005398 nmi per metre). See MODELS.)",
     {{"--unit mi '40:40:11N;73:56:38W;47:22:00N;8:32 :00E'",
       "  53.32672719 116.12586375 3939.030 296.12586375"},
      {"--classic --unit mi '40:40:11N;73:56:38W;47:22:00N;8:32 :00E'",
       "  53.32672719 116.12586375 3937.945 296.12586375"},
      {"--full -e 6378137 298.257222101 < pairs.txt"}}},
    {"sphere",
     GeodesyCommand::Sphere,
     "The great-circle distance on a sphere (--classic: the window's \"Calculate distance "
     "(sphere)\").",
     PointsFields,
     "",
     R"(  Output: s12.
Model: the great circle on a sphere of --radius R metres, default the mean
radius 6371008.8 m; --classic for the window's law of cosines with 1.1515
statute miles per minute of arc (a radius of 6370693.486 m). See MODELS.)",
     {{"--unit km --precision 1 40:40:11N 73:56:38W 47:22:00N 8:32:00E"}}},
    {"ellipsoid",
     GeodesyCommand::Ellipsoid,
     "Andoyer's approximation of the geodesic distance (--classic: the window's \"Calculate "
     "distance (ellipsoid)\").",
     PointsFields,
     "",
     R"(  Output: s12.
Model: Andoyer's first-order correction of the arc on the equatorial radius,
on WGS84 (or -e A F): within about 70 m of the geodesic up to 90 degrees of
arc, worse near the antipode (inverse gives the geodesic itself); --classic
for the window's a = 6378.135 km, f = 1/298.257223563. See MODELS.)",
     {{"--unit mi --precision 1 40:40:11N 73:56:38W 47:22:00N 8:32:00E"}}},
    {"rhumb",
     GeodesyCommand::Rhumb,
     "The rhumb line between two points on the ellipsoid, as RhumbSolve -i (--classic: the "
     "window's \"Rhumb Line Travel\").",
     PointsFields,
     "",
     R"(
Output: azi12 s12 back, as RhumbSolve -i (azi12 s12) with the reverse bearing
after, azimuths in [0, 360). Model: the rhumb line on WGS84 (or -e A F);
--classic for the window's sphere of 6378135 m, where azi12 lies in
(-180, 180]. See MODELS.)",
     {{"--unit mi --precision 2 '40:40:11N;73:56:38W;47:22:00N;8:32 :00E'"}}},
    {"direct",
     GeodesyCommand::Direct,
     "The direct geodesic problem, as GeodSolve (--classic: the end point of the window's "
     "Great Circle mode).",
     StartFields,
     R"( (the distance a number greater than 0, in
--unit, with a full stop))",
     R"(
Output: lat2 lon2 azi2 back, as GeodSolve (lat2 lon2 azi2) with the reverse
bearing after; with --full GeodSolve -f's twelve columns. lon2 in
[-180, 180) unless --unroll. Model: Karney's geodesic on WGS84 (or -e A F);
--method vincenty for Vincenty's formulae there; --classic for the window's
Vincenty (NGS Forward), lon2 not reduced, azi2 in (-180, 180]. See MODELS.)",
     {{"--classic --unit mi --dms --precision 0 40:40:1 73:56:38W 53.3267 3937.945",
       " 47° 22´  23.7´´<TAB>  8° 30´  34.6´´<TAB>116°  6´  23.5´´<TAB>296°  6´  23.5´´"}}},
    {"rhumb-direct",
     GeodesyCommand::RhumbDirect,
     "The end point along a rhumb line on the ellipsoid, as RhumbSolve (--classic: the "
     "window's Rhumb Line mode).",
     StartFields,
     "",
     R"(
Output: lat2 lon2 azi2 back, as RhumbSolve (lat2 lon2) with the bearing and
the reverse bearing after. A course that would pass a pole ends with "The
rhumb line reaches a pole after N m". Model: the rhumb line on WGS84 (or
-e A F); --classic for the window's sphere of 6378135 m. See MODELS.)",
     {{"--unit mi 40:40:1 73:56:38W 53.3267 3937.945"}}},
    {"route",
     GeodesyCommand::Route,
     "Points along a route from a start, a bearing and a distance: the window's steps.",
     StartFields,
     "",
     R"(
Output: for each of the N points at distance D / N x i (i = 1 to N, each
measured from the start along the one route) a row s lat lon azi, the window's
"Dist, Lat, Long, Bearing". With --geojson the routes form a FeatureCollection
of LineString features, cut at the antimeridian into MultiLineString ones
(longitudes in [-180, 180], RFC 7946); with --gpx a GPX document of tracks;
both begin each route at its start and open in any map viewer. Model: as
direct (or rhumb-direct with --rhumb); --classic for the window's.)",
     {{"--steps 2 --unit mi --precision 1 40:40:1 73:56:38W 53.3267 3937.945"},
      {"--rhumb --steps 100 --gpx 40:40:1 73:56:38W 53.3267 6337000 > r.gpx"}}},
};

// The help footer of a geodesy command: "Input:" with the fields of a line,
// the output and the model, then its examples, each a command line of the
// command with its answer below it where the entry gives one.
std::string GeodesyFooter(const GeodesyHelp& help) {
    std::string footer =
        std::string("\nInput: ") + help.fields + help.fieldNote + "." + help.answer + "\n\n";
    footer += help.examples.size() > 1 ? "Examples:\n" : "Example:\n";
    for (const Example& example : help.examples) {
        footer += std::string("  geomark-cli ") + help.name + " " + example.arguments + "\n";
        if (example.answer) footer += std::string(example.answer) + "\n";
    }
    return footer;
}

const ChoiceNames<GeodesicMethod> MethodNames = {{"geodesic", GeodesicMethod::Karney},
                                                 {"vincenty", GeodesicMethod::Vincenty}};

struct GeodesyArguments {
    GeodesyOptions options;
    EllipsoidArgument ellipsoid;  // -e A F
    std::optional<double> radius; // sphere --radius R
    std::vector<std::string> fields;
    BatchArguments batch;
};

// --classic, -e, --method, --radius, --unroll and --full where the command
// has them.
void AddModelOptions(CLI::App& command, GeodesyCommand which, GeodesyArguments& a) {
    GeodesyOptions& o = a.options;
    CLI::Option* classic = command.add_flag(
        "--classic", o.classic, "The window's routines, constants and unit factors (see MODELS)");
    const bool geodesic = which == GeodesyCommand::Inverse || which == GeodesyCommand::Direct ||
                          which == GeodesyCommand::Route;
    if (which == GeodesyCommand::Sphere) {
        command
            .add_option("--radius,-r", a.radius,
                        "Radius of the sphere in metres (default 6371008.8)")
            ->check(CLI::PositiveNumber)
            ->type_name("R")
            ->excludes(classic);
    } else {
        AddEllipsoidOption(command, a.ellipsoid, "--ellipsoid,-e",
                           "The ellipsoid, as GeodSolve -e: A in metres, F the flattening (a "
                           "fraction p/q, or 1/f when above 1); default WGS84")
            ->excludes(classic);
    }
    if (geodesic)
        command.add_option("--method,-m", o.method, "geodesic (Karney's, default) or vincenty")
            ->transform(Choice(MethodNames))
            ->type_name("METHOD")
            ->excludes(classic);
    if (geodesic || which == GeodesyCommand::RhumbDirect)
        command
            .add_flag("--unroll,-U", o.unroll,
                      "Longitudes out as the line sweeps them, not reduced to [-180, 180)")
            ->excludes(classic);
    if (which == GeodesyCommand::Inverse || which == GeodesyCommand::Direct)
        command
            .add_flag("--full,-f", o.full,
                      "GeodSolve -f's columns: lat1 lon1 azi1 lat2 lon2 azi2 s12 a12 m12 M12 M21 "
                      "S12 (S12 in square units)")
            ->excludes(classic);
}

// The model of the run from its options; throws CLI::ValidationError for
// one that cannot run.
void ReadModel(GeodesyArguments& a) {
    GeodesyOptions& o = a.options;
    try {
        o.ellipsoid = a.ellipsoid.Or(o.ellipsoid);
    } catch (const std::invalid_argument& e) {
        throw CLI::ValidationError("--ellipsoid", e.what());
    }
    if (a.radius) {
        try {
            o.sphere = GeoRoute::Ellipsoid(*a.radius, 0);
        } catch (const std::invalid_argument& e) {
            throw CLI::ValidationError("--radius", e.what());
        }
    }
    if (o.full && o.method == GeodesicMethod::Vincenty)
        throw CLI::ValidationError("--full", "the reduced length, scales and area need --method "
                                             "geodesic");
}

int RunGeodesy(GeodesyArguments& a) {
    ReadModel(a);
    const GeodesyOptions& o = a.options;
    Lines lines = OpenLines(a.fields, 4, a.batch);
    Output output(a.batch.output);
    output.Stream() << DocumentHeader(o);
    BatchOptions batch = Batch(a.batch, a.batch.jobs, PassingOf(o.style.format));
    batch.separator = AnswerSeparator(o);
    // A round's answers stay in memory until it is written: a route's rows
    // count for as many lines, up to the one piece a long route holds (the
    // rest is made while it is written).
    if (o.command == GeodesyCommand::Route)
        batch.linesPerJob = std::max<std::size_t>(1, batch.linesPerJob / o.steps);
    const long failures = RunBatch(
        *lines.source, [&o] { return MakeGeodesyWorker(o); }, batch, output.Stream(), std::cerr);
    output.Stream() << DocumentFooter(o);
    output.Finish();
    return Status(failures);
}

void AddGeodesyCommand(CLI::App& app, const GeodesyHelp& help, CommandRun& run) {
    CLI::App* command = app.add_subcommand(help.name, help.description);
    command->footer(GeodesyFooter(help));
    auto a = std::make_shared<GeodesyArguments>();
    a->options.command = help.command;
    CLI::Option* fields =
        command->add_option("fields", a->fields, "Fields of the problems, four per problem")
            ->type_name("FIELD");
    AddUnitOption(*command, a->options.unit,
                  "Unit of distances: mi (1609.344 m), km, nmi (1852 m) or m (default, as "
                  "GeodSolve); the window's factors with --classic");
    AddTextStyleOptions(*command, a->options.style);
    FormatOptions formats(*command, a->options.style.format);
    formats.Add("--csv", OutputFormat::Csv, "Comma-separated values with a header line")
        .Add("--json", OutputFormat::Json, "One JSON object per line");
    if (help.command == GeodesyCommand::Route) {
        command->add_option("--steps,-n", a->options.steps, "Points along the route (default 1)")
            ->check(CLI::Range(1, 100000))
            ->type_name("N");
        command->add_flag("--rhumb", a->options.rhumb, "Along a rhumb line, not the geodesic");
        formats.Add("--geojson", OutputFormat::GeoJson, "A GeoJSON FeatureCollection")
            .Add("--gpx", OutputFormat::Gpx, "A GPX document of tracks");
    }
    AddModelOptions(*command, help.command, *a);
    AddBatchOptions(*command, fields, a->batch, true);
    RunWhenParsed(*command, run, a, RunGeodesy);
}

} // namespace

void AddGeodesyCommands(CLI::App& app, CommandRun& run) {
    for (const GeodesyHelp& help : GeodesyCommands)
        AddGeodesyCommand(app, help, run);
}

} // namespace GeomarkCli
