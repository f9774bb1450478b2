// SPDX-License-Identifier: MIT
// TInteger powers, roots and number theory: Factorial, Fibonacci, Pow, ModPow, Sqroot,
// NRoot, Gcd, InvMod and IsOdd, with their degenerate inputs, the pending-
// message points, and GMP as the reference.
#include "BigIntegerOracle.h"
#include "BigIntegersThresholds.h"

#include <gtest/gtest.h>

#include <bit>
#include <numeric>
#include <vector>

using BigIntegerOracle::FromText;
using BigIntegerOracle::Scaled;
using BigIntegerOracle::Text;
using BigIntegerOracle::ToMpz;
using BigIntegerOracle::TOperandSource;
using BigIntegers::TInteger;

namespace {

using PowersTest = BigIntegerOracle::TBigIntegerTest;

// Counts the calls of the pending-message hook while it is alive.
class PendingMessageCounter {
public:
    // Setting the hook returns the one that was installed before, which is kept for the
    // destructor.
    PendingMessageCounter() : previous_(Platform::SetPendingMessagesHook([this] { ++count_; })) {}
    // Puts the earlier hook back, so the installed one, which holds a pointer to this object, is
    // not called after the object is gone. Nested counters unwind correctly because scopes end in
    // reverse order.
    ~PendingMessageCounter() { Platform::SetPendingMessagesHook(std::move(previous_)); }
    // The hook captures this, so a copy would count nothing itself and would restore the earlier
    // hook a second time. Deleting the copy operations rules out moves as well.
    PendingMessageCounter(const PendingMessageCounter&) = delete;
    PendingMessageCounter& operator=(const PendingMessageCounter&) = delete;
    int Count() const { return count_; }

private:
    // Declared before previous_ so that it is already 0 when the initialiser of previous_ installs
    // the hook.
    int count_ = 0;
    Platform::PendingMessagesHook previous_;
};

struct PowCase {
    std::string base;
    std::int64_t exponent;
    std::string expected;
};

// Besides ordinary signs these fix the edge rules: 0 to the power 0 is 1, and a negative exponent
// gives 0. 99999 is the largest digit at base 10^5, and its square splits into the digits 99998
// and 00001.
const PowCase PowCases[] = {
    {"-2", 3, "-8"},
    {"-2", 2, "4"},
    {"0", 5, "0"},
    {"0", 0, "1"},
    {"7", -1, "0"},
    {"-7", 1, "-7"},
    {"99999", 2, "9999800001"},
    {"-10", 21, "-1000000000000000000000"},
};

TEST_F(PowersTest, Pow) {
    for (const PowCase& c : PowCases) {
        TInteger x = FromText(c.base);
        x.Pow(c.exponent);
        EXPECT_EQ(Text(x), c.expected) << c.base << " ^ " << c.exponent;
    }
    // The sign is checked on its own, since the text of a zero need not reveal a wrong one.
    TInteger zero = FromText("0");
    zero.Pow(3);
    EXPECT_EQ(zero.GetSign(), 0);
}

TEST_F(PowersTest, PowLetsMessagesThroughOncePerHalving) {
    PendingMessageCounter counter;
    TInteger x(3);
    x.Pow(1024); // ten halvings down to 1
    // An exact count, so a change to how often Pow calls the hook fails here even if the power is
    // still right.
    EXPECT_EQ(counter.Count(), 10);
    mpz_class expected;
    mpz_ui_pow_ui(expected.get_mpz_t(), 3, 1024);
    EXPECT_EQ(Text(x), expected.get_str());
}

// Powers of hundreds of thousands of digits, whose squares and products take
// Karatsuba and the transform: still one message pass per halving.
TEST_F(PowersTest, LongPowersMatchGmpWithOneMessagePassPerHalving) {
    const std::pair<long, std::uint64_t> cases[] = {{7, 100000}, {3, 1u << 20}, {99999, 77777}};
    for (const auto& [base, exponent] : cases) {
        PendingMessageCounter counter;
        TInteger x(base);
        x.Pow(static_cast<std::int64_t>(exponent));
        EXPECT_EQ(counter.Count(), std::bit_width(exponent) - 1) << base << " ^ " << exponent;
        mpz_class expected;
        mpz_ui_pow_ui(expected.get_mpz_t(), static_cast<unsigned long>(base), exponent);
        EXPECT_EQ(Text(x), expected.get_str()) << base << " ^ " << exponent;
    }
}

TEST_F(PowersTest, Factorial) {
    // 20! is the largest factorial that fits in 64 signed bits. The last two kinds of input, a
    // negative number and 2147483647, are left unchanged rather than reported as errors.
    const std::pair<std::string, std::string> cases[] = {
        {"20", "2432902008176640000"}, {"1", "1"}, {"0", "1"}, {"2", "2"}, {"-3", "-3"},
        {"2147483647", "2147483647"},
    };
    for (const auto& [n, expected] : cases) {
        TInteger x = FromText(n);
        x.Factorial();
        EXPECT_EQ(Text(x), expected) << n << "!";
    }
}

TEST_F(PowersTest, FactorialLetsMessagesThroughFourTimesIn128Factors) {
    PendingMessageCounter counter;
    TInteger x(200);
    x.Factorial(); // next factors 79, 95, 111 and 127 match the mask
    // The four factors have the bits of 79 (1001111) in common. The next number with all of them
    // is 128 + 79 = 207, beyond the factors of 200!, so the count stays at four. A larger argument
    // would need another expected count.
    EXPECT_EQ(counter.Count(), 4);
    mpz_class expected;
    mpz_fac_ui(expected.get_mpz_t(), 200);
    EXPECT_EQ(Text(x), expected.get_str());
}

// Pow's products at every length: a base whose running product and square
// meet in the schoolbook range, Karatsuba's (300 to 4000 digits), the
// transform's and the transform in pieces (a long square by a short
// product), each with negative bases.
TEST_F(PowersTest, PowsAcrossTheProductPathsMatchGmp) {
    const std::pair<long, unsigned long> cases[] = {
        {12345, 3001}, {-99999, 1377}, {-3, 40001}, {99999, 16385}, {2, 1048577}, {-10, 123457},
    };
    for (const auto& [base, exponent] : cases) {
        TInteger x(base);
        x.Pow(static_cast<std::int64_t>(exponent));
        mpz_class expected;
        mpz_pow_ui(expected.get_mpz_t(), mpz_class(base).get_mpz_t(), exponent);
        ASSERT_TRUE(mpz_class(Text(x)) == expected) << base << " ^ " << exponent;
        ASSERT_TRUE(BigIntegerOracle::IsNormalised(x)) << base << " ^ " << exponent;
    }
}

// Binary splitting: runs of BigIntegers::FactorialLeafFactors factors, so n
// on both sides of one run, of two, and trees of every depth up to 10^5!,
// against mpz_fac_ui.
TEST_F(PowersTest, FactorialsAroundTheRunLengthMatchGmp) {
    constexpr unsigned long run = BigIntegers::FactorialLeafFactors;
    for (const unsigned long n : {run - 1, run, run + 1, 2 * run - 1, 2 * run, 2 * run + 1, 1000ul,
                                  4097ul, 30000ul, 100000ul}) {
        TInteger x(static_cast<std::int64_t>(n));
        x.Factorial();
        mpz_class expected;
        mpz_fac_ui(expected.get_mpz_t(), n);
        ASSERT_TRUE(mpz_class(Text(x)) == expected) << n << "!";
        ASSERT_TRUE(BigIntegerOracle::IsNormalised(x)) << n << "!";
    }
}

// The tree keeps the sequential product's message points: after the factor f
// when (f - 1 and 79) = 79, for 2 <= f < n.
TEST_F(PowersTest, FactorialTreeLetsMessagesThroughAsTheSequentialProduct) {
    for (const std::int64_t n : {127, 128, 5000, 20001}) {
        int expected = 0;
        for (std::int64_t j = 1; j <= n - 2; ++j)
            expected += (j & 79) == 79;
        PendingMessageCounter counter;
        TInteger x(n);
        x.Factorial();
        EXPECT_EQ(counter.Count(), expected) << n << "!";
    }
}

TEST_F(PowersTest, Fibonacci) {
    const std::pair<std::string, std::string> cases[] = {
        {"0", "0"},
        {"1", "1"},
        {"2", "1"},
        {"-1", "1"},
        {"-2", "-1"},
        {"-10", "-55"},
        {"-9", "34"},
        {"93", "12200160415121876738"},
        {"2147483647", "2147483647"}, // past the limit: unchanged
        {"-2147483647", "-2147483647"},
    };
    for (const auto& [n, expected] : cases) {
        TInteger x = FromText(n);
        x.Fibonacci();
        EXPECT_EQ(Text(x), expected) << "F(" << n << ")";
    }
}

// Every index up to 300 (each bit pattern of the doubling's steps) and long
// ones up to 10^6 (the squares on Karatsuba's and the transform's paths),
// at the working base and at 10 and 10^6, against mpz_fib_ui; one message
// pass per bit after the first.
TEST_F(PowersTest, FibonacciMatchesGmpWithOneMessagePassPerBit) {
    for (const std::int32_t base : {100000, 10, 1000000}) {
        BigIntegers::SetDigitBase(base);
        std::vector<unsigned long> indices(301);
        std::iota(indices.begin(), indices.end(), 0);
        if (base == BigIntegers::WorkingBase)
            indices.insert(indices.end(), {65535, 65536, 1000001});
        indices.insert(indices.end(), {4095, 20000});
        for (const unsigned long n : indices) {
            PendingMessageCounter counter;
            TInteger x(static_cast<std::int64_t>(n));
            x.Fibonacci();
            mpz_class expected;
            mpz_fib_ui(expected.get_mpz_t(), n);
            ASSERT_TRUE(mpz_class(Text(x)) == expected) << "F(" << n << ") at base " << base;
            ASSERT_TRUE(BigIntegerOracle::IsNormalised(x)) << "F(" << n << ")";
            ASSERT_EQ(counter.Count(), n == 0 ? 0 : std::bit_width(n) - 1) << "F(" << n << ")";
        }
    }
    BigIntegers::SetDigitBase(BigIntegers::WorkingBase);
}

struct ModPowCase {
    std::string base, exponent, modulus, expected;
};

// The result takes the sign of the power, not of the modulus: (-2)^3 = -8 leaves -3 by 5, and -497
// acts like 497. An exponent of 0 gives 1 even with modulus 0, so that case wins over the rule
// that a zero modulus changes nothing. Modulus 1 always leaves 0.
const ModPowCase ModPowCases[] = {
    {"4", "13", "497", "445"},  {"-2", "3", "5", "-3"},
    {"-2", "2", "5", "4"},      {"5", "0", "0", "1"},
    {"5", "3", "0", "5"},  // m = 0: unchanged
    {"5", "-3", "7", "5"}, // negative exponent: unchanged
    {"4", "13", "-497", "445"}, {"12345678901234567890", "1", "1000", "890"},
    {"3", "5", "1", "0"},
};

TEST_F(PowersTest, ModPow) {
    for (const ModPowCase& c : ModPowCases) {
        TInteger x = FromText(c.base);
        x.ModPow(FromText(c.exponent), FromText(c.modulus));
        EXPECT_EQ(Text(x), c.expected) << c.base << " ^ " << c.exponent << " mod " << c.modulus;
    }
}

TEST_F(PowersTest, ModPowWithSelfAsArgument) {
    // x is base and exponent at once, so ModPow must not overwrite it before the exponent has been
    // read. The second half does the same with the modulus: 7^5 is a multiple of 7, hence 0.
    TInteger x(7);
    x.ModPow(x, FromText("1000")); // 7^7 = 823543
    EXPECT_EQ(Text(x), "543");
    TInteger y(7);
    y.ModPow(FromText("5"), y);
    EXPECT_EQ(Text(y), "0");
}

// The reference for ModPow: the truncated remainder of base^e by m, which has
// the sign of the power.
mpz_class GmpModPow(const mpz_class& base, const mpz_class& e, const mpz_class& m) {
    mpz_class r;
    const mpz_class magnitude = abs(base), modulus = abs(m);
    // Magnitudes go in, so the answer lies from 0 to |m| - 1, and the sign is added below for a
    // negative base with an odd exponent. For (-2)^3 by 5 GMP gives 3 and the function -3. The
    // exponent must not be negative and m must not be 0.
    mpz_powm(r.get_mpz_t(), magnitude.get_mpz_t(), e.get_mpz_t(), modulus.get_mpz_t());
    return base < 0 && mpz_odd_p(e.get_mpz_t()) ? mpz_class(-r) : r;
}

TEST_F(PowersTest, ModPowAgainstGmp) {
    const std::uint64_t seed = 7007;
    TOperandSource source(seed);
    struct Size {
        int bits, count;
    };
    // A bit size of 0 marks the last group, whose operands get random lengths instead of a fixed
    // one.
    for (const Size size : {Size{1024, Scaled(6)}, Size{2048, Scaled(2)}, Size{0, Scaled(150)}}) {
        for (int i = 0; i < size.count; ++i) {
            // Decimal digits of the operands: the bit size, or 1 to 120 digits.
            const auto digits = [&] {
                // 0.30103 is the decimal logarithm of 2, so 1024 bits become 308 + 1 = 309 digits
                // and 2048 bits 617. In the last group each call draws anew, so base, exponent and
                // modulus differ in length.
                return size.bits ? static_cast<std::int64_t>(size.bits * 0.30103) + 1
                                 : source.Uniform(1, 120);
            };
            const bool structured = source.Chance(0.3);
            const std::string b = source.Signed(digits(), structured);
            // Taken from Digits rather than Signed: ModPow leaves the base unchanged for a
            // negative exponent, a rule that GmpModPow does not follow.
            const std::string e = source.Digits(digits(), structured);
            const std::string m = source.Signed(digits(), structured);
            TInteger x = FromText(b);
            x.ModPow(FromText(e), FromText(m));
            ASSERT_EQ(Text(x), GmpModPow(mpz_class(b), mpz_class(e), mpz_class(m)).get_str())
                << "seed " << seed << "\nbase = " << b << "\ne = " << e << "\nm = " << m;
        }
    }
}

// The exponent's bits come off several at a time (58 at base 10 down to 42
// at base 10^6, as many as keep the remainder times the base below 2^62):
// exponents around those chunks and longer ones, at every base, with moduli
// of one digit (the short remainder) and of many.
TEST_F(PowersTest, ModPowExponentsAroundBitChunksAtEveryBase) {
    // Mostly powers of two with their neighbours, so that a chunk is all ones, or a single one is
    // followed by zeros only. 2^42, 2^45 and 2^58 are the chunk sizes at bases 10^6, 10^5 and 10:
    // at base 10, 10 × 2^58 is below 2^62 and 10 × 2^59 is not. 2^116 makes two full chunks at
    // base 10.
    const char* const exponents[] = {"1",
                                     "2",
                                     "7",
                                     "8",
                                     "9",
                                     "65535",
                                     "65536",
                                     "65537",
                                     "524287",
                                     "524288",
                                     "524289",
                                     "4294967297",
                                     "281474976710655",
                                     "4398046511103",
                                     "4398046511104",
                                     "4398046511105",
                                     "35184372088831",
                                     "35184372088832",
                                     "35184372088833",
                                     "288230376151711743",
                                     "288230376151711744",
                                     "288230376151711745",
                                     "83076749736557242056487941267521535",
                                     "83076749736557242056487941267521536",
                                     "340282366920938463463374607431768211457"};
    // 7 is a single digit at every base. 99991 is one digit at bases 10^5 and 10^6 but several at
    // the smaller ones, so it changes paths as the base changes.
    const char* const moduli[] = {"7", "99991", "1000000000000000000000000000000000000000007"};
    for (const std::int32_t base : {10, 100, 1000, 10000, 100000, 1000000}) {
        BigIntegers::SetDigitBase(base);
        for (const char* e : exponents) {
            for (const char* m : moduli) {
                // The base is negative, so odd exponents also test the sign of the remainder,
                // while even ones must give a positive result.
                TInteger x = FromText("-123456789012345678901234567890");
                x.ModPow(FromText(e), FromText(m));
                EXPECT_EQ(Text(x), GmpModPow(mpz_class("-123456789012345678901234567890"),
                                             mpz_class(e), mpz_class(m))
                                       .get_str())
                    << "base " << base << ": ^ " << e << " mod " << m;
            }
        }
    }
    // Later tests expect the working base, and the setting is global.
    BigIntegers::SetDigitBase(BigIntegers::WorkingBase);
}

struct RootCase {
    std::string value;
    std::int64_t root;
    std::string expected;
};

// Roots below 2 and values below 0 give 0. Around the end of the Int64 range, 3037000499² is
// 9223372030926249001, still inside it, while the next square is 9223372037000250000, outside it;
// a check by squaring r + 1 must therefore not overflow. 2^63 has the 63rd root 2, and one less
// already gives 1.
const RootCase RootCases[] = {
    {"99", 2, "9"},
    {"100", 2, "10"},
    {"9999999999999999999999999999999999999999", 2, "99999999999999999999"}, // large path
    {"10000000000000000000000000000000000000000", 2, "100000000000000000000"},
    {"26", 3, "2"},
    {"27", 3, "3"},
    {"12345678901234567890123456789012345678901234567890", 200, "1"},
    {"-4", 2, "0"},
    {"0", 2, "0"},
    {"17", 1, "0"},
    {"17", 0, "0"},
    {"1", 5, "1"},
    {"9223372036854775807", 2, "3037000499"}, // (r + 1)² passes the Int64 range
    {"9223372036854775807", 63, "1"},
    {"9223372036854775807", 9223372036854775807, "1"},
    {"9223372036854775808", 63, "2"}, // 2^63: large path
    {"9223372036854775808", 64, "1"},
    {"9223372036854775808", 9223372036854775807, "1"},
};

TEST_F(PowersTest, Roots) {
    for (const RootCase& c : RootCases) {
        TInteger x = FromText(c.value);
        x.NRoot(c.root);
        EXPECT_EQ(Text(x), c.expected) << c.root << "th root of " << c.value;
    }
    // Sqroot has to agree with NRoot(2) on the same value.
    TInteger x = FromText("99");
    x.Sqroot();
    EXPECT_EQ(Text(x), "9");
}

TEST_F(PowersTest, RootsAgainstGmp) {
    const std::uint64_t seed = 8008;
    TOperandSource source(seed);
    for (int i = 0; i < Scaled(300); ++i) {
        const std::int64_t root = source.Uniform(2, 7);
        // One value in ten may have up to 1500 digits, the rest up to 200, which keeps the run
        // short yet reaches long operands.
        mpz_class value(
            source.Digits(source.Uniform(1, i % 10 == 0 ? 1500 : 200), source.Chance(0.3)));
        // Perfect powers and their neighbours test both integer corrections.
        if (source.Chance(0.3)) {
            // Rounding the value down to r^root and shifting it by -1, 0 or 1 puts it where an
            // error of one in the result shows. For cubes near 27, 26 must give 2 while 27 and 28
            // give 3.
            mpz_class r;
            mpz_root(r.get_mpz_t(), value.get_mpz_t(), static_cast<unsigned long>(root));
            mpz_pow_ui(value.get_mpz_t(), r.get_mpz_t(), static_cast<unsigned long>(root));
            value += source.Uniform(-1, 1);
        }
        // A drawn zero, or 1 - 1 from the shift above, would fall under the special rules for
        // values below 1, which the fixed cases cover.
        if (value < 1) value = 1;
        mpz_class expected;
        mpz_root(expected.get_mpz_t(), value.get_mpz_t(), static_cast<unsigned long>(root));
        TInteger x = FromText(value.get_str());
        x.NRoot(root);
        ASSERT_EQ(Text(x), expected.get_str())
            << "seed " << seed << "\nroot " << root << " of " << value.get_str();
    }
}

// Regression: from the root itself Newton's step jumped far above it for a
// high Root, and the slow way back ran past the pass limit, giving 0.
TEST_F(PowersTest, HighRootsOfLargeValues) {
    for (unsigned long root : {30ul, 100ul, 200ul, 300ul})
        for (unsigned long r : {2ul, 3ul, 8ul, 9ul, 40ul}) {
            mpz_class power;
            mpz_ui_pow_ui(power.get_mpz_t(), r, root);
            for (int offset : {-1, 0, 1}) {
                const mpz_class value = power + offset;
                // Only values past the Int64 range are of interest here: 2^30 is left out, and
                // 2^100 is kept. The offset can decide it as well, since the comparison is made
                // after adding it.
                if (value < mpz_class("9223372036854775808")) continue; // the small path
                mpz_class expected;
                mpz_root(expected.get_mpz_t(), value.get_mpz_t(), root);
                TInteger x = FromText(value.get_str());
                x.NRoot(static_cast<std::int64_t>(root));
                EXPECT_EQ(Text(x), expected.get_str())
                    << "root " << root << " of " << r << "^" << root << " + " << offset;
            }
        }
}

// Regression: a start far above the root fell by only (Root - 1) / Root per
// step, and a step from the root jumped above it and raised values of a
// hundred digits to the Root-th power: at base 10 these took 10 s and over
// three minutes (the test's CTest timeout catches a relapse).
TEST_F(PowersTest, HighRootsOfLongValuesSettleAtOnce) {
    struct Case {
        unsigned long base, exponent;
        int offset;
        std::int64_t root;
        const char* expected;
    };
    // Just below 9^2882 the root drops to 8. In the second case 23952 / 3992 = 6, so the root is
    // 10^6, and the added 1 must not change it.
    const Case cases[] = {{9, 2882, -1, 2882, "8"}, {10, 23952, 1, 3992, "1000000"}};
    // Base 10 gives the longest digit arrays and so the most costly steps; 10^5 checks the same
    // values with a fifth of the digits.
    for (const std::int32_t base : {10, 100000}) {
        BigIntegers::SetDigitBase(base);
        for (const Case& c : cases) {
            mpz_class value;
            mpz_ui_pow_ui(value.get_mpz_t(), c.base, c.exponent);
            value += c.offset;
            TInteger x = FromText(value.get_str());
            x.NRoot(c.root);
            EXPECT_EQ(Text(x), c.expected)
                << "base " << base << ": root " << c.root << " of " << c.base << "^" << c.exponent;
        }
    }
    BigIntegers::SetDigitBase(BigIntegers::WorkingBase);
}

// Roots of every size up to and past the length of Self at every base:
// random values, perfect powers and their neighbours, powers of ten and
// their neighbours (the leading parts that the start is built from are then
// all zeros or all nines).
TEST_F(PowersTest, RootsOfEveryOrderAgainstGmpAtEveryBase) {
    const std::uint64_t seed = 8118;
    TOperandSource source(seed);
    for (const std::int32_t base : {10, 100, 1000, 10000, 100000, 1000000}) {
        BigIntegers::SetDigitBase(base);
        for (int i = 0; i < Scaled(120); ++i) {
            // The range starts at 19 digits, the length of the largest Int64 value, so the
            // shortest random values can fall on either side of that limit. Every twentieth value
            // may reach 3000 digits.
            const std::int64_t digits = source.Uniform(19, i % 20 == 0 ? 3000 : 400);
            // The three ranges take turns through i % 3: low roots, middling ones, and roots
            // beyond the value's length in bits. A value of d digits is below 2^(4d), so a root of
            // 4d or more has to give 1.
            const std::int64_t roots[] = {source.Uniform(2, 9), source.Uniform(2, 100),
                                          source.Uniform(2, 4 * digits + 10)};
            const auto root = static_cast<unsigned long>(roots[i % 3]);
            mpz_class value;
            switch (source.Uniform(0, 2)) {
            case 0:
                value = mpz_class(source.Digits(digits, source.Chance(0.3)));
                break;
            case 1: {
                // A base of digits / root digits makes the power about as long as asked for. When
                // the root exceeds the digit count the division gives 0, and the maximum keeps one
                // digit.
                const mpz_class r(
                    source.Digits(std::max<std::int64_t>(1, digits / root), source.Chance(0.3)));
                mpz_pow_ui(value.get_mpz_t(), r.get_mpz_t(), root);
                value += source.Uniform(-1, 1);
                break;
            }
            default:
                // 10^digits with an offset of -1 is all nines, and otherwise a one followed by
                // zeros, with perhaps a final one.
                mpz_ui_pow_ui(value.get_mpz_t(), 10, static_cast<unsigned long>(digits));
                value += source.Uniform(-1, 1);
            }
            mpz_class expected;
            mpz_root(expected.get_mpz_t(), value.get_mpz_t(), root);
            TInteger x = FromText(value.get_str());
            x.NRoot(static_cast<std::int64_t>(root));
            ASSERT_EQ(Text(x), expected.get_str())
                << "seed " << seed << ", base " << base << "\nroot " << root << " of "
                << value.get_str();
        }
    }
    BigIntegers::SetDigitBase(BigIntegers::WorkingBase);
}

// Roots of long values through several of Newton's levels (each doubles the
// root's digits), against GMP at three bases, in shapes that put the
// correction of every level to work: perfect powers r^k and their
// neighbours r^k - 1 and r^k + 1, (r + 1)^k - 1 just below the next power,
// all nines, 10^L + 1 and random digits.
TEST_F(PowersTest, LongRootsThroughNewtonLevelsAgainstGmp) {
    const std::uint64_t seed = 8228;
    TOperandSource source(seed);
    for (const std::int32_t base : {100000, 10, 1000000}) {
        BigIntegers::SetDigitBase(base);
        for (const unsigned long root : {2ul, 3ul, 7ul, 101ul}) {
            for (const std::int64_t digits : {3000, 40000}) {
                const mpz_class r(source.Digits(digits / static_cast<std::int64_t>(root), true));
                mpz_class power, next, ten;
                mpz_pow_ui(power.get_mpz_t(), r.get_mpz_t(), root);
                const mpz_class r1 = r + 1;
                mpz_pow_ui(next.get_mpz_t(), r1.get_mpz_t(), root);
                mpz_ui_pow_ui(ten.get_mpz_t(), 10, static_cast<unsigned long>(digits));
                const mpz_class values[] = {power - 1,
                                            power,
                                            power + 1,
                                            next - 1,
                                            ten - 1,
                                            ten + 1,
                                            mpz_class(source.Digits(digits, false))};
                for (const mpz_class& value : values) {
                    mpz_class expected;
                    mpz_root(expected.get_mpz_t(), value.get_mpz_t(), root);
                    TInteger x = FromText(value.get_str());
                    x.NRoot(static_cast<std::int64_t>(root));
                    ASSERT_TRUE(ToMpz(x) == expected)
                        << "seed " << seed << ", base " << base << ", root " << root << " of a "
                        << digits << "-digit value";
                    if (root != 2) continue;
                    x = FromText(value.get_str());
                    x.Sqroot();
                    ASSERT_TRUE(ToMpz(x) == expected) << "Sqroot, base " << base;
                }
            }
        }
    }
    BigIntegers::SetDigitBase(BigIntegers::WorkingBase);
}

TEST_F(PowersTest, Gcd) {
    // The result is never negative, whatever the signs, and zero in either operand gives 0 instead
    // of the other operand's magnitude.
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {"48", "-18", "6"}, {"-48", "18", "6"},
        {"0", "5", "0"},    {"5", "0", "0"},
        {"0", "0", "0"},    {"-7", "-7", "7"},
        {"17", "5", "1"},   {"100000000000000000000", "300000000000000", "100000000000000"},
    };
    for (const auto& [a, b, expected] : cases) {
        TInteger x = FromText(a);
        x.Gcd(FromText(b));
        EXPECT_EQ(Text(x), expected) << "gcd(" << a << ", " << b << ")";
    }
    TInteger x(-48);
    x.Gcd(std::int64_t{18});
    EXPECT_EQ(Text(x), "6");
    // Argument and target are the same object, which has to keep its value: the greatest common
    // divisor of 6 and 6 is 6.
    x.Gcd(x);
    EXPECT_EQ(Text(x), "6");
}

