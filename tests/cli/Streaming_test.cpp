// SPDX-License-Identifier: MIT
// Answers written piece by piece: the batch layer's OutputPieces (order at
// any number of jobs, a failing piece), and routes longer than one piece,
// whose text matches the route made whole and whose GeoJSON is one valid
// document cut at the antimeridian.
#include "Batch.h"
#include "Geodesy.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string>

using namespace GeomarkCli;

namespace {

// Each line "N" answers "N: 0" and then pieces "N: k" for k = 1 to N; the
// piece 7 of a line fails.
WorkerFactory Counting(bool independent) {
    return [independent] {
        return [independent](long, std::string_view line, LineOutcome& outcome) {
            const std::size_t n = std::stoul(std::string(line));
            outcome.output = std::string(line) + ": 0\n";
            const std::string name(line);
            outcome.rest = {n, independent, [name](std::size_t k, std::string& text) {
                                if (k + 1 == 7) throw std::runtime_error("piece 7");
                                text += name + ": " + std::to_string(k + 1) + "\n";
                            }};
        };
    };
}

std::string Expected(const std::string& input, std::string& errors) {
    std::istringstream in(input);
    std::string text;
    long number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        const int n = std::stoi(line);
        for (int k = 0; k <= n && k < 7; ++k)
            text += line + ": " + std::to_string(k) + "\n";
        if (n >= 7) errors += "geomark-cli: line " + std::to_string(number) + ": piece 7\n";
    }
    return text;
}

TEST(OutputPieces, WrittenInOrderAtAnyJobs) {
    std::string input;
    for (int i = 0; i < 200; ++i)
        input += std::to_string(i % 13) + "\n";
    std::string errors;
    const std::string expected = Expected(input, errors);
    for (bool independent : {false, true})
        for (int jobs : {1, 3, 8}) {
            std::istringstream in(input);
            LineSource source(in);
            std::ostringstream out, err;
            BatchOptions options;
            options.jobs = jobs;
            options.linesPerJob = 16;
            const long failures = RunBatch(source, Counting(independent), options, out, err);
            EXPECT_EQ(out.str(), expected) << jobs << " jobs";
            EXPECT_EQ(err.str(), errors);
            EXPECT_EQ(failures, std::count(errors.begin(), errors.end(), '\n'));
        }
}

GeodesyOptions Route(int steps, OutputFormat format) {
    GeodesyOptions o;
    o.command = GeodesyCommand::Route;
    o.steps = steps;
    o.style.format = format;
    return o;
}

std::string RunRoute(const GeodesyOptions& o, const std::string& input, int jobs) {
    std::istringstream in(input);
    LineSource source(in);
    std::ostringstream out, err;
    BatchOptions options;
    options.jobs = jobs;
    options.separator = AnswerSeparator(o);
    RunBatch(
        source, [&o] { return MakeGeodesyWorker(o); }, options, out, err);
    return DocumentHeader(o) + out.str() + DocumentFooter(o);
}

// Regression: a route's rows were held whole per job (memory steps x jobs).
TEST(RouteStreaming, LongRoutesMatchTheirPoints) {
    const std::string input = "10 170 80 2e7\n-40 20 250 1.5e7\n";
    const int steps = 10000; // three pieces
    const std::string rows = RunRoute(Route(steps, OutputFormat::Plain), input, 4);
    std::istringstream in(rows);
    int count = 0;
    for (std::string row; std::getline(in, row); ++count)
        if (count == 0 || count == steps - 1 || count == steps + 4500) {
            // Each row is the direct problem at its distance.
            std::istringstream fields(row);
            double s, lat, lon;
            fields >> s >> lat >> lon;
            const bool first = count < steps;
            const GeoRoute::Geodesic g = GeoRoute::GeodesicDirect(
                GeoRoute::WGS84(), first ? 10 : -40, first ? 170 : 20, first ? 80 : 250, s);
            EXPECT_NEAR(lat, g.lat2, 1e-8) << row;
            EXPECT_NEAR(std::remainder(lon - g.lon2, 360.0), 0, 1e-8) << row;
        }
    EXPECT_EQ(count, 2 * steps);
    EXPECT_EQ(RunRoute(Route(steps, OutputFormat::Plain), input, 1), rows);
}

TEST(RouteStreaming, LongGeoJsonRoutesAreOneDocumentCutAtTheAntimeridian) {
    const int steps = 9000;
    const nlohmann::json document = nlohmann::json::parse(
        RunRoute(Route(steps, OutputFormat::GeoJson), "10 170 80 2e7\n0 0 0 3e7\n", 3));
    ASSERT_EQ(document["features"].size(), 2u);
    const nlohmann::json& crossing = document["features"][0]["geometry"];
    EXPECT_EQ(crossing["type"], "MultiLineString");
    std::size_t positions = 0;
    for (const auto& part : crossing["coordinates"])
        for (const auto& p : part) {
            EXPECT_LE(std::fabs(p[0].get<double>()), 180);
            ++positions;
        }
    // The start, the steps, and the crossing written on both sides.
    EXPECT_EQ(positions,
              static_cast<std::size_t>(steps + 1 + 2 * (crossing["coordinates"].size() - 1)));
    EXPECT_EQ(document["features"][1]["geometry"]["type"], "MultiLineString"); // over the pole
}

} // namespace
