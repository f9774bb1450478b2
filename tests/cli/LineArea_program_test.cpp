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
#include <numbers>
#include <random>
#include <string>
#include <vector>

using CliTest::Numbers;
using CliTest::Outcome;
using CliTest::RunCli;

namespace {

constexpr double Degree = std::numbers::pi / 180;

TEST(LineProgram, AgreesWithGeodesicLineToThirtyNanometres) {
    std::mt19937_64 engine(24);
    std::uniform_real_distribution<double> unit(-1, 1);
    for (int i = 0; i < 5; ++i) {
        const double lat1 = std::asin(unit(engine)) / Degree, lon1 = 180 * unit(engine),
                     azi1 = 180 * unit(engine);
        std::string input;
        std::vector<double> distances;
        for (int k = 0; k < 200; ++k) {
            distances.push_back(std::round(4e7 * unit(engine) * 1e3) / 1e3);
            input += std::to_string(distances.back()) + "\n";
        }
        const Outcome run = RunCli({"line", "-p", "9", "--", std::to_string(lat1),
                                    std::to_string(lon1), std::to_string(azi1)},
                                   input);
        ASSERT_EQ(run.status, 0) << run.err;
        const auto rows = run.OutLines();
        ASSERT_EQ(rows.size(), distances.size());
        const GeographicLib::GeodesicLine reference(
            GeographicLib::Geodesic::WGS84(), std::stod(std::to_string(lat1)),
            std::stod(std::to_string(lon1)), std::stod(std::to_string(azi1)));
        for (std::size_t k = 0; k < rows.size(); ++k) {
            const auto v = Numbers(rows[k]);
            ASSERT_EQ(v.size(), 3u) << rows[k];
            double lat2, lon2, azi2;
            reference.Position(distances[k], lat2, lon2, azi2);
            const double metresPerDegree = 6378137 * Degree;
            const double miss = std::hypot((v[0] - lat2) * metresPerDegree,
                                           std::remainder(v[1] - lon2, 360.0) * metresPerDegree *
                                               std::cos(lat2 * Degree));
            EXPECT_LE(miss, 30e-9) << rows[k];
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
    EXPECT_EQ(rows[2].substr(0, 12), "1000000.000,");
    EXPECT_EQ(rows.back().substr(0, 12), "6339254.547,");
    // --every needs an end.
    EXPECT_EQ(RunCli({"line", "0", "0", "45", "--every", "1km"}).status, 2);
    EXPECT_EQ(
        RunCli({"line", "0", "0", "45", "--every", "1km", "--length", "5km"}).OutLines().size(),
        6u);
}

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
    const std::string collection =
        R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{"name":"A B"},)"
        R"("geometry":{"type":"Polygon","coordinates":[[[0,0],[1,0],[1,1],[0,1],[0,0]]]}}]})";
    const Outcome run = RunCli({"area", "--geojson"}, collection);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.OutLines().size(), 1u);
    EXPECT_EQ(run.out.substr(run.out.size() - 5), " A B\n");
    const Outcome bad = RunCli({"area", "--geojson"}, "{\"type\": ");
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err.rfind("geomark-cli: GeoJSON: parse error at line 1", 0), 0u) << bad.err;
}

TEST(AreaProgram, TheHelpStatesTheConventions) {
    const std::string help = RunCli({"area", "--help"}).out;
    for (const char* words : {"counter-clockwise", "(-A/2, A/2]", "--rhumb", "blank line"})
        EXPECT_NE(help.find(words), std::string::npos) << words;
}

} // namespace
