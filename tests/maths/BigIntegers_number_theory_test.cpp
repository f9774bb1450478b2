// SPDX-License-Identifier: MIT
// TInteger's ModPow, Gcd and InvMod against GMP on both sides of the cut-offs
// of BigIntegersThresholds.h (Montgomery's reduction, Lehmer's steps), over
// random and structured operands with a fixed seed: all nines, 10^k ± 1,
// powers of two, even moduli and moduli sharing factors with the base,
// modulus ±1, negative operands, long quotients and Fibonacci neighbours;
// and the Euclid layer's limb products, divisions and half-gcd on both
// sides of its cut-offs.
// ctest runs it twice, the second time on the scalar digit kernels.
#include "BigIntegerOracle.h"
#include "BigIntegersHalfGcd.h"
#include "BigIntegersLimbs.h"
#include "BigIntegersThresholds.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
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
    const mpz_class expected = BigIntegerOracle::ExpectedInvMod(a, m);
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

// ---- The limb layer and the Euclid layer: products, divisions, half-gcd ---------

using BigIntegers::TLimbs;

TLimbs ToLimbs(const mpz_class& v) {
    TLimbs limbs(mpz_size(v.get_mpz_t()));
    mpz_export(limbs.data(), nullptr, -1, sizeof(BigIntegers::TLimb), 0, 0, v.get_mpz_t());
    return limbs;
}

mpz_class FromLimbs(const TLimbs& limbs) {
    mpz_class v;
    mpz_import(v.get_mpz_t(), limbs.size(), -1, sizeof(BigIntegers::TLimb), 0, 0, limbs.data());
    return v;
}

// Limbs of n limbs exactly: random, all ones, or a top limb 2^63 over
// random ones (the quotient digit estimates at their worst).
mpz_class LimbOperand(std::size_t n, int kind, gmp_randclass& random) {
    const auto bits = static_cast<unsigned long>(64 * n);
    const mpz_class top = mpz_class(1) << (bits - 1);
    if (kind == 1) return (mpz_class(1) << bits) - 1;
    if (kind == 2) return top | random.get_z_bits(bits - 64);
    return top | random.get_z_bits(bits);
}

// Limb counts on both sides of each cut-off of the limb products.
std::vector<std::size_t> LimbLengthsAround(std::size_t cut) {
    return {cut - 1, cut, cut + 1};
}

struct TLimbOperands {
    mpz_class a, b;
    std::string what; // the lengths and the kind
};

// Operand pairs at the product cut-offs in the three kinds of LimbOperand
// (a and b of different kinds), with 1 x 1, 1 x 7 and a long by a short one.
std::vector<TLimbOperands> LimbOperandPairs(std::uint64_t seed) {
    gmp_randclass random(gmp_randinit_default);
    random.seed(seed);
    std::vector<std::pair<std::size_t, std::size_t>> shapes = {{1, 1}, {1, 7}, {5000, 3}};
    for (const std::size_t cut :
         {BigIntegers::LimbKaratsubaMinLimbs, BigIntegers::LimbTransformMinLimbs})
        for (const std::size_t n : LimbLengthsAround(cut)) {
            shapes.emplace_back(n, n);
            shapes.emplace_back(n, n - 1);
            shapes.emplace_back(3 * n + 5, n); // slices and a short last one
        }
    std::vector<TLimbOperands> pairs;
    for (const auto& [na, nb] : shapes)
        for (int kind = 0; kind < 3; ++kind) {
            const mpz_class a = LimbOperand(na, kind, random);
            pairs.push_back({a, LimbOperand(nb, 2 - kind, random),
                             std::to_string(na) + " and " + std::to_string(nb) + " limbs, kind " +
                                 std::to_string(kind)});
        }
    return pairs;
}

