// SPDX-License-Identifier: MIT
// geomark-cli, the program body: the command line read with CLI11, the
// chosen command run over its lines, the help text and the man page made
// from the same words.
//
// Invariants: no unit starts before its command needs it (the prime table
// is built by the prime command only, the big-integer pool by int only);
// the exit status is 0 when every line was answered, 1 when a line failed,
// 2 for a command line that cannot run and for a failed read or write.
#include "Area.h"
#include "Arguments.h"
#include "Batch.h"
#include "Expression.h"
#include "Geodesy.h"
#include "Io.h"
#include "Line.h"
#include "Primes.h"

#include "BigIntegers.h"
#include "MathsLib.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <utility>
#if defined(_WIN32)
#include <windows.h>

#include <shellapi.h>
#endif

namespace {

using namespace GeomarkCli;

constexpr int ExitLineFailed = 1;
constexpr int ExitUsage = 2;

const char* const Description =
    "geomark-cli: Geomark's geodesy, primes and big integers from the command line.";

// The main help's footer, in the parts that the man page gives sections of
// their own.
const char* const InputOutputText = R"(
Input: one problem per line, from the arguments, standard input or --input FILE.
Angles are read as the window reads them: 40:40:11N, 73 56 38 W, E144°57´46.8,
-73.94. Since such an angle may hold blanks and commas, fields are separated
by tabs or semicolons; a line that holds neither is split at runs of blanks,
so blanks separate fields only where no field holds one:
  40:40:11N;73:56:38W;47:22:00N;8:32 :00E     semicolons
  40 40 11 N<TAB>73 56 38 W<TAB>...           tabs
  40:40:11N 73:56:38W 47:22:00N 8:32:00E      blanks (no blank inside a field)
Given as arguments, an argument that holds a tab or a semicolon is one whole
problem, and so is one that splits at blanks into a problem's fields, none of
them a lone hemisphere letter ('40:40:11N 73:56:38W 47:22N 8:32E'); other
arguments are one field each ('40 40 11 N').

Output: plain columns in GeodSolve's order, separated by one blank (a tab with
--dms), or --csv, or --json (one object per line); numbers with a full stop.
A line that fails writes nothing to standard output and one line to standard
error: "geomark-cli: line N: " and the message the window would show. The run
goes on; answers keep the order of the input at any --jobs.

A line longer than --max-line bytes (default 1048576) is refused with a
message naming it and the run goes on. With a comment delimiter (--comment;
'#' by default for every command but int), the text from the delimiter on is
cut off a line before it is read and written after the line's answer; a line
that holds only a comment is skipped as a blank one is. Memory is bounded per
job: lines are read in blocks, and a round holds at most 4 MiB of input and
about 4 MiB of answers per job beyond the answers of a batch of 8 lines.

)";

const char* const ExitStatusText =
    R"(Exit status: 0 every line answered; 1 at least one line failed; 2 the command
line is wrong, the input cannot be read (a read error: "geomark-cli: read
error: ..."), or the output cannot be written or closed ("geomark-cli: write
error: ...", as on a full disk; a closed pipe ends the program silently, by
SIGPIPE, unless that signal is ignored, when it is a write error too).

)";

const char* const ExamplesText = R"(Examples:
  geomark-cli inverse --unit mi '40:40:11N;73:56:38W;47:22:00N;8:32 :00E'
  echo '40:40:1;73:56:38W;53.3267;3937.945' | geomark-cli direct --unit mi --dms
  geomark-cli route --steps 10 --geojson 40:40:1 73:56:38W 53.3267 6337000 > route.json
  geomark-cli prime factors 360 1000000007
  geomark-cli int '2^127 - 1' 'isprime(2^127 - 1)'
Each command has its own --help.
)";

struct Command {
    const char* name;
    GeodesyCommand command;
    const char* description;
    const char* footer;
};

