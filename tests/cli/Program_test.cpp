// SPDX-License-Identifier: MIT
// geomark-cli as a process: exit status, the order of answers at any number
// of jobs, the output formats, the help texts, and the prime command against
// coreutils factor.
#include "CliRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

using CliTest::Outcome;
using CliTest::RunCli;

namespace {

using Texts = std::vector<std::string>;

// A fixed seed makes the random inputs repeatable, so a failure can be reproduced by running the
// test again.
constexpr unsigned Seed = 15;

// The first four commands take two positions per line, the other three a start, an azimuth and a
// distance. EdgeInputsNeverPrintNanOrInf relies on IsPositionsCommand to tell them apart, so a
// command added here must be added there too if it takes positions.
const Texts GeodesyCommands = {"inverse", "sphere",       "ellipsoid", "rhumb",
                               "direct",  "rhumb-direct", "route"};

bool IsPositionsCommand(const std::string& command) {
    return command == "inverse" || command == "sphere" || command == "ellipsoid" ||
           command == "rhumb";
}

// The cast through unsigned char matters because the output may hold UTF-8 degree signs: where
// char is signed their bytes are negative, and std::tolower is undefined for such values.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// text as the man page writes it: each minus sign escaped.
std::string RoffText(const std::string& text) {
    // For example, --classic becomes \-\-classic, while a text without a minus sign such as 1852
    // comes back unchanged.
    std::string roff;
    for (char c : text)
        roff += c == '-' ? std::string("\\-") : std::string(1, c);
    return roff;
}

} // namespace

TEST(Program, ExitStatusSaysWhetherAnyLineFailedAndTheRunGoesOn) {
    // The two problems use different separators and angle formats, with a blank line between them
    // that yields neither an answer nor an error. One degree on the sphere is 6371.0088 km times
    // pi / 180, or 111.195 km, printed as 111.2.
    const Outcome good = RunCli({"sphere", "--unit", "km", "-p", "1"},
                                "40:40:11N 73:56:38W 47:22:00N 8:32:00E\n\n0;0;0;1\n");
    EXPECT_EQ(good.status, 0);
    EXPECT_EQ(good.OutLines(), (Texts{"6322.4", "111.2"})); // the mean radius 6371008.8 m
    EXPECT_EQ(good.err, "");

    const Outcome bad =
        RunCli({"sphere", "--unit", "km", "-p", "1"}, "0 0 0 1\n91 0 0 0\n1 2 3\n0 0 0 2\n");
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.OutLines(), (Texts{"111.2", "222.4"}));
    // The messages count input lines, not answers, and go to standard error, so the answers on
    // standard output stay free of them.
    EXPECT_EQ(bad.ErrLines(),
              (Texts{"geomark-cli: line 2: Latitude beyond 90 degrees in string 91; Format error "
                     "in Latitude #1",
                     "geomark-cli: line 3: Expected 4 fields (lat1 lon1 lat2 lon2), found 3"}));
}

TEST(Program, CommandLinesThatCannotRunEndWithStatusTwo) {
    // Status 2 is kept apart from the status 1 of a run in which some lines failed. The cases
    // cover unknown names, values out of range, missing values, options that exclude each other, a
    // missing input file and an empty command line.
    const std::vector<Texts> cases = {
        {"inverse", "--unit", "furlong"},
        {"inverse", "--nonsense"},
        {"inverse", "1", "2", "3"}, // a problem's fields split between arguments
        {"inverse", "--input", "no-such-file.txt"},
        {"route", "--steps", "0"},
        {"sphere", "--input", "CTestTestfile.cmake", "0", "0", "1", "1"}, // arguments and a file
        {"route", "--json", "--gpx"},
        {"inverse", "-e", "6378137", "abc"},
        {"inverse", "-e", "6378137", "0.5"}, // beyond the flattening the series hold for
        {"inverse", "-e", "6378137"},
        {"direct", "-e", "-1", "0"},
        {"inverse", "--classic", "-e", "6378137", "298"},
        {"direct", "--classic", "--unroll"},
        {"inverse", "--full", "--method", "vincenty"},
        {"inverse", "--method", "andoyer"},
        {"sphere", "--radius", "-1"},
        {"sphere", "--radius", "1e200"}, // a radius the sphere cannot hold ended in a crash
        {"sphere", "--classic", "--radius", "6371000"},
        {"rhumb", "--full"},
        {"prime", "sieve", "10"},
        {"int", "--division", "round"},
        {"frobnicate"},
        {},
    };
    for (const Texts& args : cases) {
        const Outcome run = RunCli(args);
        EXPECT_EQ(run.status, 2) << (args.empty() ? "" : args[0]) << " " << run.err;
        // Some text must appear on either stream, so that no refused command line ends in silence.
        // Both streams are accepted here because the check does not prescribe which one a case
        // uses.
        EXPECT_FALSE(run.err.empty() && run.out.empty());
    }
}

