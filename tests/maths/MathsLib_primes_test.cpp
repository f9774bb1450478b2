// Prime table, primality, neighbouring primes and the unit's start-up, with
// primesieve as the reference.
#include "MathsLib.h"
#include "PrimesTestSupport.h"

#include <gtest/gtest.h>

#include <primesieve.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

using MathsLib::Int64;
using MathsLib::Integer;
using MathsLib::TPrimes;

using PrimesTestSupport::Int64Max;
using PrimesTestSupport::Int64Min;
using PrimesTestSupport::Primes;
using PrimesTestSupport::Seed;

namespace {

constexpr Int64 LargestInt64Prime = 9223372036854775783; // 2^63 - 25

#if defined(__SANITIZE_ADDRESS__)
constexpr int RandomCount = 100;
#else
constexpr int RandomCount = 400;
#endif

// primesieve's primes between lo and hi, which answer for the numbers far
// enough inside that range to have their neighbouring primes in it.
class ReferencePrimes {
public:
    ReferencePrimes(Int64 lo, Int64 hi) : lo_(std::max<Int64>(lo, 0)), hi_(hi) {
        primesieve::generate_primes(static_cast<std::uint64_t>(lo_),
                                    static_cast<std::uint64_t>(hi_), &primes_);
    }

    bool IsPrime(Int64 n) const { return std::binary_search(primes_.begin(), primes_.end(), n); }

    Int64 NextPrime(Int64 n) const {
        const auto above = std::upper_bound(primes_.begin(), primes_.end(), n);
        EXPECT_TRUE(above != primes_.end()) << "reference range ends before the prime after " << n;
        return above == primes_.end() ? 0 : *above;
    }

    Int64 PrevPrime(Int64 n) const {
        const auto below = std::lower_bound(primes_.begin(), primes_.end(), n);
        if (below != primes_.begin()) return *(below - 1);
        EXPECT_EQ(lo_, 0) << "reference range starts after the prime before " << n;
        return -1;
    }

private:
    Int64 lo_, hi_;
    std::vector<Int64> primes_;
};

// Every gap between primes below 10^13 is shorter than this.
constexpr Int64 GapMargin = 2000;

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

TEST(PrimeTable, EqualsPrimesieve) {
    std::vector<Int64> expected{-1};
    primesieve::generate_primes(Int64{1000003}, &expected);
    EXPECT_EQ(Primes().Prime, expected);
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
        {1000000000000037, true}, // beyond 1000003^2: the wheel decides
        {1000037LL * 10000019LL, false},
        {10000019LL * 10000079LL, false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Primes().IsPrime(row.n), row.prime) << "IsPrime(" << row.n << ")";
}

// The squares of the first primes above the table in each residue class
// modulo 30: each is decided by the wheel candidate equal to its root.
TEST(Primality, WheelCandidateAtTheBoundStillDivides) {
    // The fourth (29 mod 30) and eighth (13 mod 30) candidates of each turn are
    // checked against the bound before the division: a candidate equal to the
    // bound must still be tried, or p^2 passes as prime.
    const Int64 roots[] = {1000033, 1000037, 1000039, 1000081, 1000117, 1000121, 1000133, 1000199};
    for (const Int64 p : roots) {
        EXPECT_FALSE(Primes().IsPrime(p * p)) << p << "^2";
        EXPECT_TRUE(Primes().IsPrime(p)) << p;
    }
}

// Differential: IsPrime, GetNextPrime and GetPrevPrime against primesieve.
void ExpectAgreesWithPrimesieve(const ReferencePrimes& reference, Int64 n, const char* where) {
    const TPrimes& primes = Primes();
    EXPECT_EQ(primes.IsPrime(n), reference.IsPrime(n)) << where << ": IsPrime(" << n << ")";
    EXPECT_EQ(primes.GetNextPrime(n), reference.NextPrime(n))
        << where << ": GetNextPrime(" << n << ")";
    EXPECT_EQ(primes.GetPrevPrime(n), reference.PrevPrime(n))
        << where << ": GetPrevPrime(" << n << ")";
}

TEST(Primality, AgreesWithPrimesieveOnRandomNumbers) {
    std::mt19937_64 random(Seed);
    std::uniform_int_distribution<Int64> below13(2, 10000000000000);
    for (int i = 0; i < RandomCount; ++i) {
        const Int64 n = below13(random);
        const ReferencePrimes reference(n - GapMargin, n + GapMargin);
        ExpectAgreesWithPrimesieve(reference, n, "random up to 10^13, seed 20261222");
    }
}

TEST(Primality, AgreesWithPrimesieveInWindows) {
#if defined(__SANITIZE_ADDRESS__)
    constexpr Int64 Half = 400;
#else
    constexpr Int64 Half = 1000;
#endif
    const Int64 centres[] = {1000000, 1000003, 1000000000000, 1000006000009};
    for (const Int64 centre : centres) {
        const ReferencePrimes reference(centre - Half - GapMargin, centre + Half + GapMargin);
        for (Int64 n = centre - Half; n <= centre + Half; ++n)
            ExpectAgreesWithPrimesieve(reference, n, "window");
    }
}

TEST(Primality, AgreesWithPrimesieveOnSmallNumbers) {
    const ReferencePrimes reference(0, 200);
    for (Int64 n = -3; n <= 100; ++n)
        ExpectAgreesWithPrimesieve(reference, n, "small");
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
