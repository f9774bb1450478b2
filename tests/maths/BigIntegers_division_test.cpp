// SPDX-License-Identifier: MIT
// TInteger division: the three conventions, the short and long paths, the
// trial-quotient correction, division by zero, and all four forms against GMP.
#include "BigIntegerOracle.h"
#include "BigIntegersThresholds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using BigIntegerOracle::FromText;
using BigIntegerOracle::Scaled;
using BigIntegerOracle::Text;
using BigIntegerOracle::ToMpz;
using BigIntegerOracle::TOperandSource;
using BigIntegers::TInteger;

namespace {

using DivisionTest = BigIntegerOracle::TBigIntegerTest;

enum class Form { Trunc, Floor, Euclidean };

struct Quotient {
    std::string q, r;
};

Quotient DivideBy(Form form, const std::string& n, const std::string& d) {
    TInteger q = FromText(n);
    TInteger r(0);
    const TInteger divisor = FromText(d);
    switch (form) {
    case Form::Trunc:
        q.DivideRem(divisor, r);
        break;
    case Form::Floor:
        q.DivideRemFloor(divisor, r);
        break;
    case Form::Euclidean:
        q.DivideRemEuclidean(divisor, r);
        break;
    }
    return {Text(q), Text(r)};
}

struct DivisionCase {
    Form form;
    std::string n, d, q, r;
};

const DivisionCase DivisionCases[] = {
    // The sign rules of the three conventions.
    {Form::Trunc, "-7", "2", "-3", "-1"},
    {Form::Floor, "-7", "2", "-4", "1"},
    {Form::Euclidean, "-7", "2", "-4", "1"},
    {Form::Floor, "7", "-2", "-4", "-1"},
    {Form::Floor, "-7", "-2", "3", "-1"},
    {Form::Euclidean, "-7", "-2", "4", "1"},
    {Form::Euclidean, "7", "-2", "-3", "1"},
    {Form::Trunc, "7", "-2", "-3", "1"},
    {Form::Trunc, "-7", "-2", "3", "-1"},
    {Form::Floor, "7", "2", "3", "1"},
    {Form::Euclidean, "7", "2", "3", "1"},
    // |dividend| < |divisor| (200000 has two digits in base 100000).
    {Form::Trunc, "-3", "200000", "0", "-3"},
    {Form::Floor, "-3", "200000", "-1", "199997"},
    {Form::Euclidean, "-3", "200000", "-1", "199997"},
    {Form::Floor, "3", "-200000", "-1", "-199997"},
    // Exact divisions leave a zero remainder in every convention.
    {Form::Floor, "-6", "3", "-2", "0"},
    {Form::Euclidean, "-6", "-3", "2", "0"},
    {Form::Trunc, "0", "-5", "0", "0"},
    {Form::Floor, "0", "-5", "0", "0"},
    // The short path at the base boundary: 99999 is one digit, 100000 two.
    {Form::Trunc, "999999999999", "99999", "10000100", "99"},
    {Form::Trunc, "999999999999", "100000", "9999999", "99999"},
    {Form::Trunc, "-300001", "200000", "-1", "-100001"},
    // A dividend equal to the divisor.
    {Form::Trunc, "123456789012345", "123456789012345", "1", "0"},
    // The first estimate 2 is one too large and is corrected once.
    {Form::Trunc, "2000000000000000", "1000000000000001", "1", "999999999999999"},
    // Zero digits in the middle of the quotient are kept.
    {Form::Trunc, "12345678900000000000123456794", "123456789", "100000000000000000001", "5"},
    // Division by zero: the dividend stays, the remainder is 0.
    {Form::Trunc, "-5", "0", "-5", "0"},
    {Form::Floor, "-5", "0", "-5", "0"},
    {Form::Euclidean, "12345678901234567890", "0", "12345678901234567890", "0"},
};

TEST_F(DivisionTest, ConventionsPathsAndZero) {
    for (const DivisionCase& c : DivisionCases) {
        const Quotient got = DivideBy(c.form, c.n, c.d);
        EXPECT_EQ(got.q, c.q) << c.n << " / " << c.d << " form " << static_cast<int>(c.form);
        EXPECT_EQ(got.r, c.r) << c.n << " / " << c.d << " form " << static_cast<int>(c.form);
    }
}

struct SmallCase {
    std::string n;
    std::int64_t d;
    std::string quotient, remainder;
};

const SmallCase SmallCases[] = {
    {"-7", 2, "-3", "-1"},
    {"-7", 3, "-2", "-1"},
    {"7", -3, "-2", "1"},
    {"-300001", 200000, "-1", "-100001"},
    {"1000000000", 99999, "10000", "10000"}, // the base minus one: short path
    {"1000000000", 100000, "10000", "0"},    // the base: long path with f = B/2
    {"-5", 1, "-5", "0"},
    {"-5", -1, "5", "0"},
    {"5", 0, "5", "0"}, // Divide leaves Self, Modulo gives 0
    {"9223372036854775808", INT64_MIN, "-1", "0"},
    {"-9223372036854775809", INT64_MIN, "1", "-1"},
    {"123", INT64_MIN, "0", "123"},
};

TEST_F(DivisionTest, Int64Divisors) {
    for (const SmallCase& c : SmallCases) {
        TInteger q = FromText(c.n);
        q.Divide(c.d);
        EXPECT_EQ(Text(q), c.quotient) << c.n << " div " << c.d;
        TInteger r = FromText(c.n);
        r.Modulo(c.d);
        EXPECT_EQ(Text(r), c.d == 0 ? "0" : c.remainder) << c.n << " mod " << c.d;
    }
}

TEST_F(DivisionTest, DivideAndModuloOfSelf) {
    TInteger x = FromText("-123456789012345678901");
    x.Divide(x);
    EXPECT_EQ(Text(x), "1");
    TInteger y = FromText("-123456789012345678901");
    y.Modulo(y);
    EXPECT_EQ(Text(y), "0");
    EXPECT_EQ(y.GetSign(), 0);
    TInteger z = FromText("77");
    TInteger r(0);
    z.DivideRem(z, r);
    EXPECT_EQ(Text(z), "1");
    EXPECT_EQ(Text(r), "0");
    TInteger zero(0);
    zero.Modulo(zero);
    EXPECT_EQ(Text(zero), "0");
}

TEST_F(DivisionTest, ZeroDivisorChangesNothingElse) {
    TInteger x = FromText("-98765432109876543210");
    x.Divide(TInteger(0));
    EXPECT_EQ(Text(x), "-98765432109876543210");
    x.Divide(std::int64_t{0});
    EXPECT_EQ(Text(x), "-98765432109876543210");
    x.Modulo(TInteger(0));
    EXPECT_EQ(Text(x), "0");
    EXPECT_EQ(x.GetSign(), 0);
}

TEST_F(DivisionTest, RemainderOfAnUnsetValueIsUsable) {
    // remain given without a base must come out as a usable value.
    TInteger q = FromText("1000000000000000000000");
    TInteger r;
    q.DivideRem(FromText("300000000007"), r);
    r.Add(std::int64_t{1});
    const mpz_class expected = mpz_class("1000000000000000000000") % mpz_class("300000000007") + 1;
    EXPECT_EQ(Text(r), expected.get_str());
}

// q × d + r = n with the sign rule of the convention, against GMP.
void CheckAgainstGmp(Form form, const std::string& n, const std::string& d) {
    const mpz_class N(n), D(d);
    mpz_class q, r;
    switch (form) {
    case Form::Trunc:
        mpz_tdiv_qr(q.get_mpz_t(), r.get_mpz_t(), N.get_mpz_t(), D.get_mpz_t());
        break;
    case Form::Floor:
        mpz_fdiv_qr(q.get_mpz_t(), r.get_mpz_t(), N.get_mpz_t(), D.get_mpz_t());
        break;
    case Form::Euclidean:
        mpz_mod(r.get_mpz_t(), N.get_mpz_t(), D.get_mpz_t());
        q = (N - r) / D;
        break;
    }
    const Quotient got = DivideBy(form, n, d);
    ASSERT_EQ(got.q, q.get_str()) << "form " << static_cast<int>(form) << "\nn = " << n
                                  << "\nd = " << d << "\nr = " << got.r;
    ASSERT_EQ(got.r, r.get_str()) << "form " << static_cast<int>(form) << "\nn = " << n
                                  << "\nd = " << d;
}

TEST_F(DivisionTest, AllFormsAgainstGmp) {
    const std::uint64_t seed = 5005;
    TOperandSource source(seed);
    for (int i = 0; i < Scaled(1500); ++i) {
        const bool structured = source.Chance(0.4);
        const std::string n = source.Signed(source.Uniform(1, 3000), structured);
        const std::string d = source.Chance(0.9)
                                  ? source.Signed(source.Uniform(1, 300), structured)
                                  : source.Signed(source.Uniform(1, 3000), structured);
        SCOPED_TRACE("seed " + std::to_string(seed) + ", case " + std::to_string(i));
        for (Form form : {Form::Trunc, Form::Floor, Form::Euclidean})
            CheckAgainstGmp(form, n, d);
        TInteger q = FromText(n), m = FromText(n), qr = FromText(n), r(0);
        q.Divide(FromText(d));
        m.Modulo(FromText(d));
        qr.DivideRemTrunc(FromText(d), r);
        ASSERT_EQ(Text(q), Text(qr)) << "n = " << n << "\nd = " << d;
        ASSERT_EQ(Text(m), Text(r)) << "n = " << n << "\nd = " << d;
    }
}

// Divisors around the lengths at which the long division changes its inner
// method: 12 base digits (quotient digits formed in blocks from registers)
// and 4000 (the carry below the window top taken in one floor division), with
// dividends a few dozen digits longer, structured so that carries stay open
// and trial quotients need their correction.
TEST_F(DivisionTest, DivisorsAroundTheMethodLengths) {
    const std::uint64_t seed = 5205;
    TOperandSource source(seed);
    for (const std::int64_t digits : {11, 12, 13, 3999, 4000, 4001}) {
        for (int i = 0; i < 2; ++i) {
            const std::string d = source.Digits(5 * digits, true);
            const std::string n = source.Digits(5 * (digits + source.Uniform(0, 40)), true);
            SCOPED_TRACE("seed " + std::to_string(seed) + ", divisor digits " +
                         std::to_string(digits));
            CheckAgainstGmp(Form::Trunc, n, d);
        }
    }
}

// Regression: at base 10^6 the two slots below the window top, read as one
// number, overflowed 64 bits (signed overflow) for divisors of some 40
// digits and more; that number is for the working base only.
TEST_F(DivisionTest, LongDivisorsAtTheLargestBase) {
    const std::uint64_t seed = 5305;
    TOperandSource source(seed);
    BigIntegers::SetDigitBase(1000000);
    for (const std::int64_t digits : {40, 60, 120}) {
        const std::string d = source.Digits(6 * digits, false);
        const std::string n = source.Digits(6 * (digits + 30), false);
        SCOPED_TRACE("seed " + std::to_string(seed) + ", divisor digits " + std::to_string(digits));
        CheckAgainstGmp(Form::Trunc, n, d);
    }
    BigIntegers::SetDigitBase(BigIntegers::WorkingBase);
}

// The other bases divide through the general quotient by the base.
TEST_F(DivisionTest, OtherBasesAgainstGmp) {
    const std::uint64_t seed = 5105;
    TOperandSource source(seed);
    for (const std::int32_t base : {10, 1000, 1000000}) {
        BigIntegers::SetDigitBase(base);
        for (int i = 0; i < Scaled(150); ++i) {
            const bool structured = source.Chance(0.4);
            const std::string n = source.Signed(source.Uniform(1, 1500), structured);
            const std::string d = source.Signed(source.Uniform(1, 200), structured);
            SCOPED_TRACE("base " + std::to_string(base) + ", seed " + std::to_string(seed));
            CheckAgainstGmp(Form::Trunc, n, d);
        }
    }
    BigIntegers::SetDigitBase(BigIntegers::WorkingBase);
}

// The reciprocals at the edges of their range, against GMP: one-digit
// divisors 1, 2, powers of two (whose multiplier is exactly 2^63), B/2,
// B - 1 and those on either side of the largest that takes three digits at
// a time (4610 at base 10^5, 3 at base 10^6), which also unnormalise
// remainders, and long divisors whose trial denominator v[n-1] × B + v[n-2]
// is a power of two (2^33 at base 10^5, 2^39 at base 10^6), under dividends
// of top digits only and random ones of lengths 0, 1 and 2 modulo three
// digits.
TEST_F(DivisionTest, ReciprocalEdgesAgainstGmp) {
    const std::uint64_t seed = 5405;
    TOperandSource source(seed);
    const struct {
        std::int32_t base;
        std::vector<std::string> divisors;
    } cases[] = {
        {100000,
         {"1", "2", "4", "1024", "4610", "4611", "32768", "50000", "99999", "8589934592",
          "858993459200000" + std::string(60, '7')}},
        {1000000,
         {"1", "2", "3", "4", "262144", "500000", "999999", "549755813888" + std::string(72, '3')}},
    };
    for (const auto& c : cases) {
        BigIntegers::SetDigitBase(c.base);
        const std::int32_t places = c.base == 100000 ? 5 : 6;
        for (const std::string& d : c.divisors) {
            for (const std::int32_t digits : {138, 139, 140}) {
                SCOPED_TRACE("base " + std::to_string(c.base) + ", seed " + std::to_string(seed) +
                             ", d = " + d + ", digits " + std::to_string(digits));
                CheckAgainstGmp(Form::Trunc, std::string(places * digits, '9'), d);
                CheckAgainstGmp(Form::Trunc, source.Digits(places * digits, true), d);
            }
        }
    }
    BigIntegers::SetDigitBase(BigIntegers::WorkingBase);
}

// Divisions through reciprocals (BigIntegersNewton.h: divisors of
// NewtonDivisorMinDigits digits and more with quotients of
// NewtonQuotientMinDigits, or of NewtonShortQuotientMinDigits against
// divisors NewtonShortQuotientRatio times as long), against GMP at three
// bases: lengths on both sides of every cut-off, short quotients (the top parts' quotient and one
// product), one window of dividend digits and several, and divisors and
// dividends whose estimates need their correction: B^n - 1, B^(n-1),
// remainders 0 and divisor - 1, and B^m - 1. Values are compared whole,
// never printed.
TEST_F(DivisionTest, LongDivisorsThroughTheirReciprocal) {
    const std::uint64_t seed = 5505;
    TOperandSource source(seed);
    const auto n = static_cast<std::int64_t>(BigIntegers::NewtonDivisorMinDigits);
    const auto k = static_cast<std::int64_t>(BigIntegers::NewtonQuotientMinDigits);
    const auto shortK = static_cast<std::int64_t>(BigIntegers::NewtonShortQuotientMinDigits);
    const auto ratio = static_cast<std::int64_t>(BigIntegers::NewtonShortQuotientRatio);
    for (const std::int32_t base : {100000, 10, 1000000}) {
        BigIntegers::SetDigitBase(base);
        const mpz_class B = base;
        const auto power = [&](std::int64_t e) {
            mpz_class x;
            mpz_pow_ui(x.get_mpz_t(), B.get_mpz_t(), static_cast<unsigned long>(e));
            return x;
        };
        const auto random = [&](std::int64_t e) { // e base digits
            return mpz_class(source.Digits(e * static_cast<std::int64_t>(B.get_str().size() - 1),
                                           source.Chance(0.3)));
        };
        // {dividend digits, divisor digits}: the quotient has at most the
        // difference + 1 digits.
        const std::pair<std::int64_t, std::int64_t> shapes[] = {
            {2 * n - 2, n - 1},
            {n + k - 2, n},
            {n + k - 1, n},
            {2 * n + k - 2, 2 * n + 1},
            {2 * n + k, 2 * n},
            {n + n / 2, n},
            {2 * n - 3, n},
            {2 * n, n},
            {2 * n + 1, n},
            {7 * n / 2, n},
            {ratio * shortK + shortK - 1, ratio * shortK},
            {ratio * shortK + shortK - 2, ratio * shortK},
            {ratio * shortK + shortK, ratio * shortK - 1},
        };
        std::vector<std::pair<mpz_class, mpz_class>> cases; // dividend, divisor
        for (const auto& [m, d] : shapes)
            cases.emplace_back(random(m), random(d));
        const mpz_class q = random(n), v = random(n), s = random(k);
        cases.emplace_back(power(2 * n) - 1, power(n) - 1);
        cases.emplace_back(power(n + k) - 1, power(n) - 1);
        cases.emplace_back(random(2 * n), power(n - 1));
        cases.emplace_back(q * v, v);
        cases.emplace_back(q * v + v - 1, v);
        cases.emplace_back(s * v, v);
        cases.emplace_back(s * v - 1, v);
        cases.emplace_back(v * v - 1, v);
        cases.emplace_back(power(3 * n) - 1, v);
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const auto& [u, d] = cases[i];
            const std::string what = "base " + std::to_string(base) + ", seed " +
                                     std::to_string(seed) + ", case " + std::to_string(i);
            const TInteger U = FromText(u.get_str()), D = FromText(d.get_str());
            TInteger x = U, r(0), quotient = U, remainder = U;
            x.DivideRem(D, r);
            quotient.Divide(D);
            remainder.Modulo(D);
            ASSERT_TRUE(ToMpz(x) == u / d) << what << ": quotient";
            ASSERT_TRUE(ToMpz(r) == u % d) << what << ": remainder";
            ASSERT_TRUE(BigIntegerOracle::IsNormalised(x) && BigIntegerOracle::IsNormalised(r))
                << what;
            ASSERT_TRUE(ToMpz(quotient) == ToMpz(x) && ToMpz(remainder) == ToMpz(r)) << what;
            ASSERT_TRUE(ToMpz(U / D) == ToMpz(x) && ToMpz(U % D) == ToMpz(r)) << what;
        }
    }
    // The sign rules are those of the long division, for a long quotient and
    // a short one.
    BigIntegers::SetDigitBase(BigIntegers::WorkingBase);
    const std::string d = source.Digits(45000, false);
    for (const std::string& u : {source.Digits(90000, false), source.Digits(55000, false)})
        for (const auto& [U, D] :
             {std::pair{"-" + u, d}, std::pair{u, "-" + d}, std::pair{"-" + u, "-" + d}})
            for (Form form : {Form::Trunc, Form::Floor, Form::Euclidean})
                CheckAgainstGmp(form, U, D);
    BigIntegers::SetDigitBase(BigIntegers::WorkingBase);
}

TEST_F(DivisionTest, Int64DivisorsAgainstGmp) {
    const std::uint64_t seed = 6006;
    TOperandSource source(seed);
    for (int i = 0; i < Scaled(2000); ++i) {
        const std::string n = source.Signed(source.Uniform(1, 400), source.Chance(0.3));
        const std::int64_t d = source.Chance(0.5) ? source.Uniform(-200000, 200000)
                                                  : source.Uniform(INT64_MIN, INT64_MAX);
        if (d == 0) continue;
        const mpz_class N(n), D(static_cast<long>(d));
        const mpz_class q = N / D, r = N % D; // truncating, like the C++ operators
        TInteger x = FromText(n), y = FromText(n);
        x.Divide(d);
        y.Modulo(d);
        ASSERT_EQ(Text(x), q.get_str()) << "seed " << seed << "\nn = " << n << "\nd = " << d;
        ASSERT_EQ(Text(y), r.get_str()) << "seed " << seed << "\nn = " << n << "\nd = " << d;
    }
}

} // namespace
