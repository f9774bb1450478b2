// SPDX-License-Identifier: MIT
// IsPrime, GetNextPrime, GetPrevPrime and the prime table against primesieve.
#include "MathsLib.h"
#include "PrimesTestSupport.h"
#include "SanitizerScale.h"

#include <gtest/gtest.h>

#include <primesieve.hpp>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

using MathsLib::Int64;
using MathsLib::TPrimes;

using PrimesTestSupport::Primes;
using PrimesTestSupport::Seed;

namespace {

constexpr int RandomCount = TestSupport::Scaled(400, 4);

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

// Every gap between primes below 2^64 is shorter than this (the longest is
// 1550).
constexpr Int64 GapMargin = 2000;

TEST(PrimeTable, EqualsPrimesieve) {
    std::vector<Int64> expected{-1};
    primesieve::generate_primes(Int64{1000003}, &expected);
    EXPECT_EQ(Primes().Prime, expected);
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
    struct Range {
        Int64 lo, hi;
        const char* where;
    };
    // Up to 10^13, and between the table and 4759123141 (Jaeschke's limit),
    // which the first range seldom reaches.
    const Range ranges[] = {{2, 10000000000000, "random up to 10^13, seed 20261222"},
                            {1000003, 4759123141, "random up to 4759123141, seed 20261222"}};
    std::mt19937_64 random(Seed);
    for (const Range& range : ranges) {
        std::uniform_int_distribution<Int64> draw(range.lo, range.hi);
        for (int i = 0; i < RandomCount; ++i) {
            const Int64 n = draw(random);
            const ReferencePrimes reference(n - GapMargin, n + GapMargin);
            ExpectAgreesWithPrimesieve(reference, n, range.where);
        }
    }
}

TEST(Primality, AgreesWithPrimesieveInWindows) {
    constexpr Int64 Half = TestSupport::UnderSanitizer ? 400 : 1000;
    // The table's end and square, Jaeschke's strong pseudoprime to 2, 7 and
    // 61 (4759123141) and 10^12.
    const Int64 centres[] = {1000000, 1000003, 4759123141, 1000000000000, 1000006000009};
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

// Near 2^62 and at the top of the Int64 range, where Baillie-PSW decides; no
// prime above the largest has an Int64 value.
TEST(Primality, AgreesWithPrimesieveAt62And63Bits) {
    constexpr Int64 Half = 1000;
    constexpr Int64 Centre = Int64{1} << 62;
    const ReferencePrimes near62(Centre - Half - GapMargin, Centre + Half + GapMargin);
    for (Int64 n = Centre - Half; n <= Centre + Half; ++n)
        ExpectAgreesWithPrimesieve(near62, n, "near 2^62");
    constexpr Int64 Int64Max = PrimesTestSupport::Int64Max;
    constexpr Int64 LargestInt64Prime = 9223372036854775783;
    const ReferencePrimes top(Int64Max - 2 * Half - GapMargin, Int64Max);
    for (Int64 n = Int64Max - 2 * Half;; ++n) {
        EXPECT_EQ(Primes().IsPrime(n), top.IsPrime(n)) << "IsPrime(" << n << ")";
        EXPECT_EQ(Primes().GetPrevPrime(n), top.PrevPrime(n)) << "GetPrevPrime(" << n << ")";
        EXPECT_EQ(Primes().GetNextPrime(n), n >= LargestInt64Prime ? -1 : top.NextPrime(n))
            << "GetNextPrime(" << n << ")";
        if (n == Int64Max) break;
    }
}

} // namespace
