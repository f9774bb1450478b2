// SPDX-License-Identifier: MIT
// Factors, prime powers, radical and divisors, with coreutils' factor as the
// reference.
#include "MathsLib.h"
#include "PlatformFixtures.h"
#include "PrimesTestSupport.h"
#include "SanitizerScale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using MathsLib::Int64;
using MathsLib::Integer;
using MathsLib::TPrimes;
using TestSupport::MessageRecorder;

using PrimesTestSupport::Int64Max;
using PrimesTestSupport::Int64Min;
using PrimesTestSupport::Primes;
using PrimesTestSupport::Seed;

namespace {

// Checks factor lists, prime powers, radicals, divisor counts and divisor lists, first against
// fixed rows and then, outside Windows, against the output of the factor program. Small helpers
// call one method of the shared TPrimes object and copy its result arrays, which count from 1,
// into plain lists before a later call replaces them. The differential tests just build batches of
// numbers; ExpectAgreesWithFactor runs the program once for each batch and derives all expected
// results from its factor lists.
constexpr int RandomCount = TestSupport::Scaled(1000, 3);

using List = std::vector<Int64>;

// Entry 0 is skipped and nbrfactors bounds the copy. The size of Factors will not do as the bound,
// because the array can be longer than the list it holds.
List FactorsOf(Int64 n) {
    TPrimes& primes = Primes();
    primes.GetFactors(n);
    return List(primes.Factors.begin() + 1, primes.Factors.begin() + 1 + primes.nbrfactors);
}

// Unlike Factors, Divisors must be sized to fit: the unused entry 0 plus nbrdivisors entries. That
// is checked first, since the copy then runs to the end of the array.
List DivisorsOf(Int64 n) {
    TPrimes& primes = Primes();
    primes.GetDivisors(n);
    EXPECT_EQ(primes.Divisors.size(), static_cast<std::size_t>(primes.nbrdivisors) + 1);
    return List(primes.Divisors.begin() + 1, primes.Divisors.end());
}

// Returns pairs of prime and exponent, so 360 = 2^3 * 3^2 * 5 becomes (2,3), (3,2), (5,1). Entry 0
// lies outside the list and must hold zeros.
std::vector<std::pair<Int64, Int64>> CanonicalOf(Int64 n) {
    TPrimes& primes = Primes();
    primes.GetCanonicalFactors(n);
    EXPECT_EQ(primes.CanonicalFactors[0].x, 0);
    EXPECT_EQ(primes.CanonicalFactors[0].y, 0);
    std::vector<std::pair<Int64, Int64>> powers;
    for (Integer i = 1; i <= primes.nbrcanonicalfactors; ++i)
        powers.emplace_back(primes.CanonicalFactors[i].x, primes.CanonicalFactors[i].y);
    return powers;
}

List Repeated(Int64 f, int times) {
    return List(static_cast<std::size_t>(times), f);
}

struct FactorRow {
    Int64 n;
    List factors;
};

TEST(Factors, GetFactors) {
    // Int64Min is -2^63, so its list is -1 followed by 63 twos. Its absolute value has no Int64
    // value, which makes it the edge case for code that negates its argument.
    List minFactors{-1};
    const List twos = Repeated(2, 63);
    minFactors.insert(minFactors.end(), twos.begin(), twos.end());
    // Each list is in ascending order, and its product is n: a negative n starts with -1, 1 has
    // the empty list, and 0 is listed as itself. GetFactors must keep this order, as the lists are
    // compared entry by entry.
    const FactorRow rows[] = {
        {360, {2, 2, 2, 3, 3, 5}},
        {12, {2, 2, 3}},
        {3, {3}},
        {Int64{1} << 62, Repeated(2, 62)},
        {600851475143, {71, 839, 1471, 6857}},
        {1000036000099, {1000003, 1000033}},
        {1000006000009, {1000003, 1000003}},
        {1000000000039, {1000000000039}},
        {1000037LL * 10000019LL, {1000037, 10000019}}, // two primes above the table
        {1000199LL * 1000199LL, {1000199, 1000199}},   // the square of one
        {2 * 1000037LL, {2, 1000037}},
        {Int64Max, {7, 7, 73, 127, 337, 92737, 649657}},
        // By Baillie-PSW and Pollard's rho; the values are coreutils'
        // factor's.
        {4611686014132420609, {2147483647, 2147483647}},       // (2^31 - 1)^2
        {9223371873002223329, {3037000453, 3037000493}},       // the largest primes below 2^31.5
        {9223253290108583207, {2097143, 2097143, 2097143}},    // a cube
        {1000073001431003663, {1000003, 1000033, 1000037}},    // three primes above the table
        {8878895925979035529, {1139557, 2279113, 3418669}},    // Carmichael (Chernick's form)
        {3825123056546413051, {149491, 747451, 34233211}},     // strong pseudoprime to 2 ... 23
        {9223372030926249001, {13, 13, 233615423, 233615423}}, // 3037000499^2
        {2 * 251 * 257 * 263 * 100000000003LL, {2, 251, 257, 263, 100000000003}},
        // Cofactors just above 256^2, where trial division hands over to
        // Pollard's rho.
        {67591, {257, 263}},
        {66049, {257, 257}},
        {65537, {65537}},
        {-9223372036854775783, {-1, 9223372036854775783}},
        // Arguments below 3: 2 and 1 list no cofactor 1.
        {2, {2}},
        {1, {}},
        {0, {0}},
        {-1, {-1}},
        {-12, {-1, 2, 2, 3}},
        {-1000003, {-1, 1000003}},
        {Int64Min, minFactors},
    };
    for (const auto& row : rows)
        EXPECT_EQ(FactorsOf(row.n), row.factors) << "GetFactors(" << row.n << ")";
}

TEST(Factors, FactorListStartsAtListGrowthPlusOneEntries) {
    // A new object is used here because the shared one may hold a list left by other tests. 2^62
    // has 62 factors, and the array must still have its starting size after storing them.
    TPrimes primes;
    primes.GetFactors(Int64{1} << 62);
    EXPECT_EQ(primes.Factors.size(), static_cast<std::size_t>(MathsLib::ListGrowth) + 1);
}

struct CanonicalRow {
    Int64 n;
    std::vector<std::pair<Int64, Int64>> powers;
};

TEST(Factors, GetCanonicalFactors) {
    // A negative number has -1 as a power of its own with exponent 1, and 0 is the single pair
    // (0,1). The exponents of the primes are the same for n and -n.
    const CanonicalRow rows[] = {
        {360, {{2, 3}, {3, 2}, {5, 1}}},
        {1000006000009, {{1000003, 2}}},
        {2, {{2, 1}}},
        {12, {{2, 2}, {3, 1}}},
        {1, {}},
        {0, {{0, 1}}},
        {-360, {{-1, 1}, {2, 3}, {3, 2}, {5, 1}}},
        {Int64Min, {{-1, 1}, {2, 63}}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(CanonicalOf(row.n), row.powers) << "GetCanonicalFactors(" << row.n << ")";
}

struct CountRow {
    Int64 n;
    Int64 radical;
    Integer divisors;
};

TEST(Factors, RadicalAndNumberOfDivisors) {
    // The divisor count is the product of the exponents plus one: 360 = 2^3 * 3^2 * 5 gives 4 * 3
    // * 2 = 24, and its radical is 2 * 3 * 5 = 30. Int64Max contains 7 twice and five other primes
    // once, so it has 3 * 2^5 = 96. Signs are ignored, and 0 gives 0 for both.
    const CountRow rows[] = {
        {360, 30, 24},
        {2, 2, 2},
        {1000003, 1000003, 2},
        {963761198400, 223092870, 6720},
        {1, 1, 1},
        {-1, 1, 1},
        {0, 0, 0},
        {-360, 30, 24},
        {Int64Min, 2, 64},
        {Int64Max, 7 * 73 * 127 * 337LL * 92737 * 649657, 96},
    };
    TPrimes& primes = Primes();
    for (const auto& row : rows) {
        EXPECT_EQ(primes.radical(row.n), row.radical) << "radical(" << row.n << ")";
        EXPECT_EQ(primes.Getnbrdivisors(row.n), row.divisors) << "Getnbrdivisors(" << row.n << ")";
        EXPECT_EQ(primes.nbrdivisors, row.divisors) << row.n;
    }
}

struct DivisorRow {
    Int64 n;
    List divisors;
};

TEST(Divisors, GetDivisors) {
    // The list stops at 2^62, so GetDivisors leaves 63 entries for Int64Min, while Getnbrdivisors
    // counts 64 for the same number. The two methods may differ for this argument.
    List powersOfTwo;
    for (int i = 0; i <= 62; ++i)
        powersOfTwo.push_back(Int64{1} << i);
    const DivisorRow rows[] = {
        {12, {1, 2, 3, 4, 6, 12}},
        {2, {1, 2}},
        {360, {1,  2,  3,  4,  5,  6,  8,  9,  10, 12,  15,  18,
               20, 24, 30, 36, 40, 45, 60, 72, 90, 120, 180, 360}},
        {1000036000099, {1, 1000003, 1000033, 1000036000099}},
        // Arguments below 3 and negative ones: the positive divisors of |n|.
        {1, {1}},
        {0, {}},
        {-12, {1, 2, 3, 4, 6, 12}},
        {Int64Min, powersOfTwo}, // 2^63 itself has no Int64 value
    };
    MessageRecorder messages;
    for (const auto& row : rows) {
        EXPECT_EQ(DivisorsOf(row.n), row.divisors) << "GetDivisors(" << row.n << ")";
        // DivisorsOf has just run GetDivisors on the shared object, so the library's counter must
        // have ended at the number of divisors stored there. Another call in between would spoil
        // the comparison.
        EXPECT_EQ(MathsLib::DivisorCounter, Primes().nbrdivisors) << row.n;
    }
    EXPECT_TRUE(messages.Messages().empty());
}

TEST(Divisors, ManyDivisorsComeSortedWithoutMessage) {
    MessageRecorder messages;
    const List divisors = DivisorsOf(963761198400);
    // Together these checks prove the list complete: 963761198400 has 6720 divisors, so 6720
    // entries that ascend, do not repeat and each divide it must be all of them.
    EXPECT_EQ(divisors.size(), 6720u);
    EXPECT_TRUE(std::is_sorted(divisors.begin(), divisors.end()));
    EXPECT_EQ(std::adjacent_find(divisors.begin(), divisors.end()), divisors.end());
    for (const Int64 d : divisors)
        ASSERT_EQ(963761198400 % d, 0) << d;
    EXPECT_TRUE(messages.Messages().empty());
}

struct PowerRow {
    Int64 base;
    Int64 exponent;
    Int64 expected;
};

TEST(Int64Power, WrapsAndCountsTheLow32BitsOfTheExponent) {
    // 3^40 is 12157665459056928801, beyond 2^63; subtracting 2^64 gives the expected
    // -6289078614652622815. An exponent whose low 32 bits are zero or negative as a signed number
    // yields 1, whatever the base, so 7 to the power -1 is 1 and not a fraction.
    const PowerRow rows[] = {
        {2, 10, 1024},
        {-2, 3, -8},
        {7, 0, 1},
        {0, 0, 1},
        {7, -1, 1},
        {1000003, 2, 1000006000009},
        {2, 62, Int64{1} << 62},
        {2, 63, Int64Min}, // products wrap in 64 bits
        {2, 64, 0},
        {3, 40, -6289078614652622815},
        {3, (Int64{1} << 32) + 2, 9}, // the low 32 bits count
        {3, Int64{1} << 32, 1},       // low 32 bits 0
        {3, 0xFFFFFFFFLL, 1},         // low 32 bits -1
        {-1, 0x7FFFFFFFLL, -1},       // the largest count
    };
    for (const auto& row : rows)
        EXPECT_EQ(MathsLib::Int64Power(row.base, row.exponent), row.expected)
            << "Int64Power(" << row.base << ", " << row.exponent << ")";
}

// ---- Differential with coreutils' factor ----

// factor is a Linux program: the Windows build, run under wine, goes without.
#ifndef _WIN32

// Runs factor on the numbers (all positive) and returns each one's factors.
std::map<Int64, List> ReferenceFactors(const List& numbers) {
    // The numbers must be distinct: the program prints a line for each argument, and a second line
    // for the same number would append its factors to the first list.
    std::string command = "factor";
    for (const Int64 n : numbers)
        command += " " + std::to_string(n);
    std::map<Int64, List> factors;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot run: " << command;
        return factors;
    }
    char line[4096];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::istringstream fields(line);
        Int64 n = 0;
        char colon = 0;
        fields >> n >> colon;
        // Looking up n creates its entry even if no factors follow. The line for 1 is just "1:",
        // and it must still leave an empty list, or the caller would report the number as missing.
        List& list = factors[n];
        for (Int64 f = 0; fields >> f;)
            list.push_back(f);
    }
    // popen starts a shell, so it can succeed even when factor is not installed. That failure
    // shows up here, as a non-zero exit status.
    EXPECT_EQ(pclose(pipe), 0) << command;
    return factors;
}

// The divisors enumerated from a factor list, sorted.
List DivisorsFromFactors(const List& factors) {
    // Equal factors must be adjacent. For 2, 2, 3 the list grows from 1 to 1, 2, 4 and then,
    // multiplied by 3, gains 3, 6, 12. An empty factor list, that of 1, leaves the single divisor
    // 1.
    List divisors{1};
    for (std::size_t i = 0; i < factors.size();) {
        std::size_t j = i;
        while (j < factors.size() && factors[j] == factors[i])
            ++j;
        // The size is fixed before the powers of this prime are added, so each power multiplies
        // just the divisors built from earlier primes. Reading the growing list instead would
        // produce repeats and wrong powers.
        const std::size_t previous = divisors.size();
        Int64 power = 1;
        for (std::size_t e = i; e < j; ++e) {
            power *= factors[i];
            for (std::size_t k = 0; k < previous; ++k)
                divisors.push_back(divisors[k] * power);
        }
        i = j;
    }
    std::sort(divisors.begin(), divisors.end());
    return divisors;
}

// Takes positive numbers, so -n cannot overflow. The list for -n is that of n with -1 in front,
// and n is prime exactly when its list has one entry, which also makes 1 not prime. A failed
// ASSERT_NE leaves this function but not the test that called it.
void ExpectAgreesWithFactor(const List& numbers, const char* where) {
    const std::map<Int64, List> reference = ReferenceFactors(numbers);
    TPrimes& primes = Primes();
    MessageRecorder messages;
    for (const Int64 n : numbers) {
        const auto found = reference.find(n);
        ASSERT_NE(found, reference.end()) << "factor gave no line for " << n;
        const List& expected = found->second;
        EXPECT_EQ(FactorsOf(n), expected)
            << where << ", seed " << Seed << ": GetFactors(" << n << ")";
        List negative{-1};
        negative.insert(negative.end(), expected.begin(), expected.end());
        EXPECT_EQ(FactorsOf(-n), negative) << where << ": GetFactors(" << -n << ")";
        const List divisors = DivisorsFromFactors(expected);
        EXPECT_EQ(DivisorsOf(n), divisors) << where << ": GetDivisors(" << n << ")";
        EXPECT_EQ(primes.Getnbrdivisors(n), static_cast<Integer>(divisors.size())) << n;
        EXPECT_EQ(primes.IsPrime(n), expected.size() == 1) << where << ": IsPrime(" << n << ")";
    }
    EXPECT_TRUE(messages.Messages().empty());
}

constexpr std::size_t BatchSize = 100;

TEST(Factors, AgreesWithCoreutilsFactorOnRandomNumbers) {
    std::mt19937_64 random(Seed);
    std::uniform_int_distribution<Int64> below13(1, 10000000000000);
    // Work is done in whole batches, so a RandomCount that is no multiple of BatchSize is rounded
    // up.
    for (int done = 0; done < RandomCount; done += BatchSize) {
        List batch;
        for (std::size_t i = 0; i < BatchSize; ++i)
            batch.push_back(below13(random));
        ExpectAgreesWithFactor(batch, "random up to 10^13");
    }
}

// Products of random table primes up to the top of the Int64 range: the
// arithmetic near 2^63 without the long trial division of large primes.
TEST(Factors, AgreesWithCoreutilsFactorOnLargeSmoothNumbers) {
    std::mt19937_64 random(Seed);
    const TPrimes& primes = Primes();
    std::uniform_int_distribution<Integer> index(1, primes.nbrprimes);
    List batch;
    while (batch.size() < BatchSize) {
        // The division tests for overflow before multiplying: n * p fits exactly when n <=
        // Int64Max / p. The first prime that does not fit is dropped and ends the product, which
        // leaves n close to the top of the range if that prime was small.
        Int64 n = 1;
        for (Int64 p = primes.Prime[index(random)]; n <= Int64Max / p;
             p = primes.Prime[index(random)])
            n *= p;
        batch.push_back(n);
    }
    ExpectAgreesWithFactor(batch, "smooth near 2^63");
}

// Above the table's square, where Baillie-PSW and Pollard's rho answer.
TEST(Factors, AgreesWithCoreutilsFactorAt62And63Bits) {
    std::mt19937_64 random(Seed);
    const TPrimes& primes = Primes();
    std::uniform_int_distribution<Int64> bits62(Int64{1} << 61, (Int64{1} << 62) - 1);
    std::uniform_int_distribution<Int64> bits63(Int64{1} << 62, Int64Max);
    std::uniform_int_distribution<Int64> bits31(Int64{1} << 30, (Int64{1} << 31) - 1);
    // The products below cannot overflow: even if the search from the top of the range went past
    // 2^31, the next prime is 2147483659, whose square is about 2^62.
    auto prime31 = [&] { return primes.GetNextPrime(bits31(random)); };
    List random62, random63, semiprimes, squares;
    for (std::size_t i = 0; i < BatchSize; ++i) {
        random62.push_back(bits62(random));
        random63.push_back(bits63(random));
        const Int64 p = prime31();
        semiprimes.push_back(p * prime31());
        squares.push_back(p * p);
    }
    ExpectAgreesWithFactor(random62, "random 62-bit");
    ExpectAgreesWithFactor(random63, "random 63-bit");
    ExpectAgreesWithFactor(semiprimes, "two 31-bit primes");
    ExpectAgreesWithFactor(squares, "squares of 31-bit primes");
}

// Carmichael numbers (6k + 1)(12k + 1)(18k + 1), each factor prime, from
// 10^15 to the top of the Int64 range: they pass Fermat's test to every base
// prime to them.
TEST(Factors, AgreesWithCoreutilsFactorOnCarmichaelNumbers) {
    const TPrimes& primes = Primes();
    List carmichael;
    // Dividing Int64Max by the first two factors avoids forming a triple product that might
    // overflow. The product grows like 1296 k^3, so k runs from 10000, about 1.3e15, to roughly
    // 192000. With n = (6k + 1)(12k + 1)(18k + 1), n - 1 is a multiple of 36k and hence of 6k, 12k
    // and 18k, which is what makes n a Carmichael number.
    for (Int64 k = 10000; Int64Max / ((6 * k + 1) * (12 * k + 1)) >= 18 * k + 1; ++k)
        if (primes.IsPrime(6 * k + 1) && primes.IsPrime(12 * k + 1) && primes.IsPrime(18 * k + 1))
            carmichael.push_back((6 * k + 1) * (12 * k + 1) * (18 * k + 1));
    // Without this check, an IsPrime that wrongly rejected primes could leave the list empty, and
    // the loop below would pass without testing anything.
    ASSERT_GE(carmichael.size(), BatchSize);
    for (std::size_t i = 0; i < carmichael.size(); i += BatchSize)
        ExpectAgreesWithFactor(
            List(carmichael.begin() + i,
                 carmichael.begin() + std::min(i + BatchSize, carmichael.size())),
            "Carmichael");
}

#endif

} // namespace
