// SPDX-License-Identifier: MIT
// geomark-cli, prime commands.
//
// Int64 values go to MathsLib's prime table (its Montgomery and
// Pollard-Brent path); larger ones to BigIntegers' routines for naturals of
// any size (Baillie-PSW, rho and elliptic curves), which use no unit-wide
// state and so run on every job at once.
#include "Primes.h"

#include "BigIntegers.h"
#include "MathsLib.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <limits>
#include <mutex>

namespace GeomarkCli {

namespace {

using BigIntegers::TLimbs;
using MathsLib::Int64;
using MathsLib::TPrimes;

// The divisor 2^63 of INT64_MIN, which has no Int64 value: the table leaves
// it out of the list, the text of the answer does not.
constexpr const char* TwoToThe63 = "9223372036854775808";

// A factor search that runs longer than this reports where it stands on
// standard error, then again at a new level of the search (at most once in
// ProgressDelay) or after ProgressRepeat.
constexpr std::chrono::seconds ProgressDelay{1};
constexpr std::chrono::seconds ProgressRepeat{10};

// A number as read: its Int64 value when it has one, otherwise its sign and
// magnitude for the routines of any size.
struct Number {
    bool isInt64 = true;
    Int64 value = 0;
    bool negative = false;
    TLimbs magnitude;
    std::string text; // decimal, without a plus sign or leading zeros
};

// An optional sign and the decimal digits of an integer of up to
// PrimeMaxDigits digits.
Number ReadNumber(std::string_view text) {
    std::string_view digits = text;
    const bool negative = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-'))
        digits.remove_prefix(1);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
        throw LineError("Not an integer: " + Platform::Excerpt(text));
    digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size() - 1));
    if (digits.size() > static_cast<std::size_t>(PrimeMaxDigits))
        throw LineError("More than " + std::to_string(PrimeMaxDigits) +
                        " digits: " + Platform::Excerpt(text));
    Number n;
    n.negative = negative && digits != "0";
    n.text = (n.negative ? "-" : "") + std::string(digits);
    const auto [end, ec] = std::from_chars(n.text.data(), n.text.data() + n.text.size(), n.value);
    n.isInt64 = ec == std::errc();
    if (!n.isInt64) n.magnitude = BigIntegers::LimbsFromDecimal(digits);
    return n;
}

// A non-negative Int64 as a number for the routines of any size.
Number Widened(Int64 n) {
    Number wide;
    wide.isInt64 = false;
    wide.text = std::to_string(n);
    wide.magnitude = BigIntegers::LimbsFromDecimal(wide.text);
    return wide;
}

// The word serves as both the JSON key and the CSV column, and need not match the command-line
// word: nth answers under "prime".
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

// Writes a progress line for the number being factored when the search has
// taken longer than ProgressDelay, and again at a new level or after
// ProgressRepeat. Lines of several jobs are whole lines each.
class ProgressReporter {
public:
    ProgressReporter(long line, const Number& n)
        : line_(line), text_(Platform::Excerpt(n.text)), start_(Clock::now()) {}

    void operator()(const BigIntegers::TFactorProgress& p) {
        const Clock::time_point now = Clock::now();
        if (now - start_ < ProgressDelay) return;
        const auto sinceLast = now - last_;
        if (digits_ != 0 && sinceLast < (p.digits == digits_ ? ProgressRepeat : ProgressDelay))
            return;
        digits_ = p.digits;
        last_ = now;
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - start_);
        const std::string message =
            "geomark-cli: line " + std::to_string(line_) + ": factoring " + text_ + ": " +
            std::to_string(seconds.count()) + " s, elliptic curves for factors of about " +
            std::to_string(p.digits) + " digits (B1 " + std::to_string(p.B1) + "), curve " +
            std::to_string(p.curve) + " of " + std::to_string(p.curves) + "\n";
        static std::mutex writing;
        const std::lock_guard<std::mutex> lock(writing);
        std::fputs(message.c_str(), stderr);
        std::fflush(stderr);
    }

private:
    using Clock = std::chrono::steady_clock;
    long line_;
    std::string text_;
    Clock::time_point start_, last_;
    int digits_ = 0;
};

