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

using GeomarkCli::Calculator;
using GeomarkCli::DivisionConvention;
using GeomarkCli::EvaluateExpression;
using GeomarkCli::ExpressionOptions;
using GeomarkCli::LineError;
using GeomarkCli::SplitFields;

namespace {

using Fields = std::vector<std::string>;

// Copies the views that SplitFields gives into strings, so that a whole line can be compared with
// a list of expected fields.
Fields Split(const std::string& line) {
    Fields fields;
    for (std::string_view field : SplitFields(line))
        fields.emplace_back(field);
    return fields;
}

// The format function's "%.*f", with the sign of a value that rounds to zero
// dropped.
std::string Formatted(Extended v, int decimals) {
    std::string text = Platform::Format("%.*f", {decimals, v});
    // A text without a digit from 1 to 9 is a zero: -0.0001 at two decimals formats as "-0.00" and
    // becomes "0.00", while "-0.01" keeps its sign.
    if (text.front() == '-' && text.find_first_of("123456789") == std::string::npos)
        text.erase(0, 1);
    return text;
}

// Tests of this fixture need the big-integer unit, which is initialized once before the first of
// them and finalized after the last. A test that evaluates expressions outside the fixture would
// run without it.
class Expressions : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BigIntegers::Initialize(); }
    static void TearDownTestSuite() { BigIntegers::Finalize(); }

    static std::string Eval(const std::string& text,
                            DivisionConvention division = DivisionConvention::Truncate) {
        // Sets the division convention alone, so commas and digit limits keep their defaults.
        ExpressionOptions options;
        options.division = division;
        return EvaluateExpression(text, options);
    }

    // The message of the LineError that evaluating text throws ("" when it
    // gives a value).
    static std::string Refusal(const std::string& text, const ExpressionOptions& options = {}) {
        // Only a LineError counts as a refusal; another exception passes through and fails the
        // test. The value itself is dropped, so an empty message in the tables below means that
        // the expression is accepted.
        try {
            EvaluateExpression(text, options);
        } catch (const LineError& e) {
            return e.what();
        }
        return "";
    }

    static std::string Repeated(const std::string& text, std::size_t count) {
        std::string out;
        for (std::size_t i = 0; i < count; ++i)
            out += text;
        return out;
    }
};

} // namespace

TEST(Fields, TabsOrSemicolonsSeparateWhereverTheyStandBlanksOnlyWithoutThem) {
    // A tab or semicolon anywhere makes blanks part of a field, to be trimmed only at its ends:
    // "8:32 :00E" stays whole and "  1   2" becomes "1   2". A separator at the end leaves an
    // empty last field, whereas a line of blanks has no field at all.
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
    // A fixed seed, so that the raw random numbers are the same in each run.
    std::mt19937_64 random(7);
    for (int i = 0; i < 200000; ++i) {
        // The quotient less a half lies between -0.5 and 0.5, and the exponent between -20 and 59.
        // The values thus have both signs and reach sizes of about 2^58, beyond where a double
        // still holds each whole number.
        const Extended v = std::ldexp(static_cast<Extended>(random()) / 0x1p64L - 0.5L,
                                      static_cast<int>(random() % 80) - 20);
        const int decimals = static_cast<int>(random() % 18);
        // ASSERT ends the test at the first difference, where EXPECT could print up to 200000 of
        // them.
        ASSERT_EQ(GeomarkCli::FixedText(v, decimals), Formatted(v, decimals))
            << static_cast<double>(v) << " " << decimals;
    }
    EXPECT_EQ(GeomarkCli::FixedText(-0.0001L, 2), "0.00"); // no "-0.00"
    // A value that is not finite has no fixed-point text, so it throws instead of writing a word
    // such as "nan" into a result.
    EXPECT_THROW(GeomarkCli::FixedText(NAN, 2), Platform::FloatFault);
    EXPECT_THROW(GeomarkCli::FixedText(-INFINITY, 2), Platform::FloatFault);
}

