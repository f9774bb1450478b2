// SPDX-License-Identifier: MIT
// geomark-cli line and area as a process: points along a geodesic against
// GeographicLib's GeodesicLine (GeodSolve -L's figures) to 30 nm, the
// --every waypoints, polygons separated by blank lines, the exit status of
// bad vertices and bad GeoJSON, and the conventions the help states.
#include "CliRun.h"
#include "RowNumbers.h"

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/GeodesicLine.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <string>
#include <vector>

using CliTest::Numbers;
using CliTest::Outcome;
using CliTest::RunCli;

namespace {

// Radians in one degree: multiplying by it turns degrees into radians, dividing by it turns
// radians back into degrees.
constexpr double Degree = std::numbers::pi / 180;

// Each of the five rounds draws one random start and azimuth, sends 200 distances to a single
// process and compares every row with the library's own position at that distance. The fixed seed
// makes each run test the same lines.
TEST(LineProgram, AgreesWithGeodesicLineToThirtyNanometres) {
    std::mt19937_64 engine(24);
    std::uniform_real_distribution<double> unit(-1, 1);
    for (int i = 0; i < 5; ++i) {
        // The arcsine of a uniform value spreads the starts evenly over a sphere's area; uniform
        // latitudes would crowd them near the poles.
        const double lat1 = std::asin(unit(engine)) / Degree, lon1 = 180 * unit(engine),
                     azi1 = 180 * unit(engine);
        std::string input;
        std::vector<double> distances;
        for (int k = 0; k < 200; ++k) {
            // Distances reach 40000 km forwards or backwards and are rounded to whole millimetres.
            // The six decimals std::to_string writes therefore carry them exactly, and the program
            // and the reference get the same number; an unrounded one could differ by half a
            // micrometre, far above the 30 nm limit.
            distances.push_back(std::round(4e7 * unit(engine) * 1e3) / 1e3);
            input += std::to_string(distances.back()) + "\n";
        }
        // The "--" ends the options, so a negative latitude, longitude or azimuth is not taken for
        // one.
        const Outcome run = RunCli({"line", "-p", "9", "--", std::to_string(lat1),
                                    std::to_string(lon1), std::to_string(azi1)},
                                   input);
        ASSERT_EQ(run.status, 0) << run.err;
        const auto rows = run.OutLines();
        ASSERT_EQ(rows.size(), distances.size());
        // The reference starts from the same six-decimal text the program was given. Using the
        // unrounded doubles could move the start by 5e-7 degrees, about 5 cm, and hide what is
        // being measured.
        const GeographicLib::GeodesicLine reference(
            GeographicLib::Geodesic::WGS84(), std::stod(std::to_string(lat1)),
            std::stod(std::to_string(lon1)), std::stod(std::to_string(azi1)));
        for (std::size_t k = 0; k < rows.size(); ++k) {
            const auto v = Numbers(rows[k]);
            ASSERT_EQ(v.size(), 3u) << rows[k];
            double lat2, lon2, azi2;
            reference.Position(distances[k], lat2, lon2, azi2);
            const double metresPerDegree = 6378137 * Degree;
            // Treats the tiny difference as flat: north-south degrees times metres per degree,
            // east-west ones also shrunk by the cosine of the latitude. The remainder brings the
            // longitude difference into -180 to 180, so 179.9999 and -179.9999 count as 0.0002
            // degrees apart, not 359.9998.
            const double miss = std::hypot((v[0] - lat2) * metresPerDegree,
                                           std::remainder(v[1] - lon2, 360.0) * metresPerDegree *
                                               std::cos(lat2 * Degree));
            EXPECT_LE(miss, 30e-9) << rows[k];
            // Azimuths wrap too, so -180 and 180 agree.
            EXPECT_NEAR(std::remainder(v[2] - azi2, 360.0), 0, 1e-11) << rows[k];
        }
    }
}

TEST(LineProgram, WaypointsAtAFixedSpacing) {
    const Outcome run = RunCli({"line", "--csv", "40:40:11N", "73:56:38W", "--to", "47:22N",
                                "8:32E", "--every", "1000km"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto rows = run.OutLines();
    ASSERT_EQ(rows.size(), 1u + 8u); // the header, 0 to 6000 km, the end
    EXPECT_EQ(rows[0], "s12,lat2,lon2,azi2");
    // Row 0 is the header and row 1 the start at 0 m, so row 2 is the first full step. Twelve
    // characters cover the whole s12 field with its comma.
    EXPECT_EQ(rows[2].substr(0, 12), "1000000.000,");
    EXPECT_EQ(rows.back().substr(0, 12), "6339254.547,");
    // --every needs an end.
    EXPECT_EQ(RunCli({"line", "0", "0", "45", "--every", "1km"}).status, 2);
    // 0 to 5 km in steps of 1 km gives six rows: an end that falls on a step is not written twice,
    // and without --csv there is no header.
    EXPECT_EQ(
        RunCli({"line", "0", "0", "45", "--every", "1km", "--length", "5km"}).OutLines().size(),
        6u);
}

// Both polygons are the same eighth of the ellipsoid, walked in opposite directions: equal
// perimeters, and areas that differ only in sign, positive for counter-clockwise.
TEST(AreaProgram, PolygonsBetweenBlankLines) {
    const Outcome run = RunCli({"area"}, "0 0\n0 90\n90 0\n\n0 0\n90 0\n0 90\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "3 30022685.630020 63758202715511.1\n"
                       "3 30022685.630020 -63758202715511.1\n");
    const Outcome bad = RunCli({"area"}, "0 0\n0 1\n1 1\n\n0 0\n0 x\n1 1\n");
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.OutLines().size(), 1u);
    EXPECT_NE(bad.err.find("geomark-cli: line 6: "), std::string::npos) << bad.err;
}

TEST(AreaProgram, GeoJsonFeaturesAndErrors) {
    // GeoJSON positions are longitude first, and the ring repeats its first position to close.
    const std::string collection =
        R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{"name":"A B"},)"
        R"("geometry":{"type":"Polygon","coordinates":[[[0,0],[1,0],[1,1],[0,1],[0,0]]]}}]})";
    const Outcome run = RunCli({"area", "--geojson"}, collection);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.OutLines().size(), 1u);
    EXPECT_EQ(run.out.substr(run.out.size() - 5), " A B\n");
    // Malformed JSON gives status 1, like a bad vertex, and not the 2 of a failed read.
    const Outcome bad = RunCli({"area", "--geojson"}, "{\"type\": ");
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err.rfind("geomark-cli: GeoJSON: parse error at line 1", 0), 0u) << bad.err;
}

