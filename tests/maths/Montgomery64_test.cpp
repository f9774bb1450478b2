// SPDX-License-Identifier: MIT
// The one-word Montgomery arithmetic shared by MathsLib and BigIntegers
// (maths/Montgomery64.h): residue arithmetic against 128-bit integers, and
// IsPrime and RhoDivisor over the whole 64-bit range against GMP, with the
// strong pseudoprimes that defeat shorter base sets.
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