// Regression: --method took its values' numbers (--method 1) and refused other
// text with CLI11's inner mapping ("Check x value in {geodesic->0,...} FAILED").
TEST(Program, AChoiceTakesItsNamesAloneAndNamesThemWhenRefused) {
    // Each case pairs a command line with the refusal it must produce. Numbers such as 1 or 3 must
    // not pass for a choice by its position, and names are matched with their case, so VINCENTY is
    // refused too.
    const struct {
        Texts args;
        std::string refused;
    } bad[] = {
        {{"inverse", "--method", "1", "0", "0", "0", "1"},
         "--method: 1 not in {geodesic,vincenty}"},
        {{"direct", "-m", "VINCENTY"}, "--method: VINCENTY not in {geodesic,vincenty}"},
        {{"inverse", "--unit", "3", "0", "0", "0", "1"}, "--unit: 3 not in {mi,km,nmi,m}"},
        {{"line", "--unit", "0", "0", "0", "90"}, "--unit: 0 not in {mi,km,nmi,m}"},
        {{"prime", "4", "10"}, "question: 4 not in {isprime,next,prev,nth,factors,divisors}"},
        {{"int", "--division", "2", "1"}, "--division: 2 not in {trunc,floor,euclid}"},
    };
    for (const auto& c : bad) {
        const Outcome run = RunCli(c.args);
        EXPECT_EQ(run.status, 2) << c.refused;
        // The whole of standard error is compared, not a part of it, so any extra wording from the
        // option parser fails the test.
        EXPECT_EQ(run.err,
                  "geomark-cli: " + c.refused + "\nRun with --help for more information.\n");
    }
    // The accepted names, each with an answer that shows the choice took effect: -7 / 2 is -4
    // under floor but would be -3 under truncation, and -7 % 2 is 1 under euclid. The two inverse
    // cases show that angles get five more decimals than the distance asked for by -p.
    const struct {
        Texts args;
        std::string input, answer;
    } good[] = {
        {{"inverse", "--method", "vincenty", "-p", "0", "0", "0", "0", "1"},
         "",
         "90.00000 90.00000 111319 270.00000"},
        {{"inverse", "--unit", "km", "-p", "1", "0", "0", "0", "1"},
         "",
         "90.000000 90.000000 111.3 270.000000"},
        {{"line", "--unit", "km", "-p", "1", "0", "0", "90"}, "1\n", "0.000000 0.008983 90.000000"},
        {{"prime", "nth", "10"}, "", "10: 29"},
        {{"int", "--division", "floor", "--", "-7 / 2"}, "", "-4"},
        {{"int", "--division", "euclid", "--", "-7 % 2"}, "", "1"},
    };
    // The cases without input pass their problem as arguments; the line command takes its start as
    // arguments and reads the distance from standard input.
    for (const auto& c : good) {
        const Outcome run = RunCli(c.args, c.input);
        EXPECT_EQ(run.status, 0) << c.answer << " " << run.err;
        EXPECT_EQ(run.OutLines(), Texts{c.answer});
    }
}