TEST_F(PowersTest, GcdAgainstGmp) {
    const std::uint64_t seed = 9009;
    TOperandSource source(seed);
    for (int i = 0; i < Scaled(300); ++i) {
        const bool structured = source.Chance(0.3);
        mpz_class a(source.Signed(source.Uniform(1, 600), structured));
        mpz_class b(source.Signed(source.Uniform(1, 600), structured));
        // Two random numbers seldom share more than a small factor. Multiplying both by g makes
        // the expected result at least g, so long results are tested too.
        if (source.Chance(0.5)) { // a common factor
            const mpz_class g(source.Digits(source.Uniform(1, 200), structured));
            a *= g;
            b *= g;
        }
        mpz_class expected = gcd(a, b);
        TInteger x = FromText(a.get_str());
        x.Gcd(FromText(b.get_str()));
        ASSERT_EQ(Text(x), expected.get_str())
            << "seed " << seed << "\na = " << a.get_str() << "\nb = " << b.get_str();
    }
}

TEST_F(PowersTest, InvMod) {
    // 3 × 5 = 15 leaves 1 by 7, so the inverse is 5; -3 gives -5, and the sign of the modulus does
    // not matter. 6 and 9 share the factor 3, so there is no inverse and the answer is 0, as it is
    // for a zero operand or modulus. -10 reduces to 3 by its magnitude, hence -5.
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {"3", "7", "5"}, {"-3", "7", "-5"}, {"3", "-7", "5"}, {"6", "9", "0"},    {"1", "2", "1"},
        {"0", "7", "0"}, {"3", "0", "0"},   {"7", "7", "0"},  {"-10", "7", "-5"},
    };
    for (const auto& [a, m, expected] : cases) {
        TInteger x = FromText(a);
        x.InvMod(FromText(m));
        EXPECT_EQ(Text(x), expected) << a << " inverse mod " << m;
    }
}

