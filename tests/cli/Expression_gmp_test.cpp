// SPDX-License-Identifier: MIT
// geomark-cli's big-integer expressions against GMP: random operands of up to
// a few thousand digits through every operator and division convention, and
// powers and factorials large enough for the Karatsuba products; modpow and
// invmod in every convention, odd roots of negative numbers and variables.
#include "Batch.h"
#include "Expression.h"

#include "BigIntegers.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <random>
#include <string>

using GeomarkCli::DivisionConvention;
using GeomarkCli::EvaluateExpression;
using GeomarkCli::ExpressionOptions;

namespace {

// Feeds expressions as text to the evaluator and requires its decimal output to equal GMP's for
// the same operands. The fixture owns the random engine, and since GoogleTest builds a new fixture
// for each test, every test starts from the same seed and its cases depend on the order of its own
// draws. Operands are drawn, written into an expression, evaluated through Eval and compared as
// strings. Divide and InConvention turn GMP's results into the form the chosen division convention
// gives. The last test instead keeps one Calculator alive, so that variables persist between runs.
constexpr unsigned Seed = 20261224;

class ExpressionsAgainstGmp : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, with its counterpart after the last, so a test
    // that evaluates big integers belongs in this fixture.
    static void SetUpTestSuite() { BigIntegers::Initialize(); }
    static void TearDownTestSuite() { BigIntegers::Finalize(); }

    std::mt19937_64 random{Seed};

    // A random value of 1 to maxDigits digits, negative half of the time.
    mpz_class Operand(int maxDigits) {
        // Leading zeros are possible, so "007" yields 7 and the value may have fewer digits than
        // drawn. Zero can come up too, and callers that divide by the result must handle it.
        std::string digits(std::uniform_int_distribution<int>(1, maxDigits)(random), '0');
        for (char& d : digits)
            d = static_cast<char>('0' + random() % 10);
        // The explicit base matters: with gmpxx's default base, a leading zero would make the
        // string octal.
        mpz_class v(digits, 10);
        return random() % 2 ? v : mpz_class(-v);
    }

    static std::string Eval(const std::string& text, DivisionConvention division) {
        ExpressionOptions options;
        options.division = division;
        return EvaluateExpression(text, options);
    }
};

