// SPDX-License-Identifier: MIT
// The one-word Montgomery arithmetic shared by MathsLib and BigIntegers
// (maths/Montgomery64.h): residue arithmetic against 128-bit integers, and
// IsPrime and RhoDivisor over the whole 64-bit range against GMP, with the
// strong pseudoprimes that defeat shorter base sets, and each half of
// Baillie-PSW on the pseudoprimes of the other and on squares of primes.
#include "Montgomery64.h"

#include <gmp.h>
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace {

using Montgomery64::TModulus;
using Montgomery64::TWord;
__extension__ using TUnsigned128 = unsigned __int128;

constexpr TWord Top = ~TWord{0};

bool GmpIsPrime(TWord n) {
    mpz_t z;
    mpz_init_set_ui(z, n);
    const bool prime = mpz_probab_prime_p(z, 40) != 0;
    mpz_clear(z);
    return prime;
}

// Odd moduli from 3 to 2^64 - 1, the halves and the transform's primes among them.
std::vector<TWord> Moduli() {
    std::vector<TWord> moduli = {3,
                                 5,
                                 7,
                                 1000003,
                                 4294967291,
                                 4294967297,
                                 Top >> 1,
                                 (Top >> 1) + 2,
                                 Top,
                                 Top - 58,
                                 Top - 2,
                                 4611615649683210241u,
                                 4610929554427478017u};
    std::mt19937_64 random(64);
    for (int i = 0; i < 200; ++i)
        moduli.push_back((random() >> (i % 60)) | 1 | (i % 2 == 0 ? TWord{1} << 63 : 0));
    return moduli;
}

TEST(Montgomery64, ResiduesAgreeWithWideIntegers) {
    std::mt19937_64 random(7);
    for (const TWord n : Moduli()) {
        SCOPED_TRACE(n);
        const TModulus mod(n);
        const TUnsigned128 r = (TUnsigned128{1} << 64) % n;
        ASSERT_EQ(mod.One(), static_cast<TWord>(r));
        ASSERT_EQ(mod.MinusOne(), n - static_cast<TWord>(r));
        for (int i = 0; i < 200; ++i) {
            const TWord a = i < 2 ? n - 1 - i : random() % n, b = i < 4 ? n - 1 : random() % n;
            const TWord am = mod.ToMontgomery(a), bm = mod.ToMontgomery(b);
            ASSERT_EQ(am, static_cast<TWord>(a * r % n));
            ASSERT_EQ(mod.FromMontgomery(am), a);
            ASSERT_EQ(mod.FromMontgomery(mod.Mul(am, bm)),
                      static_cast<TWord>(TUnsigned128{a} * b % n));
            ASSERT_EQ(mod.Add(a, b), static_cast<TWord>((TUnsigned128{a} + b) % n));
            ASSERT_EQ(mod.Sub(a, b), a >= b ? a - b : a - b + n);
            TUnsigned128 power = 1;
            const TWord e = random() % 1000;
            for (TWord k = 0; k < e; ++k)
                power = power * a % n;
            ASSERT_EQ(mod.FromMontgomery(mod.Power(am, e)), static_cast<TWord>(power));
        }
    }
}

// Strong pseudoprimes to base 2 (and to more bases: 3215031751 to 2, 3, 5,
// 7; 3825123056546413051 to every prime base up to 23), Jaeschke's limit,
// Carmichael numbers and products of two primes near 2^32.
const TWord HardComposites[] = {2047,
                                3277,
                                4033,
                                4681,
                                8321,
                                1373653,
                                25326001,
                                3215031751,
                                4759123141,
                                1122004669633,
                                2152302898747,
                                3474749660383,
                                341550071728321,
                                3825123056546413051,
                                561,
                                41041,
                                825265,
                                321197185,
                                5394826801,
                                232250619601,
                                9746347772161,
                                TWord{4294967291} * 4294967279,
                                TWord{4294967291} * 4294967291,
                                TWord{3037000493} * 3037000453};

TEST(Montgomery64, HardCompositesAreNotPrime) {
    for (const TWord n : HardComposites) {
        SCOPED_TRACE(n);
        ASSERT_FALSE(GmpIsPrime(n));
        EXPECT_FALSE(Montgomery64::IsPrime(n));
    }
}

// The two halves of Baillie-PSW, each on the pseudoprimes of the other,
// and the Lucas half on squares of primes, which have no Selfridge D.

// Strong pseudoprimes to base 2 above 2^16, among them the squares of the
// Wieferich primes 1093 and 3511 and the large ones of HardComposites.
const TWord StrongBaseTwoPseudoprimes[] = {280601,
                                           390937,
                                           458989,
                                           514447,
                                           580337,
                                           741751,
                                           838861,
                                           873181,
                                           1194649,
                                           1373653,
                                           12327121,
                                           25326001,
                                           3215031751,
                                           4759123141,
                                           1122004669633,
                                           2152302898747,
                                           3474749660383,
                                           341550071728321,
                                           3825123056546413051};

// Every strong Lucas pseudoprime with Selfridge's parameters from 2^16 to
// LucasScanEnd (OEIS A217255, as sympy's is_strong_lucas_prp finds them).
constexpr TWord LucasScanEnd = 400000;
const TWord StrongLucasPseudoprimes[] = {75077,  97439,  100127, 113573, 115639, 130139, 155819,
                                         158399, 161027, 162133, 176399, 176471, 189419, 192509,
                                         197801, 224369, 230691, 231703, 243629, 253259, 268349,
                                         288919, 313499, 324899, 353219, 366799, 391169};

const TWord PrimesToSquare[] = {257,      1093,       3511,       65521,      65537,
                                16777259, 2147483647, 3037000493, 4294967279, 4294967291};

TEST(Montgomery64, BaseTwoTurnsAwayLucasPseudoprimesAndLucasTheOthers) {
    for (const TWord n : StrongBaseTwoPseudoprimes) {
        SCOPED_TRACE(n);
        ASSERT_FALSE(GmpIsPrime(n));
        EXPECT_TRUE(Montgomery64::PassesBaseTwo(Montgomery64::TStrongTest(n)));
        EXPECT_FALSE(Montgomery64::IsStrongLucasProbablePrime(n));
        EXPECT_FALSE(Montgomery64::IsPrime(n));
    }
    for (const TWord n : StrongLucasPseudoprimes) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(Montgomery64::PassesBaseTwo(Montgomery64::TStrongTest(n)));
        EXPECT_FALSE(Montgomery64::IsPrime(n));
    }
}

