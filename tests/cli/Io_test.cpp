// SPDX-License-Identifier: MIT
// geomark-cli as a process against failing and hostile input and output:
// write and read errors, over-long lines, quoted texts, comments, --output,
// option errors and the default number of jobs.
#include "CliRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using CliTest::Outcome;
using CliTest::RunCli;

namespace {

using Texts = std::vector<std::string>;

const std::string Problem = "0 0 0 1\n";

// The answer of sphere to one problem, whatever its model: the tests here
// are about reading and writing.
std::string SphereAnswer(const std::string& problem, const std::vector<std::string>& options = {}) {
    std::vector<std::string> args = {"sphere"};
    args.insert(args.end(), options.begin(), options.end());
    const Outcome run = RunCli(args, problem + "\n");
    EXPECT_EQ(run.status, 0) << problem << " " << run.err;
    return run.OutLines().empty() ? "" : run.OutLines()[0];
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

} // namespace

#if !defined(_WIN32)
// Regression: every command, --help and --man ended with status 0 when
// standard output was a full disk or closed.
TEST(Io, FailedWritesEndWithAWriteErrorAndStatusTwo) {
    const std::vector<std::pair<Texts, std::string>> commands = {
        {{"sphere"}, Problem},
        {{"route", "--steps", "3"}, "0 0 90 3\n"},
        {{"prime", "factors"}, "360"},
        {{"int"}, "2^64"},
        {{"--help"}, ""},
        {{"--man"}, ""},
        {{"inverse", "--help"}, ""},
    };
    for (const auto& [args, input] : commands)
        for (const char* redirect : {"< {in} > /dev/full", "< {in} >&-"}) {
            const Outcome run = RunCli(args, input, redirect);
            EXPECT_EQ(run.status, 2) << args[0] << " " << redirect;
            EXPECT_TRUE(StartsWith(run.err, "geomark-cli: write error: ")) << run.err;
            EXPECT_EQ(run.ErrLines().size(), 1u) << run.err;
        }
    const Outcome full = RunCli({"sphere"}, Problem, "< {in} > /dev/full");
    EXPECT_EQ(full.err, "geomark-cli: write error: No space left on device\n");
}

// Regression: with SIGPIPE ignored a broken pipe was success; with the
// signal as it is, the program ends by it, silently, as a filter should.
TEST(Io, BrokenPipeIsAWriteErrorOnlyWhenSigpipeIsIgnored) {
    std::string input;
    for (int i = 0; i < 100000; ++i)
        input += Problem;
    // The shell gives the status of the last command of a pipeline: the
    // program's own goes through a file.
    const std::string statusFile = "io-pipe-status.txt";
    for (const bool ignored : {false, true}) {
        const std::string command = std::string(ignored ? "trap '' PIPE; " : "") +
                                    "('" GEOMARK_CLI
                                    "' sphere < io-pipe-input.txt 2> io-pipe-err.txt; echo $? > " +
                                    statusFile + ") | head -c 1 > /dev/null";
        { std::ofstream("io-pipe-input.txt") << input; }
        ASSERT_EQ(std::system(command.c_str()), 0);
        const int code = std::stoi(CliTest::ReadFile(statusFile));
        const std::string err = CliTest::ReadFile("io-pipe-err.txt");
        if (ignored) {
            EXPECT_EQ(code, 2);
            EXPECT_EQ(err, "geomark-cli: write error: Broken pipe\n");
        } else {
            EXPECT_EQ(code, 128 + 13); // SIGPIPE
            EXPECT_EQ(err, "");
        }
    }
    for (const char* file : {"io-pipe-input.txt", "io-pipe-err.txt", "io-pipe-status.txt"})
        std::remove(file);
}

// Regression: a directory or a closed descriptor as standard input, and a
// file whose reading fails, read as an empty input: status 0, no message.
TEST(Io, FailedReadsAreReadErrorsWithStatusTwo) {
    const std::vector<std::pair<Texts, std::string>> cases = {
        {{"sphere"}, "< . > {out}"},
        {{"prime", "factors"}, "<&- > {out}"},
        {{"int"}, "< / > {out}"},
        {{"sphere", "-i", "/proc/self/mem"}, "< {in} > {out}"}, // EIO at offset 0
        {{"sphere", "-i", "."}, "< {in} > {out}"},
        {{"sphere", "-i", "no-such-file.txt"}, "< {in} > {out}"},
    };
    for (const auto& [args, redirect] : cases) {
        const Outcome run = RunCli(args, Problem, redirect);
        EXPECT_EQ(run.status, 2) << args.back() << " " << redirect;
        EXPECT_TRUE(StartsWith(run.err, "geomark-cli: read error: ")) << run.err;
    }
    EXPECT_EQ(RunCli({"sphere"}, "", "< . > {out}").err,
              "geomark-cli: read error: Is a directory\n");
}

// Regression: one endless line grew to gigabytes and aborted with
// std::bad_alloc (exit 134).
TEST(Io, AnEndlessLineEndsTheInputWithAMessage) {
    const Outcome run = RunCli({"sphere", "-i", "/dev/zero", "--max-line", "1000"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "geomark-cli: line 1: Line longer than 1000 bytes (--max-line): not "
                       "read; no end of line within 1024000 bytes, the input is read no further\n");
}
#endif

// Regression: a line of any length was read whole into memory.
TEST(Io, LinesLongerThanTheBoundAreRefusedAndTheRunGoesOn) {
    const std::string Answer = SphereAnswer(Problem);
    const std::string longLine(3 << 20, '7');
    const std::string input = Problem + longLine + "\n" + Problem + longLine;
    const Outcome run = RunCli({"sphere"}, input);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.OutLines(), (Texts{Answer, Answer}));
    const std::string message = "Line longer than 1048576 bytes (--max-line): not read";
    EXPECT_EQ(run.ErrLines(),
              (Texts{"geomark-cli: line 2: " + message, "geomark-cli: line 4: " + message}));
    // A bound raised past the line reads it (and its one field fails).
    const Outcome raised = RunCli({"sphere", "--max-line", "4000000"}, Problem + longLine + "\n");
    EXPECT_EQ(raised.OutLines(), Texts{Answer});
    EXPECT_EQ(raised.ErrLines(),
              Texts{"geomark-cli: line 2: Expected 4 fields (lat1 lon1 lat2 lon2), found 1"});
}

// Regression: error lines echoed the whole text (100 MB to standard error
// for a 100 MB number) and wrote control bytes to the terminal.
TEST(Io, ErrorLinesQuoteAShortEscapedExcerpt) {
    const std::string digits(1000000, '9');
    const Outcome prime = RunCli({"prime", "isprime"}, digits + "\n");
    EXPECT_EQ(prime.err, "geomark-cli: line 1: More than 10000 digits: " + digits.substr(0, 80) +
                             "\u2026 (1000000 bytes)\n");
    const Outcome angle = RunCli({"sphere"}, "4\x1b[2J0x;0;0;1\n95\xff 0 0 1\n");
    EXPECT_EQ(angle.ErrLines(),
              (Texts{"geomark-cli: line 1: Invalid character in degrees field in string "
                     "4\\x1B[2J0x; Format error in Latitude #1",
                     "geomark-cli: line 2: Invalid character in degrees field in string 95\\xFF; "
                     "Format error in Latitude #1"}));
    const std::string longAngle = "1" + std::string(200000, 'x');
    const Outcome long_ = RunCli({"direct"}, "0 " + longAngle + " 0 1\n");
    ASSERT_EQ(long_.ErrLines().size(), 1u);
    EXPECT_LT(long_.err.size(), 200u);
    EXPECT_TRUE(Contains(long_.err, "\u2026 (200001 bytes); Format error in Longitude #1"))
        << long_.err;
    // CLI11's messages quote arguments too.
    const Outcome option = RunCli({"sphere", "--unit", std::string(5000, 'k')});
    EXPECT_EQ(option.status, 2);
    EXPECT_LT(option.err.size(), 600u);
}

TEST(Io, OptionErrorsNameTheProgram) {
    for (const Texts& args :
         std::vector<Texts>{{"inverse", "--nonsense"}, {"route", "--steps", "0"}, {"frobnicate"}}) {
        const Outcome run = RunCli(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(StartsWith(run.err, "geomark-cli: ")) << run.err;
    }
}

TEST(Io, ADashReadsStandardInput) {
    const std::string Answer = SphereAnswer(Problem);
    const Outcome run = RunCli({"sphere", "-i", "-"}, Problem);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.OutLines(), Texts{Answer});
}

TEST(Io, CommentsArePassedThroughAndCommentLinesSkipped) {
    const std::string Answer = SphereAnswer(Problem), two = SphereAnswer("0;0;0;2");
    const std::string input = "# New York to Zurich\n0 0 0 1 # one degree\n0;0;0;2#two\n";
    const Outcome plain = RunCli({"sphere"}, input);
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.OutLines(), (Texts{Answer + " # one degree", two + " #two"}));
    const Outcome json = RunCli({"sphere", "--json"}, input);
    ASSERT_EQ(json.OutLines().size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(json.OutLines()[0])["comment"], "# one degree");
    const Outcome csv = RunCli({"sphere", "--csv"}, input);
    EXPECT_EQ(csv.OutLines(), (Texts{"s12", Answer, two}));
    // The delimiter is '#' unless --comment sets another.
    EXPECT_EQ(RunCli({"route", "-n", "2"}, "0 0 90 2 // two points\n").status, 1);
    const Texts rows = RunCli({"route", "-n", "2"}, "0 0 90 2\n").OutLines();
    ASSERT_EQ(rows.size(), 2u);
    const Outcome slashes =
        RunCli({"route", "-n", "2", "--comment", "//"}, "0 0 90 2 // two points\n");
    EXPECT_EQ(slashes.OutLines(), (Texts{rows[0] + " // two points", rows[1] + " // two points"}));
    // Without a delimiter a comment is part of the line.
    const Outcome none = RunCli({"sphere", "--comment", ""}, "0 0 0 1 # one\n");
    EXPECT_EQ(none.status, 1);
    const Outcome primes = RunCli({"prime", "factors"}, "# small\n12 # twelve\n");
    EXPECT_EQ(primes.OutLines(), Texts{"12: 2 2 3 # twelve"});
}

