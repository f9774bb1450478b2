// SPDX-License-Identifier: MIT
// geomark-cli, line command.
//
// Notation as GeodSolve's: lat1, lon1, azi1 the start of the line, s12 the
// distance (a12 the arc in degrees on the auxiliary sphere) from it to the
// point 2 asked for; lat3, lon3 the second point of --to, s13 its distance.
#include "Line.h"

#include "Io.h"

#include <cmath>
#include <iostream>
#include <stdexcept>

namespace GeomarkCli {

namespace {

// The exit status of a command line that cannot run.
constexpr int UsageStatus = 2;

// Rows a --every run gathers before one write.
constexpr std::size_t EveryBatchBytes = 1 << 16;
constexpr double MaxEveryPoints = 0x1p53;

Cell AngleCell(const char* name, double value) {
    return {name, Quantity::Angle, value};
}

GeoRoute::Geodesic PointAt(const GeoRoute::GeodesicLine& line, double s,
                           const LineOptions& options) {
    return options.arc ? line.ArcPosition(s, options.unroll)
                       : line.Position(s * MetresPerUnit(options.unit), options.unroll);
}

std::vector<Cell> LineCells(const GeoRoute::GeodesicLine& line, double s,
                            const LineOptions& options, bool withDistance) {
    const GeoRoute::Geodesic g = PointAt(line, s, options);
    if (options.full) return FullGeodesicCells(g, options.unit, options.style, options.unroll);
    std::vector<Cell> cells;
    if (withDistance)
        cells.push_back(options.arc ? AngleCell("a12", s) : Cell{"s12", Quantity::Distance, s});
    cells.push_back(AngleCell("lat2", g.lat2));
    cells.push_back(
        AngleCell("lon2", options.unroll ? g.lon2 : LongitudeInTurn(g.lon2, options.style)));
    cells.push_back(AngleCell("azi2", AzimuthInTurn(g.azi2, options.style)));
    return cells;
}

double ReadDistance(std::string_view line, bool arc) {
    const auto fields = SplitFields(line);
    if (fields.size() != 1)
        throw LineError(std::string("Expected 1 field (") + (arc ? "a12" : "s12") + "), found " +
                        std::to_string(fields.size()));
    Extended value = 0;
    // Beyond the range of double is not a number here either.
    if (!Platform::ReadDecimal(fields[0], ".", value) || !std::isfinite(static_cast<double>(value)))
        throw LineError(std::string(arc ? "The arc" : "The distance") +
                        " must be a number: " + std::string(fields[0]));
    return static_cast<double>(value);
}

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

} // namespace

std::string LinePointRow(const GeoRoute::GeodesicLine& line, double s, const LineOptions& options,
                         long number, bool withDistance) {
    return RowText(LineCells(line, s, options, withDistance), options.style, number);
}

LineWorker MakeLineWorker(const GeoRoute::GeodesicLine& line, const LineOptions& options) {
    return [&line, options](long number, std::string_view text, LineOutcome& outcome) {
        outcome.output =
            LinePointRow(line, ReadDistance(text, options.arc), options, number, false);
    };
}

double ReadSpacing(const std::string& text, bool arc) {
    static const std::pair<const char*, Unit> units[] = {{"km", Unit::Kilometres},
                                                         {"nmi", Unit::NauticalMiles},
                                                         {"mi", Unit::Miles},
                                                         {"m", Unit::Metres}};
    std::string number = text;
    double factor = 1;
    if (!arc) {
        for (const auto& [name, unit] : units) {
            const std::string suffix = name;
            if (number.size() > suffix.size() &&
                number.compare(number.size() - suffix.size(), suffix.size(), suffix) == 0) {
                number.erase(number.size() - suffix.size());
                factor = MetresPerUnit(unit);
                break;
            }
        }
    }
    while (!number.empty() && number.back() == ' ')
        number.pop_back();
    Extended value = 0;
    if (!Platform::ReadDecimal(number, ".", value) ||
        !std::isfinite(static_cast<double>(value) * factor) || !(value > 0))
        throw std::invalid_argument("'" + text + "' is not a positive " +
                                    (arc ? "arc in degrees" : "distance (such as 100km, 5nmi)"));
    return static_cast<double>(value) * factor;
}

long WriteEvery(const GeoRoute::GeodesicLine& line, double every, double total,
                const LineOptions& options, std::ostream& out) {
    // The points are asked for in the unit of the options (or degrees).
    const double unitScale = options.arc ? 1 : MetresPerUnit(options.unit);
    const double step = every / unitScale, end = total / unitScale;
    const double count = std::floor(end / step);
    // Beyond 2^53 the count of steps no longer goes up by one.
    if (!(count < MaxEveryPoints))
        throw std::invalid_argument("--every gives more than 2^53 points on the line");
    std::string text;
    long written = 0;
    const auto write = [&](double s) {
        text += LinePointRow(line, s, options, ++written, true);
        if (text.size() >= EveryBatchBytes) {
            out << text;
            text.clear();
        }
    };
    for (double k = 0; k <= count && out; ++k)
        write(std::min(k * step, end));
    if (count * step < end && out) write(end);
    out << text << std::flush;
    return written;
}

LineCommand::LineCommand(CLI::App& app)
    : command_(app.add_subcommand(
          "line", "Points along one geodesic, as GeodSolve's line mode (-L, -I).")) {
    command_->footer(LineFooter);
    command_->add_option("start", start_, "LAT1 LON1 AZI1, or LAT1 LON1 with --to")
        ->required()
        ->type_name("ANGLE");
    auto* to = command_->add_option("--to", to_, "The second point: the geodesic through both")
                   ->expected(2)
                   ->allow_extra_args(false)
                   ->type_name("LAT2 LON2");
    command_->add_flag("--arc,-a", options_.arc, "Arcs a12 in degrees, not distances");
    command_->add_flag("--full,-f", options_.full, "GeodSolve -f's twelve columns");
    command_->add_flag("--unroll", options_.unroll, "Longitudes as the line sweeps them");
    auto* every = command_->add_option("--every", every_, "Points at spacing D, from the start")
                      ->type_name("D");
    command_->add_option("--length", length_, "With --every: the length S of the line")
        ->type_name("S")
        ->needs(every)
        ->excludes(to);
    command_->add_option("-e", ellipsoid_, "The ellipsoid: equatorial radius A (m), flattening F")
        ->expected(2)
        ->allow_extra_args(false)
        ->type_name("A F");
    command_->add_option("--unit,-u", unit_, "Unit of distances: m (default), km, mi, nmi")
        ->check(CLI::IsMember({"mi", "km", "nmi", "m"}))
        ->type_name("UNIT");
    command_->add_flag("--dms,-d", options_.style.dms,
                       "Angles as the window's degree-minute-second text");
    command_
        ->add_option("--precision,-p", options_.style.precision,
                     "Decimals of distances (default 3); angles get 5 more, DMS seconds 1 more")
        ->check(CLI::Range(0, 12))
        ->type_name("P");
    auto* csv = command_->add_flag("--csv", csv_, "Comma-separated values with a header line");
    command_->add_flag("--json", json_, "One JSON object per point")->excludes(csv);
    AddBatchOptions(*command_, every, batch_, true);
}

int LineCommand::Run() {
    return RunReportingArguments("line", UsageStatus, [this] {
        const bool through = !to_.empty();
        if (start_.size() != (through ? 2u : 3u))
            throw CLI::ValidationError("start", through ? "--to takes LAT1 LON1 as the start"
                                                        : "expected LAT1 LON1 AZI1");
        if (!every_.empty() && !through && length_.empty())
            throw CLI::ValidationError("--every", "needs --to or --length");
        options_.unit = unit_ == "mi"    ? Unit::Miles
                        : unit_ == "km"  ? Unit::Kilometres
                        : unit_ == "nmi" ? Unit::NauticalMiles
                                         : Unit::Metres;
        options_.style.format = csv_    ? OutputFormat::Csv
                                : json_ ? OutputFormat::Json
                                        : OutputFormat::Plain;
        const GeoRoute::Ellipsoid ellipsoid =
            ellipsoid_.empty() ? GeoRoute::WGS84() : ReadEllipsoid(ellipsoid_[0], ellipsoid_[1]);
        const unsigned outputs = options_.full ? GeoRoute::GeodesicAll : GeoRoute::GeodesicStandard;
        const double lat1 = static_cast<double>(ReadLatitude(start_[0], "Latitude #1"));
        const double lon1 = static_cast<double>(ReadAngle(start_[1], "Longitude #1"));
        const GeoRoute::GeodesicLine line =
            through ? GeoRoute::GeodesicLine::Through(
                          ellipsoid, lat1, lon1,
                          static_cast<double>(ReadLatitude(to_[0], "Latitude #2")),
                          static_cast<double>(ReadAngle(to_[1], "Longitude #2")), outputs)
                    : GeoRoute::GeodesicLine(ellipsoid, lat1, lon1,
                                             static_cast<double>(ReadAngle(start_[2], "Azimuth")),
                                             outputs);
        Output output(batch_.output);
        if (options_.style.format == OutputFormat::Csv) {
            std::vector<std::string> names;
            for (const Cell& cell : LineCells(line, 0, options_, !every_.empty()))
                names.push_back(cell.name);
            output.Stream() << CsvHeader(names);
        }
        long failures = 0;
        if (!every_.empty()) {
            const double every = ReadSpacing(every_, options_.arc);
            const double total = through ? (options_.arc ? line.Arc() : line.Distance())
                                         : ReadSpacing(length_, options_.arc);
            WriteEvery(line, every, total, options_, output.Stream());
        } else {
            Input input(batch_.input);
            LineSource source(input.Stream(), batch_.maxLine);
            failures = RunBatch(
                source, [&] { return MakeLineWorker(line, options_); },
                Batch(batch_, batch_.jobs, PassingOf(options_.style.format)), output.Stream(),
                std::cerr);
        }
        output.Finish();
        return failures == 0 ? 0 : 1;
    });
}

} // namespace GeomarkCli