TEST(Program, HelpVersionAndManualComeFromOneText) {
    // A copy, since prime and int belong in this loop but not in the shared list, which the
    // edge-input test feeds with coordinates.
    Texts commands = GeodesyCommands;
    commands.insert(commands.end(), {"prime", "int"});
    const Outcome man = RunCli({"--man"});
    EXPECT_EQ(man.status, 0);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the text begins with this heading.
    EXPECT_EQ(man.out.rfind(".TH GEOMARK\\-CLI 1", 0), 0u);
    for (const std::string& command : commands) {
        const Outcome help = RunCli({command, "--help"});
        EXPECT_EQ(help.status, 0) << command;
        EXPECT_NE(help.out.find("Usage: geomark-cli " + command), std::string::npos) << command;
        EXPECT_NE(help.out.find("Example"), std::string::npos) << command;
        // Regression: direct's help lacked the blank line that ends the others'.
        EXPECT_EQ(help.out.substr(help.out.size() - 2), "\n\n") << command;
        // The line break in the search text keeps the heading of rhumb-direct from standing in for
        // that of rhumb. The command name is searched without RoffText, so these headings must
        // hold a plain hyphen.
        EXPECT_NE(man.out.find(".SS " + command + "\n"), std::string::npos) << command;
    }
    const Outcome help = RunCli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Exit status"), std::string::npos);
    EXPECT_NE(help.out.find("tabs or semicolons"), std::string::npos);
    const Outcome version = RunCli({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("geomark-cli ", 0), 0u);
}

TEST(Program, HelpAndManualStateEveryModelAndConstant) {
    const Outcome help = RunCli({"--help"});
    const Outcome man = RunCli({"--man"});
    EXPECT_NE(man.out.find(".SH MODELS"), std::string::npos);
    // The list mixes numbers, names and options that both texts must state. Changing a constant or
    // its number of decimals in the help means changing it here as well.
    for (const char* constant :
         {"6378137", "1/298.257223563", "6356752.314245", "Karney", "6371008.8", "1609.344", "1852",
          "--classic", "6356752.314 m", "0.0006212", "0.0005398", "6378135", "0.00062137",
          "0.00053996", "6378.135", "0.8689724", "1.1515", "6370693.486", "0.8684"}) {
        EXPECT_NE(help.out.find(constant), std::string::npos) << constant;
        // The manual is searched for the escaped form, which differs from the plain one only for
        // entries with a minus sign, such as --classic.
        EXPECT_NE(man.out.find(RoffText(constant)), std::string::npos) << constant;
    }
}

// -e took every argument after it ("At Most 2 required but received 6").
TEST(Program, TwoValueOptionsTakeTwoValuesBeforeTheFields) {
    // After -e has taken the radius and the inverse flattening, the four remaining values must be
    // read as the problem. These are the WGS84 figures, so the output has to equal that of the run
    // without -e.
    const Outcome wgs84 = RunCli({"inverse", "-e", "6378137", "298.257223563", "0", "0", "1", "1"});
    EXPECT_EQ(wgs84.status, 0) << wgs84.err;
    EXPECT_EQ(wgs84.out, RunCli({"inverse", "0", "0", "1", "1"}).out);
    // line's -e and --to took them too.
    const Outcome line =
        RunCli({"line", "-e", "6378137", "298.257223563", "0", "0", "45"}, "1000\n");
    EXPECT_EQ(line.status, 0) << line.err;
    EXPECT_EQ(line.out, RunCli({"line", "0", "0", "45"}, "1000\n").out);
    // The two values after --to are the second point and the rest is the start, so the option may
    // stand before or after the start without changing the answer.
    const Outcome to = RunCli({"line", "--to", "1", "1", "0", "0"}, "1000\n");
    EXPECT_EQ(to.status, 0) << to.err;
    EXPECT_EQ(to.out, RunCli({"line", "0", "0", "--to", "1", "1"}, "1000\n").out);
    // A zero in place of the inverse flattening gives a sphere. A quarter of its circumference is
    // 6371008.8 m times pi / 2, or 10007557.221 m.
    const Outcome sphere = RunCli({"inverse", "-e", "6371008.8", "0", "0", "0", "0", "90"});
    EXPECT_EQ(sphere.OutLines(), Texts{"90.00000000 90.00000000 10007557.221 270.00000000"});
}

// Arguments beyond ASCII reach the program as UTF-8 (on Windows whatever the
// code page), and DMS text comes back as UTF-8.
TEST(Program, DegreeSignsInArgumentsAndDmsOutput) {
    const Outcome run = RunCli({"sphere", "--unit", "km", "-p", "1", "40\u00b040\u00b411N",
                                "73\u00b056\u00b438W", "47\u00b022\u00b4N", "8\u00b032\u00b4E"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.OutLines(), Texts{"6322.4"});
    const Outcome dms = RunCli({"direct", "--dms", "-p", "0", "40\u00b040\u00b41N",
                                "73\u00b056\u00b438W", "53.3267", "1000"});
    EXPECT_EQ(dms.status, 0) << dms.err;
    EXPECT_NE(dms.out.find("\u00b0"), std::string::npos) << dms.out;
}

TEST(Program, AnswersKeepTheInputOrderAtAnyNumberOfJobs) {
    // Enough lines for several rounds of two jobs, with failing lines spread
    // among them.
    std::mt19937 random(Seed);
    std::uniform_real_distribution<double> lat(-90, 90), lon(-180, 180);
    std::string input;
    for (int i = 0; i < 40000; ++i) {
        if (i % 997 == 0)
            input += "95 0 0 0\n";
        else
            input += std::to_string(lat(random)) + ";" + std::to_string(lon(random)) + ";" +
                     std::to_string(lat(random)) + ";" + std::to_string(lon(random)) + "\n";
    }
    // The run with one job is the reference for the order of both streams; the other two must
    // reproduce it byte for byte.
    const Outcome one = RunCli({"inverse", "--jobs", "1"}, input);
    const Outcome several = RunCli({"inverse", "--jobs", "2"}, input);
    const Outcome many = RunCli({"inverse", "--jobs", "7"}, input);
    EXPECT_EQ(one.status, 1);
    EXPECT_GT(one.OutLines().size(), 39000u);
    // At least 41 messages prove that the failing lines took part, so the comparison of standard
    // error below is not one of empty texts.
    EXPECT_GE(one.ErrLines().size(), 41u);
    // Comparing inside EXPECT_TRUE keeps a failure short: EXPECT_EQ would print texts of tens of
    // thousands of lines.
    EXPECT_TRUE(one.out == several.out && one.out == many.out);
    EXPECT_TRUE(one.err == several.err && one.err == many.err);
}

// The commands whose threads share the maths units, at 2 and 8 jobs (the
// race check of the ThreadSanitizer build).
TEST(Program, RoutesAndPrimesAreTheSameAtTwoAndEightJobs) {
    std::mt19937_64 random(Seed);
    std::uniform_real_distribution<double> lat(-80, 80), lon(-180, 180), azi(0, 360),
        distance(1, 15000);
    std::string starts, numbers;
    for (int i = 0; i < 3000; ++i) {
        starts += std::to_string(lat(random)) + ";" + std::to_string(lon(random)) + ";" +
                  std::to_string(azi(random)) + ";" + std::to_string(distance(random)) + "\n";
        // The random shift spreads the numbers over all sizes: a shift of 0 keeps 64 bits, a shift
        // of 63 leaves 0 or 1. Unshifted values can exceed Int64, which divisors refuses, so
        // failing lines are compared as well.
        numbers += std::to_string(random() >> (random() % 64)) + "\n";
    }
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"route", "--steps", "4"},
          std::vector<std::string>{"route", "--steps", "3", "--rhumb"},
          std::vector<std::string>{"prime", "factors"}, std::vector<std::string>{"prime", "next"},
          std::vector<std::string>{"prime", "divisors"}}) {
        // The route commands read starts with azimuth and distance, the prime commands read
        // integers; both texts are the same for each number of jobs.
        const std::string& input = command[0] == "route" ? starts : numbers;
        std::vector<std::string> two = command, eight = command, one = command;
        one.insert(one.end(), {"--jobs", "1"});
        two.insert(two.end(), {"--jobs", "2"});
        eight.insert(eight.end(), {"--jobs", "8"});
        const Outcome alone = RunCli(one, input);
        for (const auto& args : {two, eight}) {
            const Outcome run = RunCli(args, input);
            // The status is compared with that of the single job, not with 0, because some of the
            // random numbers may be refused.
            EXPECT_EQ(run.status, alone.status) << args[0];
            EXPECT_TRUE(run.out == alone.out) << args[0];
            EXPECT_TRUE(run.err == alone.err) << args[0];
        }
    }
}