// With and without 128-bit integers: the conversion takes these products on
// every target.
TEST_F(NumberTheoryTest, LimbProductsMatchGmp) {
    for (const auto& [a, b, what] : LimbOperandPairs(Seed + 5)) {
        EXPECT_EQ(FromLimbs(BigIntegers::Limbs::Product(ToLimbs(a), ToLimbs(b))), a * b) << what;
        const TLimbs x = ToLimbs(a);
        EXPECT_EQ(FromLimbs(BigIntegers::Limbs::Product(x, x)), a * a) << what << ": square";
    }
}

#if defined(GEOMARK_HAS_UINT128)

TEST_F(NumberTheoryTest, LimbDivisionsMatchGmp) {
    for (const auto& [a, b, what] : LimbOperandPairs(Seed + 5)) {
        TLimbs q, r;
        BigIntegers::HalfGcd::DivideRem(ToLimbs(a), ToLimbs(b), q, r);
        EXPECT_EQ(FromLimbs(q), a / b) << what;
        EXPECT_EQ(FromLimbs(r), a % b) << what;
    }
}

// Pairs of n limbs: random, and the Fibonacci neighbours of that length
// carried through a long quotient in the middle of their sequence (some
// 2^(16 n) after a third of the steps of 1).
std::vector<std::pair<mpz_class, mpz_class>> LimbPairs(std::size_t n, gmp_randclass& random) {
    const auto bits = static_cast<unsigned long>(64 * n);
    const mpz_class a = LimbOperand(n, 0, random), b = random.get_z_bits(bits);
    mpz_class fk, fk1, fk2;
    const auto k = static_cast<unsigned long>(bits / 3 / 0.694);
    mpz_fib2_ui(fk1.get_mpz_t(), fk.get_mpz_t(), k);
    fk2 = fk1 + fk; // F_(k+1), F_k, F_(k-1) -> fk2, fk1, fk
    const mpz_class e = random.get_z_bits(bits / 3) | 1, f = random.get_z_bits(bits / 3 - 8);
    const mpz_class c = random.get_z_bits(bits / 4) * e + f;
    return {{a, b}, {fk2 * c + fk1 * e, fk1 * c + fk * e}};
}

// InvMod around its cut-off with every kind of pair; Gcd around its own
// (longer) one with the random pair, the Fibonacci run with a long quotient,
// a common factor and one dividing the other.
TEST_F(NumberTheoryTest, GcdAndInvModAroundHalfGcdCutOffs) {
    TOperandSource source(Seed + 6);
    gmp_randclass random(gmp_randinit_default);
    random.seed(Seed + 6);
    for (const std::size_t n : LimbLengthsAround(BigIntegers::HalfGcdCofactorMinLimbs)) {
        auto pairs = LimbPairs(n, random);
        const auto digits = static_cast<std::int64_t>(static_cast<double>(n) * 19.27);
        for (auto& pair : Pairs(digits, source))
            pairs.push_back(std::move(pair));
        for (const auto& [a, b] : pairs) {
            ExpectInvMod(a, b);
            ExpectInvMod(b, a);
            ExpectInvMod(a, abs(b) | 1);
        }
        if (HasFailure()) return;
    }
    for (const std::size_t n : LimbLengthsAround(BigIntegers::HalfGcdMinLimbs)) {
        auto pairs = LimbPairs(n, random);
        const mpz_class a = pairs[0].first, b = pairs[0].second;
        const mpz_class g = LimbOperand(n / 3, 0, random);
        pairs.emplace_back(a * g, b * g);
        pairs.emplace_back(a * b, b);
        for (const auto& [x, y] : pairs) {
            ExpectGcd(x, y);
            ExpectGcd(y, x);
        }
        if (HasFailure()) return;
    }
}

