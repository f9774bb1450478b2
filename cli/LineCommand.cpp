// SPDX-License-Identifier: MIT
// geomark-cli, the line command: points along one geodesic, given by a
// start and an azimuth or by two points (see Line.h for the points).
//
// Invariants: the geodesic is read and its coefficients computed once,
// before any distance line; a bad start, --to, -e or spacing is a command
// line that cannot run, reported as "geomark-cli: line: ...".
#include "Commands.h"

#include "Line.h"

#include <iostream>

namespace GeomarkCli {

namespace {

// What the parser fills in and RunLine reads. An empty to means a start with an azimuth, and an
// empty every means distances from the input. The spacings stay text until the run, because
// ReadSpacing has to know whether --arc was given.
struct LineArguments {
    LineOptions options;
    std::vector<std::string> start, to;
    EllipsoidArgument ellipsoid;
    std::string every, length;
    BatchArguments batch;
};

const char* const LineFooter = R"(
Forms:
  line LAT1 LON1 AZI1              the geodesic from a start on an azimuth, as
                                   GeodSolve -L
  line LAT1 LON1 --to LAT2 LON2    the geodesic through two points, as
                                   GeodSolve -I (distances from the first)
Input: one distance s12 per line (in --unit, negative goes backwards), or arc
a12 in degrees with --arc; or none with --every D, which writes the points at
0, D, 2D, ... to the end (the second point of --to, or --length S from the
start) and the end itself, streamed as they are computed. D and S take a
unit: 100km, 50nmi, 2.5mi, 1000m (exact units; degrees with --arc).
Output: lat2 lon2 azi2 for each distance, as GeodSolve -L; with --every
s12 lat2 lon2 azi2; with --full GeodSolve -f's twelve columns lat1 lon1 azi1
lat2 lon2 azi2 s12 a12 m12 M12 M21 S12. Azimuths in [0, 360), longitudes in
[-180, 180) unless --unroll. Model: Karney's geodesic on WGS84 (or -e A F).
A distance line's comment (--comment, '#' by default) follows its row, as
for the other commands.

Examples:
  seq 0 1000000 5000000 | geomark-cli line 40:40:11N 73:56:38W 53.3267
  geomark-cli line 40:40:11N 73:56:38W --to 47:22N 8:32E --every 100km --csv
  echo 90 | geomark-cli line --arc --full 0 0 45
)";

// The geodesic of the start (and --to) on the ellipsoid of -e.
GeoRoute::GeodesicLine ReadLine(const LineArguments& a) {
    const GeoRoute::Ellipsoid ellipsoid = a.ellipsoid.Or(GeoRoute::WGS84());
    // The set of quantities is fixed when the line is built, so --full has to be known here: its
    // rows also show m12, M12, M21 and S12.
    const unsigned outputs = a.options.full ? GeoRoute::GeodesicAll : GeoRoute::GeodesicStandard;
    // The indexes rely on RunLine having checked the size of start: two values with --to, three
    // without.
    const double lat1 = static_cast<double>(ReadLatitude(a.start[0], "Latitude #1"));
    const double lon1 = static_cast<double>(ReadAngle(a.start[1], "Longitude #1"));
    if (!a.to.empty())
        return GeoRoute::GeodesicLine::Through(
            ellipsoid, lat1, lon1, static_cast<double>(ReadLatitude(a.to[0], "Latitude #2")),
            static_cast<double>(ReadAngle(a.to[1], "Longitude #2")), outputs);
    return GeoRoute::GeodesicLine(ellipsoid, lat1, lon1,
                                  static_cast<double>(ReadAngle(a.start[2], "Azimuth")), outputs);
}

int RunLine(LineArguments& a) {
    return RunReportingArguments("line", ExitUsage, [&a] {
        const LineOptions& o = a.options;
        const bool through = !a.to.empty();
        // The count can be checked only after parsing, since it depends on --to: 40 73 is a whole
        // start with it and lacks the azimuth without it.
        if (a.start.size() != (through ? 2u : 3u))
            throw CLI::ValidationError("start", through ? "--to takes LAT1 LON1 as the start"
                                                        : "expected LAT1 LON1 AZI1");
        // A start and an azimuth give a line without an end, so the spacing needs --length; with
        // --to the second point is the end.
        if (!a.every.empty() && !through && a.length.empty())
            throw CLI::ValidationError("--every", "needs --to or --length");
        // Read before the output is opened, so a bad start creates no temporary file and writes no
        // header.
        const GeoRoute::GeodesicLine line = ReadLine(a);
        Output output(a.batch.output);
        // The flag must match the rows: WriteEvery puts s12 (or a12) first, while the worker for
        // input lines leaves it out. With --full both give the same twelve columns.
        if (o.style.format == OutputFormat::Csv)
            output.Stream() << CsvHeader(LineColumns(line, o, !a.every.empty()));
        // Counts failed input lines, so it stays 0 with --every.
        long failures = 0;
        if (!a.every.empty()) {
            // Both lengths are in metres, or degrees with --arc, whatever --unit says; WriteEvery
            // converts them. For 100km and a length of 250km they are 100000 and 250000: points at
            // 0, 100 and 200 km, then the end at 250 km, four rows.
            const double every = ReadSpacing(a.every, o.arc);
            const double total =
                through ? (o.arc ? line.Arc() : line.Distance()) : ReadSpacing(a.length, o.arc);
            // WriteEvery just stops when the stream fails; Finish below turns that into a
            // WriteError.
            WriteEvery(line, every, total, o, output.Stream());
        } else {
            // Opened only in this branch, so --every does not wait for standard input. The workers
            // refer to line without copying it, so line has to outlive RunBatch.
            Input input(a.batch.input);
            LineSource source(input.Stream(), a.batch.maxLine);
            failures = RunBatch(
                source, [&] { return MakeLineWorker(line, o); },
                Batch(a.batch, a.batch.jobs, PassingOf(o.style.format)), output.Stream(),
                std::cerr);
        }
        // Reached with failed lines too: the rows of the good ones still replace the output file,
        // and the status tells of the others.
        output.Finish();
        return Status(failures);
    });
}

} // namespace

