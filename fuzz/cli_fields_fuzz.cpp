// SPDX-License-Identifier: MIT
// geomark-cli's geodesy commands on lines of any bytes: the field splitter,
// the batch layer (line bound, comments, blank lines) and the angle and
// distance readers of every command, in every output format.
//
// Input: a first byte choosing the command and its options, a second the
// precision, the unit and the comment delimiter, then the lines.
//
// Invariants: SplitFields gives trimmed fields free of separators; every
// line that is not blank and not only a comment gets either an answer (one
// row, or steps rows for route) or an error line naming it, in order; no
// answer holds nan or inf; nothing is written outside the formats' shapes
// (each output row ends in an end of line).
#include "Batch.h"
#include "FuzzCheck.h"
#include "Geodesy.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using FuzzCheck::Fail;
using FuzzCheck::Printable;
using GeomarkCli::BatchOptions;
using GeomarkCli::GeodesyCommand;
using GeomarkCli::GeodesyOptions;

constexpr GeodesyCommand Commands[] = {GeodesyCommand::Inverse,     GeodesyCommand::Sphere,
                                       GeodesyCommand::Ellipsoid,   GeodesyCommand::Rhumb,
                                       GeodesyCommand::RhumbDirect, GeodesyCommand::Direct,
                                       GeodesyCommand::Route};
constexpr GeomarkCli::OutputFormat Formats[] = {
    GeomarkCli::OutputFormat::Plain, GeomarkCli::OutputFormat::Json, GeomarkCli::OutputFormat::Csv};
// Short enough that the fuzzer makes lines past it.
constexpr std::size_t MaxLine = 120;

bool IsSeparator(char c) {
    return c == '\t' || c == ';';
}

// The details of a report are made only when an invariant is broken: they
// would take longer than the check.
// The number of fields of line.
std::size_t CheckFields(std::string_view line) {
    const auto fields = GeomarkCli::SplitFields(line);
    const bool separated = std::any_of(line.begin(), line.end(), IsSeparator);
    for (std::string_view field : fields) {
        if (std::any_of(field.begin(), field.end(), IsSeparator))
            Fail("a field holds no separator", Printable(std::string(line)));
        if (field.empty() ? !separated
                          : static_cast<unsigned char>(field.front()) <= ' ' ||
                                static_cast<unsigned char>(field.back()) <= ' ')
            Fail("fields are trimmed, and empty only in a separated line",
                 Printable(std::string(line)));
    }
    return fields.size();
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::size_t CountOf(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool captured = (GeomarkCli::CaptureUnitMessages(), true);
    (void)captured;
    if (size < 2) return 0;
    GeodesyOptions options;
    options.command = Commands[data[0] % std::size(Commands)];
    options.style.format = Formats[(data[0] / 8) % std::size(Formats)];
    options.style.dms = (data[0] & 0x80) != 0;
    options.style.precision = data[1] % 13;
    options.unit = static_cast<GeomarkCli::Unit>((data[1] / 13) % 4);
    options.steps = 1 + (data[1] / 52) % 4;
    const bool comments = (data[1] & 1) != 0;
    const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);

    // The lines as the batch layer reads them, to count what it must answer.
    std::istringstream counting(text);
    GeomarkCli::LineSource lines(counting, MaxLine);
    std::size_t expected = 0;
    for (std::string line; lines.Next(line);) {
        if (lines.Overflow() > 0) {
            ++expected;
            continue;
        }
        if (comments) line.resize(std::min(line.size(), line.find('#')));
        if (CheckFields(line) > 0) ++expected;
    }

    BatchOptions batch;
    batch.comment = comments ? "#" : "";
    batch.commentPassing = GeomarkCli::CommentPassing::Drop;
    std::istringstream in(text);
    GeomarkCli::LineSource source(in, MaxLine);
    std::ostringstream out, err;
    const long failures = GeomarkCli::RunBatch(
        source, [&options] { return GeomarkCli::MakeGeodesyWorker(options); }, batch, out, err);

    const std::string answers = out.str();
    const std::string lowered = Lower(answers);
    if (lowered.find("nan") != std::string::npos || lowered.find("inf") != std::string::npos)
        Fail("no answer shows nan or inf", Printable(answers));
    const std::size_t rows = CountOf(answers, "\n");
    const std::size_t perLine =
        options.command == GeodesyCommand::Route ? static_cast<std::size_t>(options.steps) : 1;
    // A line that fails has no rows; one that is answered may still have
    // shown a message, which counts it among the failures.
    const auto failed = static_cast<std::size_t>(failures);
    if (failed > expected || rows % perLine != 0 || rows > expected * perLine ||
        rows < (expected - failed) * perLine)
        Fail("an answer or an error for every line",
             Printable(text) + " -> " + Printable(answers) + " / " + Printable(err.str()));
    if (!answers.empty() && answers.back() != '\n')
        Fail("answers end their rows", Printable(answers));
    return 0;
}
