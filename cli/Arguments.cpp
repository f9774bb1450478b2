// SPDX-License-Identifier: MIT
// geomark-cli, the options the commands share (see Arguments.h).
#include "Arguments.h"

#include <string_view>

namespace GeomarkCli {

// Registers the options that commands have in common and turns what was parsed into exit statuses,
// batch options, an ellipsoid and a source of lines. The Add functions bind options to the
// caller's variables by reference, so these must outlive the parsing; Batch, Or and OpenLines read
// them afterwards. OpenLines prefers problems given as arguments, regrouped into lines by
// ArgumentLines, over the input file. Status folds any number of failures into one code, since a
// raw count such as 256 would wrap to 0 on POSIX systems.
int Status(long failures) {
    return failures == 0 ? 0 : ExitLineFailed;
}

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
    // The help text is chosen now, from the value a.comment has at this call, so a command with
    // another default must set it before adding the options.
    command
        .add_option("--comment", a.comment,
                    a.comment.empty() ? "Comment delimiter (default none)"
                                      : "Comment delimiter (default '#'; '' for none)")
        ->type_name("TEXT");
    // Without the option a.jobs keeps its DefaultJobs() value, which the help shows as the
    // default.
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
    // The thread count is the caller's jobs, not a.jobs, so a command can run with a different
    // number than was asked for. Fields not set here keep the defaults of BatchOptions.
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
        // CSV ends up here: a comment appended to a row would run into its last column.
        return CommentPassing::Drop;
    }
}

FormatOptions& FormatOptions::Add(const std::string& name, OutputFormat format,
                                  const std::string& help) {
    // The callback captures the caller's variable through this reference, not this object, because
    // a FormatOptions may be a temporary that is gone before parsing starts.
    OutputFormat& chosen = format_;
    CLI::Option* flag = command_.add_flag_callback(
        name, [&chosen, format] { chosen = format; }, help);
    // Each new flag is set against those before it, which covers every pair: a third flag excludes
    // the first and the second, and those two already exclude each other.
    for (CLI::Option* earlier : flags_)
        flag->excludes(earlier);
    flags_.push_back(flag);
    return *this;
}

void AddUnitOption(CLI::App& command, Unit& unit, const std::string& help) {
    command.add_option("--unit,-u", unit, help)->transform(Choice(UnitNames()))->type_name("UNIT");
}

void AddTextStyleOptions(CLI::App& command, TextStyle& style) {
    command.add_flag("--dms,-d", style.dms, "Angles as the window's degree-minute-second text");
    command
        .add_option("--precision,-p", style.precision,
                    "Decimals of distances (default 3); angles get 5 more, DMS seconds 1 more")
        ->check(CLI::Range(0, 12))
        ->type_name("P");
}

GeoRoute::Ellipsoid EllipsoidArgument::Or(const GeoRoute::Ellipsoid& otherwise) const {
    // The option takes exactly two values, so a non-empty af has both elements. They stay text
    // until here, which lets a bad value be reported by the running command.
    return af.empty() ? otherwise : ReadEllipsoid(af[0], af[1]);
}

CLI::Option* AddEllipsoidOption(CLI::App& command, EllipsoidArgument& e, const std::string& names,
                                const std::string& help) {
    // Without extra arguments the option stops after F, and what follows on the command line is
    // left for the positional arguments.
    return command.add_option(names, e.af, help)
        ->expected(2)
        ->allow_extra_args(false)
        ->type_name("A F");
}

namespace {

// True for a lone hemisphere letter, which is a part of an angle, never a
// whole field of a problem.
bool IsHemisphere(std::string_view field) {
    // The length is tested first, so an empty field is never indexed.
    return field.size() == 1 && std::string_view("NSEWnsew").find(field[0]) != std::string::npos;
}

// True when argument is a whole problem of perLine fields: it holds a tab
// or a semicolon, or it splits at blanks into perLine fields that are not
// the parts of one angle (those have a hemisphere letter of their own).
bool IsWholeProblem(const std::string& argument, std::size_t perLine) {
    if (argument.find_first_of("\t;") != std::string::npos) return true;
    // No tab or semicolon is left at this point, so the split is at blanks. For perLine 2,
    // "40:40:11N 73:56:38W" is a whole problem, while "40 N" also gives two fields but is one
    // angle because of the lone N.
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
        // Only tried between problems. Once a field is pending, an argument with blanks counts as
        // the next field: for perLine 2, "1" and then "2 3" make one line of two fields.
        if (fields.empty() && IsWholeProblem(argument, perLine)) {
            problems.push_back(argument);
            continue;
        }
        if (argument.find_first_of("\t;") != std::string::npos) throw misplaced();
        fields.push_back(argument);
        if (fields.size() < perLine) continue;
        // Fields are joined by a tab because they may hold blanks themselves: "40 N" and "73 W"
        // must come back from SplitFields as two fields, not four.
        std::string line;
        for (const std::string& field : fields)
            line += (line.empty() ? "" : "\t") + field;
        problems.push_back(line);
        fields.clear();
    }
    // Fields left over mean the last problem is incomplete, for instance three single fields with
    // perLine 2.
    if (!fields.empty()) throw misplaced();
    return problems;
}

} // namespace

Lines OpenLines(const std::vector<std::string>& arguments, std::size_t perLine,
                const BatchArguments& a) {
    Lines lines;
    // Arguments win over a.input, and the --max-line limit is not applied to them.
    if (!arguments.empty()) {
        lines.source = std::make_unique<LineSource>(ArgumentLines(arguments, perLine));
    } else {
        // The source reads through this Input's stream, so both travel together in Lines; input is
        // declared first there and is therefore destroyed last.
        lines.input = std::make_unique<Input>(a.input);
        lines.source = std::make_unique<LineSource>(lines.input->Stream(), a.maxLine);
    }
    return lines;
}

} // namespace GeomarkCli