void AddLineCommand(CLI::App& app, CommandRun& run) {
    CLI::App* command =
        app.add_subcommand("line", "Points along one geodesic, as GeodSolve's line mode (-L, -I).");
    command->footer(LineFooter);
    // The options are bound to the fields of this object and fill them after this function has
    // returned, hence the shared ownership.
    auto a = std::make_shared<LineArguments>();
    LineOptions& o = a->options;
    command->add_option("start", a->start, "LAT1 LON1 AZI1, or LAT1 LON1 with --to")
        ->required()
        ->type_name("ANGLE");
    // Takes exactly two values and leaves later ones to start: in --to 47 8 40 73 the start is 40
    // 73.
    auto* to = command->add_option("--to", a->to, "The second point: the geodesic through both")
                   ->expected(2)
                   ->allow_extra_args(false)
                   ->type_name("LAT2 LON2");
    command->add_flag("--arc,-a", o.arc, "Arcs a12 in degrees, not distances");
    command->add_flag("--full,-f", o.full, "GeodSolve -f's twelve columns");
    command->add_flag("--unroll", o.unroll, "Longitudes as the line sweeps them");
    auto* every = command->add_option("--every", a->every, "Points at spacing D, from the start")
                      ->type_name("D");
    // The parser refuses --length without --every, or beside --to, whose second point already sets
    // the end. That leaves RunLine to catch only an --every with neither.
    command->add_option("--length", a->length, "With --every: the length S of the line")
        ->type_name("S")
        ->needs(every)
        ->excludes(to);
    AddEllipsoidOption(*command, a->ellipsoid);
    // Holds for the input distances and the output, not for a bare number in --every or --length,
    // which is metres: --unit km --every 1000 gives a point each kilometre, with s12 written as 0,
    // 1, 2.
    AddUnitOption(*command, o.unit, "Unit of distances: m (default), km, mi, nmi");
    AddTextStyleOptions(*command, o.style);
    FormatOptions(*command, o.style.format)
        .Add("--csv", OutputFormat::Csv, "Comma-separated values with a header line")
        .Add("--json", OutputFormat::Json, "One JSON object per point");
    AddBatchOptions(*command, every, a->batch, true);
    RunWhenParsed(*command, run, a, RunLine);
}

} // namespace GeomarkCli