TEST(Io, OutputFileAppearsWholeOrNotAtAll) {
    const std::string Answer = SphereAnswer(Problem);
    const std::string path = "io-output-test.txt";
    const Outcome run = RunCli({"sphere", "--output", path}, Problem + "91 0 0 0\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(CliTest::ReadFile(path), Answer + "\n");
    // A second run replaces the file.
    const Outcome again = RunCli({"sphere", "-o", path}, "0 0 0 2\n" + Problem);
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(CliTest::ReadFile(path), SphereAnswer("0 0 0 2") + "\n" + Answer + "\n");
#if !defined(_WIN32)
    // A run that cannot read its input leaves the file as it was.
    const std::string before = CliTest::ReadFile(path);
    const Outcome failed = RunCli({"sphere", "-o", path}, "", "< . > {out}");
    EXPECT_EQ(failed.status, 2);
    EXPECT_EQ(CliTest::ReadFile(path), before);
#endif
    for (const auto& entry : std::filesystem::directory_iterator("."))
        EXPECT_FALSE(StartsWith(entry.path().filename().string(), path + ".tmp")) << entry.path();
    std::remove(path.c_str());
    const Outcome nowhere = RunCli({"sphere", "-o", "no-such-folder/out.txt"}, Problem);
    EXPECT_EQ(nowhere.status, 2);
    EXPECT_TRUE(StartsWith(nowhere.err, "geomark-cli: write error: no-such-folder/out.txt: "))
        << nowhere.err;
}

TEST(Io, AWholeProblemQuotedAsOneArgumentIsSplitAsALine) {
    const Outcome fields = RunCli({"inverse", "40:40:11N", "73:56:38W", "47:22:00N", "8:32:00E"});
    ASSERT_EQ(fields.status, 0) << fields.err;
    const std::vector<Texts> cases = {
        {"40:40:11N 73:56:38W 47:22:00N 8:32:00E"},
        {"40:40:11N;73:56:38W;47:22:00N;8:32:00E"},
        // The parts of one angle, each with its hemisphere letter, are one field.
        {"40 40 11 N", "73 56 38 W", "47 22 0 N", "8 32 0 E"},
    };
    for (const Texts& problem : cases) {
        Texts args = {"inverse"};
        args.insert(args.end(), problem.begin(), problem.end());
        const Outcome run = RunCli(args);
        EXPECT_EQ(run.status, 0) << problem[0] << " " << run.err;
        EXPECT_EQ(run.out, fields.out) << problem[0];
    }
    const Outcome two = RunCli({"sphere", "-p", "0", "0 0 0 1", "0 0 0 2"});
    EXPECT_EQ(two.OutLines(),
              (Texts{SphereAnswer("0 0 0 1", {"-p", "0"}), SphereAnswer("0 0 0 2", {"-p", "0"})}));
}

#if defined(__linux__)
// Regression: the default number of jobs counted the machine's cores, not
// the ones the process may run on.
TEST(Io, JobsDefaultToTheCoresOfTheAffinity) {
    ASSERT_EQ(std::system("taskset -c 0 true"), 0) << "taskset is missing";
    const std::string command = "taskset -c 0 '" GEOMARK_CLI "' sphere --help > io-jobs.txt";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string help = CliTest::ReadFile("io-jobs.txt");
    std::remove("io-jobs.txt");
    EXPECT_TRUE(Contains(help, "--jobs N:INT in [1 - 1024]=1\n")) << help;
}
#endif

#if !defined(_WIN32)
TEST(Io, TheManualPageHasItsSectionsAndRendersWithoutWarnings) {
    const Outcome man = RunCli({"--man"});
    ASSERT_EQ(man.status, 0);
    for (const char* section : {".SH NAME\ngeomark\\-cli \\- ", ".SH SYNOPSIS\n",
                                ".SH DESCRIPTION\n", ".SS inverse\n", ".SS int\n", ".SH MODELS\n",
                                ".SH \"EXIT STATUS\"\n", ".SH EXAMPLES\n", ".SH \"SEE ALSO\"\n"})
        EXPECT_TRUE(Contains(man.out, section)) << section;
    for (const char* page : {"GeodSolve", "geod", "factor", "bc"})
        EXPECT_TRUE(Contains(man.out, std::string(".BR ") + page + " (1)")) << page;
    // man-db renders it as lintian does, and says what roff could not do.
    std::ofstream("io-manual.1") << man.out;
    ASSERT_EQ(std::system("man --warnings -E UTF-8 -l -Tutf8 -Z io-manual.1 > io-manual.out "
                          "2> io-manual.err"),
              0);
    EXPECT_EQ(CliTest::ReadFile("io-manual.err"), "");
    for (const char* file : {"io-manual.1", "io-manual.out", "io-manual.err"})
        std::remove(file);
}
#endif