TEST(AreaProgram, TheHelpStatesTheConventions) {
    const std::string help = RunCli({"area", "--help"}).out;
    for (const char* words : {"counter-clockwise", "(-A/2, A/2]", "--rhumb", "blank line"})
        EXPECT_NE(help.find(words), std::string::npos) << words;
}

// line and area lacked the options every other command has (--output,
// --comment, --max-line): each row is one run and what it writes.
struct ConventionCase {
    std::vector<std::string> args;
    std::string input, out, err; // err: a part of the error stream ("" for none)
    // In the rows below, 0 means that all input was accepted, 1 that a line was refused and 2 that
    // the input could not be read.
    int status;
};

// The checks are all EXPECT, so one failing row does not keep the others from running; the joined
// arguments tell which row it was.
void ExpectConventions(const std::vector<ConventionCase>& cases) {
    for (const ConventionCase& c : cases) {
        std::string shown;
        for (const std::string& arg : c.args)
            shown += arg + " ";
        const Outcome run = RunCli(c.args, c.input);
        EXPECT_EQ(run.status, c.status) << shown << run.err;
        EXPECT_EQ(run.out, c.out) << shown;
        // An empty text would be found in any error stream, so it needs its own branch that
        // demands complete silence.
        if (c.err.empty())
            EXPECT_EQ(run.err, "") << shown;
        else
            EXPECT_NE(run.err.find(c.err), std::string::npos) << shown << run.err;
    }
}

// Every option these conventions add is listed in the command's help.
void ExpectConventionOptions(const char* command) {
    const std::string help = RunCli({command, "--help"}).out;
    for (const char* option : {"--input", "--output", "--max-line", "--comment"})
        EXPECT_NE(help.find(option), std::string::npos) << command << " " << option;
}