// Over every odd n from 2^16 to LucasScanEnd the Lucas test passes the
// primes and the pseudoprimes of the table, and nothing else.
TEST(Montgomery64, LucasTestPassesPrimesAndItsPseudoprimesAlone) {
    std::size_t next = 0;
    for (TWord n = 65537; n < LucasScanEnd; n += 2) {
        const bool pseudoprime =
            next < std::size(StrongLucasPseudoprimes) && StrongLucasPseudoprimes[next] == n;
        next += pseudoprime ? 1 : 0;
        ASSERT_EQ(Montgomery64::IsStrongLucasProbablePrime(n), pseudoprime || GmpIsPrime(n)) << n;
    }
    EXPECT_EQ(next, std::size(StrongLucasPseudoprimes));
}

// A square has (D / n) = 1 for every D prime to it: the D search must stop.
TEST(Montgomery64, SquaresOfPrimesHaveNoSelfridgeD) {
    for (const TWord p : PrimesToSquare) {
        SCOPED_TRACE(p);
        EXPECT_TRUE(Montgomery64::IsSquare(p * p));
        EXPECT_FALSE(Montgomery64::IsStrongLucasProbablePrime(p * p));
        EXPECT_FALSE(Montgomery64::IsPrime(p * p));
        EXPECT_FALSE(Montgomery64::IsSquare(p * p - 1));
        EXPECT_FALSE(Montgomery64::IsSquare(p * p + 1));
    }
    EXPECT_TRUE(Montgomery64::IsSquare(TWord{0xFFFFFFFF} * 0xFFFFFFFF));
    EXPECT_FALSE(Montgomery64::IsSquare(Top));
    EXPECT_FALSE(Montgomery64::IsSquare(TWord{0xFFFFFFFF} * 0xFFFFFFFF - 1));
    EXPECT_TRUE(Montgomery64::IsSquare(0));
    EXPECT_TRUE(Montgomery64::IsSquare(1));
    EXPECT_FALSE(Montgomery64::IsSquare(2));
}

TEST(Montgomery64, IsPrimeIsGmpsOverTheRange) {
    for (TWord n = 0; n < 70000; ++n)
        ASSERT_EQ(Montgomery64::IsPrime(n), GmpIsPrime(n)) << n;
    for (TWord n = Top; n > Top - 20000; --n)
        ASSERT_EQ(Montgomery64::IsPrime(n), GmpIsPrime(n)) << n;
    std::mt19937_64 random(2027);
    for (int i = 0; i < 200000; ++i) {
        const TWord n = random() >> (i % 64);
        ASSERT_EQ(Montgomery64::IsPrime(n), GmpIsPrime(n)) << n;
    }
}

// The batch gives IsPrime's answers, for a count of numbers that is no
// multiple of its lanes, mixed with numbers it answers at once.
TEST(Montgomery64, BatchAnswersAsIsPrime) {
    std::vector<TWord> values(std::begin(HardComposites), std::end(HardComposites));
    std::mt19937_64 random(8);
    while (values.size() < 30001)
        values.push_back(random() >> (values.size() % 64));
    values.push_back(Top - 58); // the largest prime below 2^64
    const auto answers = std::make_unique<bool[]>(values.size());
    Montgomery64::TPrimalityBatch batch;
    for (std::size_t i = 0; i < values.size(); ++i)
        batch.Decide(values[i], &answers[i]);
    batch.Finish();
    for (std::size_t i = 0; i < values.size(); ++i)
        ASSERT_EQ(answers[i], Montgomery64::IsPrime(values[i])) << values[i];
}

TEST(Montgomery64, RhoSplitsComposites) {
    std::vector<TWord> composites(std::begin(HardComposites), std::end(HardComposites));
    std::mt19937_64 random(11);
    while (composites.size() < 2000) {
        const TWord n = (random() >> (composites.size() % 40)) | 1;
        if (!Montgomery64::IsPrime(n) && n > 1) composites.push_back(n);
    }
    for (const TWord n : composites) {
        if (n % 2 == 0) continue;
        // A prime power p^k would give a power of p: every case here is one.
        mpz_t z;
        mpz_init_set_ui(z, n);
        const bool power = mpz_perfect_power_p(z) != 0;
        mpz_clear(z);
        if (power) continue;
        const TWord d = Montgomery64::RhoDivisor(n);
        ASSERT_TRUE(d > 1 && d < n && n % d == 0) << n << " " << d;
    }
}

} // namespace
