// SPDX-License-Identifier: MIT
// TInteger primality and random values: IsProbablyPrime on each of its paths
// and against GMP, Carmichael numbers, Getnextprime, BitCount, Random,
// RandomOfSize and AssignRandomPrime.
#include "BigIntegerOracle.h"
#include "BigIntegersState.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

using BigIntegerOracle::FromText;
using BigIntegerOracle::Scaled;
using BigIntegerOracle::Text;
using BigIntegerOracle::TOperandSource;
using BigIntegers::TInteger;

namespace {

using PrimalityTest = BigIntegerOracle::TBigIntegerTest;

struct PrimeCase {
    std::string value;
    bool prime;
};

const PrimeCase PrimeCases[] = {
    // Below 10: the last digit decides.
    {"0", false},
    {"1", false},
    {"2", true},
    {"3", true},
    {"4", false},
    {"5", true},
    {"7", true},
    {"9", false},
    // 10 to 120: the last digit and the factors 3 and 7.
    {"10", false},
    {"11", true},
    {"49", false},
    {"91", false},
    {"97", true},
    {"113", true},
    {"119", false},
    // 121 to 10^6: trial division up to the square root.
    {"121", false},
    {"999983", true},
    {"994009", false}, // 997²
    // From 10^6: trial division below 200, then Miller–Rabin.
    {"1000001", false}, // 101 × 9901
    {"1022117", false}, // 1009 × 1013
    {"1000003", true},
    {"2147483647", true},                              // 2^31 - 1
    {"3215031751", false},                             // strong pseudoprime to the bases 2, 3, 5, 7
    {"3825123056546413051", false},                    // strong pseudoprime to the bases up to 37
    {"170141183460469231731687303715884105727", true}, // 2^127 - 1
    // Negative values are never prime.
    {"-2", false},
    {"-7", false},
    {"-13", false},
    {"-1000003", false},
};

TEST_F(PrimalityTest, IsProbablyPrimeOnEachPath) {
    for (const PrimeCase& c : PrimeCases) {
        const TInteger x = FromText(c.value);
        EXPECT_EQ(x.IsProbablyPrime(), c.prime) << c.value;
        EXPECT_EQ(Text(x), c.value);
    }
}

// Carmichael numbers pass Fermat's test for every base prime to them.
// Source: OEIS A002997 (below 10^6) and Chernick's form (6k+1)(12k+1)(18k+1)
// with all three factors prime (k = 35, 45, 51).
const char* const CarmichaelNumbers[] = {
    "561",    "1105",   "1729",     "2465",      "2821",      "6601",   "8911",   "41041",
    "62745",  "63973",  "75361",    "101101",    "126217",    "172081", "188461", "252601",
    "278545", "294409", "314821",   "334153",    "340561",    "399001", "410041", "449065",
    "488881", "512461", "56052361", "118901521", "172947529",
};

TEST_F(PrimalityTest, CarmichaelNumbersAreComposite) {
    for (const char* n : CarmichaelNumbers) {
        EXPECT_NE(mpz_probab_prime_p(mpz_class(n).get_mpz_t(), 25), 2) << n;
        EXPECT_FALSE(FromText(n).IsProbablyPrime()) << n;
    }
}

// Chernick's form with large k gives Carmichael numbers of 47 to 93 digits.
TEST_F(PrimalityTest, LargeChernickCarmichaelNumbersAreComposite) {
    const std::uint64_t seed = 11011;
    TOperandSource source(seed);
    for (int i = 0; i < Scaled(4); ++i) {
        mpz_class k(source.Digits(source.Uniform(15, 30), false));
        const auto prime = [](const mpz_class& p) {
            return mpz_probab_prime_p(p.get_mpz_t(), 25) > 0;
        };
        while (!(prime(6 * k + 1) && prime(12 * k + 1) && prime(18 * k + 1)))
            ++k;
        const mpz_class n = (6 * k + 1) * (12 * k + 1) * (18 * k + 1);
        EXPECT_FALSE(FromText(n.get_str()).IsProbablyPrime())
            << "seed " << seed << "\nn = " << n.get_str();
    }
}

TEST_F(PrimalityTest, IsProbablyPrimeAgainstGmp) {
    const std::uint64_t seed = 12012;
    TOperandSource source(seed);
    for (int i = 0; i < Scaled(300); ++i) {
        mpz_class n(source.Digits(source.Uniform(20, 300), false));
        n |= 1;
        if (i % 25 == 0) // a known prime now and then
            mpz_nextprime(n.get_mpz_t(), n.get_mpz_t());
        const bool expected = mpz_probab_prime_p(n.get_mpz_t(), 25) > 0;
        ASSERT_EQ(FromText(n.get_str()).IsProbablyPrime(), expected)
            << "seed " << seed << "\nn = " << n.get_str();
    }
}

TEST_F(PrimalityTest, Getnextprime) {
    const std::pair<std::string, std::string> cases[] = {
        {"1", "3"},
        {"2", "3"},
        {"3", "5"},
        {"13", "17"},
        {"14", "17"},
        {"89", "97"},
        {"999983", "1000003"},
        {"0", "3"},
        {"-1", "3"},
        {"-100000000000000000000000000000", "3"}, // at once, not by stepping up
    };
    for (const auto& [from, expected] : cases) {
        TInteger x = FromText(from);
        x.Getnextprime();
        EXPECT_EQ(Text(x), expected) << "after " << from;
    }
}

TEST_F(PrimalityTest, BitCount) {
    const std::pair<std::string, std::int32_t> cases[] = {
        {"0", 0}, {"1", 1}, {"255", 8}, {"256", 9}, {"18446744073709551616", 65}, {"-5", 0},
    };
    for (const auto& [value, bits] : cases)
        EXPECT_EQ(FromText(value).BitCount(), bits) << value;
}

TEST_F(PrimalityTest, BitCountAgainstGmp) {
    const std::uint64_t seed = 13013;
    TOperandSource source(seed);
    for (int i = 0; i < Scaled(200); ++i) {
        const std::string n = source.Digits(source.Uniform(1, 300), source.Chance(0.3));
        const auto expected =
            static_cast<std::int32_t>(mpz_sizeinbase(mpz_class(n).get_mpz_t(), 2));
        ASSERT_EQ(FromText(n).BitCount(), expected) << "seed " << seed << "\nn = " << n;
    }
}

// Regression: BitCount halved a copy once for every bit, so a value of
// 300,000 digits took some two minutes (the test's CTest timeout catches a
// relapse). The leading digits decide, and near a power of two the power.
TEST_F(PrimalityTest, BitCountOfLongValuesAndNearPowersOfTwoAtEveryBase) {
    const std::uint64_t seed = 13113;
    TOperandSource source(seed);
    for (const std::int32_t base : {10, 100, 1000, 10000, 100000, 1000000}) {
        BigIntegers::SetDigitBase(base);
        std::vector<mpz_class> values;
        for (const unsigned long c : {59ul, 60ul, 63ul, 64ul, 1000ul, 33219ul})
            for (const int offset : {-1, 0, 1}) {
                mpz_class v;
                mpz_ui_pow_ui(v.get_mpz_t(), 2, c);
                values.push_back(v + offset);
            }
        for (int i = 0; i < Scaled(30); ++i)
            values.emplace_back(source.Digits(source.Uniform(19, 3000), source.Chance(0.3)));
        for (const mpz_class& v : values)
            ASSERT_EQ(FromText(v.get_str()).BitCount(),
                      static_cast<std::int32_t>(mpz_sizeinbase(v.get_mpz_t(), 2)))
                << "seed " << seed << ", base " << base << "\nn = " << v.get_str();
    }
    BigIntegers::SetDigitBase(BigIntegers::WorkingBase);
    const mpz_class longValue(source.Digits(300000, false));
    EXPECT_EQ(FromText(longValue.get_str()).BitCount(),
              static_cast<std::int32_t>(mpz_sizeinbase(longValue.get_mpz_t(), 2)));
}

// Values drawn from the unit's generator since it was at before, counted up
// to limit.
int DrawsSince(std::mt19937 before, int limit) {
    int draws = 0;
    for (; draws < limit && before != BigIntegers::RandomGenerator; ++draws)
        before();
    return draws;
}

// Regression: every digit was drawn up to the base and the value kept only
// below the bound, so a bound whose top digit is 1 kept one draw in Base: a
// bound of 2,001 digits at base 10^6 took five seconds a value.
TEST_F(PrimalityTest, RandomKeepsAtLeastHalfTheDraws) {
    for (const std::int32_t base : {100000, 1000000}) {
        BigIntegers::SetDigitBase(base);
        mpz_class power;
        mpz_ui_pow_ui(power.get_mpz_t(), static_cast<unsigned long>(base), 2000);
        for (const mpz_class& bound : {power, mpz_class(power * 2 - 1)}) {
            const TInteger maxint = FromText(bound.get_str());
            for (int i = 0; i < 5; ++i) {
                const std::mt19937 before = BigIntegers::RandomGenerator;
                TInteger x(0);
                x.Random(maxint);
                // Two rounds of 2,001 digits are expected; sixteen pass with
                // a chance of 1 - 2^-16.
                EXPECT_LT(DrawsSince(before, 16 * 2001), 16 * 2001) << "base " << base;
                EXPECT_TRUE(BigIntegerOracle::IsNormalised(x));
                EXPECT_LT(x.Compare(maxint), 0);
                EXPECT_GE(x.GetSign(), 0);
            }
        }
    }
    BigIntegers::SetDigitBase(BigIntegers::WorkingBase);
}

// Draws count values with draw and gives the set of their decimal texts.
template <class Draw>
std::set<std::string> Drawn(int count, Draw draw) {
    std::set<std::string> seen;
    for (int i = 0; i < count; ++i)
        seen.insert(Text(draw()));
    return seen;
}

TEST_F(PrimalityTest, Random) {
    const auto below = [](std::int64_t bound) {
        return [bound] {
            TInteger x(0);
            x.Random(TInteger(bound));
            return x;
        };
    };
    EXPECT_EQ(Drawn(50, below(1)), std::set<std::string>{"0"});
    EXPECT_EQ(Drawn(50, below(0)), std::set<std::string>{"0"});
    EXPECT_EQ(Drawn(50, below(-7)), std::set<std::string>{"0"});
    const std::set<std::string> ten = Drawn(200, below(10));
    EXPECT_EQ(ten.size(), 10u);
    EXPECT_EQ(*ten.begin(), "0");
    EXPECT_EQ(*ten.rbegin(), "9");
    // Two digits [0, 1] in base 100000: values 0 to 99999, one digit each.
    for (int i = 0; i < 20; ++i) {
        TInteger x = below(100000)();
        EXPECT_LT(x.Compare(std::int64_t{100000}), 0);
        EXPECT_EQ(x.Digits().size(), 1u);
    }
    TInteger x(12345);
    x.Random(x);
    EXPECT_LT(x.Compare(std::int64_t{12345}), 0);
}

TEST_F(PrimalityTest, RandomIsUniformOverWholeRange) {
    // The bound has the digits [3, 0, 50000]: about half the drawn digit
    // triples are kept, and each fifth of the range gets about a fifth.
    const TInteger bound = FromText("500000000000003");
    std::vector<int> fifths(5);
    for (int i = 0; i < 2000; ++i) {
        TInteger x(0);
        x.Random(bound);
        ASSERT_LT(x.Compare(bound), 0);
        const mpz_class fifth = BigIntegerOracle::ToMpz(x) / 100000000000000;
        ++fifths[fifth.get_ui()];
    }
    for (int c : fifths) {
        EXPECT_GT(c, 330);
        EXPECT_LT(c, 470);
    }
}

TEST_F(PrimalityTest, RandomOfSize) {
    const auto ofSize = [](std::int32_t size) {
        return [size] {
            TInteger x(0);
            x.RandomOfSize(size);
            return x;
        };
    };
    for (const std::int32_t size : {1, 0, -3}) {
        const std::set<std::string> one = Drawn(300, ofSize(size));
        EXPECT_EQ(one.size(), 9u) << size;
        EXPECT_EQ(*one.begin(), "1");
        EXPECT_EQ(*one.rbegin(), "9");
    }
    for (const std::string& v : Drawn(200, ofSize(5))) {
        EXPECT_EQ(v.size(), 5u);
        EXPECT_NE(v[0], '0');
    }
    EXPECT_EQ(Text(ofSize(200)()).size(), 200u);
}

TEST_F(PrimalityTest, AssignRandomPrimeOfExactBitLength) {
    TInteger x(5);
    if (x.AssignRandomPrime(64, "12345", true)) {
        EXPECT_EQ(x.BitCount(), 64);
        EXPECT_GT(mpz_probab_prime_p(BigIntegerOracle::ToMpz(x).get_mpz_t(), 25), 0) << Text(x);
    } else {
        EXPECT_EQ(Text(x), "0");
    }
}

TEST_F(PrimalityTest, AssignRandomPrimeTakesFirstPrimeWithoutMatching) {
    TInteger x(0);
    ASSERT_TRUE(x.AssignRandomPrime(128, "junk", false)); // 7777777 as the range
    EXPECT_GT(mpz_probab_prime_p(BigIntegerOracle::ToMpz(x).get_mpz_t(), 25), 0) << Text(x);
}

TEST_F(PrimalityTest, AssignRandomPrimeFailsForSeedsWithNothingToDraw) {
    for (const char* seed : {"0", "-5", "00000000001"}) { // the last reads as 0000000
        TInteger x(5);
        EXPECT_FALSE(x.AssignRandomPrime(32, seed, true)) << seed;
        EXPECT_EQ(Text(x), "0");
    }
}

TEST_F(PrimalityTest, AssignRandomPrimeRepeatsItsPrimesUnderAFixedSeed) {
    const auto primeOf = [](std::uint32_t seed) {
        BigIntegers::SetRandomPrimeSeed(seed);
        TInteger x(0);
        EXPECT_TRUE(x.AssignRandomPrime(96, "12345", true));
        BigIntegers::SetRandomPrimeSeed(std::nullopt);
        return Text(x);
    };
    const std::string first = primeOf(7);
    EXPECT_EQ(primeOf(7), first);
    EXPECT_NE(primeOf(8), first);
    EXPECT_GT(mpz_probab_prime_p(mpz_class(first).get_mpz_t(), 25), 0) << first;
    EXPECT_EQ(mpz_sizeinbase(mpz_class(first).get_mpz_t(), 2), 96u) << first;
}

// Guards against moduli sized from the shortfall of each short prime drawn:
// they overshot the bit length and ran all attempts without a match.
TEST_F(PrimalityTest, AssignRandomPrimeReachesEveryBitLengthUnderFixedSeeds) {
    struct Case {
        std::int32_t bits;
        const char* seed;
        std::int32_t base;
        std::uint32_t generatorSeed;
    };
    std::vector<Case> cases = {
        {98, "1035", 10, 13}, // took all 20000 attempts and failed
        {154, "junk", 1000000, 24},
        {97, "junk", 1000000, 2},
    };
    for (std::int32_t bits = 2; bits <= 12; ++bits)
        cases.push_back({bits, "junk", BigIntegers::WorkingBase, 1});
    for (const Case& c : cases) {
        BigIntegers::SetDigitBase(c.base);
        BigIntegers::SetRandomPrimeSeed(c.generatorSeed);
        TInteger x(0);
        const bool found = x.AssignRandomPrime(c.bits, c.seed, true);
        BigIntegers::SetRandomPrimeSeed(std::nullopt);
        BigIntegers::SetDigitBase(BigIntegers::WorkingBase);
        ASSERT_TRUE(found) << c.bits << " bits, seed " << c.seed;
        const mpz_class p = BigIntegerOracle::ToMpz(x);
        EXPECT_EQ(mpz_sizeinbase(p.get_mpz_t(), 2), static_cast<std::size_t>(c.bits)) << Text(x);
        EXPECT_GT(mpz_probab_prime_p(p.get_mpz_t(), 25), 0) << Text(x);
    }
}

} // namespace