// The half-gcd's own contract at lengths about its Lehmer base and above:
// (x; y) = M (x'; y') with M of determinant ±1 and entries >= 0, x' >= y' > 0,
// and x' reduced to about half of x's bits (a random pair: a few limbs above
// it; the Fibonacci run whose long quotient crosses the half: no lower than
// it).
TEST_F(NumberTheoryTest, HalfGcdReducesToHalf) {
    gmp_randclass random(gmp_randinit_default);
    random.seed(Seed + 9);
    std::vector<std::size_t> lengths = {BigIntegers::HalfGcdBaseLimbs + 1, 100, 700};
    for (const std::size_t n : LimbLengthsAround(2 * BigIntegers::HalfGcdBaseLimbs))
        lengths.push_back(n);
    for (const std::size_t n : lengths) {
        const auto pairs = LimbPairs(n, random);
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            const auto& [a, b] = pairs[i];
            const mpz_class x0 = a >= b ? a : b, y0 = a >= b ? b : a;
            TLimbs x = ToLimbs(x0), y = ToLimbs(y0);
            BigIntegers::HalfGcd::TMatrix M;
            ASSERT_TRUE(BigIntegers::HalfGcd::Reduce(x, y, &M)) << n << " limbs";
            const mpz_class m00 = FromLimbs(M.m00), m01 = FromLimbs(M.m01);
            const mpz_class m10 = FromLimbs(M.m10), m11 = FromLimbs(M.m11);
            const mpz_class xr = FromLimbs(x), yr = FromLimbs(y);
            EXPECT_EQ(m00 * m11 - m01 * m10, M.negative ? -1 : 1) << n << " limbs";
            EXPECT_EQ(m00 * xr + m01 * yr, x0) << n << " limbs";
            EXPECT_EQ(m10 * xr + m11 * yr, y0) << n << " limbs";
            EXPECT_TRUE(xr >= yr && yr > 0) << n << " limbs";
            const auto half = mpz_sizeinbase(x0.get_mpz_t(), 2) / 2;
            if (i == 0) {
                EXPECT_LE(mpz_sizeinbase(yr.get_mpz_t(), 2), half + 64 * 4) << n << " limbs";
            }
            EXPECT_GE(mpz_sizeinbase(yr.get_mpz_t(), 2), half) << n << " limbs";
        }
    }
}

// 10^5 digits: a random pair (inverse there) and Fibonacci neighbours, every
// quotient 1, the longest quotient sequence.
TEST_F(NumberTheoryTest, GcdAndInvModAtHundredThousandDigits) {
    TOperandSource source(Seed + 7);
    const mpz_class a(source.Digits(100000, false)),
        m = mpz_class(source.Digits(100000, false)) | 1;
    ExpectGcd(a, m);
    ExpectInvMod(a, m);
    mpz_class f1, f0;
    mpz_fib2_ui(f1.get_mpz_t(), f0.get_mpz_t(), 478500);
    ExpectGcd(f1, f0);
    ExpectInvMod(f0, f1);
}

// The half-gcd at every base (the conversions to limbs and back), Gcd and
// InvMod each past its cut-off.
TEST_F(NumberTheoryTest, HalfGcdAtEveryBase) {
    TOperandSource source(Seed + 8);
    const auto limbDigits = [](std::size_t limbs) {
        return static_cast<std::int64_t>(static_cast<double>(limbs) * 19.27) + 100;
    };
    const std::int64_t gcdDigits = limbDigits(BigIntegers::HalfGcdMinLimbs);
    const std::int64_t inverseDigits = limbDigits(BigIntegers::HalfGcdCofactorMinLimbs);
    for (const std::int32_t base : {10, 1000, 1000000}) {
        BigIntegers::SetDigitBase(base);
        const mpz_class g(source.Digits(700, false));
        ExpectGcd(mpz_class(source.Signed(gcdDigits, false)) * g,
                  mpz_class(source.Signed(gcdDigits, true)) * g);
        ExpectInvMod(mpz_class(source.Signed(inverseDigits, false)),
                     mpz_class(source.Signed(inverseDigits, false)));
    }
    BigIntegers::SetDigitBase(BigIntegers::WorkingBase);
}

#endif

} // namespace
