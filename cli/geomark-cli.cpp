// SPDX-License-Identifier: MIT
// geomark-cli, the program body: the command line read with CLI11 (each
// command adds itself, see Commands.h), the chosen command's run, the help
// text and the man page made from the same words.
//
// Invariants: no unit starts before its command needs it (the prime table
// is built by the prime command only, the big-integer pool by int only);
// the exit status is 0 when every line was answered, 1 when a line failed,
// 2 for a command line that cannot run and for a failed read or write.
#include "Commands.h"
#include "Geodesy.h"
#include "Io.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>
#if defined(_WIN32)
#include <windows.h>

#include <shellapi.h>
#endif

namespace {

using namespace GeomarkCli;

const char* const Description =
    "geomark-cli: Geomark's geodesy, primes and big integers from the command line.";

// The main help's footer, in the parts that the man page gives sections of
// their own.
const char* const InputOutputText = R"(
Input: one problem per line, from the arguments, standard input or --input FILE.
Angles are read as the window reads them: 40:40:11N, 73 56 38 W, E144°57´46.8,
-73.94. Since such an angle may hold blanks and commas, fields are separated
by tabs or semicolons; a line that holds neither is split at runs of blanks,
so blanks separate fields only where no field holds one:
  40:40:11N;73:56:38W;47:22:00N;8:32 :00E     semicolons
  40 40 11 N<TAB>73 56 38 W<TAB>...           tabs
  40:40:11N 73:56:38W 47:22:00N 8:32:00E      blanks (no blank inside a field)
Given as arguments, an argument that holds a tab or a semicolon is one whole
problem, and so is one that splits at blanks into a problem's fields, none of
them a lone hemisphere letter ('40:40:11N 73:56:38W 47:22N 8:32E'); other
arguments are one field each ('40 40 11 N').

Output: plain columns in GeodSolve's order, separated by one blank (a tab with
--dms), or --csv, or --json (one object per line); numbers with a full stop.
A line that fails writes nothing to standard output and one line to standard
error: "geomark-cli: line N: " and the message the window would show. The run
goes on; answers keep the order of the input at any --jobs.

A line longer than --max-line bytes (default 1048576) is refused with a
message naming it and the run goes on. With a comment delimiter (--comment;
'#' by default for every command but int), the text from the delimiter on is
cut off a line before it is read and written after the line's answer; a line
that holds only a comment is skipped as a blank one is. Memory is bounded per
job: lines are read in blocks, and a round holds at most 4 MiB of input and
about 4 MiB of answers per job beyond the answers of a batch of 8 lines.

)";

const char* const ExitStatusText =
    R"(Exit status: 0 every line answered; 1 at least one line failed; 2 the command
line is wrong, the input cannot be read (a read error: "geomark-cli: read
error: ..."), or the output cannot be written or closed ("geomark-cli: write
error: ...", as on a full disk; a closed pipe ends the program silently, by
SIGPIPE, unless that signal is ignored, when it is a write error too).

)";

const char* const ExamplesText = R"(Examples:
  geomark-cli inverse --unit mi '40:40:11N;73:56:38W;47:22:00N;8:32 :00E'
  echo '40:40:1;73:56:38W;53.3267;3937.945' | geomark-cli direct --unit mi --dms
  geomark-cli route --steps 10 --geojson 40:40:1 73:56:38W 53.3267 6337000 > route.json
  geomark-cli prime factors 360 1000000007
  geomark-cli int '2^127 - 1' 'isprime(2^127 - 1)'
Each command has its own --help.
)";

// ---- Man page ------------------------------------------------------------------

// One character of text in roff: a backslash and a minus sign (options,
// negative numbers) escaped, so that both copy as typed.
std::string RoffText(std::string_view text) {
    std::string out;
    for (char c : text)
        out += c == '\\' ? std::string("\\e") : c == '-' ? std::string("\\-") : std::string(1, c);
    return out;
}

// text as roff lines, kept as they are (no filling).
std::string Verbatim(const std::string& text) {
    std::istringstream in(text);
    std::string out = ".nf\n", line;
    while (std::getline(in, line)) {
        std::string escaped = RoffText(line);
        if (!escaped.empty() && (escaped[0] == '.' || escaped[0] == '\''))
            escaped = "\\&" + escaped;
        out += escaped + "\n";
    }
    return out + ".fi\n";
}

// text without its first line (a title that the man page makes a section).
std::string WithoutTitle(const std::string& text) {
    const std::size_t end = text.find('\n');
    return end == std::string::npos ? "" : text.substr(end + 1);
}

std::vector<CLI::App*> Commands(CLI::App& app) {
    return app.get_subcommands([](CLI::App*) { return true; });
}

// One synopsis line: the command, its options, and its arguments by name.
std::string Synopsis(CLI::App& command) {
    std::string line = ".B geomark\\-cli " + RoffText(command.get_name()) + "\n[\\fIOPTIONS\\fR]";
    for (const CLI::Option* positional :
         command.get_options([](const CLI::Option* o) { return o->get_positional(); })) {
        // The type name without the choices a check adds after a colon.
        const std::string type = positional->get_type_name();
        const std::string name = "\\fI" + RoffText(type.substr(0, type.find(':'))) + "\\fR";
        line += positional->get_required() ? " " + name : " [" + name + "...]";
    }
    return line + "\n.br\n";
}

