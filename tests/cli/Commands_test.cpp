// SPDX-License-Identifier: MIT
// The command layers of geomark-cli in process: the field rule of the input
// lines and the big-integer expressions.
#include "Batch.h"
#include "Expression.h"
#include "Output.h"

#include "BigIntegers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include <string>
#include <vector>

using GeomarkCli::DivisionConvention;
using GeomarkCli::EvaluateExpression;
using GeomarkCli::ExpressionOptions;
using GeomarkCli::LineError;
using GeomarkCli::SplitFields;

namespace {

using Fields = std::vector<std::string>;

// Copies the pieces that SplitFields yields into strings that own their text, so that a case can
// compare the whole result with a list of strings, count and order included.
Fields Split(const std::string& line) {
    Fields fields;
    for (std::string_view field : SplitFields(line))
        fields.emplace_back(field);
    return fields;
}

// The format function's "%.*f", with the sign of a value that rounds to zero
// dropped.
std::string Formatted(Extended v, int decimals) {
    // The star in the format takes its number from the first argument, so decimals has to stand
    // before v.
    std::string text = Platform::Format("%.*f", {decimals, v});
    // A minus sign with no digit from 1 to 9 behind it belongs to a zero: "-0.00" becomes "0.00",
    // while "-0.01" keeps its sign.
    if (text.front() == '-' && text.find_first_of("123456789") == std::string::npos)
        text.erase(0, 1);
    return text;
}

// BigIntegers is initialized once before the first test of the suite and finalized after the last,
// not around each test. A test that evaluates expressions has to be a TEST_F of this fixture, or
// it would run outside that bracket.
class Expressions : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BigIntegers::Initialize(); }
    static void TearDownTestSuite() { BigIntegers::Finalize(); }

    // Sets the division convention and leaves the other options at their defaults. A test of
    // another option, such as commas, therefore calls EvaluateExpression itself.
    static std::string Eval(const std::string& text,
                            DivisionConvention division = DivisionConvention::Truncate) {
        ExpressionOptions options;
        options.division = division;
        return EvaluateExpression(text, options);
    }
};

} // namespace

