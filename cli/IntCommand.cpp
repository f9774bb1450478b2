// SPDX-License-Identifier: MIT
// geomark-cli, the int command: big-integer expressions and statements, one
// line of them per input line, like bc (see Expression.h for the language).
//
// Invariants: the run's calculator holds the variables and last; a line
// that touches neither may be answered on a job's own calculator, every
// other line in input order on the run's, so that answers are those of one
// calculator reading the lines in order.
#include "Commands.h"

#include "Expression.h"

#include "BigIntegers.h"

#include <iostream>
#include <memory>
#include <utility>

namespace GeomarkCli {

namespace {

const ChoiceNames<DivisionConvention> DivisionNames = {{"trunc", DivisionConvention::Truncate},
                                                       {"floor", DivisionConvention::Floor},
                                                       {"euclid", DivisionConvention::Euclid}};

struct IntArguments {
    ExpressionOptions options;
    std::vector<std::string> expressions;
    BatchArguments batch{{}, {}, DefaultMaxLine, ""};
};

const char* const IntFooter = R"(
EXPR: integers of any size with + - * / % ^ (or × ÷ −), parentheses, n! and
  gcd(a, b)  invmod(a, m)  modpow(b, e, m)  sqrt(a)  root(a, k)  factorial(n)
  fib(n) (Fibonacci: fib(0) = 0, fib(1) = 1, fib(-n) = (-1)^(n+1) fib(n))
  isprime(n) (1 or 0, a probable prime)  nextprime(n)  hex(a)  fromhex(ff)  0xff
  factor(n) (n itself; alone on a line written as its prime factors, 2^3 * 3^2 * 5,
  found as prime factors finds them, for n of up to 10000 digits)
^ binds tighter than a sign (-2^2 is -4) and groups to the right; / and %
follow --division: trunc (quotient toward zero, remainder of the dividend's
sign), floor (remainder of the divisor's sign) or euclid (remainder 0 to
|divisor| - 1). modpow and invmod give their residue by the same rule
(trunc: the sign of the power, or of a), so that --division floor matches
Python's pow(b, e, m) for every m and euclid for m > 0; a negative e raises
the inverse of b. An odd root of a negative a is -root(-a, k).
No literal, operation or result may have more than 10000000 digits, and the
variables with the values an expression has pending no more than 100000000 in
all (some 160 MB).
Statements: "x = EXPR" sets the variable x (and writes nothing); ";" separates
statements on a line; "#" begins a comment; "last" is the previous result
written (bc's name). Variables hold for the rest of the run: the lines that
use or set a variable or last are answered one after the other, in input
order; the others go to --jobs threads. A line that fails writes nothing and
changes no variable. Nesting is bounded: more than 5000 open parentheses,
calls, signs or pending operators at once are refused.
Without EXPR arguments, each line of the input is one line of statements (blank
lines are skipped). An expression that begins with a minus sign follows --,
so that it is not read as an option.

Examples:
  geomark-cli int '2^1000000' | wc -c
  geomark-cli int --commas '100!'
  geomark-cli int --division floor -- '-7 / 2' '-7 % 2'   -4 and 1
  geomark-cli int 'x = 2^127 - 1; x % 1000' 'isprime(x)'   727 and 1
  echo 'modpow(3, 10^20, 10^9 + 7)' | geomark-cli int
)";

int RunInt(IntArguments& a) {
    const ExpressionOptions& o = a.options;
    Lines lines = OpenLines(a.expressions, 1, a.batch);
    Output output(a.batch.output);
    BigIntegers::Initialize();
    Calculator calculator(o); // the run's: its variables and last
    BatchOptions batch = Batch(a.batch, 1, CommentPassing::Append);
    WorkerFactory worker = [&calculator] {
        return [&calculator](long, std::string_view line, LineOutcome& outcome) {
            outcome.output = calculator.Run(line);
        };
    };
    // The line that wrote the last value, when a worker answered it apart:
    // the run's calculator takes its last by running it again (it touches
    // no state) before a line that touches state.
    std::string lastWriter;
    if (a.batch.jobs > 1) {
        batch.jobs = a.batch.jobs;
        // A line that touches no state goes to a job's own calculator; the
        // others wait for the in-order pass, which runs them in the run's.
        worker = [&o] {
            auto own = std::make_shared<Calculator>(o);
            return [own](long, std::string_view line, LineOutcome& outcome) {
                if (Calculator::TouchesState(line))
                    outcome.deferred = true;
                else
                    outcome.output = own->Run(line);
            };
        };
        batch.inOrder = [&calculator, &lastWriter](long, std::string_view line,
                                                   LineOutcome& outcome) {
            if (!Calculator::TouchesState(line)) {
                if (!outcome.output.empty()) lastWriter = line;
                return;
            }
            if (!lastWriter.empty()) {
                try {
                    calculator.Run(std::exchange(lastWriter, {}));
                } catch (const LineError&) {
                    // Beyond the run's held digits: last stays the one before.
                }
            }
            outcome.output = calculator.Run(line);
        };
    }
    const long failures = RunBatch(*lines.source, worker, batch, output.Stream(), std::cerr);
    BigIntegers::Finalize();
    output.Finish();
    return Status(failures);
}

} // namespace

void AddIntCommand(CLI::App& app, CommandRun& run) {
    CLI::App* command = app.add_subcommand("int", "Big-integer expressions, like bc.");
    command->footer(IntFooter);
    auto a = std::make_shared<IntArguments>();
    CLI::Option* expressions =
        command->add_option("expressions", a->expressions, "Expressions, one per argument")
            ->type_name("EXPR");
    command->add_flag("--commas,-c", a->options.commas, "Thousands separators in decimal results");
    command->add_option("--division", a->options.division, "trunc (default), floor or euclid")
        ->transform(Choice(DivisionNames))
        ->type_name("RULE");
    AddBatchOptions(*command, expressions, a->batch, true);
    RunWhenParsed(*command, run, a, RunInt);
}

} // namespace GeomarkCli