// The answers for a number beyond Int64, from the routines of any size.
std::vector<std::string> LargeAnswerList(PrimeQuestion question, const Number& n, long line) {
    std::vector<std::string> list;
    switch (question) {
    case PrimeQuestion::IsPrime:
        list.push_back(!n.negative && BigIntegers::IsBailliePSWPrime(n.magnitude) ? "true"
                                                                                  : "false");
        break;
    case PrimeQuestion::Next:
        list.push_back(
            n.negative ? "2" : BigIntegers::LimbsToDecimal(BigIntegers::NextPrime(n.magnitude)));
        break;
    case PrimeQuestion::Prev:
        if (n.negative) throw LineError("No prime below " + Platform::Excerpt(n.text));
        list.push_back(BigIntegers::LimbsToDecimal(BigIntegers::PreviousPrime(n.magnitude)));
        break;
    case PrimeQuestion::Factors: {
        if (n.negative) list.push_back("-1");
        ProgressReporter report(line, n);
        for (const TLimbs& p : BigIntegers::PrimeFactors(
                 n.magnitude, [&report](const BigIntegers::TFactorProgress& p) { report(p); }))
            list.push_back(BigIntegers::LimbsToDecimal(p));
        break;
    }
    case PrimeQuestion::Nth:
    case PrimeQuestion::Divisors:
        throw LineError(std::string(AnswerName(question)) + " takes Int64 numbers, not " +
                        Platform::Excerpt(n.text));
    }
    return list;
}

// The answer as a list of numbers (one for the single-valued questions).
std::vector<std::string> AnswerList(const TPrimes& primes, PrimeQuestion question,
                                    const Number& number, long line) {
    if (!number.isInt64) return LargeAnswerList(question, number, line);
    const Int64 n = number.value;
    std::vector<std::string> list;
    switch (question) {
    case PrimeQuestion::IsPrime:
        list.push_back(primes.IsPrime(n) ? "true" : "false");
        break;
    case PrimeQuestion::Next: {
        const Int64 next = primes.GetNextPrime(n);
        if (next == -1) return LargeAnswerList(question, Widened(n), line); // beyond 2^63
        list.push_back(std::to_string(next));
        break;
    }
    case PrimeQuestion::Prev: {
        const Int64 previous = primes.GetPrevPrime(n);
        if (previous == -1) throw LineError("No prime below " + std::to_string(n));
        list.push_back(std::to_string(previous));
        break;
    }
    case PrimeQuestion::Nth:
        if (n < 1 || n > primes.nbrprimes)
            throw LineError("The prime table holds primes 1 to " +
                            std::to_string(primes.nbrprimes) + ", not " + std::to_string(n));
        list.push_back(std::to_string(primes.GetNthPrime(static_cast<MathsLib::Integer>(n))));
        break;
    case PrimeQuestion::Factors:
        if (n == 0) break; // coreutils factor's "0:" (the table's list is the factor 0)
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

// Decides the JSON shape: a list question gives an array even when it holds one item or none.
bool IsList(PrimeQuestion question) {
    return question == PrimeQuestion::Factors || question == PrimeQuestion::Divisors;
}

std::string AnswerText(const PrimeOptions& options, const std::string& n,
                       const std::vector<std::string>& list, long line) {
    std::string text;
    const auto join = [&](const char* separator) {
        std::string joined;
        for (const std::string& item : list)
            joined += (joined.empty() ? "" : separator) + item;
        return joined;
    };
    switch (options.format) {
    case OutputFormat::Json:
        text = "{\"line\":" + std::to_string(line) + ",\"n\":" + n + ",\"" +
               AnswerName(options.question) + "\":";
        return text + (IsList(options.question) ? "[" + join(",") + "]" : list.front()) + "}\n";
    case OutputFormat::Csv:
        return n + "," + join(" ") + "\n";
    default:
        // coreutils factor's "N: p p q"; "1:" for an empty list.
        return n + ":" + (list.empty() ? "" : " " + join(" ")) + "\n";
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
                const Number n = ReadNumber(field);
                outcome.output += AnswerText(
                    options, n.text, AnswerList(*primes, options.question, n, number), number);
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