// In a line with a tab or semicolon, blanks are merely trimmed from the ends of a field: "  1
// 2\t\t3 " gives "1   2" with its inner blanks. Without either, a run of blanks is one separator,
// and blanks at the ends of the line make no empty field. A separator at the end does make one:
// "1;2;" has three fields.
TEST(Fields, TabsOrSemicolonsSeparateWhereverTheyStandBlanksOnlyWithoutThem) {
    const struct {
        std::string line;
        Fields fields;
    } cases[] = {
        {"40:40:11N;73:56:38W;47:22:00N;8:32 :00E",
         {"40:40:11N", "73:56:38W", "47:22:00N", "8:32 :00E"}},
        {"40 40 11 N\t73 56 38 W\t1\t2", {"40 40 11 N", "73 56 38 W", "1", "2"}},
        {"  1   2\t\t3 ", {"1   2", "", "3"}}, // a tab line keeps its empty field
        {" 40:40:11N  73:56:38W 1 2 ", {"40:40:11N", "73:56:38W", "1", "2"}},
        {"47, 14, 24.5;1;2;3", {"47, 14, 24.5", "1", "2", "3"}}, // commas stay inside an angle
        {"1;2;", {"1", "2", ""}},
        {"   ", {}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Split(c.line), c.fields) << c.line;
}

// Formatted is the reference here: FixedText must give the same characters, so a different last
// digit, a tie rounded the other way or the sign of a zero fails the test.
TEST(FixedText, EqualsTheFormatFunctionsRoundingToNearestEverywhere) {
    // Exact ties and values beside them, where a rounding of a rounding
    // would show; then random values of every size at every count of
    // decimals.
    const Extended ties[] = {0.5L,      1.5L,    2.5L,     0.125L,  0.375L,     -0.5L,
                             -2.5L,     1e-300L, -1e-300L, 0x1p53L, 0x1p63L,    1e300L,
                             3937.945L, -0.0L,   0.05L,    0.15L,   1234.5675L, 999.9999999999L};
    for (Extended v : ties)
        for (int decimals : {0, 1, 2, 3, 8, 17})
            EXPECT_EQ(GeomarkCli::FixedText(v, decimals), Formatted(v, decimals))
                << static_cast<double>(v) << " " << decimals;
    std::mt19937_64 random(7);
    for (int i = 0; i < 200000; ++i) {
        // The quotient less 0.5 lies between -0.5 and 0.5, and the exponent runs from -20 to 59,
        // so both signs occur and magnitudes reach up to 2^58.
        const Extended v = std::ldexp(static_cast<Extended>(random()) / 0x1p64L - 0.5L,
                                      static_cast<int>(random() % 80) - 20);
        const int decimals = static_cast<int>(random() % 18);
        // ASSERT ends the test at the first difference; with EXPECT a systematic error could print
        // up to 200000 failures.
        ASSERT_EQ(GeomarkCli::FixedText(v, decimals), Formatted(v, decimals))
            << static_cast<double>(v) << " " << decimals;
    }
    EXPECT_EQ(GeomarkCli::FixedText(-0.0001L, 2), "0.00"); // no "-0.00"
    // Neither a NaN nor an infinity has decimal digits, so FixedText has to throw for them instead
    // of returning a word that would pass for a number.
    EXPECT_THROW(GeomarkCli::FixedText(NAN, 2), Platform::FloatFault);
    EXPECT_THROW(GeomarkCli::FixedText(-INFINITY, 2), Platform::FloatFault);
}

// Left-to-right grouping shows in 100 / 7 / 2: 14 / 2 is 7, whereas 100 / (7 / 2) would be 33. The
// power groups the other way, 2^(3^2) = 2^9 = 512, and 3!! is the factorial of 3! = 6, which is
// 720.
TEST_F(Expressions, OperatorsFunctionsAndPrecedence) {
    // The exponent 1000000000001 must not trip the limit on the size of results, because a power
    // of -1 stays one digit long; being odd, it gives -1. Hexadecimal is read in two ways,
    // fromhex(ff) = 255 and 0x10 = 16, which add up to 271.
    const struct {
        std::string expression, value;
    } cases[] = {
        {"1 + 2 * 3", "7"},
        {"(1 + 2) * 3", "9"},
        {"2^3^2", "512"}, // right-associative
        {"-2^2", "-4"},   // the power binds tighter than the sign
        {"(-2)^3", "-8"},
        {"2^0", "1"},
        {"0^0", "1"},
        {"(-1)^1000000000001", "-1"},
        {"2^127 - 1", "170141183460469231731687303715884105727"},
        {"10 - 4 - 3", "3"},
        {"100 / 7 / 2", "7"},
        {"5!", "120"},
        {"3!!", "720"},
        {"factorial(0)", "1"},
        {"factorial(25)", "15511210043330985984000000"},
        {"gcd(-12, 18)", "6"},
        {"gcd(0, -5)", "5"}, // every number divides 0: gcd(0, b) is |b|, not 0
        {"gcd(0, 0)", "0"},
        {"invmod(3, 7)", "5"},
        {"modpow(3, 10^20, 10^9 + 7)", "139421235"},
        {"modpow(5, 0, 1)", "1"},
        {"sqrt(10^30)", "1000000000000000"},
        {"sqrt(99)", "9"},
        {"root(10^30 - 1, 3)", "9999999999"},
        {"isprime(2^89 - 1)", "1"},
        {"isprime(2^89 + 1)", "0"},
        {"nextprime(1)", "2"}, // the primes begin at 2, not at the unit's first odd 3
        {"nextprime(-5)", "2"},
        {"nextprime(2)", "3"},
        {"nextprime(10^20)", "100000000000000000039"},
        {"hex(255)", "FF"},
        {"hex(-255)", "-FF"},
        {"fromhex(ff) + 0x10", "271"},
        {"fromhex( DeadBeef )", "3735928559"},
        {"3 \u00d7 4 \u2212 1", "11"},
        {"12 \u00f7 5", "2"},
        {"  +7  ", "7"},
        {"000123", "123"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Eval(c.expression), c.value) << c.expression;
}

// The conventions differ in the sign of the remainder: Truncate follows the dividend, Floor the
// divisor, and Euclid's is not negative. For 7 and -2, Floor gives -4 and -1, since (-4) * (-2) -
// 1 = 7, and Euclid gives -3 and 1, since (-3) * (-2) + 1 = 7.
TEST_F(Expressions, EachDivisionConventionKeepsDividendEqualToQuotientTimesDivisorPlusRemainder) {
    const struct {
        std::string a, b;
        DivisionConvention convention;
        std::string q, r;
    } cases[] = {
        {"7", "2", DivisionConvention::Truncate, "3", "1"},
        {"-7", "2", DivisionConvention::Truncate, "-3", "-1"},
        {"-7", "2", DivisionConvention::Floor, "-4", "1"},
        {"7", "-2", DivisionConvention::Floor, "-4", "-1"},
        {"-7", "2", DivisionConvention::Euclid, "-4", "1"},
        {"-7", "-2", DivisionConvention::Euclid, "4", "1"},
        {"7", "-2", DivisionConvention::Euclid, "-3", "1"},
        {"-(10^40 + 1)", "10^20", DivisionConvention::Floor, "-100000000000000000001",
         "99999999999999999999"},
    };
    for (const auto& c : cases) {
        const std::string pair = "(" + c.a + ") and (" + c.b + ")";
        // The parentheses keep each operand whole, its sign included, whatever expression the case
        // holds.
        EXPECT_EQ(Eval("(" + c.a + ") / (" + c.b + ")", c.convention), c.q) << pair;
        EXPECT_EQ(Eval("(" + c.a + ") % (" + c.b + ")", c.convention), c.r) << pair;
    }
}

// Groups of three are counted from the right and the sign takes no part, so -1000 becomes
// "-1,000". A hexadecimal result keeps its plain digits even with the option set.
TEST_F(Expressions, CommasGroupDecimalResults) {
    ExpressionOptions options;
    options.commas = true;
    EXPECT_EQ(EvaluateExpression("2^64", options), "18,446,744,073,709,551,616");
    EXPECT_EQ(EvaluateExpression("-1000", options), "-1,000");
    EXPECT_EQ(EvaluateExpression("hex(2^64)", options), "10000000000000000");
}

TEST_F(Expressions, BadExpressionsAreRefusedWithTheirReason) {
    // Columns count from 1, and an end that comes too early is placed just behind the text: "2 +"
    // has three characters, so column 4. Powers are refused on two grounds: 10^18 is accepted as
    // an exponent but makes the result too long, while 2^64 is already too large as an exponent.
    // 2000000! would have about 11.7 million digits, beyond the limit of 10 million.
    const struct {
        std::string expression, message;
    } cases[] = {
        {"1 / 0", "Division by zero"},
        {"5 % 0", "Division by zero"},
        {"foo(1)", "Unknown function: foo"},
        {"gcd(1)", "gcd takes 2 arguments"},
        {"2 +", "Syntax error at column 4: expression ends too early"},
        {"(1 + 2", "Syntax error at column 7: expected ')'"},
        {"1 2", "Syntax error at column 3: unexpected '2'"},
        {"2 ^ -1", "Negative exponent"},
        {"(-3)!", "Factorial of a negative number"},
        {"sqrt(-4)", "Root of a negative number"},
        {"root(8, 1)", "Root must be 2 or more"},
        {"invmod(2, 4)", "No inverse: the numbers have a common factor"},
        {"invmod(2, 0)", "invmod by zero"},
        {"modpow(2, 3, 0)", "modpow by zero"},
        {"modpow(2, -3, 5)", "Negative exponent"},
        {"fromhex(xyz)", "Syntax error at column 9: expected hexadecimal digits"},
        // A result beyond the digit limit is refused before it is computed
        // (it would take hours and all memory).
        {"2^(10^18)", "Result too large (more than 10000000 digits)"},
        {"10^10000001", "Result too large (more than 10000000 digits)"},
        {"factorial(2 * 10^6)", "Result too large (more than 10000000 digits)"},
        {"2^(2^64)", "Exponent too large"},
        {"", "Syntax error at column 1: expression ends too early"},
    };
    for (const auto& c : cases) {
        try {
            // An expression that returns a value is recorded as a failure and the loop goes on. An
            // exception of another type than LineError is not caught here and ends the test as
            // failed.
            const std::string value = Eval(c.expression);
            ADD_FAILURE() << c.expression << " gave " << value;
        } catch (const LineError& e) {
            EXPECT_EQ(e.what(), c.message) << c.expression;
        }
    }
}