TEST(Program, EdgeInputsNeverPrintNanOrInf) {
    // Poles, opposite and nearly opposite points, coincident points, longitudes far beyond a full
    // turn and tiny latitudes: places where an azimuth is undefined, a division can meet zero or
    // an iteration may not settle.
    const Texts positions = {
        "90;0;-90;0",    "90;10;90;-100",    "0;0;0;180",
        "0;0;0.5;179.7", "0;1e300;0;-1e300", "89.999999;0;-89.999999;180",
        "0;0;0;0",       "-90;0;0;1e18",     "1e-300;0;-1e-300;0",
        "45;0;45;180",
    };
    // Starts at and next to the poles, with distances from 1e-300 to 1e300 and azimuths and
    // longitudes far out of the usual range.
    const Texts starts = {
        "90;0;30;1000",  "-90;0;180;1000", "0;0;90;1e300",      "0;1e300;90;1", "45;0;1e300;100",
        "89.9;0;45;1e7", "0;0;0;1e-300",   "10;20;30;19990000", "0;0;0;4e7",    "-89.999999;0;0;5",
    };
    std::string positionInput, startInput;
    for (const std::string& line : positions)
        positionInput += line + "\n";
    for (const std::string& line : starts)
        startInput += line + "\n";
    // The standard models, with their full output and unrolled longitudes,
    // and the window's.
    const std::vector<Texts> models = {{}, {"--full", "--unroll"}, {"--classic"}};
    // Seven commands, three sets of options and three formats make 63 runs, and each run gets the
    // whole list of edge inputs that fits its command.
    for (const std::string& command : GeodesyCommands)
        for (const Texts& model : models)
            for (const char* format : {"--precision=3", "--dms", "--json"}) {
                Texts args = {command, format};
                // Options that a command does not take are dropped, since they would end the run
                // with status 2. Only inverse and direct get --full; sphere, ellipsoid and rhumb
                // do not get --unroll. So route runs the second set with --unroll alone, and
                // sphere runs it with no option.
                for (const std::string& option : model)
                    if (option != "--full" || command == "inverse" || command == "direct")
                        if (option != "--unroll" || !IsPositionsCommand(command) ||
                            command == "inverse")
                            args.push_back(option);
                // A route gets three steps, so that its intermediate points are searched for bad
                // numbers too.
                if (command == "route") args.insert(args.end(), {"--steps", "3"});
                const Outcome run =
                    RunCli(args, IsPositionsCommand(command) ? positionInput : startInput);
                const std::string out = Lower(run.out), where = command + " " + format;
                // Only standard output is searched, in lower case, so NaN and Inf are found in any
                // spelling. An error message may still quote such a word.
                EXPECT_EQ(out.find("nan"), std::string::npos) << where << "\n" << run.out;
                EXPECT_EQ(out.find("inf"), std::string::npos) << where << "\n" << run.out;
                // Single lines may be refused, which gives 1. A status of 2 would mean that the
                // options were not accepted, and then the searches above would have had no answers
                // to look at.
                EXPECT_LE(run.status, 1) << where << " " << run.err;
            }
}

