// SPDX-License-Identifier: MIT
// TInteger values of another base than the current one: every public
// operation, given operands made at one base after SetDigitBase chose
// another, against GMP. Results are normalised at the current base, and the
// operands still read as they were made.
#include "BigIntegerOracle.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using BigIntegerOracle::FromText;
using BigIntegerOracle::IsNormalised;
using BigIntegerOracle::Text;
using BigIntegerOracle::TOperandSource;
using BigIntegers::TInteger;

namespace {

using MixedBaseTest = BigIntegerOracle::TBigIntegerTest;

// Operands, each made at a base of its own: x (changed by the operation),
// y and z (read only).
struct Operands {
    // A reference, so what the operation writes lands in the test's own x, which the test then
    // checks for normal form.
    TInteger& x;
    const TInteger& y;
    // Not const, because the division forms write their remainder here and ModPow takes its
    // exponent from it. It arrives holding 5 made at y's base, so an output argument with an old
    // value of another base is covered too.
    TInteger& z;
};

// Both functions of a row return text, so one ASSERT_EQ can compare numbers, truth values and
// quotient-remainder pairs alike.
struct Operation {
    const char* name;
    // Whether the operation gives x a new value (then normalised at the
    // current base) rather than only reading it.
    bool changesX;
    // Whether it stays cheap for operands of a thousand digits.
    bool anySize;
    // The operation's result as text, and GMP's for the values a and b of x
    // and y.
    std::function<std::string(Operands)> run;
    // Works from the decimal texts of the operands alone and never sees a TInteger, so a
    // conversion error cannot reach both sides of the comparison.
    std::function<std::string(const mpz_class& a, const mpz_class& b)> expected;
};

std::string Str(const mpz_class& v) {
    return v.get_str();
}

std::string Str(bool v) {
    return v ? "true" : "false";
}

// An int must be turned into std::int64_t by the caller: it converts equally well to bool and to
// std::int64_t, so a plain Str(int) would be ambiguous.
std::string Str(std::int64_t v) {
    return std::to_string(v);
}

// The parameter type makes GMP evaluate an expression such as a - b into a number first. Results
// are compared as text, so Compare has to return exactly -1, 0 or 1, not just a value of the right
// sign.
int SignOf(const mpz_class& v) {
    return sgn(v);
}

// A 64-bit operand of several digits at every base, for the Int64 forms.
constexpr std::int64_t K = -999999999989;

// Zero in either operand gives 0 here, whereas GMP's gcd(0, 12345678901) would be 12345678901. The
// pair with a = 0 depends on this rule.
mpz_class Gcd(const mpz_class& a, const mpz_class& b) {
    return a == 0 || b == 0 ? mpz_class(0) : mpz_class(gcd(a, b));
}

// The inverse of |a| modulo |b| with a's sign, 0 where none exists.
mpz_class InvMod(const mpz_class& a, const mpz_class& b) {
    mpz_class r;
    const mpz_class magnitude = abs(a), modulus = abs(b);
    // The zero tests come first because mpz_invert is undefined for a zero modulus. It returns 0
    // when the numbers share a factor. For 25 and -7 it works on 25 and 7: 25 leaves 4, and 4 × 2
    // = 8 leaves 1, so the answer is 2.
    if (a == 0 || b == 0 ||
        mpz_invert(r.get_mpz_t(), magnitude.get_mpz_t(), modulus.get_mpz_t()) == 0)
        return 0;
    return a < 0 ? mpz_class(-r) : r;
}

mpz_class Root(const mpz_class& a, unsigned long n) {
    mpz_class r;
    // r starts at 0 and stays so for zero and negative values, which also keeps mpz_root from
    // being asked for an even root of a negative number. Otherwise the root is cut to its integer
    // part: the cube root of 25 gives 2.
    if (a > 0) mpz_root(r.get_mpz_t(), a.get_mpz_t(), n);
    return r;
}

mpz_class TruncQuotient(const mpz_class& a, const mpz_class& b) {
    mpz_class q;
    // Rounds toward zero: 25 / -7 gives -3, where rounding down would give -4.
    mpz_tdiv_q(q.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
    return q;
}

mpz_class TruncRemainder(const mpz_class& a, const mpz_class& b) {
    mpz_class r;
    // The remainder that belongs to the quotient rounded toward zero takes the sign of a: 25 by -7
    // leaves 4, and -25 by 7 leaves -4.
    mpz_tdiv_r(r.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
    return r;
}

std::string FloorPair(const mpz_class& a, const mpz_class& b) {
    mpz_class q, r;
    // Rounds the quotient down, so a non-zero remainder has the sign of b: 25 by -7 gives -4 and
    // -3, since -4 × -7 - 3 = 25.
    mpz_fdiv_qr(q.get_mpz_t(), r.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
    return Str(q) + " " + Str(r);
}

std::string EuclideanPair(const mpz_class& a, const mpz_class& b) {
    mpz_class q = TruncQuotient(a, b), r = TruncRemainder(a, b);
    // A negative remainder is lifted by |b|, and the quotient moves one step against b's sign to
    // keep q × b + r = a. For -10 by 7, -1 and -3 become -2 and 4; for -10 by -7, 1 and -3 become
    // 2 and 4.
    if (r < 0) {
        r += abs(b);
        q -= SignOf(b);
    }
    return Str(q) + " " + Str(r);
}

// The truncated remainder of a^e by m (the sign of the power).
mpz_class ModPow(const mpz_class& a, const mpz_class& e, const mpz_class& m) {
    mpz_class r;
    const mpz_class magnitude = abs(a), modulus = abs(m);
    // The power is taken of magnitudes, so GMP returns a value from 0 to |m| - 1 and the sign is
    // put back afterwards. The modulus must not be 0, which holds for the b of every pair.
    mpz_powm(r.get_mpz_t(), magnitude.get_mpz_t(), e.get_mpz_t(), modulus.get_mpz_t());
    return a < 0 && mpz_odd_p(e.get_mpz_t()) ? mpz_class(-r) : r;
}

std::string Hex(const mpz_class& a) {
    // GMP writes lower-case digits without leading zeros, and the loop below raises them to upper
    // case. The comparison is textual, so ConvertToHexString has to match in letter case and
    // length as well as in value; 0 reads "0".
    std::string text = mpz_class(abs(a)).get_str(16);
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return a < 0 ? "-" + text : text;
}

// The exponent of ModPow, made at z's base.
const char* const Exponent = "65537";

// Built once, on the first call, and shared by reference afterwards. Many rows join the operation
// and Text with a comma operator, which finishes the left side first, so the text shows x after
// the change.
const std::vector<Operation>& Operations() {
    static const std::vector<Operation> operations = {
        // Assignment and text: x keeps its base and reads y's value.
        {"Assign", false, true, [](Operands o) { return o.x.Assign(o.y), Text(o.x); },
         [](const mpz_class&, const mpz_class& b) { return Str(b); }},
        {"ConvertToDecimalString", false, true, [](Operands o) { return Text(o.x); },
         [](const mpz_class& a, const mpz_class&) { return Str(a); }},
        {"ConvertToInt64", false, true,
         [](Operands o) {
             std::int64_t n = 0;
             return o.x.ConvertToInt64(n) ? Str(n) : "out of range";
         },
         [](const mpz_class& a, const mpz_class&) {
             // Stands for the Int64 range where long has 64 bits, as the expected text must be
             // "out of range" for the same values that ConvertToInt64 refuses.
             return a.fits_slong_p() ? Str(a) : "out of range";
         }},
        {"DigitCount", false, true, [](Operands o) { return Str(std::int64_t{o.x.DigitCount()}); },
         [](const mpz_class& a, const mpz_class&) {
             // Counts the characters of the magnitude because mpz_sizeinbase may be one too high
             // in base 10. Zero is expected to have 0 digits, though its text has one character.
             return a == 0 ? "0" : Str(std::int64_t(mpz_class(abs(a)).get_str().size()));
         }},
        {"IsOdd", false, true, [](Operands o) { return Str(o.x.IsOdd()); },
         [](const mpz_class& a, const mpz_class&) { return Str(mpz_odd_p(a.get_mpz_t()) != 0); }},
        {"ConvertToHexString", false, true, [](Operands o) { return o.x.ConvertToHexString(); },
         [](const mpz_class& a, const mpz_class&) { return Hex(a); }},
        {"AssignHex", true, true,
         [](Operands o) {
             // The hexadecimal text is made by GMP from y's value, so this row does not depend on
             // ConvertToHexString. The sign is dropped, hence |b| as the expected value.
             const std::string hex = Hex(abs(BigIntegerOracle::ToMpz(o.y)));
             return o.x.AssignHex(hex), Text(o.x);
         },
         [](const mpz_class&, const mpz_class& b) { return Str(mpz_class(abs(b))); }},
        // Addition, subtraction and comparison.
        {"Add", true, true, [](Operands o) { return o.x.Add(o.y), Text(o.x); },
         [](const mpz_class& a, const mpz_class& b) { return Str(mpz_class(a + b)); }},
        {"Add Int64", true, true, [](Operands o) { return o.x.Add(K), Text(o.x); },
         [](const mpz_class& a, const mpz_class&) { return Str(mpz_class(a + K)); }},
        {"Subtract", true, true, [](Operands o) { return o.x.Subtract(o.y), Text(o.x); },
         [](const mpz_class& a, const mpz_class& b) { return Str(mpz_class(a - b)); }},
        {"Subtract Int64", true, true, [](Operands o) { return o.x.Subtract(K), Text(o.x); },
         [](const mpz_class& a, const mpz_class&) { return Str(mpz_class(a - K)); }},
        {"Compare", false, true, [](Operands o) { return Str(std::int64_t{o.x.Compare(o.y)}); },
         [](const mpz_class& a, const mpz_class& b) { return Str(std::int64_t{SignOf(a - b)}); }},
        {"Compare Int64", false, true, [](Operands o) { return Str(std::int64_t{o.x.Compare(K)}); },
         [](const mpz_class& a, const mpz_class&) { return Str(std::int64_t{SignOf(a - K)}); }},
        // Products.
        {"Mult", true, true, [](Operands o) { return o.x.Mult(o.y), Text(o.x); },
         [](const mpz_class& a, const mpz_class& b) { return Str(mpz_class(a * b)); }},
        {"Mult small Int64", true, true,
         [](Operands o) { return o.x.Mult(std::int64_t{7}), Text(o.x); },
         [](const mpz_class& a, const mpz_class&) { return Str(mpz_class(a * 7)); }},
        {"Mult Int64", true, true, [](Operands o) { return o.x.Mult(K), Text(o.x); },
         [](const mpz_class& a, const mpz_class&) { return Str(mpz_class(a * K)); }},
        {"Square", true, true, [](Operands o) { return o.x.Square(), Text(o.x); },
         [](const mpz_class& a, const mpz_class&) { return Str(mpz_class(a * a)); }},
        {"FastMult", true, true, [](Operands o) { return o.x.FastMult(o.y), Text(o.x); },
         [](const mpz_class& a, const mpz_class& b) { return Str(mpz_class(a * b)); }},
        {"FastSquare", true, true, [](Operands o) { return o.x.FastSquare(), Text(o.x); },
         [](const mpz_class& a, const mpz_class&) { return Str(mpz_class(a * a)); }},
        // Division (y is never 0 here).
        {"Divide", true, true, [](Operands o) { return o.x.Divide(o.y), Text(o.x); },
         [](const mpz_class& a, const mpz_class& b) { return Str(TruncQuotient(a, b)); }},
        {"Divide Int64", true, true, [](Operands o) { return o.x.Divide(K), Text(o.x); },
         [](const mpz_class& a, const mpz_class&) { return Str(TruncQuotient(a, K)); }},
        {"Modulo", true, true, [](Operands o) { return o.x.Modulo(o.y), Text(o.x); },
         [](const mpz_class& a, const mpz_class& b) { return Str(TruncRemainder(a, b)); }},
        {"Modulo Int64", true, true, [](Operands o) { return o.x.Modulo(K), Text(o.x); },
         [](const mpz_class& a, const mpz_class&) { return Str(TruncRemainder(a, K)); }},
        {"DivideRem", true, true,
         [](Operands o) {
             o.x.DivideRem(o.y, o.z);
             // The test itself looks only at x, so the remainder's normal form has to be checked
             // here, while z is at hand. EXPECT is used because ASSERT cannot return from a
             // function that yields a string.
             EXPECT_TRUE(IsNormalised(o.z)) << "remain";
             return Text(o.x) + " " + Text(o.z);
         },
         [](const mpz_class& a, const mpz_class& b) {
             return Str(TruncQuotient(a, b)) + " " + Str(TruncRemainder(a, b));
         }},
        {"DivideRemFloor", true, true,
         [](Operands o) {
             o.x.DivideRemFloor(o.y, o.z);
             EXPECT_TRUE(IsNormalised(o.z)) << "remain";
             return Text(o.x) + " " + Text(o.z);
         },
         FloorPair},
        {"DivideRemEuclidean", true, true,
         [](Operands o) {
             o.x.DivideRemEuclidean(o.y, o.z);
             EXPECT_TRUE(IsNormalised(o.z)) << "remain";
             return Text(o.x) + " " + Text(o.z);
         },
         EuclideanPair},
        // Powers, roots and number theory.
        {"Pow", true, true, [](Operands o) { return o.x.Pow(3), Text(o.x); },
         [](const mpz_class& a, const mpz_class&) { return Str(mpz_class(a * a * a)); }},
        {"ModPow", true, true,
         [](Operands o) {
             // The exponent replaces the 5 that z was made with. z can be overwritten freely, as
             // the test checks only x and y afterwards.
             o.z.Assign(std::string_view(Exponent));
             return o.x.ModPow(o.z, o.y), Text(o.x);
         },
         [](const mpz_class& a, const mpz_class& b) {
             return Str(ModPow(a, mpz_class(Exponent), b));
         }},
        {"Sqroot", true, true, [](Operands o) { return o.x.Sqroot(), Text(o.x); },
         [](const mpz_class& a, const mpz_class&) { return Str(Root(a, 2)); }},
        {"NRoot", true, true, [](Operands o) { return o.x.NRoot(3), Text(o.x); },
         [](const mpz_class& a, const mpz_class&) { return Str(Root(a, 3)); }},
        {"Gcd", true, true, [](Operands o) { return o.x.Gcd(o.y), Text(o.x); },
         [](const mpz_class& a, const mpz_class& b) { return Str(Gcd(a, b)); }},
        {"Gcd Int64", true, true, [](Operands o) { return o.x.Gcd(K), Text(o.x); },
         [](const mpz_class& a, const mpz_class&) { return Str(Gcd(a, K)); }},
        {"InvMod", true, true, [](Operands o) { return o.x.InvMod(o.y), Text(o.x); },
         [](const mpz_class& a, const mpz_class& b) { return Str(InvMod(a, b)); }},
        {"Factorial", true, false, [](Operands o) { return o.x.Factorial(), Text(o.x); },
         [](const mpz_class& a, const mpz_class&) {
             // Negative values and those from 2147483647 up are expected back unchanged, so
             // -123456789012345678901234567890 stays as it is, while 0 gives 1. The guard also
             // keeps mpz_fac_ui from being asked for a factorial too large to compute.
             if (a < 0 || a >= 2147483647) return Str(a);
             mpz_class f;
             mpz_fac_ui(f.get_mpz_t(), a.get_ui());
             return Str(f);
         }},
        // Primality and random values.
        {"IsProbablyPrime", false, false, [](Operands o) { return Str(o.x.IsProbablyPrime()); },
         [](const mpz_class& a, const mpz_class&) {
             // GMP answers 2 for certainly prime and 1 for probably prime; both count as true.
             // Values below 1 are expected to be false without asking GMP.
             return Str(a > 0 && mpz_probab_prime_p(a.get_mpz_t(), 30) > 0);
         }},
        {"Getnextprime", true, false, [](Operands o) { return o.x.Getnextprime(), Text(o.x); },
         [](const mpz_class& a, const mpz_class&) {
             // Everything below 3 is expected to give 3, even 0 and 1, for which GMP would answer
             // 2. From 3 up the result is strictly greater than a: 25 gives 29.
             mpz_class p = 3;
             if (a >= 3) mpz_nextprime(p.get_mpz_t(), a.get_mpz_t());
             return Str(p);
         }},
        {"BitCount", false, true, [](Operands o) { return Str(std::int64_t{o.x.BitCount()}); },
         [](const mpz_class& a, const mpz_class&) {
             // In base 2 mpz_sizeinbase is exact, so 25 gives 5, but it returns 1 for zero; the
             // guard makes zero and negative values count 0 bits.
             return Str(std::int64_t(a > 0 ? mpz_sizeinbase(a.get_mpz_t(), 2) : 0));
         }},
        {"Random", true, true,
         [](Operands o) {
             o.x.Random(o.y);
             const mpz_class r = BigIntegerOracle::ToMpz(o.x), b = BigIntegerOracle::ToMpz(o.y);
             // A random result has no fixed expected value, so one within 0 to b - 1 is reported
             // as "in range". Outside it the number itself is returned and shows up in the failure
             // message. A bound below 1 must give exactly 0.
             return b < 1 ? Text(o.x) : (r >= 0 && r < b ? "in range" : Text(o.x));
         },
         [](const mpz_class&, const mpz_class& b) { return b < 1 ? "0" : "in range"; }},
        // Operator forms.
        {"a + b", false, true, [](Operands o) { return Text(o.x + o.y); },
         [](const mpz_class& a, const mpz_class& b) { return Str(mpz_class(a + b)); }},
        {"a / b", false, true, [](Operands o) { return Text(o.x / o.y); },
         [](const mpz_class& a, const mpz_class& b) { return Str(TruncQuotient(a, b)); }},
        {"a < b", false, true, [](Operands o) { return Str(o.x < o.y); },
         [](const mpz_class& a, const mpz_class& b) { return Str(a < b); }},
        {"++a", true, true, [](Operands o) { return Text(++o.x); },
         [](const mpz_class& a, const mpz_class&) { return Str(mpz_class(a + 1)); }},
    };
    return operations;
}

struct ValuePair {
    std::string a, b;
};

// b must be written as Text would print it, without leading zeros or a plus sign, because the test
// compares y's text with it afterwards. It must not be 0 either, as the division rows divide by
// it.
std::vector<ValuePair> ValuePairs() {
    std::vector<ValuePair> pairs = {
        {"1", "999"},
        {"-123456789012345678901234567890", "98765432109"},
        {"99999999999999999999", "-100000000001"},
        {"0", "12345678901"},
        {"25", "-7"},
        {"2305843009213693951", "1000000007"}, // primes
    };
    // Long operands: Karatsuba's path at the small bases, long division.
    TOperandSource source(20261224);
    // The long pair has to stay last: the test recognises it by its position when it leaves out
    // the operations that are too slow for a thousand digits.
    pairs.push_back({source.Signed(1000, true), source.Signed(700, false)});
    return pairs;
}

// Regression: a value made at one base and used after SetDigitBase chose
// another was taken digit for digit, so 1 + 999 gave "10" with digits that
// were not normalised, and a third of such sums, products and quotients
// were wrong.
TEST_F(MixedBaseTest, EveryOperationConvertsOperandsOfAnotherBase) {
    // Three independent choices from four bases give 64 combinations for each pair of values, four
    // of which use one base throughout.
    const std::int32_t bases[] = {10, 1000, 100000, 1000000};
    const std::vector<ValuePair> pairs = ValuePairs();
    for (const Operation& op : Operations()) {
        for (const std::int32_t xBase : bases) {
            for (const std::int32_t yBase : bases) {
                for (const std::int32_t current : bases) {
                    for (std::size_t p = 0; p < pairs.size(); ++p) {
                        if (!op.anySize && p + 1 == pairs.size()) continue;
                        const ValuePair& v = pairs[p];
                        // The base is a global setting that FromText uses for the values it makes,
                        // so each SetDigitBase has to come directly before the operands meant for
                        // it. All three are made afresh in each pass, since the operation may have
                        // changed x and z.
                        BigIntegers::SetDigitBase(xBase);
                        TInteger x = FromText(v.a);
                        BigIntegers::SetDigitBase(yBase);
                        const TInteger y = FromText(v.b);
                        TInteger z = FromText("5");
                        BigIntegers::SetDigitBase(current);
                        const std::string context =
                            std::string(op.name) + " at base " + std::to_string(current) +
                            ", x (base " + std::to_string(xBase) + ") = " + v.a + ", y (base " +
                            std::to_string(yBase) + ") = " + v.b;
                        ASSERT_EQ(op.run({x, y, z}), op.expected(mpz_class(v.a), mpz_class(v.b)))
                            << context;
                        // An operation that only reads x, or Assign, leaves x at its own base,
                        // where the digits need not be normal for the current one.
                        if (op.changesX) {
                            EXPECT_TRUE(IsNormalised(x)) << context;
                        }
                        // The operation may convert y only in a copy: both the base and the value
                        // of the caller's operand have to survive.
                        ASSERT_EQ(y.GetBase(), yBase) << context;
                        ASSERT_EQ(Text(y), v.b) << context;
                    }
                }
            }
        }
    }
    // The base outlives the test, so it is set back for whatever runs next in the same process.
    BigIntegers::SetDigitBase(BigIntegers::WorkingBase);
}

} // namespace