TEST_F(PowersTest, InvModAgainstGmp) {
    const std::uint64_t seed = 10010;
    TOperandSource source(seed);
    for (int i = 0; i < Scaled(400); ++i) {
        const bool structured = source.Chance(0.3);
        const mpz_class a(source.Signed(source.Uniform(1, 300), structured));
        const mpz_class m(source.Signed(source.Uniform(1, 300), structured));
        const mpz_class expected = BigIntegerOracle::ExpectedInvMod(a, m);
        TInteger x = FromText(a.get_str());
        x.InvMod(FromText(m.get_str()));
        ASSERT_EQ(Text(x), expected.get_str())
            << "seed " << seed << "\na = " << a.get_str() << "\nm = " << m.get_str();
    }
}

TEST_F(PowersTest, IsOdd) {
    // Parity depends on the lowest digit alone, because the bases are even. At base 10^5, 100001
    // has the digits 1 and 1, but 100000 has 1 and 0, so looking at the leading digit would
    // wrongly call it odd.
    EXPECT_TRUE(FromText("-3").IsOdd());
    EXPECT_FALSE(FromText("0").IsOdd());
    EXPECT_TRUE(FromText("100001").IsOdd());
    EXPECT_FALSE(FromText("100000").IsOdd());
}

} // namespace