TEST_F(Expressions, OperatorsFunctionsAndPrecedence) {
    // The cases fix how operators group. 10 - 4 - 3 is 3 and not 9, as subtraction goes from the
    // left. 100 / 7 / 2 is 14 / 2, truncated at each step. 3!! is the factorial of 3!, so 720, not
    // a double factorial. (-1)^1000000000001 shows that a huge exponent is fine while the result
    // stays small.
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
        {"fib(0)", "0"},
        {"fib(100)", "354224848179261915075"},
        {"fib(-10)", "-55"}, // fib(-n) = (-1)^(n+1) fib(n)
        {"fib(-9)", "34"},
        {"gcd(-12, 18)", "6"},
        {"gcd(0, -5)", "5"}, // every number divides 0: gcd(0, b) is |b|, not 0
        {"gcd(0, 0)", "0"},
        {"invmod(3, 7)", "5"},
        {"modpow(3, 10^20, 10^9 + 7)", "139421235"},
        {"modpow(5, 0, 1)", "0"}, // was 1: x^0 is 1, which is 0 modulo 1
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
        // factor(n) is n, written alone as its prime factors.
        {"factor(360)", "2^3 * 3^2 * 5"},
        {"factor(-2^64 - 1)", "-1 * 274177 * 67280421310721"},
        {"factor(2^127 - 1)", "170141183460469231731687303715884105727"},
        {"factor(0)", "0"},
        {"factor(1)", "1"},
        {"factor(360) + 1", "361"},
        {"fromhex( DeadBeef )", "3735928559"},
        {"3 \u00d7 4 \u2212 1", "11"},
        {"12 \u00f7 5", "2"},
        {"  +7  ", "7"},
        {"000123", "123"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Eval(c.expression), c.value) << c.expression;
}

TEST_F(Expressions, EachDivisionConventionKeepsDividendEqualToQuotientTimesDivisorPlusRemainder) {
    // Truncation rounds toward zero and leaves the remainder the sign of the dividend: -7 is -3 *
    // 2 - 1. Floor gives it the sign of the divisor: 7 is -4 * -2 - 1. Euclid never lets it be
    // negative: -7 is 4 * -2 + 1. The last case does the same for numbers beyond 64 bits.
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
        // The parentheses keep each operand whole, whatever its sign or its own operators would
        // bind to. Quotient and remainder are evaluated apart, so both operators must follow the
        // same convention.
        EXPECT_EQ(Eval("(" + c.a + ") / (" + c.b + ")", c.convention), c.q) << pair;
        EXPECT_EQ(Eval("(" + c.a + ") % (" + c.b + ")", c.convention), c.r) << pair;
    }
}

TEST_F(Expressions, CommasGroupDecimalResults) {
    ExpressionOptions options;
    options.commas = true;
    EXPECT_EQ(EvaluateExpression("2^64", options), "18,446,744,073,709,551,616");
    EXPECT_EQ(EvaluateExpression("-1000", options), "-1,000");
    // Hexadecimal digits are not grouped, even with commas switched on; 2^64 is a 1 and sixteen
    // zeros.
    EXPECT_EQ(EvaluateExpression("hex(2^64)", options), "10000000000000000");
}

TEST_F(Expressions, BadExpressionsAreRefusedWithTheirReason) {
    // Columns count from 1, and an expression that ends too early is reported one past its last
    // character: "2 +" has three characters and fails at column 4. Large arguments are refused for
    // two reasons: 10^18 as an exponent for the size of the result, 2^64 for the exponent itself.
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
        {"modpow(2, -1, 4)", "No inverse: the numbers have a common factor"},
        {"x + 1", "Unknown variable: x"},
        {"last", "No previous result: last has no value yet"},
        {"gcd = 5", "Syntax error at column 5: expected '('"}, // one expression: no assignment
        {"1; 2", "Syntax error at column 2: unexpected ';'"},
        {"(1, 2)", "Syntax error at column 3: unexpected ','"},
        {"gcd(1, 2, 3)", "gcd takes 2 arguments"},
        {"1)", "Syntax error at column 2: unexpected ')'"},
        {"1 \xff", "Syntax error at column 3: unexpected '\\xFF'"}, // a raw byte escaped
        {"root(-8, 2)", "Root of a negative number"},
        {"fromhex(xyz)", "Syntax error at column 9: expected hexadecimal digits"},
        // A result beyond the digit limit is refused before it is computed
        // (it would take hours and all memory).
        {"2^(10^18)", "Result too large (more than 10000000 digits)"},
        {"10^10000001", "Result too large (more than 10000000 digits)"},
        {"factorial(2 * 10^6)", "Result too large (more than 10000000 digits)"},
        {"fib(10^8)", "Result too large (more than 10000000 digits)"},
        {"fib(-10^18)", "Result too large (more than 10000000 digits)"},
        {"fib(2^63)", "Fibonacci argument too large"},
        {"2^(2^64)", "Exponent too large"},
        {"", "Syntax error at column 1: expression ends too early"},
    };
    for (const auto& c : cases) {
        try {
            const std::string value = Eval(c.expression);
            // Reached only when nothing was thrown. The value is shown because a wrong answer says
            // more than a missing refusal.
            ADD_FAILURE() << c.expression << " gave " << value;
        } catch (const LineError& e) {
            // The expected message is a std::string, so this compares the characters and not two
            // pointers.
            EXPECT_EQ(e.what(), c.message) << c.expression;
        }
    }
}

