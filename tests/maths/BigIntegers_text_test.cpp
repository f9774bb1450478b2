// SPDX-License-Identifier: MIT
// TInteger hexadecimal text both ways and the operator forms: conversions,
// arithmetic that leaves its operands alone, increments and comparisons.
#include "BigIntegerOracle.h"
#include "BigIntegersThresholds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

using BigIntegerOracle::FromText;
using BigIntegerOracle::Scaled;
using BigIntegerOracle::Text;
using BigIntegerOracle::TOperandSource;
using BigIntegers::ConvertLeafDecimalDigits;
using BigIntegers::ConvertLeafLimbs;
using BigIntegers::ConvertTransformMinDigits;
using BigIntegers::LimbKaratsubaMinLimbs;
using BigIntegers::LimbTransformMinLimbs;
using BigIntegers::TInteger;
using TestSupport::RegionalScope;

namespace {

using HexTest = BigIntegerOracle::TBigIntegerTest;
using OperatorTest = BigIntegerOracle::TBigIntegerTest;

struct HexCase {
    std::string text;
    bool accepted;
    std::string value; // decimal, also the partial value of a rejected text
};

const HexCase HexCases[] = {
    {"ff", true, "255"},
    {"FF", true, "255"},
    {"fF00", true, "65280"},
    {"", true, "0"},
    {"000", true, "0"},
    {"1G", false, "16"},
    {"-1", false, "0"},
    {"0x10", false, "0"},
    {"12 3", false, "288"},
    {"FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", true, "340282366920938463463374607431768211455"},
};

TEST_F(HexTest, AssignHex) {
    for (const HexCase& c : HexCases) {
        TInteger x(77);
        EXPECT_EQ(x.AssignHex(c.text), c.accepted) << c.text;
        EXPECT_EQ(Text(x), c.value) << c.text;
    }
}

TEST_F(HexTest, ConvertToHexString) {
    const std::pair<std::string, std::string> cases[] = {
        {"255", "FF"},       {"4096", "1000"}, {"0", "0"}, {"15", "F"},
        {"100000", "186A0"}, {"-255", "-FF"}, // a choice: the sign and the magnitude's digits
    };
    for (const auto& [value, hex] : cases) {
        const TInteger x = FromText(value);
        EXPECT_EQ(x.ConvertToHexString(), hex) << value;
        EXPECT_EQ(Text(x), value);
    }
    const TInteger minus = FromText("-255");
    minus.ConvertToHexString();
    EXPECT_EQ(minus.GetSign(), -1);
}

TEST_F(HexTest, BothWaysAgainstGmp) {
    const std::uint64_t seed = 14014;
    TOperandSource source(seed);
    for (int i = 0; i < Scaled(300); ++i) {
        const std::string n = source.Digits(source.Uniform(1, 600), source.Chance(0.3));
        std::string hex = mpz_class(n).get_str(16);
        for (char& c : hex)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        ASSERT_EQ(FromText(n).ConvertToHexString(), hex) << "seed " << seed << "\nn = " << n;
        std::string mixed = hex;
        for (char& c : mixed)
            if (source.Chance(0.5))
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        TInteger x(0);
        ASSERT_TRUE(x.AssignHex(mixed)) << mixed;
        ASSERT_EQ(Text(x), n) << "seed " << seed << "\nhex = " << mixed;
    }
}

std::string UpperHex(const mpz_class& v) {
    std::string hex = v.get_str(16);
    for (char& c : hex)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return hex;
}

// Both ways at every base: short lengths (the conversion's leaves, below a
// limb and across several), and texts cut by a character that is not a
// digit, whose partial value is the digits before it times 16.
TEST_F(HexTest, BothWaysAtEveryBase) {
    const std::uint64_t seed = 14114;
    TOperandSource source(seed);
    for (const std::int32_t base : {10, 100, 1000, 10000, 100000, 1000000}) {
        BigIntegers::SetDigitBase(base);
        for (int i = 0; i < Scaled(60); ++i) {
            const std::string n =
                source.Digits(source.Uniform(1, i % 2 ? 40 : 400), source.Chance(0.3));
            const std::string hex = UpperHex(mpz_class(n));
            ASSERT_EQ(FromText(n).ConvertToHexString(), hex)
                << "seed " << seed << ", base " << base << "\nn = " << n;
            TInteger x(0);
            ASSERT_TRUE(x.AssignHex(hex)) << hex;
            ASSERT_EQ(Text(x), n) << "seed " << seed << ", base " << base << "\nhex = " << hex;
            const auto cut = static_cast<std::size_t>(
                source.Uniform(0, static_cast<std::int64_t>(hex.size()) - 1));
            const std::string rejected = hex.substr(0, cut) + "g" + hex.substr(cut);
            ASSERT_FALSE(x.AssignHex(rejected)) << rejected;
            const mpz_class partial = cut == 0 ? mpz_class(0) : mpz_class(hex.substr(0, cut), 16);
            ASSERT_EQ(Text(x), mpz_class(partial * 16).get_str())
                << "seed " << seed << ", base " << base << "\nhex = " << rejected;
        }
    }
    BigIntegers::SetDigitBase(BigIntegers::WorkingBase);
}

// Regression: at base 10 every hexadecimal digit took a long division by
// the two digits of 16, so the text of a value of 150,000 digits took some
// two and a half minutes (the test's CTest timeout catches a relapse).
TEST_F(HexTest, LongValueAtBaseTen) {
    BigIntegers::SetDigitBase(10);
    TOperandSource source(14214);
    const std::string n = source.Digits(150000, false);
    EXPECT_EQ(FromText(n).ConvertToHexString(), UpperHex(mpz_class(n)));
    BigIntegers::SetDigitBase(BigIntegers::WorkingBase);
}

// Long texts against GMP at every base: lengths around 256 × 2^i
// hexadecimal digits, values 16^k - 1, 16^k and 16^k + 1 at k = 256 × 2^i
// (powers of two in limbs and in halves of limbs), a second column of lengths
// by base written whole as F...F and the next one, decimal nines a little
// longer, a random length in the first quarter above it, and the third
// column (600000 digits at the working base, 722000 decimal ones: some 10 s
// under the sanitizers). Texts are compared whole and never printed.
struct THexLengths {
    std::int32_t base;
    std::int64_t writtenWhole; // a length of F...F, by base
    std::int64_t longest;
};

const THexLengths HexLengths[] = {
    {10, 49152, 50000},     {100, 32768, 50000},    {1000, 20480, 100000},
    {10000, 14336, 150000}, {100000, 3072, 600000}, {1000000, 6144, 300000},
};

// The hexadecimal texts of the cases at one base: random digits and the
// structured values named above.
std::vector<std::string> LongHexTexts(const THexLengths& lengths, TOperandSource& source) {
    const auto random = [&](std::int64_t n) {
        std::string hex(static_cast<std::size_t>(n), '0');
        for (char& c : hex)
            c = "0123456789ABCDEF"[source.Uniform(0, 15)];
        hex[0] = 'B';
        return hex;
    };
    const auto digits = [&](std::int64_t n, char c) {
        return std::string(static_cast<std::size_t>(n), c);
    };
    const std::int64_t w = lengths.writtenWhole;
    std::vector<std::string> texts;
    for (const std::int64_t n : {255, 256, 257, 511, 512, 513})
        texts.push_back(digits(n, 'F'));
    for (const std::int64_t k : {256, 512, 4096, 8192}) {
        texts.push_back("1" + digits(k, '0'));
        texts.push_back("1" + digits(k - 1, '0') + "1");
        texts.push_back(digits(k, 'F'));
    }
    texts.push_back(digits(w, 'F'));
    texts.push_back(digits(w + 1, 'F'));
    // Decimal nines of a little more than w hexadecimal digits.
    texts.push_back(UpperHex(mpz_class(std::string(static_cast<std::size_t>(w * 6 / 5), '9'))));
    texts.push_back(random(w + source.Uniform(1, (lengths.longest - w) / 4 + 1)));
    texts.push_back(random(lengths.longest));
    return texts;
}

class HexLengthsTest : public BigIntegerOracle::TBigIntegerTest,
                       public ::testing::WithParamInterface<THexLengths> {
protected:
    void TearDown() override {
        BigIntegers::SetDigitBase(BigIntegers::WorkingBase);
        TBigIntegerTest::TearDown();
    }
};

TEST_P(HexLengthsTest, LongTextsAgainstGmp) {
    const THexLengths& lengths = GetParam();
    const std::uint64_t seed = 14314 + static_cast<std::uint64_t>(lengths.base);
    TOperandSource source(seed);
    BigIntegers::SetDigitBase(lengths.base);
    for (const std::string& hex : LongHexTexts(lengths, source)) {
        const std::string what = "seed " + std::to_string(seed) + ", base " +
                                 std::to_string(lengths.base) + ", " + std::to_string(hex.size()) +
                                 " digits from " + hex.substr(0, 8);
        const mpz_class expected(hex, 16);
        TInteger x(0);
        ASSERT_TRUE(x.AssignHex(hex)) << what;
        ASSERT_TRUE(BigIntegerOracle::IsNormalised(x)) << what;
        ASSERT_TRUE(mpz_class(Text(x)) == expected) << what << ": AssignHex";
        const std::string written = x.ConvertToHexString();
        ASSERT_TRUE(written == UpperHex(expected)) << what << ": ConvertToHexString";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryBase, HexLengthsTest, ::testing::ValuesIn(HexLengths),
                         [](const ::testing::TestParamInfo<THexLengths>& info) {
                             return "Base" + std::to_string(info.param.base);
                         });

// The conversion's cut-offs (BigIntegersThresholds.h) at the bases 10, 10^3,
// the working base and 10^6, both ways against GMP: values of leaf lengths
// one digit or limb either side (the first halving), and sweeps of lengths
// over which the top products' shorter operand passes LimbKaratsubaMinLimbs and
// LimbTransformMinLimbs limbs (writing) and ConvertTransformMinDigits digits (reading), each length
// in several shapes: random, 16^k - 1, 16^k + 1, 2^64j - 1 (whole limbs of
// ones), 10^k - 1 (all nines), 10^k + 1 and B^k + 1 (long zero runs).
class ConvertCutOffsTest : public BigIntegerOracle::TBigIntegerTest,
                           public ::testing::WithParamInterface<std::int32_t> {
protected:
    void TearDown() override {
        BigIntegers::SetDigitBase(BigIntegers::WorkingBase);
        TBigIntegerTest::TearDown();
    }
};

// The values of about bits bits in the shapes above, for the base of
// `decimals` decimal digits.
std::vector<mpz_class> ConvertShapes(std::int64_t bits, int decimals, TOperandSource& source) {
    const auto hexDigits = static_cast<std::size_t>((bits + 3) / 4);
    const auto decimalDigits = static_cast<unsigned long>(static_cast<double>(bits) * 0.30103) + 1;
    std::string random(hexDigits, '0');
    for (char& c : random)
        c = "0123456789ABCDEF"[source.Uniform(0, 15)];
    random[0] = 'C';
    mpz_class power16, power10, powerB, limbOnes;
    mpz_ui_pow_ui(power16.get_mpz_t(), 16, hexDigits);
    mpz_ui_pow_ui(power10.get_mpz_t(), 10, decimalDigits);
    const unsigned long baseDigits = decimalDigits / static_cast<unsigned long>(decimals);
    mpz_ui_pow_ui(powerB.get_mpz_t(), 10, baseDigits * static_cast<unsigned long>(decimals));
    mpz_ui_pow_ui(limbOnes.get_mpz_t(), 2, 64 * static_cast<unsigned long>((bits + 63) / 64));
    return {mpz_class(random, 16), power16 - 1, power16 + 1, limbOnes - 1,
            power10 - 1,           power10 + 1, powerB + 1};
}

TEST_P(ConvertCutOffsTest, BothWaysAgainstGmp) {
    const std::int32_t base = GetParam();
    const std::uint64_t seed = 14514 + static_cast<std::uint64_t>(base);
    TOperandSource source(seed);
    BigIntegers::SetDigitBase(base);
    const int decimals = static_cast<int>(std::lround(std::log10(base)));
    const double bitsPerDecimal = std::log2(10.0);
    const auto leafDigits =
        static_cast<std::int64_t>(std::max<std::size_t>(1, ConvertLeafDecimalDigits / decimals));
    std::vector<std::int64_t> bits;
    for (const std::int64_t d : {leafDigits - 1, leafDigits, leafDigits + 1, 2 * leafDigits + 1})
        bits.push_back(static_cast<std::int64_t>(double(d * decimals) * bitsPerDecimal) - 2);
    for (const std::int64_t limbs :
         {std::int64_t{ConvertLeafLimbs}, std::int64_t{ConvertLeafLimbs} + 1,
          2 * std::int64_t{ConvertLeafLimbs} + 1})
        bits.push_back(64 * limbs);
    // Top products of about n / 2 by n / 2: sweeps of n from 1.5 to 3 times
    // each cut-off.
    const std::int64_t karatsubaCut = 64 * std::int64_t{LimbKaratsubaMinLimbs};
    const std::int64_t transformCut = 64 * std::int64_t{LimbTransformMinLimbs};
    const auto digitCut =
        static_cast<std::int64_t>(double(ConvertTransformMinDigits) * decimals * bitsPerDecimal);
    for (const std::int64_t cut : {karatsubaCut, transformCut, digitCut})
        for (int step = 0; step <= 6; ++step)
            bits.push_back(cut * (6 + step) / 4 + source.Uniform(0, 63));
    for (const std::int64_t b : bits) {
        for (const mpz_class& expected : ConvertShapes(b, decimals, source)) {
            const std::string hex = UpperHex(expected);
            const std::string what = "seed " + std::to_string(seed) + ", base " +
                                     std::to_string(base) + ", " + std::to_string(hex.size()) +
                                     " hexadecimal digits from " + hex.substr(0, 8);
            TInteger x(0);
            ASSERT_TRUE(x.AssignHex(hex)) << what;
            ASSERT_TRUE(BigIntegerOracle::IsNormalised(x)) << what;
            ASSERT_TRUE(mpz_class(Text(x)) == expected) << what << ": AssignHex";
            ASSERT_TRUE(FromText(expected.get_str()).ConvertToHexString() == hex)
                << what << ": ConvertToHexString";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Bases, ConvertCutOffsTest, ::testing::Values(10, 1000, 100000, 1000000),
                         [](const ::testing::TestParamInfo<std::int32_t>& info) {
                             return "Base" + std::to_string(info.param);
                         });

// The forms of a long text that AssignHex treats specially: either case, a
// character that ends the digits early (also near the start, where the rest
// is never read), and the sign that ConvertToHexString writes for a
// negative value.
TEST_F(HexTest, LongTextsCutSignedAndInLowerCase) {
    const std::uint64_t seed = 14414;
    TOperandSource source(seed);
    const std::string hex = UpperHex(mpz_class(source.Digits(20000, false)));
    std::string lower = hex;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    TInteger x(0);
    ASSERT_TRUE(x.AssignHex(lower));
    EXPECT_TRUE(mpz_class(Text(x)) == mpz_class(hex, 16));
    for (const std::size_t cut : {std::size_t{0}, std::size_t{100}, std::size_t{256},
                                  std::size_t{257}, std::size_t{9000}, hex.size() - 1}) {
        for (const char* bad : {"G", "-", " ", "x"}) {
            const std::string text = hex.substr(0, cut) + bad + hex.substr(cut);
            TInteger y(77);
            EXPECT_FALSE(y.AssignHex(text)) << "cut at " << cut << " by '" << bad << "'";
            const mpz_class partial = cut == 0 ? mpz_class(0) : mpz_class(hex.substr(0, cut), 16);
            EXPECT_TRUE(mpz_class(Text(y)) == partial * 16) << "cut at " << cut;
            EXPECT_EQ(y.GetBase(), BigIntegers::WorkingBase);
        }
    }
    x.ChangeSign();
    EXPECT_TRUE(x.ConvertToHexString() == "-" + hex);
    EXPECT_EQ(x.GetSign(), -1);
    EXPECT_TRUE(mpz_class(Text(x)) == -mpz_class(hex, 16));
}

TEST_F(OperatorTest, ConversionsFromAndToInt64) {
    const TInteger smallest = INT64_MIN;
    EXPECT_EQ(Text(smallest), "-9223372036854775808");
    EXPECT_EQ(static_cast<std::int64_t>(smallest), INT64_MIN);
    const std::pair<std::string, std::int64_t> cases[] = {
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775807", -INT64_MAX},
        {"0", 0},
        {"-5", -5},
        // Out of range: saturates.
        {"9223372036854775808", INT64_MAX},
        {"100000000000000000000000", INT64_MAX},
        {"-9223372036854775809", INT64_MIN},
        {"-100000000000000000000000", INT64_MIN},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(static_cast<std::int64_t>(FromText(text)), expected) << text;
}

TEST_F(OperatorTest, ConversionToGroupedText) {
    RegionalScope comma(".", ",");
    EXPECT_EQ(static_cast<std::string>(TInteger(1234567)), "1,234,567");
    EXPECT_EQ(static_cast<std::string>(TInteger(0)), "0");
    EXPECT_EQ(static_cast<std::string>(TInteger(-1234)), "-1,234");
    RegionalScope dot(",", ".");
    EXPECT_EQ(static_cast<std::string>(TInteger(1234567)), "1.234.567");
}

TEST_F(OperatorTest, UnaryMinus) {
    const TInteger zero(0);
    EXPECT_EQ((-zero).GetSign(), 0);
    EXPECT_EQ(Text(-TInteger(-5)), "5");
    const TInteger five(5);
    EXPECT_EQ(Text(-five), "-5");
    EXPECT_EQ(Text(five), "5");
}

// Each binary operator against the in-place method it wraps, with a and b
// unchanged afterwards, also when both are one variable.
TEST_F(OperatorTest, ArithmeticLeavesOperandsUnchanged) {
    const std::uint64_t seed = 15015;
    TOperandSource source(seed);
    using Method = void (TInteger::*)(const TInteger&);
    struct Row {
        const char* name;
        TInteger (*op)(const TInteger&, const TInteger&);
        Method method;
    };
    const Row rows[] = {
        {"+", [](const TInteger& a, const TInteger& b) { return a + b; }, &TInteger::Add},
        {"-", [](const TInteger& a, const TInteger& b) { return a - b; }, &TInteger::Subtract},
        {"*", [](const TInteger& a, const TInteger& b) { return a * b; }, &TInteger::Mult},
        {"/", [](const TInteger& a, const TInteger& b) { return a / b; }, &TInteger::Divide},
        {"%", [](const TInteger& a, const TInteger& b) { return a % b; }, &TInteger::Modulo},
    };
    for (int i = 0; i < 60; ++i) {
        const std::string aText = i < 3 ? "0" : source.Signed(source.Uniform(1, 60), false);
        const std::string bText = i % 3 == 0 ? "0" : source.Signed(source.Uniform(1, 30), false);
        const TInteger a = FromText(aText), b = FromText(bText);
        for (const Row& row : rows) {
            TInteger expected = a;
            (expected.*row.method)(b);
            EXPECT_EQ(Text(row.op(a, b)), Text(expected)) << aText << row.name << bText;
            EXPECT_EQ(Text(a), aText);
            EXPECT_EQ(Text(b), bText);
            TInteger self = a;
            (self.*row.method)(a);
            EXPECT_EQ(Text(row.op(a, a)), Text(self)) << aText << row.name << aText;
            EXPECT_EQ(Text(a), aText);
        }
    }
}

TEST_F(OperatorTest, MixedInt64Expressions) {
    const TInteger a = FromText("100000000000000000000");
    EXPECT_EQ(Text(a + 1), "100000000000000000001");
    EXPECT_EQ(Text(1 - a), "-99999999999999999999");
    EXPECT_EQ(Text(a * -3), "-300000000000000000000");
    EXPECT_EQ(Text(a / 7), "14285714285714285714");
    EXPECT_EQ(Text(a % 7), "2");
    EXPECT_EQ(Text(-a % 7), "-2");
    EXPECT_EQ(Text(a / 0), Text(a));
    EXPECT_EQ(Text(a % 0), "0");
    EXPECT_TRUE(a > 5);
    EXPECT_TRUE(5 < a);
}

TEST_F(OperatorTest, IncrementAndDecrement) {
    TInteger x(99999);
    const TInteger result = ++x;
    EXPECT_EQ(Text(x), "100000");
    EXPECT_EQ(Text(result), "100000");
    EXPECT_EQ(x.Digits(), (BigIntegers::TDigits{0, 1}));
    const TInteger before = x++;
    EXPECT_EQ(Text(before), "100000");
    EXPECT_EQ(Text(x), "100001");
    TInteger zero(0);
    EXPECT_EQ(Text(--zero), "-1");
    EXPECT_EQ(Text(zero), "-1");
    EXPECT_EQ(Text(zero--), "-1");
    EXPECT_EQ(Text(zero), "-2");
    TInteger y(100000);
    --y;
    EXPECT_EQ(y.Digits(), (BigIntegers::TDigits{99999}));
}

TEST_F(OperatorTest, ComparisonsAgreeWithCompare) {
    const char* const values[] = {"-100000", "-5", "-3", "0", "3", "5", "99999", "100000"};
    for (const char* p : values) {
        for (const char* q : values) {
            const TInteger a = FromText(p), b = FromText(q);
            const std::int32_t c = a.Compare(b);
            EXPECT_EQ(a == b, c == 0) << p << " == " << q;
            EXPECT_EQ(a != b, c != 0) << p << " != " << q;
            EXPECT_EQ(a < b, c < 0) << p << " < " << q;
            EXPECT_EQ(a <= b, c <= 0) << p << " <= " << q;
            EXPECT_EQ(a > b, c > 0) << p << " > " << q;
            EXPECT_EQ(a >= b, c >= 0) << p << " >= " << q;
        }
    }
    EXPECT_TRUE(TInteger(-5) < TInteger(3));
    EXPECT_TRUE(TInteger(0) == TInteger(0));
    EXPECT_TRUE(TInteger(-3) > TInteger(-5));
}

} // namespace
