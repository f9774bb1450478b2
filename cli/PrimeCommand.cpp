// SPDX-License-Identifier: MIT
// geomark-cli, the prime command: prime QUESTION N..., one answer line per
// number (see Primes.h for the answers).
//
// Invariants: the prime table is built when the command runs, not before,
// and torn down after its last answer.
#include "Commands.h"

#include "Primes.h"

#include "MathsLib.h"

#include <iostream>

namespace GeomarkCli {

namespace {

// The word asked with is not always the name answered with: AnswerName labels the nth answer
// "prime", so nth 5 with --json gives "prime":11, and the CSV header reads n,prime.
const ChoiceNames<PrimeQuestion> QuestionNames = {
    {"isprime", PrimeQuestion::IsPrime}, {"next", PrimeQuestion::Next},
    {"prev", PrimeQuestion::Prev},       {"nth", PrimeQuestion::Nth},
    {"factors", PrimeQuestion::Factors}, {"divisors", PrimeQuestion::Divisors}};

// What the parser fills in and RunPrime reads.
struct PrimeArguments {
    PrimeOptions options;
    // Kept as text, since a number may have far more digits than Int64 holds. ReadNumber converts
    // each one in the worker, where a malformed number becomes an error of its line instead of
    // stopping the run.
    std::vector<std::string> numbers;
    BatchArguments batch;
};

const char* const PrimeFooter = R"(
QUESTION: isprime (true or false), next (the smallest prime above N), prev (the
largest prime below N), nth (the Nth prime, N from 1 to 78499, the prime
table's), factors (the prime factors, as coreutils factor writes them: N: p p q),
divisors (the positive divisors, ascending; Int64 values only).
N: integers of up to 10000 digits, from the arguments or, several to a line,
from the input.
Conventions: numbers below 2 are not prime; the factors of a negative N begin
with -1; 0 and 1 have no factors ("0:", "1:"); 0 has no divisors listed.
Methods: Int64 values are asked of the prime table, by trial division and a
Miller-Rabin test exact for them, factors by Pollard's rho. Larger numbers:
primality by the Baillie-PSW test (a strong probable-prime test to base 2 and
a strong Lucas test), exact below 2^64 and with no counterexample known above;
factors by trial division, Pollard's rho, then Lenstra's elliptic curves,
which find factors of up to 20 digits in seconds and of 30 to 40 digits in
minutes to hours. A number that takes longer than a second reports on
standard error where its search stands.

Examples:
  geomark-cli prime factors 360 -6     360: 2 2 2 3 3 5 / -6: -1 2 3
  geomark-cli prime next 1000000       1000000: 1000003
  geomark-cli prime factors 340282366920938463463374607431768211457
  seq 2 100 | geomark-cli prime isprime --json
)";

// Input and output are opened before the table is built, so a failure to open either one costs no
// table.
int RunPrime(PrimeArguments& a) {
    const PrimeOptions& o = a.options;
    Lines lines = OpenLines(a.numbers, 1, a.batch);
    Output output(a.batch.output);
    // Must come before RunBatch: MakePrimeWorker takes the raw pointer out of GlobalPrimes when it
    // is called.
    MathsLib::Initialize();
    // Empty except for CSV, and written ahead of the batch so that the header is the first line.
    output.Stream() << PrimeHeader(o);
    const long failures = RunBatch(
        *lines.source, [&o] { return MakePrimeWorker(o); },
        Batch(a.batch, a.batch.jobs, PassingOf(o.format)), output.Stream(), std::cerr);
    // Only after RunBatch has returned, because the workers keep a plain pointer to the table and
    // do not own it.
    MathsLib::Finalize();
    output.Finish();
    return Status(failures);
}

} // namespace

// Only registers the command; no table is built and no number read here.
void AddPrimeCommand(CLI::App& app, CommandRun& run) {
    CLI::App* command = app.add_subcommand(
        "prime", "Primality, neighbouring primes, factors and divisors of integers.");
    command->footer(PrimeFooter);
    // On the heap because the options below bind to its fields by reference, and parsing fills
    // them after this function has returned.
    auto a = std::make_shared<PrimeArguments>();
    // Declared before the numbers, so the first positional argument is the question: "factors 360"
    // gives Factors and one number. Being required, it overrides the default in PrimeOptions.
    command
        ->add_option("question", a->options.question,
                     "isprime, next, prev, nth, factors or divisors")
        ->required()
        ->transform(Choice(QuestionNames))
        ->type_name("QUESTION");
    CLI::Option* numbers =
        command->add_option("numbers", a->numbers, "The numbers N asked about")->type_name("N");
    // Without a flag the format stays Plain. For the factors of 360, plain writes "360: 2 2 2 3 3
    // 5", CSV "360,2 2 2 3 3 5", and JSON an array.
    FormatOptions(*command, a->options.format)
        .Add("--csv", OutputFormat::Csv, "Comma-separated values with a header line")
        .Add("--json", OutputFormat::Json, "One JSON object per number");
    AddBatchOptions(*command, numbers, a->batch, true);
    RunWhenParsed(*command, run, a, RunPrime);
}

} // namespace GeomarkCli
