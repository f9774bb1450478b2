// SPDX-License-Identifier: MIT
// Prime table, primality, neighbouring primes and the unit's start-up, from
// known values; the comparison with primesieve is in
// MathsLib_primes_reference_test.cpp.
#include "MathsLib.h"
#include "PrimesTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <random>
#include <vector>

using MathsLib::Int64;
using MathsLib::Integer;
using MathsLib::TPrimes;

using PrimesTestSupport::Int64Max;
using PrimesTestSupport::Int64Min;
using PrimesTestSupport::Primes;

namespace {

constexpr Int64 LargestInt64Prime = 9223372036854775783; // 2^63 - 25

TEST(PrimeTable, HoldsThePrimesUpTo1000003BehindTheSentinel) {
    const TPrimes& primes = Primes();
    EXPECT_EQ(primes.nbrprimes, 78499);
    ASSERT_EQ(primes.Prime.size(), 78500u);
    EXPECT_EQ(primes.Prime[0], -1);
    EXPECT_EQ(primes.Prime[1], 2);
    EXPECT_EQ(primes.Prime[5133], 49999); // the last prime below SieveLimit
    EXPECT_EQ(primes.Prime[5134], 50021);
    EXPECT_EQ(primes.Prime[78498], 999983);
    EXPECT_EQ(primes.Prime[78499], 1000003);
    EXPECT_EQ(primes.MaxPrimeInTable(), 1000003);
    EXPECT_EQ(primes.GetPrevPrime(MathsLib::SieveLimit), 49999);
}

TEST(PrimeTable, FreshResultFields) {
    const TPrimes& primes = Primes();
    EXPECT_EQ(primes.Factors.size(), static_cast<std::size_t>(MathsLib::ListGrowth) + 1);
    EXPECT_TRUE(TPrimes().CanonicalFactors.empty());
}

struct NthPrimeRow {
    Integer n;
    Int64 expected;
};

TEST(PrimeTable, GetNthPrime) {
    const NthPrimeRow rows[] = {
        {0, -1},
        {1, 2},
        {2, 3},
        {78498, 999983},
        {78499, 1000003},
        {78500, -1},
        {-1, -1},
        {std::numeric_limits<Integer>::min(), -1},
        {std::numeric_limits<Integer>::max(), -1},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Primes().GetNthPrime(row.n), row.expected) << "n = " << row.n;
}

struct NumberRow {
    Int64 n;
    Int64 expected;
};

TEST(Primality, NeighbouringPrimes) {
    const NumberRow next[] = {
        {-5, 2},
        {1, 2},
        {2, 3},
        {13, 17},
        {14, 17},
        {999983, 1000003},
        {1000003, 1000033},
        {1000004, 1000033},
        // Conventions: below 2, and no Int64 prime above the largest one.
        {Int64Min, 2},
        {0, 2},
        {LargestInt64Prime, -1},
        {Int64Max - 1, -1},
        {Int64Max, -1},
        {1000000000000, 1000000000039},
        {999999999999989, 1000000000000037},
    };
    for (const auto& row : next)
        EXPECT_EQ(Primes().GetNextPrime(row.n), row.expected) << "GetNextPrime(" << row.n << ")";
    const NumberRow prev[] = {
        {1, -1},
        {2, -1},
        {3, 2},
        {4, 3},
        {1000003, 999983},
        {1000004, 1000003},
        {1000033, 1000003},
        {1000034, 1000033},
        {Int64Min, -1},
        {-5, -1},
        {0, -1},
        {1000000000039, 999999999989},
        {1000000000000037, 999999999999989},
    };
    for (const auto& row : prev)
        EXPECT_EQ(Primes().GetPrevPrime(row.n), row.expected) << "GetPrevPrime(" << row.n << ")";
}

struct PrimalityRow {
    Int64 n;
    bool prime;
};

TEST(Primality, IsPrime) {
    const PrimalityRow rows[] = {
        {-7, false},
        {0, false},
        {1, false},
        {4, false},
        {50001, false},
        {1000005, false},
        {1000006000009, false}, // 1000003^2
        {2, true},
        {3, true},
        {49999, true},
        {1000003, true},
        {1000033, true},
        {1000000000039, true},
        {1000000000037, false},
        // The first prime whose truncated square root is the largest table prime.
        {1000006000093, true},
        {Int64Min, false},
        {-2, false},
        {Int64Max, false}, // 7^2 73 127 337 92737 649657
        {Int64Max - 1, false},
        {1000000000000037, true}, // beyond 1000003^2
        {1000037LL * 10000019LL, false},
        {10000019LL * 10000079LL, false},
        // Strong pseudoprimes: to the bases 2, 3, 5 (25326001), 2 ... 7
        // (3215031751), 2, 7, 61 (4759123141, the first), 2 ... 11
        // (2152302898747), 2 ... 13 (3474749660383), 2 ... 17
        // (341550071728321).
        {25326001, false},
        {3215031751, false},
        {4759123141, false},
        {2152302898747, false},
        {3474749660383, false},
        {341550071728321, false},
        // Primes beside 2^24.
        {16777213, true},
        {16777259, true},
        // Near 2^63, with the products of its 128-bit
        // arithmetic near 2^126.
        {LargestInt64Prime, true},
        {2305843009213693951, true},  // 2^61 - 1
        {3825123056546413051, false}, // strong pseudoprime to the bases 2 ... 23
        {8878895925979035529, false}, // Carmichael: 1139557 2279113 3418669
        {4611686014132420609, false}, // (2^31 - 1)^2
        {9223371873002223329, false}, // 3037000453 3037000493
    };
    for (const auto& row : rows)
        EXPECT_EQ(Primes().IsPrime(row.n), row.prime) << "IsPrime(" << row.n << ")";
    // IsPrimeEach on the rows at once: the same answers, in groups of every size.
    std::vector<Int64> values;
    for (const auto& row : rows)
        values.push_back(row.n);
    for (std::size_t count = 0; count <= values.size(); ++count) {
        const auto out = std::make_unique<bool[]>(count); // exactly count: ASan sees overruns
        Primes().IsPrimeEach(values.data(), count, out.get());
        for (std::size_t i = 0; i < count; ++i)
            EXPECT_EQ(out[i], rows[i].prime) << "IsPrimeEach(" << rows[i].n << ")";
    }
}

// IsPrimeEach is IsPrime on random numbers of every size and sign.
TEST(Primality, IsPrimeEachIsIsPrime) {
    std::mt19937_64 random(115);
    std::vector<Int64> values(50000);
    for (Int64& v : values)
        v = static_cast<Int64>(random() >> (random() % 64)) * (random() % 8 == 0 ? -1 : 1);
    const auto out = std::make_unique<bool[]>(values.size());
    Primes().IsPrimeEach(values.data(), values.size(), out.get());
    for (std::size_t i = 0; i < values.size(); ++i)
        ASSERT_EQ(out[i], Primes().IsPrime(values[i])) << values[i];
}

// The squares of the first primes above the table in each residue class
// modulo 30, just above the table's square.
TEST(Primality, SquaresOfPrimesJustAboveTheTable) {
    // When trial division walked a wheel beyond the table, a bound check
    // before the division let p^2 pass as prime for a candidate p equal to
    // the bound.
    const Int64 roots[] = {1000033, 1000037, 1000039, 1000081, 1000117, 1000121, 1000133, 1000199};
    for (const Int64 p : roots) {
        EXPECT_FALSE(Primes().IsPrime(p * p)) << p << "^2";
        EXPECT_TRUE(Primes().IsPrime(p)) << p;
    }
}

TEST(UnitStartUp, InitializeBuildsAndFinalizeReleasesTheGlobalTable) {
    MathsLib::Initialize();
    ASSERT_NE(MathsLib::GlobalPrimes, nullptr);
    EXPECT_EQ(MathsLib::GlobalPrimes->nbrprimes, 78499);
    EXPECT_EQ(MathsLib::GlobalPrimes->MaxPrimeInTable(), 1000003);
    MathsLib::Finalize();
    EXPECT_EQ(MathsLib::GlobalPrimes, nullptr);
}

} // namespace
