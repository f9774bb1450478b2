// SPDX-License-Identifier: MIT
// geomark-cli, the options every command reads and writes by: --input,
// --output, --max-line, --comment and, where the command has threads,
// --jobs; one set of words for every command's help and the man page.
//
// Invariants: every command that reads lines gets these options from
// AddBatchOptions alone, and turns them into RunBatch's options through
// Batch, so that the conventions cannot drift apart between commands.
#pragma once

#include "Batch.h"
#include "Output.h"

#include <CLI/CLI.hpp>

#include <cstddef>
#include <string>

namespace GeomarkCli {

// What every command reads and writes by.
struct BatchArguments {
    std::string input, output;
    std::size_t maxLine = DefaultMaxLine;
    std::string comment; // the comment delimiter; "" for none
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

} // namespace GeomarkCli