TEST_F(Expressions, StatementsVariablesCommentsAndLastHoldFromLineToLine) {
    // One calculator runs all the lines, so each depends on those before it and their order cannot
    // be changed.
    Calculator calculator;
    // After x % 1000 gives 727, `last` is 727 and its double 1454. In the fourth line y - x writes
    // 1, which last + 1 then reads within the same line. y keeps 2^127 when x is assigned again,
    // so 16 * y is 2^131. hex(255) writes FF but leaves the number 255 in `last`. Empty statements
    // between semicolons write nothing.
    const struct {
        std::string line, output;
    } lines[] = {
        {"x = 2^127 - 1", ""}, // an assignment writes nothing
        {"x % 1000", "727\n"},
        {"last * 2  # last is the previous result written", "1454\n"},
        {"y = x + 1; y - x; last + 1", "1\n2\n"},
        {"  # a comment alone", ""},
        {"x = x / 10^30; x", "170141183\n"}, // a variable may be assigned again
        {";; x ;", "170141183\n"},
        {"hex(255); last", "FF\n255\n"},
        {"_tmp2 = 0x10; _tmp2 * y", "2722258935367507707706996859454145691648\n"},
        {"z=5;z\u00d7z", "25\n"},
    };
    for (const auto& l : lines)
        EXPECT_EQ(calculator.Run(l.line), l.output) << l.line;
}

TEST_F(Expressions, ALineThatFailsChangesNoVariable) {
    Calculator calculator;
    // Gives x and `last` known values, 5 and 7, for the failing lines to leave alone.
    EXPECT_EQ(calculator.Run("x = 5; 7"), "7\n");
    // The statements before the failing one have to be undone. The first line would leave y
    // behind, which the later line "y" finds unknown, and the second would leave 8 in `last`.
    // Columns count over the whole line, not from the start of a statement: in "x = 2;; 3 +; 4"
    // the expression breaks off at the semicolon in column 12. A long name is cut short in the
    // message, with its length added.
    const struct {
        std::string line, message;
    } refused[] = {
        {"x = 6; y = 1; 1 / 0", "Division by zero"},
        {"x = 6; 8; foo(1)", "Unknown function: foo"},
        {"gcd = 5", "gcd is a function: it cannot be assigned"},
        {"fromhex = 5", "fromhex is a function: it cannot be assigned"},
        {"last = 5", "last is the previous result: it cannot be assigned"},
        {"y", "Unknown variable: y"},
        {"x = ", "Syntax error at column 5: expression ends too early"},
        {"x = 1 = 2", "Syntax error at column 7: unexpected '='"},
        {"x = 2;; 3 +; 4", "Syntax error at column 12: expression ends too early"},
        {"x = 2 # 3", ""}, // no failure: the comment hides the rest
        {Repeated("v", 100) + " + 1",
         "Unknown variable: vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv\u2026 (100 characters)"},
    };
    for (const auto& r : refused) {
        try {
            calculator.Run(r.line);
            // Reached when the line ran without a failure, which only a row with an empty message
            // may do.
            EXPECT_EQ(r.message, "") << r.line;
        } catch (const LineError& e) {
            EXPECT_EQ(e.what(), r.message) << r.line;
        }
    }
    // Only the line without a failure assigned x; `last` is still the 7.
    EXPECT_EQ(calculator.Run("last; x"), "7\n2\n");
}

