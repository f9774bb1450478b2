// SPDX-License-Identifier: MIT
// TInteger's ModPow, Gcd and InvMod against GMP on both sides of the cut-offs
// of BigIntegersThresholds.h (Montgomery's reduction, Lehmer's steps), over
// random and structured operands with a fixed seed: all nines, 10^k ± 1,
// powers of two, even moduli and moduli sharing factors with the base,
// modulus ±1, negative operands, long quotients and Fibonacci neighbours.
// ctest runs it twice, the second time on the scalar digit kernels.
#include "BigIntegerOracle.h"
#include "BigIntegersThresholds.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using BigIntegerOracle::FromText;
using BigIntegerOracle::Scaled;
using BigIntegerOracle::Text;
using BigIntegerOracle::TOperandSource;
using BigIntegers::TInteger;

namespace {

using NumberTheoryTest = BigIntegerOracle::TBigIntegerTest;

constexpr std::uint64_t Seed = 20270102;

mpz_class PowerOfTen(unsigned long k) {
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), 10, k);
    return p;
}

mpz_class PowerOfTwo(unsigned long k) {
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), 2, k);
    return p;
}

// Decimal lengths on both sides of a cut-off and a few long ones.
std::vector<std::int64_t> LengthsAround(std::int64_t cut) {
    return {cut - 1, cut, cut + 1, 2 * cut, 155, 309, 617};
}

// Moduli of the given length: random (odd and even), all nines, 10^k ± 1,
// a power of two, a power of five and odd multiples of 5 (factors of the
// base), each also negative.
std::vector<mpz_class> Moduli(std::int64_t digits, TOperandSource& source) {
    const auto k = static_cast<unsigned long>(digits);
    mpz_class odd(source.Digits(digits, false)), fives;
    odd |= 1;
    mpz_ui_pow_ui(fives.get_mpz_t(), 5, static_cast<unsigned long>(digits * 1.43));
    std::vector<mpz_class> moduli = {odd,
                                     odd + 1,
                                     PowerOfTen(k) - 1,
                                     PowerOfTen(k) + 1,
                                     PowerOfTen(k - 1) + 1,
                                     PowerOfTen(k),
                                     PowerOfTwo(static_cast<unsigned long>(digits * 3.33)),
                                     PowerOfTwo(static_cast<unsigned long>(digits * 3.33)) - 1,
                                     fives,
                                     odd * 5,
                                     mpz_class(source.Digits(digits, true)) | 1};
    const std::size_t positive = moduli.size();
    for (std::size_t i = 0; i < positive; i += 3)
        moduli.push_back(-moduli[i]);
    return moduli;
}

// The truncated remainder of base^e by m (the sign of the power).
mpz_class GmpModPow(const mpz_class& base, const mpz_class& e, const mpz_class& m) {
    mpz_class r;
    const mpz_class magnitude = abs(base), modulus = abs(m);
    mpz_powm(r.get_mpz_t(), magnitude.get_mpz_t(), e.get_mpz_t(), modulus.get_mpz_t());
    return base < 0 && mpz_odd_p(e.get_mpz_t()) ? mpz_class(-r) : r;
}

void ExpectModPow(const mpz_class& b, const mpz_class& e, const mpz_class& m) {
    TInteger x = FromText(b.get_str());
    x.ModPow(FromText(e.get_str()), FromText(m.get_str()));
    EXPECT_TRUE(BigIntegerOracle::IsNormalised(x));
    EXPECT_EQ(Text(x), GmpModPow(b, e, m).get_str())
        << "base = " << b.get_str() << "\ne = " << e.get_str() << "\nm = " << m.get_str();
}

TEST_F(NumberTheoryTest, ModPowAroundMontgomeryCutOff) {
    TOperandSource source(Seed);
    for (const std::int64_t digits : LengthsAround(BigIntegers::MontgomeryPowMinDigits)) {
        for (const mpz_class& m : Moduli(digits, source)) {
            const mpz_class modulus = abs(m);
            const mpz_class bases[] = {mpz_class(source.Signed(digits + 3, false)),
                                       mpz_class(source.Signed(digits, true)),
                                       0,
                                       1,
                                       -1,
                                       modulus - 1,
                                       modulus,
                                       modulus * 7,
                                       -(modulus + 2)};
            const mpz_class exponents[] = {1,
                                           2,
                                           3,
                                           mpz_class(source.Digits(digits, false)),
                                           PowerOfTwo(200) - 1,
                                           PowerOfTwo(130)};
            for (const mpz_class& b : bases)
                for (const mpz_class& e : exponents)
                    ExpectModPow(b, e, m);
            if (HasFailure()) return;
        }
    }
}

