// SPDX-License-Identifier: MIT
// geomark-cli prime: one field per input through the command's own worker
// (the reading of the number, the prime table for Int64 values, the
// routines of any size beyond), its answer held against trial division for
// small values and against GMP for the rest.
//
// The input, read from the front (bytes past its end read as 0):
//   byte 0      the question: factors, isprime, next or prev (in turn);
//   byte 1      the form of the number: bit 0 clear, the rest of the input
//               is the field's text as it stands (at most 48 bytes, any
//               bytes); bit 0 set, a number built from the rest: a byte
//               whose bit 0 is its sign and bits 1 and 2 (both set) whether its largest prime
//               may have up to 256 bits (else 128), then pairs of bytes each giving a prime of
//               2 to 16 bits (the bit length, then a seed), the last pair's
//               prime of up to 128 or 256 bits, at most four primes, their
//               product the number.
// Built numbers have at most one prime factor above 16 bits, so that every
// factor search ends within some hundred steps of rho; a text of up to 48
// bytes could spell a hard 48-digit number, so texts of more than 20 digits
// are skipped.
//
// Invariants: every field gives one answer line or one error, never both
// and never neither; a text that is not an optional sign and decimal digits
// is refused. factors: the line is "n:" and primes in ascending order
// (GMP, and trial division below 2^20) whose product is n, -1 first for a
// negative n, none for 0 and 1. isprime: GMP's answer (exact below 2^64).
// next: GMP's next prime (2 below 2). prev: the largest prime below n, or
// an error for n <= 2.
#include "Batch.h"
#include "FuzzCheck.h"
#include "MathsLib.h"
#include "Primes.h"

#include <gmpxx.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using GeomarkCli::PrimeQuestion;

constexpr std::size_t MaxTextBytes = 48;
constexpr std::size_t MaxCheckedDigits = 20;
constexpr int MaxBuiltPrimes = 4;
constexpr unsigned long SmallPrimeBits = 16;
constexpr unsigned long LargePrimeBits = 128;
constexpr unsigned long HugePrimeBits = 256;
constexpr PrimeQuestion Questions[] = {PrimeQuestion::Factors, PrimeQuestion::IsPrime,
                                       PrimeQuestion::Next, PrimeQuestion::Prev};

struct Input {
    const std::uint8_t* data;
    std::size_t size, next = 0;
    std::uint8_t Byte() { return next < size ? data[next++] : 0; }
    std::size_t Left() const { return size - std::min(size, next); }
};

// Exact primality by trial division, for n < 2^64.
bool IsPrimeByTrialDivision(unsigned long n) {
    if (n < 2) return false;
    for (unsigned long d = 2; d * d <= n; ++d)
        if (n % d == 0) return false;
    return true;
}

bool IsPrime(const mpz_class& p) {
    if (p < 0) return false;
    if (p < (mpz_class(1) << 20)) return IsPrimeByTrialDivision(p.get_ui());
    return mpz_probab_prime_p(p.get_mpz_t(), 15) > 0;
}

mpz_class NextPrime(const mpz_class& n) {
    if (n < 2) return 2;
    mpz_class p;
    mpz_nextprime(p.get_mpz_t(), n.get_mpz_t());
    return p;
}

// A prime from two bytes: a bit length from 2 to limit, a seed for its bits
// (drawn by std::mt19937_64: seeding GMP's generators costs a modular power).
mpz_class BuiltPrime(std::uint8_t lengthByte, std::uint8_t seed, unsigned long limit) {
    const unsigned long bits = 2 + lengthByte % (limit - 1);
    std::mt19937_64 random(seed * 1000003ull + bits);
    std::uint64_t words[HugePrimeBits / 64];
    for (std::uint64_t& w : words)
        w = random();
    mpz_class v;
    mpz_import(v.get_mpz_t(), std::size(words), -1, sizeof words[0], 0, 0, words);
    mpz_fdiv_r_2exp(v.get_mpz_t(), v.get_mpz_t(), bits);
    mpz_setbit(v.get_mpz_t(), bits - 1);
    return NextPrime(v - 1);
}

std::string BuiltText(Input& in) {
    const std::uint8_t flags = in.Byte();
    const bool negative = flags & 1;
    const unsigned long largest = (flags & 6) == 6 ? HugePrimeBits : LargePrimeBits;
    mpz_class n = 1;
    for (int i = 0; i < MaxBuiltPrimes && in.Left() >= 2; ++i) {
        const std::uint8_t length = in.Byte(), seed = in.Byte();
        const bool last = i == MaxBuiltPrimes - 1 || in.Left() < 2;
        n *= BuiltPrime(length, seed, last ? largest : SmallPrimeBits);
    }
    if (in.Left() == 1) n = in.Byte(); // a single value byte: 0 to 255 itself
    return (negative ? "-" : "") + n.get_str();
}

