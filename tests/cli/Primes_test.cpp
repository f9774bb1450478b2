// SPDX-License-Identifier: MIT
// geomark-cli prime on integers beyond Int64, as a process: factors against
// coreutils factor (which uses GMP above 2^128) line for line on numbers
// built with known factors and on a fixed-seed random sample of 64 to 200
// bits; isprime and next against GMP; the limits and the progress report.
#include "CliRun.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

using CliTest::Outcome;
using CliTest::RunCli;

namespace {

using Texts = std::vector<std::string>;

constexpr unsigned Seed = 27;

mpz_class Power(unsigned long base, unsigned long exponent) {
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), base, exponent);
    return p;
}

mpz_class NextPrimeAbove(const mpz_class& n) {
    mpz_class p;
    mpz_nextprime(p.get_mpz_t(), n.get_mpz_t());
    return p;
}

#if !defined(GEOMARK_PRIMES_HUGE)
// A random prime of bits bits (at least 2).
mpz_class RandomPrime(gmp_randclass& random, unsigned long bits) {
    mpz_class p;
    do {
        mpz_class v = random.get_z_bits(bits);
        mpz_setbit(v.get_mpz_t(), bits - 1);
        p = NextPrimeAbove(v);
    } while (mpz_sizeinbase(p.get_mpz_t(), 2) != bits);
    return p;
}

// Numbers whose factors coreutils factor finds in well under a second:
// powers of 2, 3, 7, 10 and 1000003, Mersenne and Fermat numbers, strong
// pseudoprimes, Carmichael numbers, 2^63 and 2^64 and their neighbours,
// primes next to 2^64, 2^100 and 2^127 with small cofactors.
std::vector<mpz_class> BuiltNumbers() {
    std::vector<mpz_class> numbers = {NextPrimeAbove(Power(2, 64)), NextPrimeAbove(Power(2, 100)),
                                      Power(2, 127) - 1, 3 * (Power(2, 127) - 1),
                                      999983 * (Power(2, 127) - 1)};
    for (unsigned long e = 63; e <= 128; ++e) {
        numbers.push_back(Power(2, e));
        if (e <= 120) numbers.push_back(Power(2, e) - 1); // 2^122 - 1 takes coreutils seconds
        if (e % 4 == 0 && e < 128) numbers.push_back(Power(2, e) + 1); // F7 takes it minutes
    }
    for (unsigned long base : {3ul, 7ul, 10ul, 1000003ul})
        for (unsigned long e = 2; mpz_sizeinbase(Power(base, e).get_mpz_t(), 2) <= 200; ++e)
            if (mpz_sizeinbase(Power(base, e).get_mpz_t(), 2) > 63)
                numbers.push_back(Power(base, e));
    for (const char* n :
         {"318665857834031151167461", "3317044064679887385961981", "3825123056546413051",
          "9223372036854775807", "9223372036854775808", "9223372036854775809",
          "18446744073709551615", "18446744073709551616", "18446744073709551617"})
        numbers.push_back(mpz_class(n));
    // Carmichael numbers (6k+1)(12k+1)(18k+1) above 2^63.
    for (mpz_class k = mpz_class(1) << 20, found = 0; found < 6; ++k) {
        const mpz_class a = 6 * k + 1, b = 12 * k + 1, c = 18 * k + 1;
        if (mpz_probab_prime_p(a.get_mpz_t(), 30) && mpz_probab_prime_p(b.get_mpz_t(), 30) &&
            mpz_probab_prime_p(c.get_mpz_t(), 30)) {
            numbers.push_back(a * b * c);
            ++found;
        }
    }
    return numbers;
}

#endif

// Products, squares and cubes of primes next to 2^63, 2^64, 2^100 and
// 2^127, with their factors: coreutils factor, rho alone, takes minutes to
// years on them. The quick ones take well under a second each; the others,
// 20-digit factors of 40-digit numbers, seconds.
using Factored = std::pair<mpz_class, Texts>;
std::vector<Factored> HardBuiltNumbers(bool quick) {
    const mpz_class p63("9223372036854775783"); // the largest prime below 2^63
    const mpz_class p64 = NextPrimeAbove(Power(2, 64)), q64 = NextPrimeAbove(p64);
    const mpz_class p100 = NextPrimeAbove(Power(2, 100)), p127 = Power(2, 127) - 1;
    const std::vector<std::vector<mpz_class>> products =
        quick ? std::vector<std::vector<mpz_class>>{{p63, p63},  {p63, p64},      {p64, q64},
                                                    {p64, p64},  {p64, p64, p64}, {p100, p100},
                                                    {p127, p127}}
              : std::vector<std::vector<mpz_class>>{{p64, p100}, {p64, p127}, {p63, p63, p127}};
    std::vector<Factored> numbers;
    for (const std::vector<mpz_class>& factors : products) {
        mpz_class n = 1;
        Texts texts;
        for (const mpz_class& f : factors) {
            n *= f;
            texts.push_back(f.get_str());
        }
        numbers.push_back({n, texts});
    }
    // F7 = 2^128 + 1 (Morrison and Brillhart).
    if (quick)
        numbers.push_back({Power(2, 128) + 1, {"59649589127497217", "5704689200685129054721"}});
    return numbers;
}