TEST_F(NumberTheoryTest, ModPowModulusOneAndSelfOperands) {
    for (const char* m : {"1", "-1"})
        ExpectModPow(mpz_class("123456789012345678901234567890"), 5, mpz_class(m));
    // Self as the exponent and as the modulus on the Montgomery path.
    const std::string v = "1000000000000000000000000000000000000000000000000007";
    TInteger x = FromText(v);
    x.ModPow(x, FromText(v + "3"));
    const mpz_class value(v);
    EXPECT_EQ(Text(x), GmpModPow(value, value, mpz_class(v + "3")).get_str());
    TInteger y = FromText(v);
    y.ModPow(FromText("12345"), y);
    EXPECT_EQ(Text(y), "0");
}

TEST_F(NumberTheoryTest, ModPowAtEveryBase) {
    TOperandSource source(Seed + 1);
    for (const std::int32_t base : {10, 1000, 1000000}) {
        BigIntegers::SetDigitBase(base);
        for (int i = 0; i < Scaled(20); ++i) {
            const std::int64_t digits = source.Uniform(1, 400);
            ExpectModPow(mpz_class(source.Signed(digits, source.Chance(0.3))),
                         mpz_class(source.Digits(source.Uniform(1, 200), false)),
                         mpz_class(source.Signed(digits, source.Chance(0.3))));
        }
    }
    BigIntegers::SetDigitBase(BigIntegers::WorkingBase);
}

void ExpectGcd(const mpz_class& a, const mpz_class& b) {
    TInteger x = FromText(a.get_str());
    x.Gcd(FromText(b.get_str()));
    EXPECT_TRUE(BigIntegerOracle::IsNormalised(x));
    EXPECT_EQ(Text(x), mpz_class(gcd(a, b)).get_str())
        << "a = " << a.get_str() << "\nb = " << b.get_str();
}

// The inverse of |a| modulo |m| with a's sign; 0 where none exists.
void ExpectInvMod(const mpz_class& a, const mpz_class& m) {
    mpz_class expected;
    const mpz_class magnitude = abs(a), modulus = abs(m);
    if (mpz_invert(expected.get_mpz_t(), magnitude.get_mpz_t(), modulus.get_mpz_t()) == 0)
        expected = 0;
    if (a < 0) expected = -expected;
    TInteger x = FromText(a.get_str());
    x.InvMod(FromText(m.get_str()));
    EXPECT_TRUE(BigIntegerOracle::IsNormalised(x));
    EXPECT_EQ(Text(x), expected.get_str()) << "a = " << a.get_str() << "\nm = " << m.get_str();
}

// Pairs of about the given length: random, with a common factor, Fibonacci
// neighbours (every quotient 1), one far longer than the other, long
// quotients inside (b 10^k + small), all nines against 10^k ± 1, powers of
// two and one dividing the other.
std::vector<std::pair<mpz_class, mpz_class>> Pairs(std::int64_t digits, TOperandSource& source) {
    const auto k = static_cast<unsigned long>(digits);
    const mpz_class a(source.Signed(digits, false)), b(source.Signed(digits, source.Chance(0.5)));
    const mpz_class g(source.Digits(digits / 3 + 1, false));
    mpz_class f1, f2;
    mpz_fib2_ui(f1.get_mpz_t(), f2.get_mpz_t(), static_cast<unsigned long>(digits * 4.79));
    const mpz_class shortOne(source.Digits(source.Uniform(1, 25), false));
    const mpz_class tail(source.Digits(source.Uniform(1, 30), false));
    return {{a, b},
            {a * g, -b * g},
            {f1, f2},
            {a, shortOne},
            {abs(b) * PowerOfTen(k) + tail, abs(b)},
            {(abs(b) * PowerOfTen(70) + tail) * PowerOfTen(90) + 1, abs(b) * PowerOfTen(70) + tail},
            {PowerOfTen(k) - 1, PowerOfTen(k / 2) + 1},
            {PowerOfTen(k) - 1, PowerOfTen(k / 3) - 1},
            {PowerOfTwo(static_cast<unsigned long>(digits * 3.33)), PowerOfTen(k / 2)},
            {a * b, b},
            {a, a}};
}