TEST(LineProgram, SharesTheConventionsOfEveryCommand) {
    const std::string row1 = "0.00000000 0.00898315 90.00000000",
                      row2 = "0.00000000 0.01796631 90.00000000";
    // On the equator 1000 m is 1000 / (6378137 * pi / 180) = 0.00898315 degrees of longitude,
    // which gives row1. In the --max-line row the first distance has 13 bytes against a bound of
    // 8, and the second is still answered.
    ExpectConventions({
        {{"line", "0", "0", "90"},
         "1000 # x\n# only\n2000\n",
         row1 + " # x\n" + row2 + "\n",
         "",
         0},
        {{"line", "--json", "0", "0", "90"},
         "1000 # x\n",
         "{\"line\":1,\"lat2\":0.00000000,\"lon2\":0.00898315,\"azi2\":90.00000000,"
         "\"comment\":\"# x\"}\n",
         "",
         0},
        {{"line", "--csv", "--comment", "//", "0", "0", "90"},
         "1000 // x\n",
         "lat2,lon2,azi2\n0.00000000,0.00898315,90.00000000\n",
         "",
         0},
        {{"line", "--comment", "", "0", "0", "90"},
         "1000 # x\n",
         "",
         "line 1: Expected 1 field",
         1},
        {{"line", "--max-line", "8", "0", "0", "90"},
         "1000000000000\n2000\n",
         row2 + "\n",
         "line 1: Line longer than 8 bytes (--max-line)",
         1},
        {{"line", "-i", "-", "0", "0", "90"}, "1000\n", row1 + "\n", "", 0},
        {{"line", "-i", "no-such-file", "0", "0", "90"}, "", "", "read error: no-such-file", 2},
    });
    const std::string path = "cli-line-output.txt";
    // A file left by an earlier run could otherwise satisfy the row count below.
    std::remove(path.c_str());
    // One degree along the equator is about 111.3 km, so the end falls between steps and gets a
    // row of its own.
    const Outcome run = RunCli({"line", "-o", path, "0", "0", "--to", "0", "1", "--every", "50km"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(CliTest::Outcome::Lines(CliTest::ReadFile(path)).size(), 4u); // 0, 50, 100 km, end
    ExpectConventionOptions("line");
}

TEST(AreaProgram, SharesTheConventionsOfEveryCommand) {
    // The vertices run counter-clockwise, so the area is positive.
    const std::string triangle = "0 0\n0 1\n1 0\n", row = "3 378793.448 6154854787";
    ExpectConventions({
        // A line of only a comment ends no polygon; the polygon's comments follow its row.
        {{"area", "-p", "3"},
         "0 0 # a\n0 1\n# mid\n1 0 # b\n\n" + triangle,
         row + " # a # b\n" + row + "\n",
         "",
         0},
        {{"area", "-p", "3", "--json"},
         "0 0 # a\n0 1\n1 0\n",
         "{\"polygon\":1,\"vertices\":3,\"perimeter\":378793.448,\"area\":6154854787,"
         "\"comment\":\"# a\"}\n",
         "",
         0},
        {{"area", "-p", "3", "--csv"},
         "0 0 # a\n0 1\n1 0\n",
         "vertices,perimeter,area\n3,378793.448,6154854787\n",
         "",
         0},
        {{"area", "--comment", ""},
         "0 0 # a\n0 1\n1 0\n",
         "",
         "line 1: Expected 2 fields (lat lon), found 4",
         1},
        // A refused line fails its polygon, not the ones after it.
        {{"area", "-p", "3", "--max-line", "8"},
         "0 0\n0 1 1234567890\n1 0\n\n" + triangle,
         row + "\n",
         "line 2: Line longer than 8 bytes (--max-line)",
         1},
        {{"area", "-p", "3", "-i", "-"}, triangle, row + "\n", "", 0},
        {{"area", "-i", "no-such-file"}, "", "", "read error: no-such-file", 2},
    });
    const std::string path = "cli-area-output.txt";
    // This file is also the baseline for the failed run below, so the successful run has to come
    // first.
    const Outcome run = RunCli({"area", "-p", "3", "--output", path}, triangle);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(CliTest::ReadFile(path), row + "\n");
    // A failed read leaves the file as it was.
    EXPECT_EQ(RunCli({"area", "-o", path}, "", "< . > {out}").status, 2);
    EXPECT_EQ(CliTest::ReadFile(path), row + "\n");
    ExpectConventionOptions("area");
}

} // namespace