// The lines "n: p q ..." of the factored numbers, in the same order.
void ExpectFactored(const std::vector<Factored>& numbers) {
    std::string input;
    Texts expected;
    for (const auto& [n, factors] : numbers) {
        input += n.get_str() + "\n";
        std::string line = n.get_str() + ":";
        for (const std::string& f : factors)
            line += " " + f;
        expected.push_back(line);
    }
    const Outcome run = RunCli({"prime", "factors"}, input);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.OutLines(), expected);
}

#if !defined(GEOMARK_PRIMES_HUGE)
// Uniform random numbers of 64 to 100 bits, and from 100 to 200 bits
// products of random primes of up to 40 bits with one prime of any size:
// coreutils factor, rho alone, takes up to seconds on each beyond that.
std::vector<mpz_class> RandomNumbers() {
    gmp_randclass random(gmp_randinit_default);
    random.seed(Seed);
    std::mt19937 draw(Seed);
    std::vector<mpz_class> numbers;
    for (int i = 0; i < 200; ++i) {
        const unsigned long bits = 64 + draw() % 37;
        mpz_class n = random.get_z_bits(bits);
        mpz_setbit(n.get_mpz_t(), bits - 1);
        numbers.push_back(n);
    }
    for (int i = 0; i < 200; ++i) {
        const unsigned long bits = 100 + draw() % 101;
        mpz_class n = 1;
        while (mpz_sizeinbase(n.get_mpz_t(), 2) + 40 < bits)
            n *= RandomPrime(random, 2 + draw() % 39);
        n *= RandomPrime(random,
                         std::max<unsigned long>(2, bits - mpz_sizeinbase(n.get_mpz_t(), 2)));
        numbers.push_back(n);
    }
    return numbers;
}

std::string Lines(const std::vector<mpz_class>& numbers) {
    std::string text;
    for (const mpz_class& n : numbers)
        text += n.get_str() + "\n";
    return text;
}

#if !defined(_WIN32)
// The same lines as coreutils factor, at one job and at several. coreutils
// 9.1 writes the lines of numbers above 2^128 (its GMP path) out of the
// input order: the lines are compared as sorted sets, and their order
// against the input.
void ExpectCoreutilsFactors(const std::vector<mpz_class>& numbers, const std::string& name) {
    const std::string input = Lines(numbers);
    std::ofstream(name + ".txt") << input;
    ASSERT_EQ(std::system(("factor < " + name + ".txt > " + name + "-factor.txt").c_str()), 0);
    Texts expected = Outcome::Lines(CliTest::ReadFile(name + "-factor.txt"));
    std::sort(expected.begin(), expected.end());
    for (const char* jobs : {"1", "4"}) {
        const Outcome run = RunCli({"prime", "factors", "--jobs", jobs}, input);
        EXPECT_EQ(run.status, 0) << run.err;
        Texts got = run.OutLines();
        ASSERT_EQ(got.size(), numbers.size()) << name;
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i].rfind(numbers[i].get_str() + ":", 0), 0u) << got[i];
        std::sort(got.begin(), got.end());
        std::vector<std::string> missing;
        std::set_difference(expected.begin(), expected.end(), got.begin(), got.end(),
                            std::back_inserter(missing));
        EXPECT_EQ(missing, Texts{}) << name << " at " << jobs << " jobs, seed " << Seed;
        EXPECT_EQ(got.size(), expected.size());
    }
    if (!::testing::Test::HasFailure()) {
        std::remove((name + ".txt").c_str());
        std::remove((name + "-factor.txt").c_str());
    }
}
#endif

#endif

} // namespace

#if !defined(GEOMARK_PRIMES_HUGE)

#if !defined(_WIN32)
TEST(PrimeBeyondInt64, FactorsOfBuiltNumbersAreCoreutilsFactors) {
    ExpectCoreutilsFactors(BuiltNumbers(), "built");
}

TEST(PrimeBeyondInt64, FactorsOfHardBuiltNumbersAreTheirs) {
    ExpectFactored(HardBuiltNumbers(true));
}

TEST(PrimeBeyondInt64, FactorsOfRandomNumbersAreCoreutilsFactors) {
    ExpectCoreutilsFactors(RandomNumbers(), "random");
}
#endif

