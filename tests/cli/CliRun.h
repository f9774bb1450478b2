// SPDX-License-Identifier: MIT
// Test helper: runs the geomark-cli program with arguments and a standard
// input, and gives back what it wrote and its exit status. Inputs go through
// files, so that angle texts beyond ASCII reach the program as bytes on
// Windows too.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>
#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/wait.h>
#endif

namespace CliTest {

struct Outcome {
    int status = -1;
    std::string out, err;

    std::vector<std::string> OutLines() const { return Lines(out); }
    std::vector<std::string> ErrLines() const { return Lines(err); }

    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
};

inline std::string ReadFile(const std::string& path) {
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Runs GEOMARK_CLI with args (plain ASCII words, quoted here) and input.
// redirect, when given, takes the place of the redirections of standard
// input and output, with {in} and {out} for the files written and read back
// ("< {in} > /dev/full", "<&- > {out}"; POSIX only).
inline Outcome RunCli(const std::vector<std::string>& args, const std::string& input = "",
                      const std::string& redirect = "") {
    static int counter = 0;
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string base = std::string("cli-") + test->test_suite_name() + "-" + test->name() +
                             "-" + std::to_string(++counter);
    std::ofstream(base + ".in", std::ios::binary) << input;
#if defined(_WIN32)
    (void)redirect;
    // cmd.exe reads a slash as a switch, and drops the first and the last
    // quote of a command line that begins with one: the whole line goes in
    // one more pair of quotes.
    std::string program = GEOMARK_CLI;
    std::replace(program.begin(), program.end(), '/', '\\');
    std::string command = "\"\"" + program + "\"";
    for (const std::string& arg : args)
        command += " \"" + arg + "\"";
    command += " < " + base + ".in > " + base + ".out 2> " + base + ".err\"";
#else
    std::string command = "'" GEOMARK_CLI "'";
    for (const std::string& arg : args)
        command += " '" + arg + "'";
    std::string redirections = redirect.empty() ? "< {in} > {out}" : redirect;
    for (const auto& [name, path] : {std::pair{"{in}", base + ".in"}, {"{out}", base + ".out"}})
        for (std::size_t at; (at = redirections.find(name)) != std::string::npos;)
            redirections.replace(at, std::string(name).size(), path);
    command += " " + redirections + " 2> " + base + ".err";
#endif
    Outcome run;
#if defined(_WIN32)
    // The command as a console would pass it: in UTF-16, so that arguments
    // beyond ASCII (a degree sign) reach the program whatever the code page.
    std::wstring wide(MultiByteToWideChar(CP_UTF8, 0, command.c_str(), -1, nullptr, 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, command.c_str(), -1, wide.data(),
                        static_cast<int>(wide.size()));
    const int raw = _wsystem(wide.c_str());
#else
    const int raw = std::system(command.c_str());
#endif
#if defined(_WIN32)
    run.status = raw;
#else
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
#endif
    run.out = ReadFile(base + ".out");
    run.err = ReadFile(base + ".err");
    for (const char* suffix : {".in", ".out", ".err"})
        std::remove((base + suffix).c_str());
    return run;
}

} // namespace CliTest