TEST(Program, OutputFormatsCarryTheSameAnswer) {
    // With semicolons between the fields, a space inside one does not split it: "8:32 :00E" is
    // still a single longitude.
    const std::string input = "40:40:11N;73:56:38W;47:22:00N;8:32 :00E\n";
    const Outcome plain = RunCli({"inverse", "--unit", "mi"}, input);
    const Outcome csv = RunCli({"inverse", "--unit", "mi", "--csv"}, input);
    const Outcome json = RunCli({"inverse", "--unit", "mi", "--json"}, input);
    ASSERT_EQ(plain.OutLines().size(), 1u);
    // 6339254.547 m in statute miles of 1609.344 m.
    EXPECT_EQ(plain.OutLines()[0], "53.32672719 116.12586375 3939.030 296.12586375");
    // The columns are those of the plain row under their names. The back azimuth is azi2 turned by
    // 180 degrees: 116.12586375 + 180 = 296.12586375.
    EXPECT_EQ(csv.OutLines(),
              (Texts{"azi1,azi2,s12,back", "53.32672719,116.12586375,3939.030,296.12586375"}));
    // Using at(0) makes an empty output throw, which ends the test as a failure instead of reading
    // past the end of the vector.
    const auto object = nlohmann::json::parse(json.OutLines().at(0));
    EXPECT_EQ(object["line"], 1);
    // JSON carries the printed figure, rounded to three decimals, not the full result, so it
    // equals 3939.030 as a double.
    EXPECT_DOUBLE_EQ(object["s12"].get<double>(), 3939.030);
    EXPECT_DOUBLE_EQ(object["back"].get<double>(), 296.12586375);

    const Outcome dms = RunCli({"direct", "--unit", "mi", "--dms", "--json", "-p", "0"},
                               "40:40:1 73:56:38W 53.3267 3937.945\n");
    const auto end = nlohmann::json::parse(dms.OutLines().at(0));
    // In DMS the angles are JSON strings, padded with spaces as in a column; -p 0 still leaves one
    // decimal on the seconds.
    EXPECT_EQ(end["lat2"], " 47\u00b0 22\u00b4  23.7\u00b4\u00b4");
    EXPECT_EQ(end["lon2"], "  8\u00b0 30\u00b4  34.6\u00b4\u00b4");
}