// The manual page: the help texts, each in its section, and the models.
std::string ManPage(CLI::App& app) {
    std::string page =
        ".TH GEOMARK\\-CLI 1 \"\" \"geomark\\-cli " GEOMARK_VERSION "\" \"User Commands\"\n"
        ".SH NAME\ngeomark\\-cli \\- Geomark's geodesy, primes and big integers "
        "from the command line\n"
        ".SH SYNOPSIS\n"
        ".B geomark\\-cli\n[\\fB\\-\\-help\\fR | \\fB\\-\\-version\\fR | "
        "\\fB\\-\\-man\\fR]\n.br\n";
    for (CLI::App* command : Commands(app))
        page += Synopsis(*command);
    page += ".SH DESCRIPTION\n" + RoffText(Description) + "\n" + Verbatim(InputOutputText);
    for (CLI::App* command : Commands(app)) {
        page += ".SS " + command->get_name() + "\n" + RoffText(command->get_description()) + "\n";
        page += Verbatim(command->help());
    }
    page += ".SH MODELS\n" + Verbatim(GeodesyModels());
    page += ".SH \"EXIT STATUS\"\n" + Verbatim(ExitStatusText);
    page += ".SH EXAMPLES\n" + Verbatim(WithoutTitle(ExamplesText));
    page += ".SH \"SEE ALSO\"\n.BR GeodSolve (1),\n.BR RhumbSolve (1),\n.BR geod (1),\n"
            ".BR factor (1),\n.BR bc (1)\n";
    return page;
}

#if defined(_WIN32)
// The arguments as UTF-8 whatever the code page: Windows hands main() its
// arguments in the ANSI code page, where a degree sign may not exist, so
// they are taken from the wide command line instead.
std::vector<std::string> Utf8Arguments() {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 0; wide && i < count; ++i) {
        const int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string argument(size > 1 ? size - 1 : 0, '\0');
        if (size > 1)
            WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, argument.data(), size, nullptr, nullptr);
        arguments.push_back(std::move(argument));
    }
    LocalFree(wide);
    return arguments;
}

// While it lives, a console shows what the program writes as UTF-8 (the DMS
// text's degree and minute signs); the console's code page is restored at
// the end. Output to a file or a pipe is bytes as they are.
class Utf8Console {
public:
    Utf8Console() : previous_(GetConsoleOutputCP()) {
        if (GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_CHAR ||
            GetFileType(GetStdHandle(STD_ERROR_HANDLE)) == FILE_TYPE_CHAR)
            changed_ = previous_ != 0 && SetConsoleOutputCP(CP_UTF8);
    }
    ~Utf8Console() {
        if (changed_) SetConsoleOutputCP(previous_);
    }
    Utf8Console(const Utf8Console&) = delete;
    Utf8Console& operator=(const Utf8Console&) = delete;

private:
    UINT previous_;
    bool changed_ = false;
};
#endif

// The failure message of a command line that cannot run: CLI11's, after the
// program's name, quoting an argument as an excerpt.
std::string FailureMessage(const CLI::App* app, const CLI::Error& e) {
    std::string text =
        "geomark-cli: " + Platform::Excerpt(e.what(), Platform::MessageLength) + "\n";
    if (app->get_help_ptr())
        text += "Run with " + app->get_help_ptr()->get_name() + " for more information.\n";
    return text;
}

// The program up to its exit status; its output is flushed by main.
int Run(int argc, char** argv) {
    CLI::App app{Description, "geomark-cli"};
    app.footer(std::string(InputOutputText) + ExitStatusText + ExamplesText + "\nMODELS\n" +
               GeodesyModels());
    app.failure_message(FailureMessage);
    app.set_version_flag("--version", "geomark-cli " GEOMARK_VERSION);
    app.require_subcommand(0, 1);
    bool man = false;
    app.add_flag("--man", man, "Write the manual page (roff) and end")->group("");

    CommandRun run; // the parsed command's, set by its callback
    AddGeodesyCommands(app, run);
    AddPrimeCommand(app, run);
    AddIntCommand(app, run);
    AddLineCommand(app, run);
    AddAreaCommand(app, run);

    try {
        app.parse(argc, argv);
        if (man) {
            std::cout << ManPage(app);
            return 0;
        }
        if (!run) {
            std::cout << app.help();
            return ExitUsage;
        }
        CaptureUnitMessages();
        return run();
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? 0 : ExitUsage;
    } catch (const ReadError& e) {
        std::cerr << "geomark-cli: " << Platform::Excerpt(e.what(), Platform::MessageLength)
                  << '\n';
        return ExitUsage;
    } catch (const WriteError& e) {
        std::cerr << "geomark-cli: " << Platform::Excerpt(e.what(), Platform::MessageLength)
                  << '\n';
        return ExitUsage;
    }
}

} // namespace

// Every write is checked: a run whose output could not be written or
// closed ends with a write error and status 2, whatever it had done.
int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
#if defined(_WIN32)
    const Utf8Console console;
    std::vector<std::string> utf8 = Utf8Arguments();
    std::vector<char*> pointers;
    for (std::string& argument : utf8)
        pointers.push_back(argument.data());
    if (!pointers.empty()) {
        argc = static_cast<int>(pointers.size());
        argv = pointers.data();
    }
#endif
    CheckStandardOutput();
    const int status = Run(argc, argv);
    std::string reason;
    if (CloseStandardOutput(reason)) return status;
    // A run that ended with status 2 has said why (a write error among
    // the reasons).
    if (status != ExitUsage) std::cerr << "geomark-cli: write error: " << reason << '\n';
    return ExitUsage;
}