TEST_F(Expressions, ModularFunctionsGiveTheResidueOfTheDivisionConvention) {
    // Python's pow(b, e, m) and pow(a, -1, m) follow floor (for every m) and
    // equal euclid for m > 0; trunc gives the sign of the power (of a for
    // invmod), as the unit does.
    const struct {
        // For modpow(-3, 3, 11) the power is -27, which is -2 * 11 - 5 or -3 * 11 + 6: hence -5
        // when truncating and 6 otherwise. With the modulus -11 the power 27 leaves 5, or -6 under
        // floor, whose remainder takes the sign of the modulus. For modpow(2, -3, 5) the inverse
        // of 2 is 3, and 27 modulo 5 is 2.
        std::string expression, truncate, floor, euclid;
    } cases[] = {
        // modpow and invmod ignored --division: -5 and -4 under euclid.
        {"modpow(-3, 3, 11)", "-5", "6", "6"},
        {"invmod(-3, 11)", "-4", "7", "7"},
        {"modpow(3, 3, -11)", "5", "-6", "5"},
        {"invmod(3, -7)", "5", "-2", "5"},
        // modulo ±1 every residue is 0: modpow gave 1, invmod "No inverse".
        {"modpow(5, 0, 1)", "0", "0", "0"},
        {"modpow(5, 0, -1)", "0", "0", "0"},
        {"modpow(-5, 7, 1)", "0", "0", "0"},
        {"invmod(3, 1)", "0", "0", "0"},
        {"invmod(-3, -1)", "0", "0", "0"},
        {"invmod(0, 1)", "0", "0", "0"},
        {"modpow(5, 0, -7)", "1", "-6", "1"},
        // A negative exponent raises the inverse: modpow refused it.
        {"modpow(2, -3, 5)", "2", "2", "2"},
        {"modpow(-2, -3, 5)", "-2", "3", "3"},
        {"modpow(3, -1, 7)", "5", "5", "5"},
        {"modpow(7, -2, -1)", "0", "0", "0"},
        {"modpow(10^20, -1, 10^9 + 7)", "154489797", "154489797", "154489797"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Eval(c.expression, DivisionConvention::Truncate), c.truncate) << c.expression;
        EXPECT_EQ(Eval(c.expression, DivisionConvention::Floor), c.floor) << c.expression;
        EXPECT_EQ(Eval(c.expression, DivisionConvention::Euclid), c.euclid) << c.expression;
    }
    // A negative exponent needs an inverse, and 6 and 9 share the factor 3.
    EXPECT_EQ(Refusal("modpow(6, -1, 9)"), "No inverse: the numbers have a common factor");
    // Zero has an inverse only where the modulus is 1 or -1, since all numbers are congruent
    // there.
    EXPECT_EQ(Refusal("invmod(0, 9)"), "No inverse: the numbers have a common factor");
}