// The field's text as an optional sign and digits, or false.
bool ReadsAsInteger(const std::string& text) {
    std::size_t start = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    return text.size() > start && text.find_first_not_of("0123456789", start) == std::string::npos;
}

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

void CheckFactors(const mpz_class& n, const std::vector<std::string>& factors,
                  const std::string& detail) {
    mpz_class product = 1, previous = 0;
    std::size_t first = 0;
    if (n < 0) {
        FuzzCheck::Require(!factors.empty() && factors[0] == "-1", "a negative n begins with -1",
                           detail);
        product = -1;
        first = 1;
    }
    for (std::size_t i = first; i < factors.size(); ++i) {
        const mpz_class p(factors[i], 10);
        FuzzCheck::Require(IsPrime(p), "every factor is prime", detail);
        FuzzCheck::Require(p >= previous, "factors ascend", detail);
        previous = p;
        product *= p;
    }
    if (n == 0)
        FuzzCheck::Require(factors.empty(), "0 has no factors", detail);
    else
        FuzzCheck::Require(product == n, "the factors multiply to n", detail);
}

void CheckAnswer(PrimeQuestion question, const mpz_class& n, const std::string& answer,
                 const std::vector<std::string>& errors, const std::string& detail) {
    if (question == PrimeQuestion::Prev && n <= 2) {
        FuzzCheck::Require(answer.empty() && errors.size() == 1, "no prime below 2", detail);
        return;
    }
    FuzzCheck::Require(errors.empty(), "an integer is answered", detail);
    const std::vector<std::string> words = Words(answer);
    FuzzCheck::Require(!words.empty() && words[0] == n.get_str() + ":",
                       "the line begins n:", detail);
    const std::vector<std::string> list(words.begin() + 1, words.end());
    switch (question) {
    case PrimeQuestion::Factors:
        CheckFactors(n, list, detail);
        break;
    case PrimeQuestion::IsPrime:
        FuzzCheck::Require(list.size() == 1 && list[0] == (IsPrime(n) ? "true" : "false"),
                           "isprime is GMP's", detail);
        break;
    case PrimeQuestion::Next:
        FuzzCheck::Require(list.size() == 1 && mpz_class(list[0], 10) == NextPrime(n),
                           "next is GMP's next prime", detail);
        break;
    default: { // prev
        FuzzCheck::Require(list.size() == 1, "one previous prime", detail);
        const mpz_class p(list[0], 10);
        FuzzCheck::Require(p < n && IsPrime(p) && NextPrime(p) >= n,
                           "prev is the largest prime below n", detail);
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    MathsLib::Initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in{data, size};
    const PrimeQuestion question = Questions[in.Byte() % std::size(Questions)];
    const bool built = in.Byte() & 1;
    std::string text;
    if (built) {
        text = BuiltText(in);
    } else {
        const std::size_t length = std::min(in.Left(), MaxTextBytes);
        text.assign(reinterpret_cast<const char*>(data + in.next), length);
        // A field is what the splitter leaves: no control bytes, blanks or semicolons.
        if (text.empty() || std::any_of(text.begin(), text.end(), [](char c) {
                return static_cast<unsigned char>(c) <= ' ' || c == ';';
            }))
            return 0;
    }
    if (ReadsAsInteger(text) && text.size() > MaxCheckedDigits + 1 && !built) return 0;

    static std::vector<GeomarkCli::LineWorker> workers = [] {
        std::vector<GeomarkCli::LineWorker> all;
        for (const PrimeQuestion q : Questions) {
            GeomarkCli::PrimeOptions options;
            options.question = q;
            all.push_back(GeomarkCli::MakePrimeWorker(options));
        }
        return all;
    }();
    const std::size_t index = static_cast<std::size_t>(
        std::find(std::begin(Questions), std::end(Questions), question) - std::begin(Questions));
    GeomarkCli::LineOutcome outcome;
    workers[index](1, text, outcome);
    const std::string detail = "question " + std::to_string(index) + ", field '" +
                               FuzzCheck::Printable(text) + "' gave '" +
                               FuzzCheck::Printable(outcome.output) + "'";
    FuzzCheck::Require(outcome.output.empty() != outcome.errors.empty(),
                       "an answer or an error, not both", detail);
    if (!ReadsAsInteger(text)) {
        FuzzCheck::Require(outcome.output.empty(), "a text that is no integer is refused", detail);
        return 0;
    }
    CheckAnswer(question, mpz_class(text[0] == '+' ? text.substr(1) : text, 10), outcome.output,
                outcome.errors, detail);
    return 0;
}