TEST(PrimeBeyondInt64, IsPrimeAndNextAgreeWithGmp) {
    gmp_randclass random(gmp_randinit_default);
    random.seed(Seed);
    std::vector<mpz_class> numbers;
    for (unsigned long bits = 63; bits <= 400; bits += 3) {
        numbers.push_back(random.get_z_bits(bits));
        numbers.push_back(RandomPrime(random, bits));
    }
    const std::string input = Lines(numbers);
    const Texts isprime = RunCli({"prime", "isprime"}, input).OutLines();
    const Texts next = RunCli({"prime", "next"}, input).OutLines();
    ASSERT_EQ(isprime.size(), numbers.size());
    ASSERT_EQ(next.size(), numbers.size());
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const mpz_class& n = numbers[i];
        const bool prime = mpz_probab_prime_p(n.get_mpz_t(), 40) > 0;
        EXPECT_EQ(isprime[i], n.get_str() + ": " + (prime ? "true" : "false"));
        EXPECT_EQ(next[i], n.get_str() + ": " + NextPrimeAbove(n).get_str());
    }
}

TEST(PrimeBeyondInt64, SignsLimitsAndQuestionsOfInt64Only) {
    const std::string big = "-340282366920938463463374607431768211457";
    const Outcome run = RunCli({"prime", "factors", "--", big, "+0018446744073709551617"});
    EXPECT_EQ(run.OutLines(), (Texts{big + ": -1 59649589127497217 5704689200685129054721",
                                     "18446744073709551617: 274177 67280421310721"}));
    EXPECT_EQ(RunCli({"prime", "prev", "18446744073709551616"}).OutLines(),
              Texts{"18446744073709551616: 18446744073709551557"});
    EXPECT_EQ(
        RunCli({"prime", "isprime", "--json", "--", "-170141183460469231731687303715884105727"})
            .OutLines(),
        Texts{"{\"line\":1,\"n\":-170141183460469231731687303715884105727,\"isprime\":false}"});
    const std::string longest(10000, '7'), tooLong(10001, '7');
    const Outcome limits = RunCli({"prime", "isprime"}, longest.substr(0, 2000) + "\n" + tooLong +
                                                            "\n9223372036854775808\n");
    EXPECT_EQ(limits.status, 1);
    EXPECT_EQ(limits.OutLines().size(), 2u);
    // The message quotes a prefix of the number, not all of it.
    EXPECT_EQ(limits.ErrLines(), Texts{"geomark-cli: line 2: More than 10000 digits: " +
                                       std::string(80, '7') + "\u2026 (10001 bytes)"});
    const Outcome int64Only = RunCli({"prime", "divisors", "9223372036854775808", "12"});
    EXPECT_EQ(int64Only.OutLines(), Texts{"12: 1 2 3 4 6 12"});
    EXPECT_EQ(int64Only.ErrLines(),
              Texts{"geomark-cli: line 1: divisors takes Int64 numbers, not 9223372036854775808"});
}

#else // the tests of seconds, labelled huge

TEST(PrimeBeyondInt64Huge, FactorsOfHardBuiltNumbersAreTheirs) {
    ExpectFactored(HardBuiltNumbers(false));
}

// 44 digits, two 22-digit primes, and 40 digits, two 20-digit primes:
// elliptic curves for a second or so.
TEST(PrimeBeyondInt64Huge, FortyDigitsWithTwentyDigitFactors) {
    const mpz_class p = NextPrimeAbove(Power(10, 21) * 3), q = NextPrimeAbove(Power(10, 21) * 7);
    const mpz_class p20 = NextPrimeAbove(Power(10, 19) * 5),
                    q20 = NextPrimeAbove(Power(10, 19) * 8);
    ExpectFactored(
        {{p * q, {p.get_str(), q.get_str()}}, {p20 * q20, {p20.get_str(), q20.get_str()}}});
}

// 50 digits, two 25-digit primes: some 20 s, with progress lines on standard
// error after the first second.
TEST(PrimeBeyondInt64Huge, ProgressOfALongSearch) {
    const mpz_class p = NextPrimeAbove(Power(10, 24) * 4), q = NextPrimeAbove(Power(10, 24) * 6);
    const std::string n = mpz_class(p * q).get_str();
    const Outcome run = RunCli({"prime", "factors", n});
    EXPECT_EQ(run.OutLines(), Texts{n + ": " + p.get_str() + " " + q.get_str()});
    ASSERT_FALSE(run.ErrLines().empty());
    EXPECT_EQ(run.ErrLines().front().rfind("geomark-cli: line 1: factoring " + n.substr(0, 40), 0),
              0u)
        << run.err;
}

#endif
