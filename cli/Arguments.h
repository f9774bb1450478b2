// SPDX-License-Identifier: MIT
// geomark-cli, the options the commands share: --input, --output,
// --max-line, --comment and, where the command has threads, --jobs; the
// output format, the unit, the text style and the ellipsoid; each choice of
// names (a unit, a prime question, a division rule) read into its enum;
// the problems given as arguments. One set of words for every command's
// help and the man page.
//
// Invariants: every command that reads lines gets these options from
// AddBatchOptions alone, and turns them into RunBatch's options through
// Batch, so that the conventions cannot drift apart between commands; a
// choice's names are written once, in the table its Choice is made of.
#pragma once

#include "Batch.h"
#include "Geodesy.h"
#include "Io.h"
#include "Output.h"

#include "GeoRoute.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace GeomarkCli {

// The exit status of a run in which a line failed, and of a command line
// that cannot run (or a failed read or write).
inline constexpr int ExitLineFailed = 1;
inline constexpr int ExitUsage = 2;

// The exit status of a run with failures failed lines.
int Status(long failures);

// What a command's callback hands the program body: the run of the parsed
// command, which returns its exit status.
using CommandRun = std::function<int()>;

// Makes command's callback hand run the body over a, the arguments it
// parsed into: the program body runs it once the whole line is read.
template <typename A>
void RunWhenParsed(CLI::App& command, CommandRun& run, std::shared_ptr<A> a, int (*body)(A&)) {
    command.callback([&run, a, body] { run = [a, body] { return body(*a); }; });
}

// ---- Choices of names --------------------------------------------------------

// The names of a choice with their values, in the order the help lists them.
template <typename E>
using ChoiceNames = std::vector<std::pair<std::string, E>>;

// The transform of an option that takes one of names: a CLI::CheckedTransformer
// from the names to their values, shown in the help as the set "{a,b,c}" and
// refusing any other text (a value's number too) with "X not in {a,b,c}".
template <typename E>
CLI::Validator Choice(const ChoiceNames<E>& names) {
    std::string set;
    for (const auto& entry : names)
        set += (set.empty() ? "{" : ",") + entry.first;
    set += "}";
    const CLI::Validator transform = CLI::CheckedTransformer(names);
    CLI::Validator choice(set);
    choice.operation([names, set, transform](std::string& text) {
        const bool named = std::any_of(names.begin(), names.end(),
                                       [&text](const auto& entry) { return entry.first == text; });
        return named ? transform(text) : text + " not in " + set;
    });
    return choice;
}

// ---- Options -------------------------------------------------------------------

// What every command reads and writes by.
struct BatchArguments {
    std::string input, output;
    std::size_t maxLine = DefaultMaxLine;
    std::string comment = "#"; // the comment delimiter; "" for none
    int jobs = DefaultJobs();
};

// Adds the options of a (its comment the default shown) to command; --jobs
// only when jobs is true. problems, when given, is the option that takes the
// place of the input (the problems given as arguments, line's --every): it
// excludes --input.
void AddBatchOptions(CLI::App& command, CLI::Option* problems, BatchArguments& a, bool jobs);

// The options of RunBatch that a gives, with jobs threads.
BatchOptions Batch(const BatchArguments& a, int jobs, CommentPassing passing);

// How a comment goes along with an answer in format.
CommentPassing PassingOf(OutputFormat format);

// The output format flags of a command, one group: each flag sets format and
// excludes the flags added before it (plain columns when none is given).
class FormatOptions {
public:
    FormatOptions(CLI::App& command, OutputFormat& format) : command_(command), format_(format) {}
    FormatOptions& Add(const std::string& name, OutputFormat format, const std::string& help);

private:
    CLI::App& command_;
    OutputFormat& format_;
    std::vector<CLI::Option*> flags_;
};

// --unit,-u: one of UnitNames into unit.
void AddUnitOption(CLI::App& command, Unit& unit, const std::string& help);

// --dms,-d and --precision,-p of the distances and angles of style.
void AddTextStyleOptions(CLI::App& command, TextStyle& style);

// The ellipsoid of an -e A F option, as given: empty when it is not.
struct EllipsoidArgument {
    std::vector<std::string> af;
    // ReadEllipsoid of A F, or otherwise when not given. Throws
    // std::invalid_argument as ReadEllipsoid does.
    GeoRoute::Ellipsoid Or(const GeoRoute::Ellipsoid& otherwise) const;
};

// -e A F (by default; names and help as given) into e.
CLI::Option* AddEllipsoidOption(
    CLI::App& command, EllipsoidArgument& e, const std::string& names = "-e",
    const std::string& help = "The ellipsoid: equatorial radius A (m), flattening F");

// ---- Problems as arguments ---------------------------------------------------

// The lines of the run: the arguments, or the input file, or standard input.
struct Lines {
    std::unique_ptr<Input> input;
    std::unique_ptr<LineSource> source;
};

// The lines of the problems given as arguments (perLine fields each), or
// else of a's input. An argument that holds a tab or a semicolon is one
// whole problem, and so is one that splits at blanks into perLine fields,
// none of them a lone hemisphere letter; other arguments are one field
// each. Throws CLI::ValidationError when a problem's fields are split
// between such arguments.
Lines OpenLines(const std::vector<std::string>& arguments, std::size_t perLine,
                const BatchArguments& a);

} // namespace GeomarkCli