// GMP's quotient and remainder in each convention.
void Divide(const mpz_class& a, const mpz_class& b, DivisionConvention convention, mpz_class& q,
            mpz_class& r) {
    switch (convention) {
    case DivisionConvention::Truncate:
        // Rounds toward zero, so the remainder has the sign of a: -7 by 2 gives -3 and -1, where
        // Floor gives -4 and 1.
        mpz_tdiv_qr(q.get_mpz_t(), r.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
        return;
    case DivisionConvention::Floor:
        mpz_fdiv_qr(q.get_mpz_t(), r.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
        return;
    case DivisionConvention::Euclid:
        // A floor remainder has the sign of b, hence it is negative for a negative b alone. For 7
        // by -2 GMP gives -4 and -1; the correction makes that -3 and 1, and -3 * -2 + 1 is still
        // 7.
        mpz_fdiv_qr(q.get_mpz_t(), r.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
        if (r < 0) { // b < 0 here: the remainder is made positive
            r -= b;
            q += 1;
        }
        return;
    }
}

} // namespace

TEST_F(ExpressionsAgainstGmp, ArithmeticInEveryConvention) {
    for (int i = 0; i < 600; ++i) {
        // The first 500 cases stay small, the last 100 reach thousands of digits.
        const mpz_class a = Operand(i < 500 ? 60 : 2500);
        mpz_class b = Operand(i < 500 ? 40 : 1200);
        if (b == 0) b = 7; // division by zero has its own test
        // Parentheses keep a minus sign with its operand, as in (5)-(-3).
        const std::string sa = "(" + a.get_str() + ")", sb = "(" + b.get_str() + ")";
        // A lambda, because GoogleTest evaluates the streamed message on failure alone; long
        // operands are not joined into text for passing cases.
        const auto where = [&] {
            return "seed " + std::to_string(Seed) + " case " + std::to_string(i) + ": " + sa +
                   " and " + sb;
        };
        // Sum, difference and product do not depend on the convention, so one is enough for them.
        EXPECT_EQ(Eval(sa + "+" + sb, DivisionConvention::Truncate), mpz_class(a + b).get_str())
            << where();
        EXPECT_EQ(Eval(sa + "-" + sb, DivisionConvention::Truncate), mpz_class(a - b).get_str())
            << where();
        EXPECT_EQ(Eval(sa + "*" + sb, DivisionConvention::Truncate), mpz_class(a * b).get_str())
            << where();
        for (auto convention : {DivisionConvention::Truncate, DivisionConvention::Floor,
                                DivisionConvention::Euclid}) {
            mpz_class q, r;
            Divide(a, b, convention, q, r);
            EXPECT_EQ(Eval(sa + "/" + sb, convention), q.get_str()) << where();
            EXPECT_EQ(Eval(sa + "%" + sb, convention), r.get_str()) << where();
        }
    }
}

TEST_F(ExpressionsAgainstGmp, PowersFactorialsAndNumberTheory) {
    for (int i = 0; i < 40; ++i) {
        const mpz_class base = Operand(30);
        // Exponent 0 is in range and gives 1, for a zero base as well; at the other end a 30-digit
        // base gives about 90,000 digits.
        const unsigned long e = std::uniform_int_distribution<unsigned long>(0, 3000)(random);
        mpz_class power;
        mpz_pow_ui(power.get_mpz_t(), base.get_mpz_t(), e);
        EXPECT_EQ(
            Eval("(" + base.get_str() + ")^" + std::to_string(e), DivisionConvention::Truncate),
            power.get_str())
            << base.get_str() << "^" << e;
    }
    for (unsigned long n : {2ul, 15ul, 16ul, 17ul, 33ul, 1000ul, 4097ul}) {
        mpz_class f;
        mpz_fac_ui(f.get_mpz_t(), n);
        EXPECT_EQ(Eval(std::to_string(n) + "!", DivisionConvention::Truncate), f.get_str()) << n;
    }
    for (int i = 0; i < 100; ++i) {
        // Adding 2 keeps the modulus at 2 or more, so neither zero nor the special case of modulus
        // 1 occurs here.
        const mpz_class a = Operand(50), m = abs(Operand(40)) + 2;
        mpz_class g, inverse;
        mpz_gcd(g.get_mpz_t(), a.get_mpz_t(), m.get_mpz_t());
        EXPECT_EQ(
            Eval("gcd(" + a.get_str() + "," + m.get_str() + ")", DivisionConvention::Truncate),
            g.get_str());
        mpz_class root;
        // GMP returns the integer part, so the cube root of 30 is 3. Negative radicands have their
        // own test.
        mpz_root(root.get_mpz_t(), mpz_class(abs(a)).get_mpz_t(), 3);
        EXPECT_EQ(
            Eval("root(" + mpz_class(abs(a)).get_str() + ", 3)", DivisionConvention::Truncate),
            root.get_str());
        mpz_class power;
        const mpz_class e = abs(Operand(30));
        // Base, exponent and modulus are not negative here, so the residue is the same in every
        // convention and a single one is tested.
        mpz_powm(power.get_mpz_t(), mpz_class(abs(a)).get_mpz_t(), e.get_mpz_t(), m.get_mpz_t());
        EXPECT_EQ(Eval("modpow(" + mpz_class(abs(a)).get_str() + "," + e.get_str() + "," +
                           m.get_str() + ")",
                       DivisionConvention::Truncate),
                  power.get_str());
    }
}

namespace {

// The residue c (0 <= c < |m|) of a value of sign s written as the
// convention writes it: trunc gives it the sign s, floor the sign of m.
mpz_class InConvention(const mpz_class& c, int s, const mpz_class& m,
                       DivisionConvention convention) {
    // Zero is written alike in all conventions; shifting it would give -|m|, which is no
    // remainder.
    if (c == 0) return c;
    switch (convention) {
    case DivisionConvention::Truncate:
        // With c = 2 and m = 5, a negative value such as -8 is written 2 - 5 = -3 here, while
        // Floor and Euclid keep 2.
        return s < 0 ? mpz_class(c - abs(m)) : c;
    case DivisionConvention::Floor:
        return m < 0 ? mpz_class(c - abs(m)) : c;
    case DivisionConvention::Euclid:
        break;
    }
    return c;
}

constexpr DivisionConvention Conventions[] = {
    DivisionConvention::Truncate, DivisionConvention::Floor, DivisionConvention::Euclid};

} // namespace

TEST_F(ExpressionsAgainstGmp, ModularFunctionsInEveryConventionAndNegativeExponents) {
    for (int i = 0; i < 400; ++i) {
        const mpz_class a = Operand(i % 4 == 0 ? 3 : 40);
        // Moduli of every sign, ±1 among them.
        const mpz_class m = i % 25 == 0 ? mpz_class(i % 50 == 0 ? 1 : -1) : Operand(30);
        const mpz_class e = Operand(i % 3 == 0 ? 1 : 25);
        // GMP cannot reduce by zero, so such a draw is skipped.
        if (m == 0) continue;
        const std::string args = a.get_str() + ", " + e.get_str() + ", " + m.get_str();
        const std::string where = "seed " + std::to_string(Seed) + " case " + std::to_string(i);
        const mpz_class am = abs(m);
        mpz_class inverse;
        // Modulo 1 every number is congruent to 0, so that case counts as invertible with inverse
        // 0 whatever mpz_invert reports. When no inverse exists, GMP leaves the output undefined,
        // and it is not read.
        const bool invertible =
            mpz_invert(inverse.get_mpz_t(), a.get_mpz_t(), am.get_mpz_t()) != 0 || am == 1;
        if (am == 1) inverse = 0;
        // a^e has the sign of a when e is odd; a^-e the same.
        const int powerSign = a < 0 && mpz_odd_p(e.get_mpz_t()) ? -1 : 1;
        mpz_class power;
        if (e >= 0 || invertible) {
            // A negative exponent raises the inverse to |e|: for 3^-2 modulo 7 the inverse is 5,
            // and 25 leaves 4.
            mpz_class base = e < 0 ? inverse : a;
            mpz_powm(power.get_mpz_t(), base.get_mpz_t(), mpz_class(abs(e)).get_mpz_t(),
                     am.get_mpz_t());
        }
        for (const DivisionConvention convention : Conventions) {
            const std::string modpow = "modpow(" + args + ")";
            const std::string invmod = "invmod(" + a.get_str() + ", " + m.get_str() + ")";
            if (e >= 0 || invertible)
                EXPECT_EQ(Eval(modpow, convention),
                          InConvention(power, powerSign, m, convention).get_str())
                    << where << ": " << modpow;
            else
                EXPECT_THROW(Eval(modpow, convention), GeomarkCli::LineError) << where;
            // The inverse takes the sign of a: for a = -3 and m = 7 the residue is 2, which
            // Truncate writes as -5.
            if (invertible)
                EXPECT_EQ(Eval(invmod, convention),
                          InConvention(inverse, sgn(a), m, convention).get_str())
                    << where << ": " << invmod;
            else
                EXPECT_THROW(Eval(invmod, convention), GeomarkCli::LineError) << where;
        }
    }
}

TEST_F(ExpressionsAgainstGmp, OddRootsOfNegativeNumbersTruncateTowardZero) {
    for (int i = 0; i < 200; ++i) {
        const mpz_class a = -abs(Operand(i < 150 ? 60 : 400));
        // Yields the odd numbers 3 to 41; an even root of a negative number is not real and GMP
        // raises an error for it.
        const unsigned long k = 2 * std::uniform_int_distribution<unsigned long>(1, 20)(random) + 1;
        mpz_class root;
        // Truncation means root(-30, 3) is -3, where flooring would give -4.
        mpz_root(root.get_mpz_t(), a.get_mpz_t(), k);
        EXPECT_EQ(Eval("root(" + a.get_str() + ", " + std::to_string(k) + ")",
                       DivisionConvention::Truncate),
                  root.get_str())
            << "seed " << Seed << ": root(" << a.get_str() << ", " << k << ")";
    }
}

TEST_F(ExpressionsAgainstGmp, VariablesCarryExactValuesFromLineToLine) {
    // A chain of assignments over several lines, each read back by the next,
    // against the same chain in GMP.
    GeomarkCli::Calculator calculator;
    mpz_class x = 1, y = 0;
    calculator.Run("x = 1; y = 0");
    for (int i = 0; i < 200; ++i) {
        const mpz_class c = Operand(30);
        // Assignments print nothing, while the remainder and "last" print one line each, so r is
        // expected twice. With c = 5 the first round sets y to 5 and x to 2, and 5 % 131 prints 5.
        const std::string line =
            "y = x * (" + c.get_str() + ") + y; x = x + 1; y % (x^7 + 3); last";
        x += 1;
        // The line under test updates y before x, but x has already been raised here, hence x - 1.
        y = (x - 1) * c + y;
        mpz_class r;
        mpz_tdiv_r(r.get_mpz_t(), y.get_mpz_t(),
                   mpz_class(x * x * x * x * x * x * x + 3).get_mpz_t());
        EXPECT_EQ(calculator.Run(line), r.get_str() + "\n" + r.get_str() + "\n") << i;
    }
    // The remainders show y reduced; this last read compares the whole accumulated value.
    EXPECT_EQ(calculator.Run("y"), y.get_str() + "\n");
}