TEST(Program, RoutesOpenAsGeoJsonAndGpx) {
    const std::string input = "40:40:1 73:56:38W 53.3267 6337000\n10 170 80 2000000\n";
    const Outcome geojson = RunCli({"route", "--steps", "5", "--geojson"}, input);
    ASSERT_EQ(geojson.status, 0) << geojson.err;
    // The whole output is parsed as one JSON document, unlike --json, which writes an object per
    // answer.
    const auto collection = nlohmann::json::parse(geojson.out);
    EXPECT_EQ(collection["type"], "FeatureCollection");
    ASSERT_EQ(collection["features"].size(), 2u);
    const auto& line = collection["features"][0]["geometry"];
    EXPECT_EQ(line["type"], "LineString");
    EXPECT_EQ(line["coordinates"].size(), 6u); // the start and 5 points
    // The second crosses 180 degrees: two parts that meet there.
    const auto& cut = collection["features"][1]["geometry"];
    EXPECT_EQ(cut["type"], "MultiLineString");
    ASSERT_EQ(cut["coordinates"].size(), 2u);
    // The six points of the route plus the crossing, which is written twice: once as the end of
    // the first part at 180 and once as the start of the second at -180.
    EXPECT_EQ(cut["coordinates"][0].size() + cut["coordinates"][1].size(), 8u);
    EXPECT_EQ(cut["coordinates"][0].back()[0], 180.0);
    EXPECT_EQ(cut["coordinates"][1].front()[0], -180.0);
    const auto& first = line["coordinates"];
    // GeoJSON puts the longitude first: 73:56:38W is -73.94388889 and 40:40:1 is 40.66694444.
    EXPECT_NEAR(first[0][0].get<double>(), -73.94388889, 1e-8);
    EXPECT_NEAR(first[0][1].get<double>(), 40.66694444, 1e-8);

    const Outcome gpx = RunCli({"route", "--steps", "5", "--gpx", "--rhumb"}, input);
    ASSERT_EQ(gpx.status, 0) << gpx.err;
    // Counts occurrences in the GPX text, moving on by one character after each match. The text is
    // captured by reference, so the helper serves this one run.
    const auto count = [&](const std::string& what) {
        std::size_t n = 0;
        for (std::size_t at = gpx.out.find(what); at != std::string::npos;
             at = gpx.out.find(what, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(gpx.out.rfind("<?xml", 0), 0u);
    EXPECT_EQ(count("<trk>"), 2u);
    // Two routes with a start and five points each. The space after the name matches points with
    // attributes, while the closing bracket in the search above keeps trkpt and trkseg out of the
    // count of tracks.
    EXPECT_EQ(count("<trkpt "), 12u);
    EXPECT_NE(gpx.out.find("</gpx>"), std::string::npos);
    // GPX longitudes lie in [-180, 180): the second route crosses 180.
    EXPECT_EQ(gpx.out.find("lon=\"18"), std::string::npos);
    // These searches match by prefix, so longitudes such as 18.5 or 19.5 would trip them too.
    // Other routes put in the input must keep clear of 18 to 20 degrees east.
    EXPECT_EQ(gpx.out.find("lon=\"19"), std::string::npos);
}

TEST(Program, PrimeQuestionsAndTheirConventions) {
    // A line may hold several numbers, and they are separate questions: in "x 2" the x is
    // reported, yet 2 is still answered. That makes six answers from seven entries.
    const Outcome factors =
        RunCli({"prime", "factors"}, "360 -6\n0 1\nx 2\n-9223372036854775808\n");
    EXPECT_EQ(factors.status, 1);
    const Texts lines = factors.OutLines();
    ASSERT_EQ(lines.size(), 6u);
    // Conventions fixed here: a negative number lists -1 first, repeated factors are written out,
    // and 0 and 1 have an empty list after the colon. The sixth answer, for -2^63, is covered by
    // the count alone.
    EXPECT_EQ(Texts(lines.begin(), lines.begin() + 5),
              (Texts{"360: 2 2 2 3 3 5", "-6: -1 2 3", "0:", "1:", "2: 2"}));
    EXPECT_EQ(factors.ErrLines(), Texts{"geomark-cli: line 3: Not an integer: x"});

    // The divisor 2^63 of -2^63 has no Int64 value but belongs to the list.
    const Outcome divisors = RunCli({"prime", "divisors", "12", "-9223372036854775808"});
    const Texts d = divisors.OutLines();
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0], "12: 1 2 3 4 6 12");
    // 2^63 has the 64 divisors 2^0 to 2^63, each preceded by one space. The last 20 characters are
    // the space and the 19 digits of the largest.
    EXPECT_EQ(std::count(d[1].begin(), d[1].end(), ' '), 64);
    EXPECT_EQ(d[1].substr(d[1].size() - 20), " 9223372036854775808");

    // Past the largest Int64 prime the search goes on beyond 2^63.
    const Outcome next = RunCli({"prime", "next", "-5", "1000000", "9223372036854775783"});
    // Below 2 the next prime is 2, also for negative numbers.
    EXPECT_EQ(next.OutLines(),
              (Texts{"-5: 2", "1000000: 1000003", "9223372036854775783: 9223372036854775837"}));
    EXPECT_EQ(next.ErrLines(), Texts{});
    // There are 78498 primes below a million, so the 78499th is 1000003. The next index already
    // lies beyond what nth answers, which leaves two rows and status 1.
    const Outcome nth = RunCli({"prime", "nth", "--json", "1", "78499", "78500"});
    EXPECT_EQ(nth.OutLines(), (Texts{"{\"line\":1,\"n\":1,\"prime\":2}",
                                     "{\"line\":2,\"n\":78499,\"prime\":1000003}"}));
    EXPECT_EQ(nth.status, 1);
    // Here -7 is taken as a number although no -- stands before it; 1 and negative numbers are not
    // prime.
    const Outcome isprime = RunCli({"prime", "isprime", "--csv", "97", "1", "-7"});
    EXPECT_EQ(isprime.OutLines(), (Texts{"n,isprime", "97,true", "1,false", "-7,false"}));
}

// The unit writes divisor lists through one global counter: lists made on
// several threads at once came out mixed, with "Divisors calc error".
TEST(Program, DivisorsAreTheSameAtAnyNumberOfJobs) {
    // Multiples of the prime 7207, so every number has at least two divisors. The second, 14414 =
    // 2 * 7207, is checked by value, which guards against all runs agreeing on a wrong list.
    std::string input;
    for (int n = 1; n <= 4000; ++n)
        input += std::to_string(n * 7207) + "\n";
    const Outcome one = RunCli({"prime", "divisors", "--jobs", "1"}, input);
    const Outcome many = RunCli({"prime", "divisors", "--jobs", "8"}, input);
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(many.status, 0) << many.err;
    EXPECT_TRUE(one.out == many.out);
    EXPECT_EQ(many.OutLines().at(1), "14414: 1 2 7207 14414");
}

// int answered every line on one thread, whatever --jobs said: the
// big-integer scratch pool served one thread. Lines that use or set a
// variable or last must still see the lines before them.
TEST(Program, ExpressionsAreTheSameAtAnyNumberOfJobs) {
    // The assignment comes first and prints nothing. The loop below then mixes lines that depend
    // on earlier ones with lines that can be worked out in any order.
    std::string input = "x = 7\n";
    for (int n = 1; n <= 3000; ++n) {
        const std::string k = std::to_string(n);
        switch (n % 7) {
        // Each of these lines builds on the x left by the previous one, so a line run out of turn
        // changes all later remainders. Printing x modulo 1000003 keeps the output short while x
        // itself keeps growing.
        case 0:
            input += "x = x * 3 + " + k + "; x % 1000003\n"; // reads and sets a variable
            break;
        // The line before is of the default kind and ends with a cube. For n = 3 it ends with 2^3,
        // so this line must answer 8 + 3 = 11.
        case 3:
            input += "last + " + k + "\n"; // reads the value of the line before
            break;
        // The divisor is a difference of two equal remainders, so it is zero for every n. These
        // lines give the run its status of 1 and place errors among the answers.
        case 5:
            input += k + " / (" + k + " % 5 - " + k + " % 5)\n"; // fails: divides by 0
            break;
        // Costly lines that use no variable, each with two answers. The divisor runs from 1 to 97
        // and is never zero: the factorial's remainder modulo 97 is at least 0, and 1 is added.
        default:
            input += "modpow(" + k + ", 10^30 + " + k + ", 2^127 - 1) * 3^" +
                     std::to_string(n % 300) + " / (" + k + "! % 97 + 1); " + k + "^3\n";
        }
    }
    const Outcome one = RunCli({"int", "--jobs", "1"}, input);
    for (const char* jobs : {"2", "8"}) {
        const Outcome many = RunCli({"int", "--jobs", jobs}, input);
        EXPECT_EQ(many.status, one.status) << jobs;
        EXPECT_TRUE(many.out == one.out) << jobs;
        EXPECT_EQ(many.err, one.err) << jobs;
    }
    EXPECT_EQ(one.status, 1);
    // The assignment in the lines for case 0 prints nothing, while the default lines print two
    // answers each, so the total exceeds the number of input lines.
    EXPECT_GT(one.OutLines().size(), 4000u);
}

#if !defined(_WIN32)
TEST(Program, FactorsAreCoreutilsFactorsLineForLine) {
    std::mt19937_64 random(Seed);
    std::string input;
    for (std::int64_t n = 1; n <= 2000; ++n)
        input += std::to_string(n) + "\n";
    for (int i = 0; i < 3000; ++i)
        input += std::to_string(random() % 1000000000000ull) + "\n";
    // Squares and products of table primes, and the largest numbers the
    // table decides in one pass.
    for (std::int64_t p : {999983ll, 1000003ll, 65521ll, 2147483647ll})
        input += std::to_string(p * p) + "\n" + std::to_string(p * 999979ll) + "\n";
    // The last number is 1000003 squared, the square of the first prime above a million.
    input += "999999999999\n1000000000000\n1000006000009\n";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before factor reads it.
    std::ofstream("factor-input.txt") << input;
    // A fatal check: without coreutils' output there is nothing to compare. The shell redirections
    // use the working directory, where both files are removed at the end even when the comparison
    // fails.
    ASSERT_EQ(std::system("factor < factor-input.txt > factor-output.txt"), 0);
    const Outcome run = RunCli({"prime", "factors"}, input);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out == CliTest::ReadFile("factor-output.txt")) << "seed " << Seed;
    std::remove("factor-input.txt");
    std::remove("factor-output.txt");
}
#endif

