// TInteger hexadecimal text both ways and the operator forms: conversions,
// arithmetic that leaves its operands alone, increments and comparisons.
#include "BigIntegerOracle.h"

#include <gtest/gtest.h>

#include <cctype>

using BigIntegerOracle::FromText;
using BigIntegerOracle::Scaled;
using BigIntegerOracle::Text;
using BigIntegerOracle::TOperandSource;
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

// Both ways at every base: lengths across the runs of digits that each pass
// takes (7 hexadecimal digits read, 10 to 14 written), and texts cut by a
// character that is not a digit, whose partial value is the digits before
// it times 16.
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
// the two digits of 16, so the text of a value of 120,000 digits took some
// two minutes (the test's CTest timeout catches a relapse).
TEST_F(HexTest, LongValueAtBaseTen) {
    BigIntegers::SetDigitBase(10);
    TOperandSource source(14214);
    const std::string n = source.Digits(120000, false);
    EXPECT_EQ(FromText(n).ConvertToHexString(), UpperHex(mpz_class(n)));
    BigIntegers::SetDigitBase(BigIntegers::WorkingBase);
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
    EXPECT_EQ(x.fDigits, (BigIntegers::TDigits{0, 1}));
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
    EXPECT_EQ(y.fDigits, (BigIntegers::TDigits{99999}));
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