const Command GeodesyCommands[] = {
    {"inverse", GeodesyCommand::Inverse,
     "The inverse geodesic problem on the ellipsoid, as GeodSolve -i (--classic: the window's "
     "\"Distance by Vincenty's Inverse\").",
     R"(
Input: lat1 lon1 lat2 lon2.
Output: azi1 azi2 s12 back, as GeodSolve -i (azi1 azi2 s12) with the reverse
bearing after: the initial bearing, the final bearing (of travel at the second
point), the distance and the bearing back from the second point. With --full
GeodSolve -f's columns: lat1 lon1 azi1 lat2 lon2 azi2 s12 a12 m12 M12 M21 S12.
Model: Karney's geodesic on WGS84 (or -e A F), every line answered;
--method vincenty for Vincenty's formulae there (no answer near the
antipode); --classic for the window's Vincenty on its own ellipsoid with its
unit factors (0.0006212 mi and 0.0005398 nmi per metre). See MODELS.

Examples:
  geomark-cli inverse --unit mi '40:40:11N;73:56:38W;47:22:00N;8:32 :00E'
  53.32672719 116.12586375 3939.030 296.12586375
  geomark-cli inverse --classic --unit mi '40:40:11N;73:56:38W;47:22:00N;8:32 :00E'
  53.32672719 116.12586375 3937.945 296.12586375
  geomark-cli inverse --full -e 6378137 298.257222101 < pairs.txt
)"},
    {"sphere", GeodesyCommand::Sphere,
     "The great-circle distance on a sphere (--classic: the window's \"Calculate distance "
     "(sphere)\").",
     R"(
Input: lat1 lon1 lat2 lon2.  Output: s12.
Model: the great circle on a sphere of --radius R metres, default the mean
radius 6371008.8 m; --classic for the window's law of cosines with 1.1515
statute miles per minute of arc (a radius of 6370693.486 m). See MODELS.

Example:
  geomark-cli sphere --unit km --precision 1 40:40:11N 73:56:38W 47:22:00N 8:32:00E
)"},
    {"ellipsoid", GeodesyCommand::Ellipsoid,
     "Andoyer's approximation of the geodesic distance (--classic: the window's \"Calculate "
     "distance (ellipsoid)\").",
     R"(
Input: lat1 lon1 lat2 lon2.  Output: s12.
Model: Andoyer's first-order correction of the arc on the equatorial radius,
on WGS84 (or -e A F): within about 70 m of the geodesic up to 90 degrees of
arc, worse near the antipode (inverse gives the geodesic itself); --classic
for the window's a = 6378.135 km, f = 1/298.257223563. See MODELS.

Example:
  geomark-cli ellipsoid --unit mi --precision 1 40:40:11N 73:56:38W 47:22:00N 8:32:00E
)"},
    {"rhumb", GeodesyCommand::Rhumb,
     "The rhumb line between two points on the ellipsoid, as RhumbSolve -i (--classic: the "
     "window's \"Rhumb Line Travel\").",
     R"(
Input: lat1 lon1 lat2 lon2.
Output: azi12 s12 back, as RhumbSolve -i (azi12 s12) with the reverse bearing
after, azimuths in [0, 360). Model: the rhumb line on WGS84 (or -e A F);
--classic for the window's sphere of 6378135 m, where azi12 lies in
(-180, 180]. See MODELS.

Example:
  geomark-cli rhumb --unit mi --precision 2 '40:40:11N;73:56:38W;47:22:00N;8:32 :00E'
)"},
    {"direct", GeodesyCommand::Direct,
     "The direct geodesic problem, as GeodSolve (--classic: the end point of the window's "
     "Great Circle mode).",
     R"(
Input: lat1 lon1 bearing distance (the distance a number greater than 0, in
--unit, with a full stop).
Output: lat2 lon2 azi2 back, as GeodSolve (lat2 lon2 azi2) with the reverse
bearing after; with --full GeodSolve -f's twelve columns. lon2 in
[-180, 180) unless --unroll. Model: Karney's geodesic on WGS84 (or -e A F);
--method vincenty for Vincenty's formulae there; --classic for the window's
Vincenty (NGS Forward), lon2 not reduced, azi2 in (-180, 180]. See MODELS.

Example:
  geomark-cli direct --classic --unit mi --dms --precision 0 40:40:1 73:56:38W 53.3267 3937.945
 47° 22´  23.7´´<TAB>  8° 30´  34.6´´<TAB>116°  6´  23.5´´<TAB>296°  6´  23.5´´)"},
    {"rhumb-direct", GeodesyCommand::RhumbDirect,
     "The end point along a rhumb line on the ellipsoid, as RhumbSolve (--classic: the "
     "window's Rhumb Line mode).",
     R"(
Input: lat1 lon1 bearing distance.
Output: lat2 lon2 azi2 back, as RhumbSolve (lat2 lon2) with the bearing and
the reverse bearing after. A course that would pass a pole ends with "The
rhumb line reaches a pole after N m". Model: the rhumb line on WGS84 (or
-e A F); --classic for the window's sphere of 6378135 m. See MODELS.

