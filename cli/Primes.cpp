// SPDX-License-Identifier: MIT
// geomark-cli, prime commands.
#include "Primes.h"

#include "MathsLib.h"

#include <charconv>
#include <limits>

namespace GeomarkCli {

namespace {

using MathsLib::Int64;
using MathsLib::TPrimes;

// The divisor 2^63 of INT64_MIN, which has no Int64 value: the table leaves
// it out of the list, the text of the answer does not.
constexpr const char* TwoToThe63 = "9223372036854775808";

Int64 ReadInt64(std::string_view text) {
    Int64 n = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+') ++first;
    const auto [end, ec] = std::from_chars(first, last, n);
    if (first == last || ec != std::errc() || end != last)
        throw LineError("Not an Int64 number: " + Platform::Excerpt(text));
    return n;
}

const char* AnswerName(PrimeQuestion question) {
    switch (question) {
    case PrimeQuestion::IsPrime:
        return "isprime";
    case PrimeQuestion::Next:
        return "next";
    case PrimeQuestion::Prev:
        return "prev";
    case PrimeQuestion::Nth:
        return "prime";
    case PrimeQuestion::Factors:
        return "factors";
    case PrimeQuestion::Divisors:
        return "divisors";
    }
    return "";
}

// The answer as a list of numbers (one for the single-valued questions).
std::vector<std::string> AnswerList(const TPrimes& primes, PrimeQuestion question, Int64 n) {
    std::vector<std::string> list;
    const auto single = [&](Int64 value, const char* missing) {
        if (value == -1) throw LineError(missing + std::to_string(n));
        list.push_back(std::to_string(value));
    };
    switch (question) {
    case PrimeQuestion::IsPrime:
        list.push_back(primes.IsPrime(n) ? "true" : "false");
        break;
    case PrimeQuestion::Next:
        single(primes.GetNextPrime(n), "No Int64 prime above ");
        break;
    case PrimeQuestion::Prev:
        single(primes.GetPrevPrime(n), "No prime below ");
        break;
    case PrimeQuestion::Nth:
        if (n < 1 || n > primes.nbrprimes)
            throw LineError("The prime table holds primes 1 to " +
                            std::to_string(primes.nbrprimes) + ", not " + std::to_string(n));
        single(primes.GetNthPrime(static_cast<MathsLib::Integer>(n)), "No prime number ");
        break;
    case PrimeQuestion::Factors:
        for (const Int64 factor : primes.FactorList(n))
            list.push_back(std::to_string(factor));
        break;
    case PrimeQuestion::Divisors:
        for (const Int64 divisor : primes.DivisorList(n))
            list.push_back(std::to_string(divisor));
        if (n == std::numeric_limits<Int64>::min()) list.push_back(TwoToThe63);
        break;
    }
    return list;
}

bool IsList(PrimeQuestion question) {
    return question == PrimeQuestion::Factors || question == PrimeQuestion::Divisors;
}

std::string AnswerText(const PrimeOptions& options, Int64 n, const std::vector<std::string>& list,
                       long line) {
    std::string text;
    const auto join = [&](const char* separator) {
        std::string joined;
        for (const std::string& item : list)
            joined += (joined.empty() ? "" : separator) + item;
        return joined;
    };
    switch (options.format) {
    case OutputFormat::Json:
        text = "{\"line\":" + std::to_string(line) + ",\"n\":" + std::to_string(n) + ",\"" +
               AnswerName(options.question) + "\":";
        return text + (IsList(options.question) ? "[" + join(",") + "]" : list.front()) + "}\n";
    case OutputFormat::Csv:
        return std::to_string(n) + "," + join(" ") + "\n";
    default:
        // coreutils factor's "N: p p q"; "1:" for an empty list.
        return std::to_string(n) + ":" + (list.empty() ? "" : " " + join(" ")) + "\n";
    }
}

} // namespace

LineWorker MakePrimeWorker(const PrimeOptions& options) {
    // Every thread reads the one table: its const methods write nothing.
    const TPrimes* primes = MathsLib::GlobalPrimes.get();
    return [options, primes](long number, std::string_view line, LineOutcome& outcome) {
        const auto fields = SplitFields(line);
        for (std::string_view field : fields) {
            try {
                const Int64 n = ReadInt64(field);
                outcome.output +=
                    AnswerText(options, n, AnswerList(*primes, options.question, n), number);
            } catch (const LineError& e) {
                outcome.errors.push_back(e.what());
            }
        }
    };
}

std::string PrimeHeader(const PrimeOptions& options) {
    return options.format == OutputFormat::Csv ? CsvHeader({"n", AnswerName(options.question)})
                                               : "";
}

} // namespace GeomarkCli
