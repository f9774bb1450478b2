// SPDX-License-Identifier: MIT
// TInteger at scale against GMP: products and squares of one to a hundred
// million decimal digits, random and structured, in both operand orders and across
// FastMult's 16:1 length rule, at the working base and at the smallest and
// largest bases; long divisions of up to ten million digits, with long and
// short quotients; roots of a million digits; decimal and hexadecimal text of
// ten million digits read back (hexadecimal also of 4·10^7); 3^20000000,
// 1000000! and F(10^7); Gcd and InvMod of a million digits (the half-gcd).
// Values are compared through GMP whole, never
// printed. These tests take minutes: CTest labels them huge.
#include "BigIntegerOracle.h"
#include "BigIntegers.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <random>
#include <string>
#include <utility>

using BigIntegers::TInteger;

namespace {

constexpr std::uint64_t Seed = 20261224;

// Decimal digits of the operands.
constexpr std::int64_t Million = 1000000;

enum class TKind { Random, Nines, PowerPlusOne, PowerMinusOne, ZeroRun };

// Decimal text of about count digits (count a multiple of 5): random digits;
// count - 2 nines (not a whole number of base digits); B^k + 1 and B^k - 1
// for B = 10^5 and 5k = count; random digits with a run of zeros over the
// middle two fifths.
std::string Operand(std::int64_t count, TKind kind, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    const auto n = static_cast<std::size_t>(count);
    std::string text(n, '0');
    switch (kind) {
    case TKind::Random:
    case TKind::ZeroRun:
        for (char& c : text)
            c = static_cast<char>('0' + random() % 10);
        text[0] = '7';
        if (kind == TKind::ZeroRun)
            std::fill(text.begin() + n / 5 * 2, text.begin() + n / 5 * 4, '0');
        break;
    case TKind::Nines:
        text.assign(n - 2, '9');
        break;
    case TKind::PowerPlusOne: // B^k + 1 has 5k + 1 digits
        text.assign(n + 1, '0');
        text.front() = text.back() = '1';
        break;
    case TKind::PowerMinusOne:
        text.assign(n, '9');
        break;
    }
    return text;
}

TInteger FromText(const std::string& text) {
    TInteger x(0);
    x.Assign(std::string_view(text));
    return x;
}

// x equals the reference, compared whole; the texts are never printed.
void ExpectValue(const TInteger& x, const mpz_class& expected, const std::string& what) {
    EXPECT_TRUE(BigIntegerOracle::IsNormalised(x)) << what;
    const mpz_class got(x.ConvertToDecimalString(false));
    EXPECT_TRUE(got == expected) << what << ": " << x.DigitCount() << " digits, GMP has "
                                 << mpz_sizeinbase(expected.get_mpz_t(), 10);
}

class BigIntegersHuge : public BigIntegerOracle::TBigIntegerTest {
protected:
    void TearDown() override {
        BigIntegers::SetDigitBase(BigIntegers::WorkingBase);
        TBigIntegerTest::TearDown();
    }

    // x × y by FastMult in both orders, and by Mult when asked.
    static void CheckProduct(const std::string& a, const std::string& b, const std::string& what,
                             bool schoolbook = false) {
        const mpz_class expected = mpz_class(a) * mpz_class(b);
        const TInteger x = FromText(a), y = FromText(b);
        TInteger p = x;
        p.FastMult(y);
        ExpectValue(p, expected, what + " x.FastMult(y)");
        p = y;
        p.FastMult(x);
        ExpectValue(p, expected, what + " y.FastMult(x)");
        if (!schoolbook) return;
        p = x;
        p.Mult(y);
        ExpectValue(p, expected, what + " x.Mult(y)");
    }