Example:
  geomark-cli rhumb-direct --unit mi 40:40:1 73:56:38W 53.3267 3937.945
)"},
    {"route", GeodesyCommand::Route,
     "Points along a route from a start, a bearing and a distance: the window's steps.",
     R"(
Input: lat1 lon1 bearing distance.
Output: for each of the N points at distance D / N x i (i = 1 to N, each
measured from the start along the one route) a row s lat lon azi, the window's
"Dist, Lat, Long, Bearing". With --geojson the routes form a FeatureCollection
of LineString features, cut at the antimeridian into MultiLineString ones
(longitudes in [-180, 180], RFC 7946); with --gpx a GPX document of tracks;
both begin each route at its start and open in any map viewer. Model: as
direct (or rhumb-direct with --rhumb); --classic for the window's.

Examples:
  geomark-cli route --steps 2 --unit mi --precision 1 40:40:1 73:56:38W 53.3267 3937.945
  geomark-cli route --rhumb --steps 100 --gpx 40:40:1 73:56:38W 53.3267 6337000 > r.gpx
)"},
};

struct GeodesyArguments {
    GeodesyOptions options;
    std::vector<std::string> ellipsoid; // -e A F
    std::optional<double> radius;       // sphere --radius R
    std::string unit = "m";
    bool csv = false, json = false, geojson = false, gpx = false;
    std::vector<std::string> fields;
    BatchArguments batch{{}, {}, DefaultMaxLine, "#"};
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
        command
            .add_option("--ellipsoid,-e", a.ellipsoid,
                        "The ellipsoid, as GeodSolve -e: A in metres, F the flattening (a "
                        "fraction p/q, or 1/f when above 1); default WGS84")
            ->expected(2)
            ->allow_extra_args(false)
            ->type_name("A F")
            ->excludes(classic);
    }
    if (geodesic)
        command.add_option("--method,-m", o.method, "geodesic (Karney's, default) or vincenty")
            ->transform(CLI::CheckedTransformer(std::map<std::string, GeodesicMethod>{
                                                    {"geodesic", GeodesicMethod::Karney},
                                                    {"vincenty", GeodesicMethod::Vincenty}})
                            .description("{geodesic,vincenty}"))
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

CLI::App* AddGeodesyCommand(CLI::App& app, const Command& entry, GeodesyArguments& a) {
    CLI::App* command = app.add_subcommand(entry.name, entry.description);
    command->footer(entry.footer);
    a.options.command = entry.command;
    CLI::Option* fields =
        command->add_option("fields", a.fields, "Fields of the problems, four per problem")
            ->type_name("FIELD");
    command
        ->add_option("--unit,-u", a.unit,
                     "Unit of distances: mi (1609.344 m), km, nmi (1852 m) or m (default, as "
                     "GeodSolve); the window's factors with --classic")
        ->check(CLI::IsMember({"mi", "km", "nmi", "m"}))
        ->type_name("UNIT");
    command->add_flag("--dms,-d", a.options.style.dms,
                      "Angles as the window's degree-minute-second text");
    command
        ->add_option("--precision,-p", a.options.style.precision,
                     "Decimals of distances (default 3); angles get 5 more, DMS seconds 1 more")
        ->check(CLI::Range(0, 12))
        ->type_name("P");
    auto* csv = command->add_flag("--csv", a.csv, "Comma-separated values with a header line");
    auto* json = command->add_flag("--json", a.json, "One JSON object per line");
    json->excludes(csv);
    if (entry.command == GeodesyCommand::Route) {
        command->add_option("--steps,-n", a.options.steps, "Points along the route (default 1)")
            ->check(CLI::Range(1, 100000))
            ->type_name("N");
        command->add_flag("--rhumb", a.options.rhumb, "Along a rhumb line, not the geodesic");
        auto* geojson = command->add_flag("--geojson", a.geojson, "A GeoJSON FeatureCollection");
        auto* gpx = command->add_flag("--gpx", a.gpx, "A GPX document of tracks");
        geojson->excludes(csv)->excludes(json);
        gpx->excludes(csv)->excludes(json)->excludes(geojson);
    }
    AddModelOptions(*command, entry.command, a);
    AddBatchOptions(*command, fields, a.batch, true);
    return command;
}