TEST_F(Expressions, AnOddRootOfANegativeNumberIsTheNegatedRoot) {
    // It was refused as "Root of a negative number"; GMP's mpz_root truncates
    // toward zero.
    const struct {
        // The cube root of 26 is about 2.96, so root(-26, 3) is -2: the root of the absolute value
        // is rounded down and then negated, where rounding the negative root down would give -3.
        // The two cases at 10^60 lie on either side of an exact cube.
        std::string expression, value;
    } cases[] = {
        {"root(-27, 3)", "-3"},
        {"root(-26, 3)", "-2"},
        {"root(-1, 5)", "-1"},
        {"root(-(10^60), 3)", "-100000000000000000000"},
        {"root(-(10^60) + 1, 3)", "-99999999999999999999"},
        {"root(-7, 1001)", "-1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Eval(c.expression), c.value) << c.expression;
}

TEST_F(Expressions, NestingIsBoundedWithoutRecursion) {
    // Each overflowed the stack (SIGSEGV) from some 10^4 levels on.
    const std::string deep = "Expression too deeply nested at column 5001 (more than 5000 levels)";
    // The column is that of the level that goes over the bound, the 5001st. Signs and parentheses
    // take one character each, so it is 5001. The 5001st "^" stands at column 2 * 5001 = 10002,
    // and the 5001st "gcd(" begins at 5000 * 4 + 1 = 20001. Powers open a level each because they
    // group from the right. Parentheses never closed are refused for their depth before the
    // missing ones are noticed.
    const struct {
        std::string expression, message;
    } cases[] = {
        {Repeated("-", 100000) + "1", deep},
        {Repeated("(", 100000) + "1" + Repeated(")", 100000), deep},
        {Repeated("(", 11900), deep},
        {"1" + Repeated("^1", 100000), "Expression too deeply nested at column 10002 (more than "
                                       "5000 levels)"},
        {Repeated("gcd(", 100000) + "1",
         "Expression too deeply nested at column 20001 (more than 5000 levels)"},
        {Repeated("(", 5000) + "7" + Repeated(")", 5000), ""}, // the bound itself is allowed
        {Repeated("-", 5000) + "7", ""},
        {"1" + Repeated("+1", 100000), ""}, // a long flat chain opens no level
    };
    // Only the first 20 characters are shown, as some of the expressions are hundreds of thousands
    // long.
    for (const auto& c : cases)
        EXPECT_EQ(Refusal(c.expression), c.message) << c.expression.substr(0, 20);
    EXPECT_EQ(Eval(Repeated("(", 5000) + "7" + Repeated(")", 5000)), "7");
    // An odd number of signs, so that the result shows each one was applied; 5000 of them would
    // cancel out.
    EXPECT_EQ(Eval(Repeated("-", 4999) + "7"), "-7");
    EXPECT_EQ(Eval("1" + Repeated("+1", 100000)), "100001");
}

TEST_F(Expressions, TheDigitLimitIsExactForEveryLiteralOperationAndFunction) {
    // At a limit of 100 digits. Sums, products, powers and factorials of
    // exactly 100 digits were refused or of 101 allowed, from an estimate
    // within a digit; literals were never checked.
    ExpressionOptions options;
    options.maxDigits = 100;
    const std::string tooLarge = "Result too large (more than 100 digits)";
    // The largest number of 100 digits, 10^100 - 1. Adding 1 to it is the smallest step over the
    // limit.
    const std::string nines = Repeated("9", 100);
    // The limit falls between sizes below 10^100 and those from there on, and a minus sign is no
    // digit. The pairs sit right at that edge: 2^332 has 100 digits and 2^333 has 101, while 69!
    // has 99 and 70! has 101. The limit applies to values, so 83 hexadecimal digits already fill
    // it.
    const struct {
        std::string expression, message;
    } cases[] = {
        {nines, ""},
        {"000" + nines, ""}, // leading zeros are no digits
        {nines + "9", tooLarge},
        {"0x" + Repeated("F", 83), ""},        // 100 digits
        {"0x1" + Repeated("0", 83), ""},       // 16^83: 100 digits
        {"0x" + Repeated("F", 84), tooLarge},  // 102 digits, checked after
        {"0x1" + Repeated("0", 84), tooLarge}, // refused before
        {"0x00" + Repeated("F", 83), ""},
        {"fromhex(" + Repeated("F", 84) + ")", tooLarge},
        {nines + " + 0", ""},
        {nines + " + 1", tooLarge},
        {"-" + nines + " - 1", tooLarge},
        {"10^99", ""},
        {"10^100", tooLarge},
        {"-(10^99)", ""},
        {"2^332", ""}, // 100 digits
        {"2^333", tooLarge},
        {"(-2)^333", tooLarge},
        {"10^49 * 10^50", ""},
        {"10^50 * 10^50", tooLarge},
        {"(10^50 - 1) * (10^50 - 1)", ""}, // 100 digits: the same lengths as above
        {"69!", ""},
        {"70!", tooLarge},
        {"factorial(70)", tooLarge},
        {"fib(480)", ""}, // 100 digits
        {"fib(481)", tooLarge},
        {"fib(-481)", tooLarge},
        {"nextprime(" + nines + ")", tooLarge}, // 10^100 + 267
        {"nextprime(10^99)", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Refusal(c.expression, options), c.message) << c.expression;
}

TEST_F(Expressions, TheDigitLimitOfTenMillionDigits) {
    // 10^10000000 (10,000,001 digits) and a 10^8-digit literal passed;
    // 10^4999999 × 10^5000000 (exactly 10^7) was refused.
    const std::string tooLarge = "Result too large (more than 10000000 digits)";
    // A power of ten has one digit more than its exponent, so this is over the limit by a single
    // digit.
    EXPECT_EQ(Refusal("10^10000000"), tooLarge);
    // The base has 19 digits and the power some 19 * 555555, about 10.6 million.
    EXPECT_EQ(Refusal("(10^19 - 1)^555555"), tooLarge);
    EXPECT_EQ(Refusal("0x" + std::string(20000000, 'F')), tooLarge);
    EXPECT_EQ(Refusal(std::string(10000001, '7')), tooLarge);
    // The product is 10^9999999, exactly ten million digits, and so the largest power of ten
    // allowed.
    const std::string product = Eval("10^4999999 * 10^5000000");
    EXPECT_EQ(product.size(), 10000000u);
    // All digits after the first must be zeros; the search starts at index 1 to leave the leading
    // one out.
    EXPECT_EQ(product.find_first_not_of('0', 1), std::string::npos);
}

TEST_F(Expressions, TheDigitsHeldAtOnceAreBounded) {
    ExpressionOptions options;
    options.maxDigits = 100;
    // Each 10^99 has 100 digits, so two of them fit within 250 and a third does not, although each
    // alone is within maxDigits.
    options.maxHeldDigits = 250;
    Calculator calculator(options);
    EXPECT_EQ(calculator.Run("a = 10^99; b = 10^99"), "");
    EXPECT_THROW(calculator.Run("c = 10^99"), LineError); // 300 digits in variables
    // After a becomes 1, the variables hold 1 + 100 + 100 = 201 digits. The refused line before
    // must not have left anything in c.
    EXPECT_EQ(calculator.Run("a = 1; c = 10^99"), "");    // a gave its digits back
    try {
        // Operands that wait for their operator count as well: the nested parentheses keep three
        // numbers of 100 digits pending before the first addition can be done. A new calculator
        // makes sure that no variable adds to the sum.
        Calculator(options).Run("10^99 + (10^99 + (10^99 + 1))");
        ADD_FAILURE() << "no refusal";
    } catch (const LineError& e) {
        EXPECT_STREQ(e.what(), "More than 250 digits held at once");
    }
}

TEST_F(Expressions, TouchesStateFindsEveryLineThatAssignsOrReadsAVariable) {
    // The answer comes from the text alone, without evaluating it. Letters do not make a variable
    // when they belong to a function name, to a hexadecimal literal such as 0xdeadbeef, to the
    // digits inside fromhex or to a comment. `last` counts as one, since it depends on the lines
    // before.
    const struct {
        std::string line;
        bool touches;
    } cases[] = {
        {"2^127 - 1", false},
        {"gcd(12, 18); modpow(3, -1, 7) # x = 5", false}, // a comment reads nothing
        {"0xdeadbeef + fromhex( ff ) + hex(0XAB)", false},
        {"x = 5", true},
        {"x % 1000", true},
        {"last + 1", true},
        {"1; 2; y", true},
        {"gcd(x, 2)", true},
        {"12ab", true}, // a syntax error, said to touch state: it runs in order
    };
    for (const auto& c : cases)
        EXPECT_EQ(Calculator::TouchesState(c.line), c.touches) << c.line;
}

TEST_F(Expressions, ALineRunApartHandsItsLastToTheRunInOrder) {
    // Two calculators stand for the run in order and for a line evaluated on its own, with no
    // state in common.
    Calculator run, apart;
    // Null until a first result has been written, so a caller has to test it before reading
    // through it.
    EXPECT_EQ(run.Last(), nullptr);
    EXPECT_EQ(apart.Run("6 * 7; 2^10"), "42\n1024\n");
    ASSERT_NE(apart.Last(), nullptr);
    // A line that reads no variable still changes `last`. Without this step the next line in order
    // would not see 1024, the last result of the line run apart.
    run.SetLast(*apart.Last());
    EXPECT_EQ(run.Run("last + 1"), "1025\n");
    // The result of the line just run has replaced the value that was handed over.
    EXPECT_EQ(run.Last()->ConvertToDecimalString(false), "1025");
}