    static void CheckSquare(const std::string& a, const std::string& what) {
        const mpz_class expected = mpz_class(a) * mpz_class(a);
        TInteger p = FromText(a);
        p.FastSquare();
        ExpectValue(p, expected, what + " FastSquare");
    }
};

// Random products and squares at each size. Past 2^18 working digits the
// unnormalised Karatsuba slots used to overflow 64 bits, so products of
// 1.5 million digits (and of a million nines) came out wrong.
class BigIntegersHugeSizes : public BigIntegersHuge,
                             public ::testing::WithParamInterface<std::int64_t> {};

TEST_P(BigIntegersHugeSizes, RandomProductsAndSquaresMatchGmp) {
    const std::int64_t digits = GetParam();
    const std::string a = Operand(digits, TKind::Random, Seed);
    const std::string b = Operand(digits - 3, TKind::Random, Seed + 1);
    CheckProduct(a, b, std::to_string(digits) + " random");
    CheckSquare(a, std::to_string(digits) + " random");
}

INSTANTIATE_TEST_SUITE_P(Digits, BigIntegersHugeSizes,
                         ::testing::Values(Million, 3 * Million / 2, 2 * Million, 5 * Million,
                                           10 * Million));

// The transform product at the largest length CI affords: a product and a
// square of a hundred million digits (coefficient transforms of 2^24).
TEST_F(BigIntegersHuge, HundredMillionDigitsMatchGmp) {
    const std::string a = Operand(100 * Million, TKind::Random, Seed + 20);
    CheckSquare(a, "1e8 random");
    const std::string b = Operand(100 * Million - 5, TKind::ZeroRun, Seed + 21);
    const mpz_class expected = mpz_class(a) * mpz_class(b);
    TInteger p = FromText(a);
    p.FastMult(FromText(b));
    ExpectValue(p, expected, "1e8 by 1e8 - 5 with a run of zeros");
}

// Regression: a million nines squared and multiplied overflowed the slots.
TEST_F(BigIntegersHuge, StructuredProductsAndSquaresMatchGmp) {
    for (const std::int64_t digits : {Million, 2 * Million}) {
        const TKind kinds[] = {TKind::Nines, TKind::PowerPlusOne, TKind::PowerMinusOne,
                               TKind::ZeroRun};
        for (std::size_t i = 0; i < std::size(kinds); ++i) {
            const std::string a = Operand(digits, kinds[i], Seed + i);
            const std::string b = Operand(digits, kinds[(i + 1) % std::size(kinds)], Seed + 7 + i);
            const std::string what = std::to_string(digits) + " kind " + std::to_string(i);
            CheckProduct(a, b, what);
            CheckSquare(a, what);
        }
    }
    CheckSquare(Operand(10 * Million, TKind::Nines, Seed), "ten million nines");
}

// Lengths on both sides of the 16:1 rule (200000 digits of the working base
// against 12500 and 12499), and a million digits against 58,823, which took
// the schoolbook product (ratio 17) before the transform took such shapes in
// pieces.
TEST_F(BigIntegersHuge, UnequalLengthsAcrossTheRatioRule) {
    const std::string a = Operand(Million, TKind::Random, Seed);
    for (const std::int64_t shortDigits : {62500, 62495, 62499, 58823}) {
        const std::string b = Operand(shortDigits, TKind::Random, Seed + 2);
        CheckProduct(a, b, "1e6 by " + std::to_string(shortDigits), true);
    }
}

// The schoolbook routines at scale: rows that no longer fit one run of
// unreduced sums settle their slots and start another; random digits and
// nines, whose sums fill the slots fastest.
TEST_F(BigIntegersHuge, SchoolbookProductsAndSquaresMatchGmp) {
    for (const TKind kind : {TKind::Random, TKind::PowerMinusOne}) {
        const std::string a = Operand(Million, kind, Seed + 10);
        const std::string b = Operand(Million, kind, Seed + 11);
        TInteger p = FromText(a);
        p.Mult(FromText(b));
        ExpectValue(p, mpz_class(a) * mpz_class(b), "Mult");
        p = FromText(a);
        p.Square();
        ExpectValue(p, mpz_class(a) * mpz_class(a), "Square");
    }
}

// The other bases: the smallest (most digits, the deepest recursion) and the
// largest (largest digit products).
TEST_F(BigIntegersHuge, ProductsAtOtherBasesMatchGmp) {
    for (const std::int32_t base : {BigIntegers::SmallestBase, BigIntegers::LargestBase}) {
        BigIntegers::SetDigitBase(base);
        const std::string what = "base " + std::to_string(base);
        const std::string a = Operand(Million, TKind::Random, Seed + 3);
        CheckProduct(a, Operand(Million, TKind::Random, Seed + 4), what);
        CheckSquare(a, what);
        CheckSquare(Operand(Million, TKind::Nines, Seed), what + " nines");
    }
}

// Divisions through reciprocals of {dividend, divisor} digits: 4 million by
// 2 million, a million by half a million and by 8/10 of it (a quotient of a
// quarter of the divisor: the short path), and ten million by 8 million;
// random digits and B^k - 1 by B^j - 1.
TEST_F(BigIntegersHuge, LongDivisionMatchesGmp) {
    const struct {
        std::int64_t m, n;
        TKind kind;
    } cases[] = {
        {4 * Million, 2 * Million, TKind::Random},
        {Million, Million / 2, TKind::Random},
        {Million, Million / 10 * 8, TKind::Random},
        {Million, Million / 10 * 8, TKind::PowerMinusOne},
        {10 * Million, 8 * Million, TKind::Random},
    };
    for (const auto& c : cases) {
        const std::string u = Operand(c.m, c.kind, Seed + 5);
        const std::string v = Operand(c.n, c.kind, Seed + 6);
        const mpz_class U(u), V(v);
        TInteger q = FromText(u), r(0);
        q.DivideRem(FromText(v), r);
        const std::string what = std::to_string(c.m) + " by " + std::to_string(c.n) + " digits";
        ExpectValue(q, U / V, what + ": quotient");
        ExpectValue(r, U % V, what + ": remainder");
    }
}

// The half-gcd at a million digits: a common factor of 300,000 digits,
// Fibonacci neighbours (every quotient 1), a quotient of 300,000 digits
// after a Fibonacci run, and an inverse.
TEST_F(BigIntegersHuge, GcdAndInvModAtMillionDigitsMatchGmp) {
    const mpz_class g(Operand(3 * Million / 10, TKind::Random, Seed + 20));
    const mpz_class a(Operand(7 * Million / 10, TKind::Random, Seed + 21));
    const mpz_class b(Operand(7 * Million / 10 - 5, TKind::Random, Seed + 22));
    mpz_class f1, f0;
    mpz_fib2_ui(f1.get_mpz_t(), f0.get_mpz_t(), 4785000);
    mpz_class e1, e0;
    mpz_fib2_ui(e1.get_mpz_t(), e0.get_mpz_t(), 1500000);
    const mpz_class c = g * a + b;
    const std::pair<mpz_class, mpz_class> pairs[] = {
        {a * g, b * g}, {f1, f0}, {(e1 + e0) * c + e1 * a, e1 * c + e0 * a}};
    for (const auto& [x, y] : pairs) {
        TInteger v = FromText(x.get_str());
        v.Gcd(FromText(y.get_str()));
        ExpectValue(v, gcd(x, y), "Gcd");
    }
    const mpz_class m = mpz_class(Operand(Million, TKind::Random, Seed + 23)) | 1;
    mpz_class u = a * g + 1;
    while (gcd(u, m) != 1)
        ++u;
    mpz_class inverse;
    ASSERT_NE(mpz_invert(inverse.get_mpz_t(), u.get_mpz_t(), m.get_mpz_t()), 0);
    TInteger v = FromText(u.get_str());
    v.InvMod(FromText(m.get_str()));
    ExpectValue(v, inverse, "InvMod");
}

TEST_F(BigIntegersHuge, DecimalTextReadsBack) {
    for (const std::int32_t base :
         {BigIntegers::SmallestBase, BigIntegers::WorkingBase, BigIntegers::LargestBase}) {
        BigIntegers::SetDigitBase(base);
        const std::string text = "-" + Operand(10 * Million, TKind::ZeroRun, Seed + 8);
        const TInteger x = FromText(text);
        EXPECT_EQ(x.DigitCount(), 10 * Million);
        EXPECT_TRUE(x.ConvertToDecimalString(false) == text) << "base " << base;
    }
}

// Roots of a million digits: square roots of random digits and of a perfect
// square less one, cube and 101st roots.
TEST_F(BigIntegersHuge, RootsMatchGmp) {
    const std::string a = Operand(Million, TKind::Random, Seed + 12);
    const mpz_class A(a);
    mpz_class root;
    mpz_sqrt(root.get_mpz_t(), A.get_mpz_t());
    TInteger x = FromText(a);
    x.Sqroot();
    ExpectValue(x, root, "Sqroot");
    const mpz_class below = root * root - 1;
    x = FromText(below.get_str());
    x.Sqroot();
    ExpectValue(x, root - 1, "Sqroot of a square less one");
    for (const unsigned long k : {3ul, 101ul}) {
        mpz_root(root.get_mpz_t(), A.get_mpz_t(), k);
        x = FromText(a);
        x.NRoot(static_cast<std::int64_t>(k));
        ExpectValue(x, root, "NRoot " + std::to_string(k));
    }
}

// Hexadecimal text of ten million digits both ways against GMP's
// (mpz_get_str and mpz_set_str in base 16): random hexadecimal digits,
// 16^k + 1 and 16^k - 1 for k = 10^7, and ten million decimal nines.
enum class THexKind { Random, PowerPlusOne, PowerMinusOne, Nines };

class BigIntegersHugeHex : public BigIntegersHuge,
                           public ::testing::WithParamInterface<THexKind> {};

mpz_class HexOperand(THexKind kind) {
    const auto k = static_cast<mp_bitcnt_t>(10 * Million) * 4;
    mpz_class x;
    switch (kind) {
    case THexKind::Random: {
        gmp_randclass random(gmp_randinit_mt);
        random.seed(Seed + 13);
        x = random.get_z_bits(k);
        mpz_setbit(x.get_mpz_t(), k - 1);
        break;
    }
    case THexKind::PowerPlusOne:
    case THexKind::PowerMinusOne:
        mpz_ui_pow_ui(x.get_mpz_t(), 16, 10 * Million);
        x += kind == THexKind::PowerPlusOne ? 1 : -1;
        break;
    case THexKind::Nines:
        mpz_ui_pow_ui(x.get_mpz_t(), 10, 10 * Million);
        x -= 1;
        break;
    }
    return x;
}

// The hexadecimal text of v >= 0 in capitals, as ConvertToHexString writes it.
std::string UpperHex(const mpz_class& v) {
    std::string hex = v.get_str(16);
    for (char& c : hex)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return hex;
}

// AssignHex of hex gives expected, and ConvertToHexString gives hex back.
void ExpectHexReadsBack(const std::string& hex, const mpz_class& expected,
                        const std::string& when) {
    TInteger x(0);
    EXPECT_TRUE(x.AssignHex(hex)) << "AssignHex" << when;
    ExpectValue(x, expected, "AssignHex" + when);
    EXPECT_TRUE(x.ConvertToHexString() == hex)
        << "ConvertToHexString of " << hex.size() << " digits" << when;
}

TEST_P(BigIntegersHugeHex, HexadecimalTextReadsBack) {
    const mpz_class expected = HexOperand(GetParam());
    ExpectHexReadsBack(UpperHex(expected), expected, "");
}

std::string HexKindName(const ::testing::TestParamInfo<THexKind>& info) {
    const char* const names[] = {"Random", "PowerPlusOne", "PowerMinusOne", "Nines"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Kinds, BigIntegersHugeHex,
                         ::testing::Values(THexKind::Random, THexKind::PowerPlusOne,
                                           THexKind::PowerMinusOne, THexKind::Nines),
                         HexKindName);

// Past the powers the conversion keeps per thread (2^19 limbs): 1.5·10^7
// hexadecimal digits (9.4·10^5 limbs, 1.8·10^7 decimal digits), whose top
// powers both ways (9.2·10^5 and 6.8·10^5 limbs) are formed for the call
// alone; then a value of 10^6 hexadecimal digits, which takes the cached
// ones that call left.
TEST_F(BigIntegersHuge, HexadecimalTextPastTheCachedPowers) {
    gmp_randclass random(gmp_randinit_mt);
    random.seed(Seed + 14);
    const mp_bitcnt_t bits = 4 * 15 * static_cast<mp_bitcnt_t>(Million);
    mpz_class expected = random.get_z_bits(bits);
    mpz_setbit(expected.get_mpz_t(), bits - 1);
    const std::string hex = UpperHex(expected);
    ExpectHexReadsBack(hex, expected, "");
    const std::string shorter = hex.substr(0, Million);
    ExpectHexReadsBack(shorter, mpz_class(shorter, 16), " after");
}

// The values of the decimal end-to-end rows (bigintegers_decimal_bench):
// 3^20000000, 1000000! and F(10^7), and (-7)^1234567 with a running product
// on every path, against GMP.
TEST_F(BigIntegersHuge, PowersFactorialAndFibonacciMatchGmp) {
    mpz_class expected;
    TInteger x(3);
    x.Pow(20 * Million);
    mpz_ui_pow_ui(expected.get_mpz_t(), 3, 20 * Million);
    ExpectValue(x, expected, "3^20000000");
    x.Assign(std::int64_t{-7});
    x.Pow(1234567);
    mpz_pow_ui(expected.get_mpz_t(), mpz_class(-7).get_mpz_t(), 1234567);
    ExpectValue(x, expected, "(-7)^1234567");
    x.Assign(std::int64_t{Million});
    x.Factorial();
    mpz_fac_ui(expected.get_mpz_t(), Million);
    ExpectValue(x, expected, "1000000!");
    x.Assign(std::int64_t{10 * Million});
    x.Fibonacci();
    mpz_fib_ui(expected.get_mpz_t(), 10 * Million);
    ExpectValue(x, expected, "F(10^7)");
}

} // namespace