// True for a lone hemisphere letter, which is a part of an angle, never a
// whole field of a problem.
bool IsHemisphere(std::string_view field) {
    return field.size() == 1 && std::string_view("NSEWnsew").find(field[0]) != std::string::npos;
}

// True when argument is a whole problem of perLine fields: it holds a tab
// or a semicolon, or it splits at blanks into perLine fields that are not
// the parts of one angle (those have a hemisphere letter of their own).
bool IsWholeProblem(const std::string& argument, std::size_t perLine) {
    if (argument.find_first_of("\t;") != std::string::npos) return true;
    const auto fields = SplitFields(argument);
    return perLine > 1 && fields.size() == perLine &&
           std::none_of(fields.begin(), fields.end(), IsHemisphere);
}

// The problems given as arguments: a whole problem is a line; other
// arguments are single fields, perLine to a line.
std::vector<std::string> ArgumentLines(const std::vector<std::string>& arguments,
                                       std::size_t perLine) {
    std::vector<std::string> problems, fields;
    const auto misplaced = [] {
        return CLI::ValidationError("fields", "a problem's fields are split between arguments");
    };
    for (const std::string& argument : arguments) {
        if (fields.empty() && IsWholeProblem(argument, perLine)) {
            problems.push_back(argument);
            continue;
        }
        if (argument.find_first_of("\t;") != std::string::npos) throw misplaced();
        fields.push_back(argument);
        if (fields.size() < perLine) continue;
        std::string line;
        for (const std::string& field : fields)
            line += (line.empty() ? "" : "\t") + field;
        problems.push_back(line);
        fields.clear();
    }
    if (!fields.empty()) throw misplaced();
    return problems;
}

// The lines of the run: the arguments, or the input file, or standard input.
struct Lines {
    std::unique_ptr<Input> input;
    std::unique_ptr<LineSource> source;
};

Lines OpenLines(const std::vector<std::string>& arguments, std::size_t perLine,
                const BatchArguments& a) {
    Lines lines;
    if (!arguments.empty()) {
        lines.source = std::make_unique<LineSource>(ArgumentLines(arguments, perLine));
    } else {
        lines.input = std::make_unique<Input>(a.input);
        lines.source = std::make_unique<LineSource>(lines.input->Stream(), a.maxLine);
    }
    return lines;
}

int Status(long failures) {
    return failures == 0 ? 0 : ExitLineFailed;
}