TEST_F(NumberTheoryTest, GcdAroundLehmerCutOff) {
    TOperandSource source(Seed + 2);
    for (const std::int64_t digits : LengthsAround(BigIntegers::LehmerGcdMinDigits))
        for (const auto& [a, b] : Pairs(digits, source)) {
            ExpectGcd(a, b);
            ExpectGcd(b, a);
        }
}

TEST_F(NumberTheoryTest, InvModAroundLehmerCutOff) {
    TOperandSource source(Seed + 3);
    for (const std::int64_t digits : LengthsAround(BigIntegers::LehmerInvModMinDigits)) {
        for (const auto& [a, b] : Pairs(digits, source)) {
            ExpectInvMod(a, b);
            ExpectInvMod(b, a);
        }
        for (const mpz_class& m : Moduli(digits, source)) {
            const mpz_class modulus = abs(m);
            for (const mpz_class& a : {mpz_class(source.Signed(digits + 5, false)), mpz_class(1),
                                       mpz_class(-1), mpz_class(modulus - 1), mpz_class(modulus),
                                       mpz_class(modulus + 1), mpz_class(-(modulus * 3 + 2))})
                ExpectInvMod(a, m);
        }
    }
}

// Long operands: 10^4 digits, where every step is Lehmer's, and a random
// pair at every base.
TEST_F(NumberTheoryTest, GcdAndInvModLong) {
    TOperandSource source(Seed + 4);
    const mpz_class g(source.Digits(3000, false));
    const mpz_class a = mpz_class(source.Digits(7000, false)) * g;
    const mpz_class b = mpz_class(source.Digits(7000, true)) * g;
    ExpectGcd(a, b);
    ExpectInvMod(a, mpz_class(source.Digits(10000, false)) | 1);
    for (const std::int32_t base : {10, 1000, 1000000}) {
        BigIntegers::SetDigitBase(base);
        const std::int64_t digits = source.Uniform(50, 400);
        ExpectGcd(mpz_class(source.Signed(digits, false)) * 91,
                  mpz_class(source.Signed(digits, true)) * 91);
        ExpectInvMod(mpz_class(source.Signed(digits, false)),
                     mpz_class(source.Signed(digits, false)));
    }
    BigIntegers::SetDigitBase(BigIntegers::WorkingBase);
}

// The way to limbs and back is the conversion layer's, by halves on fast
// products past its cut-offs (some 15,000 decimal digits for both
// transforms): at the bases 10 and 10^6, a long common factor (so that the
// gcd's way back is long too), 7 (10^k - 1) against 7 (10^k + 1), 2^j - 1
// against 10^k - 1, and an inverse modulo 10^k + 1.
TEST_F(NumberTheoryTest, GcdAndInvModThroughLongConversions) {
    TOperandSource source(Seed + 5);
    for (const std::int32_t base : {10, 1000000}) {
        BigIntegers::SetDigitBase(base);
        const mpz_class g(source.Digits(16000, true));
        ExpectGcd(mpz_class(source.Digits(1000, false)) * g,
                  mpz_class(source.Digits(900, true)) * g);
        mpz_class nines, tenPower, twoPower;
        mpz_ui_pow_ui(tenPower.get_mpz_t(), 10, 18000);
        nines = tenPower - 1;
        mpz_ui_pow_ui(twoPower.get_mpz_t(), 2, 60000);
        ExpectGcd(nines * 7, (tenPower + 1) * 7);
        ExpectGcd(twoPower - 1, nines);
        ExpectInvMod(mpz_class(source.Digits(17000, false)), tenPower + 1);
    }
    BigIntegers::SetDigitBase(BigIntegers::WorkingBase);
}

} // namespace
