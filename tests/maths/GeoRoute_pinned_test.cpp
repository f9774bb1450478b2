// SPDX-License-Identifier: MIT
// VincentyDirect and VincentyInverse pinned bit for bit on a few hundred
// random lines. The figures the window shows depend on the order and the
// precision of every step, so a faster arrangement of either routine must give
// the very same bits. The pinned inputs and outputs live in a data file
// (GEOROUTE_PINNED_DATA, GeoRoute_pinned.txt beside this file) as hexadecimal
// floating-point values; they were recorded on x86-64 with glibc, whose
// double sine, cosine and arctangent the routines call, beside the x87
// instructions used for Extended arguments. Other processors take other
// Extended paths and skip the comparison.
//
// georoute_pinned_test --record rewrites the outputs of the data file from
// the routines as they are built, keeping its inputs and comments. Record only
// after a deliberate change of what a routine computes (a fault mended, a
// rounding changed on purpose), on x86-64 Linux, and name in the commit which
// outputs changed and why. Never record to make a speed-up or a reshaping
// pass: there the very same bits are the point of this test, and a
// difference is a fault of the change.
#include "GeoRoute.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace GeoRoute;

namespace {

#if defined(__x86_64__) || defined(__i386__)
constexpr bool RecordedHere = true;
#else
constexpr bool RecordedHere = false;
#endif

constexpr const char* DataPath = GEOROUTE_PINNED_DATA;

// Equal values with the same sign, so that -0 and +0 differ.
bool SameBits(Extended x, Extended y) {
    return x == y && std::signbit(x) == std::signbit(y);
}

std::string Hex(Extended x) {
    char text[48];
    std::snprintf(text, sizeof text, "%La", x);
    return text;
}

// One line of the data file: a comment or blank line kept as it is, or a
// routine with its inputs (kept as written) and outputs.
struct PinnedLine {
    std::string text;    // the whole line
    std::string routine; // "direct" or "inverse"; empty for a comment
    std::string inputs;  // the text of the inputs, between the routine and the bar
    Extended in[4] = {}; // lat1 lon1 azimuth distance, or lat1 lon1 lat2 lon2
    DistanceUnit unit = 0;
    Extended out[3] = {}; // lat2 lon2 backAzimuth, or distance and both bearings
};

bool ReadValue(std::istream& fields, Extended& value) {
    std::string token;
    if (!(fields >> token)) return false;
    char* end = nullptr;
    value = std::strtold(token.c_str(), &end);
    return *end == '\0';
}

// Reads a routine's line; false when it is malformed.
bool ParseRoutine(PinnedLine& line) {
    const std::size_t bar = line.text.find('|');
    if (bar == std::string::npos) return false;
    std::istringstream inputs(line.text.substr(0, bar)), outputs(line.text.substr(bar + 1));
    inputs >> line.routine;
    if (line.routine != "direct" && line.routine != "inverse") return false;
    const auto first = static_cast<std::size_t>(inputs.tellg()) + 1;
    line.inputs = line.text.substr(first, line.text.find_last_not_of(' ', bar - 1) + 1 - first);
    for (Extended& value : line.in)
        if (!ReadValue(inputs, value)) return false;
    std::string rest;
    if (!(inputs >> line.unit) || inputs >> rest) return false;
    for (Extended& value : line.out)
        if (!ReadValue(outputs, value)) return false;
    return !(outputs >> rest);
}

// Reads the data file into lines; false with a message naming the file and
// the line when it cannot be read or a line is malformed.
bool ReadPinned(std::vector<PinnedLine>& lines, std::string& error) {
    std::ifstream file(DataPath);
    if (!file) {
        error = std::string("cannot read ") + DataPath;
        return false;
    }
    PinnedLine line;
    for (int number = 1; std::getline(file, line.text); ++number) {
        line.routine.clear();
        if (!line.text.empty() && line.text[0] != '#' && !ParseRoutine(line)) {
            error = std::string(DataPath) + ":" + std::to_string(number) +
                    ": not a pinned line: " + line.text;
            return false;
        }
        lines.push_back(line);
    }
    return true;
}

// The outputs of the line's routine as built now.
void Compute(const PinnedLine& line, Extended (&out)[3]) {
    const Extended* in = line.in;
    if (line.routine == "direct")
        VincentyDirect(in[0], in[1], in[2], in[3], line.unit, out[0], out[1], out[2]);
    else
        out[0] = VincentyInverse(in[0], in[1], in[2], in[3], out[1], out[2], line.unit);
}

void CheckRoutine(const std::string& routine, const char* const (&names)[3]) {
    std::vector<PinnedLine> lines;
    std::string error;
    ASSERT_TRUE(ReadPinned(lines, error)) << error;
    int checked = 0;
    for (const PinnedLine& line : lines) {
        if (line.routine != routine) continue;
        ++checked;
        Extended out[3];
        Compute(line, out);
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(SameBits(out[i], line.out[i]))
                << routine << " " << line.inputs << ": " << names[i] << " " << Hex(out[i])
                << ", pinned " << Hex(line.out[i]);
    }
    EXPECT_GT(checked, 100) << "too few " << routine << " lines in " << DataPath;
}

// Rewrites the outputs of every pinned line; returns the exit status.
int Record() {
    std::vector<PinnedLine> lines;
    std::string error;
    if (!ReadPinned(lines, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return EXIT_FAILURE;
    }
    const std::string temporary = std::string(DataPath) + ".new";
    std::ofstream file(temporary);
    int changed = 0;
    for (const PinnedLine& line : lines) {
        if (line.routine.empty()) {
            file << line.text << '\n';
            continue;
        }
        Extended out[3];
        Compute(line, out);
        file << line.routine << ' ' << line.inputs << " |";
        bool same = true;
        for (int i = 0; i < 3; ++i) {
            file << ' ' << Hex(out[i]);
            same = same && SameBits(out[i], line.out[i]);
        }
        file << '\n';
        changed += !same;
    }
    file.close();
    if (!file || std::rename(temporary.c_str(), DataPath) != 0) {
        std::fprintf(stderr, "cannot write %s\n", DataPath);
        return EXIT_FAILURE;
    }
    std::printf("%s: %d pinned lines changed\n", DataPath, changed);
    return EXIT_SUCCESS;
}

} // namespace

TEST(VincentyDirectPinned, OutputsKeepTheirBits) {
    if (!RecordedHere) GTEST_SKIP() << "recorded on x86 only";
    CheckRoutine("direct", {"lat2", "lon2", "backAzimuth"});
}

TEST(VincentyInversePinned, OutputsKeepTheirBits) {
    if (!RecordedHere) GTEST_SKIP() << "recorded on x86 only";
    CheckRoutine("inverse", {"distance", "initialBearing", "finalBearing"});
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (argc == 2 && std::strcmp(argv[1], "--record") == 0) return Record();
    if (argc != 1) {
        std::fprintf(stderr, "usage: %s [gtest options] [--record]\n", argv[0]);
        return EXIT_FAILURE;
    }
    return RUN_ALL_TESTS();
}