int RunGeodesy(GeodesyArguments& a) {
    GeodesyOptions& o = a.options;
    if (!a.ellipsoid.empty()) {
        try {
            o.ellipsoid = ReadEllipsoid(a.ellipsoid[0], a.ellipsoid[1]);
        } catch (const std::invalid_argument& e) {
            throw CLI::ValidationError("--ellipsoid", e.what());
        }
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
    o.unit = a.unit == "mi"    ? Unit::Miles
             : a.unit == "km"  ? Unit::Kilometres
             : a.unit == "nmi" ? Unit::NauticalMiles
                               : Unit::Metres;
    o.style.format = a.csv       ? OutputFormat::Csv
                     : a.json    ? OutputFormat::Json
                     : a.geojson ? OutputFormat::GeoJson
                     : a.gpx     ? OutputFormat::Gpx
                                 : OutputFormat::Plain;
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

struct PrimeArguments {
    std::string question;
    std::vector<std::string> numbers;
    bool csv = false, json = false;
    BatchArguments batch{{}, {}, DefaultMaxLine, "#"};
};

const char* const PrimeFooter = R"(
QUESTION: isprime (true or false), next (the smallest prime above N), prev (the
largest prime below N), nth (the Nth prime, N from 1 to 78499, the prime
table's), factors (the prime factors, as coreutils factor writes them: N: p p q),
divisors (the positive divisors, ascending; Int64 values only).
N: integers of up to 10000 digits, from the arguments or, several to a line,
from the input.
Conventions: numbers below 2 are not prime; the factors of a negative N begin
with -1; 0 and 1 have no factors ("0:", "1:"); 0 has no divisors listed.
Methods: Int64 values are asked of the prime table, by trial division and a
Miller-Rabin test exact for them, factors by Pollard's rho. Larger numbers:
primality by the Baillie-PSW test (a strong probable-prime test to base 2 and
a strong Lucas test), exact below 2^64 and with no counterexample known above;
factors by trial division, Pollard's rho, then Lenstra's elliptic curves,
which find factors of up to 20 digits in seconds and of 30 to 40 digits in
minutes to hours. A number that takes longer than a second reports on
standard error where its search stands.

Examples:
  geomark-cli prime factors 360 -6     360: 2 2 2 3 3 5 / -6: -1 2 3
  geomark-cli prime next 1000000       1000000: 1000003
  geomark-cli prime factors 340282366920938463463374607431768211457
  seq 2 100 | geomark-cli prime isprime --json
)";

CLI::App* AddPrimeCommand(CLI::App& app, PrimeArguments& a) {
    CLI::App* command = app.add_subcommand(
        "prime", "Primality, neighbouring primes, factors and divisors of integers.");
    command->footer(PrimeFooter);
    command->add_option("question", a.question, "isprime, next, prev, nth, factors or divisors")
        ->required()
        ->check(CLI::IsMember({"isprime", "next", "prev", "nth", "factors", "divisors"}))
        ->type_name("QUESTION");
    CLI::Option* numbers =
        command->add_option("numbers", a.numbers, "The numbers N asked about")->type_name("N");
    auto* csv = command->add_flag("--csv", a.csv, "Comma-separated values with a header line");
    command->add_flag("--json", a.json, "One JSON object per number")->excludes(csv);
    AddBatchOptions(*command, numbers, a.batch, true);
    return command;
}

int RunPrime(const PrimeArguments& a) {
    PrimeOptions o;
    const std::pair<const char*, PrimeQuestion> questions[] = {
        {"isprime", PrimeQuestion::IsPrime}, {"next", PrimeQuestion::Next},
        {"prev", PrimeQuestion::Prev},       {"nth", PrimeQuestion::Nth},
        {"factors", PrimeQuestion::Factors}, {"divisors", PrimeQuestion::Divisors}};
    for (const auto& [name, question] : questions)
        if (a.question == name) o.question = question;
    o.format = a.csv ? OutputFormat::Csv : a.json ? OutputFormat::Json : OutputFormat::Plain;
    Lines lines = OpenLines(a.numbers, 1, a.batch);
    Output output(a.batch.output);
    MathsLib::Initialize();
    output.Stream() << PrimeHeader(o);
    const long failures = RunBatch(
        *lines.source, [&o] { return MakePrimeWorker(o); },
        Batch(a.batch, a.batch.jobs, PassingOf(o.format)), output.Stream(), std::cerr);
    MathsLib::Finalize();
    output.Finish();
    return Status(failures);
}

struct IntArguments {
    std::vector<std::string> expressions;
    std::string division = "trunc";
    bool commas = false;
    BatchArguments batch;
};

const char* const IntFooter = R"(
EXPR: integers of any size with + - * / % ^ (or × ÷ −), parentheses, n! and
  gcd(a, b)  invmod(a, m)  modpow(b, e, m)  sqrt(a)  root(a, k)  factorial(n)
  fib(n) (the Fibonacci number: fib(0) = 0, fib(1) = 1, fib(-n) = (-1)^(n+1) fib(n))
  isprime(n) (1 or 0, a probable prime)  nextprime(n)  hex(a)  fromhex(ff)  0xff
  factor(n) (n itself; alone on a line written as its prime factors, 2^3 * 3^2 * 5,
  found as prime factors finds them, for n of up to 10000 digits)
^ binds tighter than a sign (-2^2 is -4) and groups to the right; / and %
follow --division: trunc (quotient toward zero, remainder of the dividend's
sign), floor (remainder of the divisor's sign) or euclid (remainder 0 to
|divisor| - 1). modpow and invmod give their residue by the same rule
(trunc: the sign of the power, or of a), so that --division floor matches
Python's pow(b, e, m) for every m and euclid for m > 0; a negative e raises
the inverse of b. An odd root of a negative a is -root(-a, k).
No literal, operation or result may have more than 10000000 digits, and the
variables with the values an expression has pending no more than 100000000 in
all (some 160 MB).
Statements: "x = EXPR" sets the variable x (and writes nothing); ";" separates
statements on a line; "#" begins a comment; "last" is the previous result
written (bc's name). Variables hold for the rest of the run: the lines that
use or set a variable or last are answered one after the other, in input
order; the others go to --jobs threads. A line that fails writes nothing and
changes no variable. Nesting is bounded: more than 5000 open parentheses,
calls, signs or pending operators at once are refused.
Without EXPR arguments, each line of the input is one line of statements (blank
lines are skipped). An expression that begins with a minus sign follows --,
so that it is not read as an option.

Examples:
  geomark-cli int '2^1000000' | wc -c
  geomark-cli int --commas '100!'
  geomark-cli int --division floor -- '-7 / 2' '-7 % 2'   -4 and 1
  geomark-cli int 'x = 2^127 - 1; x % 1000' 'isprime(x)'   727 and 1
  echo 'modpow(3, 10^20, 10^9 + 7)' | geomark-cli int
)";

CLI::App* AddIntCommand(CLI::App& app, IntArguments& a) {
    CLI::App* command = app.add_subcommand("int", "Big-integer expressions, like bc.");
    command->footer(IntFooter);
    CLI::Option* expressions =
        command->add_option("expressions", a.expressions, "Expressions, one per argument")
            ->type_name("EXPR");
    command->add_flag("--commas,-c", a.commas, "Thousands separators in decimal results");
    command->add_option("--division", a.division, "trunc (default), floor or euclid")
        ->check(CLI::IsMember({"trunc", "floor", "euclid"}))
        ->type_name("RULE");
    AddBatchOptions(*command, expressions, a.batch, true);
    return command;
}

int RunInt(const IntArguments& a) {
    ExpressionOptions o;
    o.commas = a.commas;
    o.division = a.division == "floor"    ? DivisionConvention::Floor
                 : a.division == "euclid" ? DivisionConvention::Euclid
                                          : DivisionConvention::Truncate;
    Lines lines = OpenLines(a.expressions, 1, a.batch);
    Output output(a.batch.output);
    BigIntegers::Initialize();
    Calculator calculator(o); // the run's: its variables and last
    BatchOptions batch = Batch(a.batch, 1, CommentPassing::Append);
    WorkerFactory worker = [&calculator] {
        return [&calculator](long, std::string_view line, LineOutcome& outcome) {
            outcome.output = calculator.Run(line);
        };
    };
    // The line that wrote the last value, when a worker answered it apart:
    // the run's calculator takes its last by running it again (it touches
    // no state) before a line that touches state.
    std::string lastWriter;
    if (a.batch.jobs > 1) {
        batch.jobs = a.batch.jobs;
        // A line that touches no state goes to a job's own calculator; the
        // others wait for the in-order pass, which runs them in the run's.
        worker = [&o] {
            auto own = std::make_shared<Calculator>(o);
            return [own](long, std::string_view line, LineOutcome& outcome) {
                if (Calculator::TouchesState(line))
                    outcome.deferred = true;
                else
                    outcome.output = own->Run(line);
            };
        };
        batch.inOrder = [&calculator, &lastWriter](long, std::string_view line,
                                                   LineOutcome& outcome) {
            if (!Calculator::TouchesState(line)) {
                if (!outcome.output.empty()) lastWriter = line;
                return;
            }
            if (!lastWriter.empty()) {
                try {
                    calculator.Run(std::exchange(lastWriter, {}));
                } catch (const LineError&) {
                    // Beyond the run's held digits: last stays the one before.
                }
            }
            outcome.output = calculator.Run(line);
        };
    }
    const long failures = RunBatch(*lines.source, worker, batch, output.Stream(), std::cerr);
    BigIntegers::Finalize();
    output.Finish();
    return Status(failures);
}

// ---- Man page ------------------------------------------------------------------

// One character of text in roff: a backslash and a minus sign (options,
// negative numbers) escaped, so that both copy as typed.
std::string RoffText(std::string_view text) {
    std::string out;
    for (char c : text)
        out += c == '\\' ? std::string("\\e") : c == '-' ? std::string("\\-") : std::string(1, c);
    return out;
}

// text as roff lines, kept as they are (no filling).
std::string Verbatim(const std::string& text) {
    std::istringstream in(text);
    std::string out = ".nf\n", line;
    while (std::getline(in, line)) {
        std::string escaped = RoffText(line);
        if (!escaped.empty() && (escaped[0] == '.' || escaped[0] == '\''))
            escaped = "\\&" + escaped;
        out += escaped + "\n";
    }
    return out + ".fi\n";
}

// text without its first line (a title that the man page makes a section).
std::string WithoutTitle(const std::string& text) {
    const std::size_t end = text.find('\n');
    return end == std::string::npos ? "" : text.substr(end + 1);
}

std::vector<CLI::App*> Commands(CLI::App& app) {
    return app.get_subcommands([](CLI::App*) { return true; });
}

// One synopsis line: the command, its options, and its arguments by name.
std::string Synopsis(CLI::App& command) {
    std::string line = ".B geomark\\-cli " + RoffText(command.get_name()) + "\n[\\fIOPTIONS\\fR]";
    for (const CLI::Option* positional :
         command.get_options([](const CLI::Option* o) { return o->get_positional(); })) {
        // The type name without the choices a check adds after a colon.
        const std::string type = positional->get_type_name();
        const std::string name = "\\fI" + RoffText(type.substr(0, type.find(':'))) + "\\fR";
        line += positional->get_required() ? " " + name : " [" + name + "...]";
    }
    return line + "\n.br\n";
}

// The manual page: the help texts, each in its section, and the models.
std::string ManPage(CLI::App& app) {
    std::string page =
        ".TH GEOMARK\\-CLI 1 \"\" \"geomark\\-cli " GEOMARK_VERSION "\" \"User Commands\"\n"
        ".SH NAME\ngeomark\\-cli \\- Geomark's geodesy, primes and big integers "
        "from the command line\n"
        ".SH SYNOPSIS\n"
        ".B geomark\\-cli\n[\\fB\\-\\-help\\fR | \\fB\\-\\-version\\fR | "
        "\\fB\\-\\-man\\fR]\n.br\n";
    for (CLI::App* command : Commands(app))
        page += Synopsis(*command);
    page += ".SH DESCRIPTION\n" + RoffText(Description) + "\n" + Verbatim(InputOutputText);
    for (CLI::App* command : Commands(app)) {
        page += ".SS " + command->get_name() + "\n" + RoffText(command->get_description()) + "\n";
        page += Verbatim(command->help());
    }
    page += ".SH MODELS\n" + Verbatim(GeodesyModels());
    page += ".SH \"EXIT STATUS\"\n" + Verbatim(ExitStatusText);
    page += ".SH EXAMPLES\n" + Verbatim(WithoutTitle(ExamplesText));
    page += ".SH \"SEE ALSO\"\n.BR GeodSolve (1),\n.BR RhumbSolve (1),\n.BR geod (1),\n"
            ".BR factor (1),\n.BR bc (1)\n";
    return page;
}

#if defined(_WIN32)
// The arguments as UTF-8 whatever the code page: Windows hands main() its
// arguments in the ANSI code page, where a degree sign may not exist, so
// they are taken from the wide command line instead.
std::vector<std::string> Utf8Arguments() {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 0; wide && i < count; ++i) {
        const int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string argument(size > 1 ? size - 1 : 0, '\0');
        if (size > 1)
            WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, argument.data(), size, nullptr, nullptr);
        arguments.push_back(std::move(argument));
    }
    LocalFree(wide);
    return arguments;
}