TEST(Program, IntReadsOneExpressionPerLineAndNamesTheLineThatFails) {
    const Outcome run = RunCli({"int"}, "2^64\n\n1/0\n  (1 + 2) * 3\nfoo(2)\n100!\n");
    EXPECT_EQ(run.status, 1);
    const Texts lines = run.OutLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "18446744073709551616");
    EXPECT_EQ(lines[1], "9");
    // 100! has 158 digits, so the length shows that the number was written in full.
    EXPECT_EQ(lines[2].size(), 158u);
    EXPECT_EQ(run.ErrLines(), (Texts{"geomark-cli: line 3: Division by zero",
                                     "geomark-cli: line 5: Unknown function: foo"}));
    // Under floor the remainder takes the sign of the divisor: 10^6 leaves 1 when divided by 7, so
    // -(10^6) % 7 is -1 + 7 = 6.
    const Outcome floor = RunCli({"int", "--division", "floor", "--", "-7 / 2", "-(10^6) % 7"});
    EXPECT_EQ(floor.OutLines(), (Texts{"-4", "6"}));
    EXPECT_EQ(RunCli({"int", "--commas", "--", "-(10^6)"}).OutLines(), Texts{"-1,000,000"});
}

TEST(Program, IntKeepsItsVariablesInInputOrderAndALineThatFailsChangesNone) {
    // `x = 5` was "Unknown function: x"; ";" and "#" were syntax errors.
    const Outcome run = RunCli({"int"}, "x = 2^127 - 1\n"
                                        "x % 1000\n"
                                        "x = 1/0\n"
                                        "x % 1000; last + 1  # the previous result\n"
                                        "# a comment line\n"
                                        "y = x; y - x\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.OutLines(), (Texts{"727", "727", "728", "0"}));
    EXPECT_EQ(run.ErrLines(), Texts{"geomark-cli: line 3: Division by zero"});
    const Outcome euclid =
        RunCli({"int", "--division", "euclid", "modpow(-3, 3, 11)", "invmod(-3, 11)"});
    // -3 cubed is -27, and -27 + 33 = 6. The inverse is 7 because -3 * 7 = -21 = -22 + 1. Both
    // results lie in the range from 0 to 10.
    EXPECT_EQ(euclid.OutLines(), (Texts{"6", "7"})); // were -5 and -4
}

TEST(Program, IntRefusesDeepNestingAndWritesTheAnswersAroundIt) {
    // Each of these lines overflowed the stack (SIGSEGV, exit 139) and took
    // the answers of the lines before it along.
    const std::string deep = "Expression too deeply nested at column ";
    // The limit stands in the message text, so changing it means changing this line and the
    // columns expected below.
    const std::string bound = " (more than 5000 levels)";
    const Outcome run = RunCli(
        {"int"}, "1\n" + std::string(100000, '-') + "1\n" + std::string(11900, '(') + "\n2\n" + [] {
            // Builds 1^1^1 and so on with 100000 carets; the nesting comes from the powers
            // grouping to the right.
            std::string chain = "1";
            for (int i = 0; i < 100000; ++i)
                chain += "^1";
            return chain;
        }() + "\n3\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.OutLines(), (Texts{"1", "2", "3"}));
    // One sign or bracket is one level, so level 5001 is reached at column 5001. In the chain the
    // nth caret stands at column 2n, which puts the 5001st at column 10002.
    EXPECT_EQ(run.ErrLines(), (Texts{"geomark-cli: line 2: " + deep + "5001" + bound,
                                     "geomark-cli: line 3: " + deep + "5001" + bound,
                                     "geomark-cli: line 5: " + deep + "10002" + bound}));
}
