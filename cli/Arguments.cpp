// SPDX-License-Identifier: MIT
// geomark-cli, the options every command reads and writes by (see
// Arguments.h).
#include "Arguments.h"

namespace GeomarkCli {

void AddBatchOptions(CLI::App& command, CLI::Option* problems, BatchArguments& a, bool jobs) {
    CLI::Option* input =
        command.add_option("--input,-i", a.input, "Read the lines from FILE ('-': standard input)")
            ->type_name("FILE");
    if (problems) input->excludes(problems);
    command
        .add_option("--output,-o", a.output,
                    "Write to FILE, which a run that fails to write leaves as it was")
        ->type_name("FILE");
    command
        .add_option("--max-line", a.maxLine, "Longest input line read, in bytes (default 1048576)")
        ->check(CLI::Range(std::size_t{1}, LongestMaxLine))
        ->type_name("BYTES");
    command
        .add_option("--comment", a.comment,
                    a.comment.empty() ? "Comment delimiter (default none)"
                                      : "Comment delimiter (default '#'; '' for none)")
        ->type_name("TEXT");
    if (jobs)
        command
            .add_option("--jobs,-j", a.jobs,
                        "Threads answering lines (default: the cores this process may use)")
            ->capture_default_str()
            ->check(CLI::Range(1, 1024))
            ->type_name("N");
}

BatchOptions Batch(const BatchArguments& a, int jobs, CommentPassing passing) {
    BatchOptions batch;
    batch.jobs = jobs;
    batch.comment = a.comment;
    batch.commentPassing = passing;
    return batch;
}

CommentPassing PassingOf(OutputFormat format) {
    switch (format) {
    case OutputFormat::Plain:
        return CommentPassing::Append;
    case OutputFormat::Json:
        return CommentPassing::JsonMember;
    default:
        return CommentPassing::Drop;
    }
}

} // namespace GeomarkCli