// While it lives, a console shows what the program writes as UTF-8 (the DMS
// text's degree and minute signs); the console's code page is restored at
// the end. Output to a file or a pipe is bytes as they are.
class Utf8Console {
public:
    Utf8Console() : previous_(GetConsoleOutputCP()) {
        if (GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_CHAR ||
            GetFileType(GetStdHandle(STD_ERROR_HANDLE)) == FILE_TYPE_CHAR)
            changed_ = previous_ != 0 && SetConsoleOutputCP(CP_UTF8);
    }
    ~Utf8Console() {
        if (changed_) SetConsoleOutputCP(previous_);
    }
    Utf8Console(const Utf8Console&) = delete;
    Utf8Console& operator=(const Utf8Console&) = delete;

private:
    UINT previous_;
    bool changed_ = false;
};
#endif

// The failure message of a command line that cannot run: CLI11's, after the
// program's name, quoting an argument as an excerpt.
std::string FailureMessage(const CLI::App* app, const CLI::Error& e) {
    std::string text =
        "geomark-cli: " + Platform::Excerpt(e.what(), Platform::MessageLength) + "\n";
    if (app->get_help_ptr())
        text += "Run with " + app->get_help_ptr()->get_name() + " for more information.\n";
    return text;
}

// The program up to its exit status; its output is flushed by main.
int Run(int argc, char** argv) {
    CLI::App app{Description, "geomark-cli"};
    app.footer(std::string(InputOutputText) + ExitStatusText + ExamplesText + "\nMODELS\n" +
               GeodesyModels());
    app.failure_message(FailureMessage);
    app.set_version_flag("--version", "geomark-cli " GEOMARK_VERSION);
    app.require_subcommand(0, 1);
    bool man = false;
    app.add_flag("--man", man, "Write the manual page (roff) and end")->group("");

    GeodesyArguments geodesy[std::size(GeodesyCommands)];
    std::vector<CLI::App*> geodesyApps;
    for (std::size_t i = 0; i < std::size(GeodesyCommands); ++i)
        geodesyApps.push_back(AddGeodesyCommand(app, GeodesyCommands[i], geodesy[i]));
    PrimeArguments prime;
    CLI::App* primeApp = AddPrimeCommand(app, prime);
    IntArguments integer;
    CLI::App* intApp = AddIntCommand(app, integer);
    LineCommand line(app);
    AreaCommand area(app);

    try {
        app.parse(argc, argv);
        if (man) {
            std::cout << ManPage(app);
            return 0;
        }
        CaptureUnitMessages();
        for (std::size_t i = 0; i < geodesyApps.size(); ++i)
            if (geodesyApps[i]->parsed()) return RunGeodesy(geodesy[i]);
        if (primeApp->parsed()) return RunPrime(prime);
        if (intApp->parsed()) return RunInt(integer);
        if (line.Parsed()) return line.Run();
        if (area.Parsed()) return area.Run();
        std::cout << app.help();
        return ExitUsage;
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? 0 : ExitUsage;
    } catch (const ReadError& e) {
        std::cerr << "geomark-cli: " << Platform::Excerpt(e.what(), Platform::MessageLength)
                  << '\n';
        return ExitUsage;
    } catch (const WriteError& e) {
        std::cerr << "geomark-cli: " << Platform::Excerpt(e.what(), Platform::MessageLength)
                  << '\n';
        return ExitUsage;
    }
}

} // namespace

// Every write is checked: a run whose output could not be written or
// closed ends with a write error and status 2, whatever it had done.
int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
#if defined(_WIN32)
    const Utf8Console console;
    std::vector<std::string> utf8 = Utf8Arguments();
    std::vector<char*> pointers;
    for (std::string& argument : utf8)
        pointers.push_back(argument.data());
    if (!pointers.empty()) {
        argc = static_cast<int>(pointers.size());
        argv = pointers.data();
    }
#endif
    CheckStandardOutput();
    const int status = Run(argc, argv);
    std::string reason;
    if (CloseStandardOutput(reason)) return status;
    // A run that ended with status 2 has said why (a write error among
    // the reasons).
    if (status != ExitUsage) std::cerr << "geomark-cli: write error: " << reason << '\n';
    return ExitUsage;
}
