// SPDX-License-Identifier: MIT
// TInteger against GMP through decimal text both ways, over random signed
// operands with a fixed seed: at the working base and at the other bases,
// whose small digits force every carry and borrow path.
#include "BigIntegerOracle.h"
#include "BigIntegers.h"
#include "BigIntegersState.h"
#include "PlatformFixtures.h"
#include "SanitizerScale.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using BigIntegerOracle::IsNormalised;
using BigIntegers::TInteger;
using TestSupport::MessageRecorder;

namespace {

constexpr std::uint64_t Seed = 20261222;

constexpr std::size_t LongestRandomText = 3000;
// Lengths in base-100000 digits around the Karatsuba thresholds (300), the
// schoolbook base case (100), the longest factor of the products summed in
// doubles (256) and powers of two (512, 1024).
constexpr std::size_t StructuredLengths[] = {99,  100, 101, 255, 256, 257,  299,
                                             300, 301, 511, 512, 513, 1023, 1024};

// Operand texts: random decimal digits, or base-100000 digits that are
// mostly 0 and 99999 so that sums carry and differences borrow in long runs.
class TOperandSource {
public:
    explicit TOperandSource(std::uint64_t seed) : random_(seed) {}

    std::string Next() {
        const std::string magnitude =
            Uniform(0, 9) < 7 ? RandomDigits(Uniform(1, LongestRandomText)) : StructuredDigits();
        return Uniform(0, 1) == 0 ? "-" + magnitude : magnitude;
    }

    // A text of 1 to 19 digits, for the Int64 conversions.
    std::string Short() {
        const std::string magnitude = RandomDigits(Uniform(1, 19));
        return Uniform(0, 1) == 0 ? "-" + magnitude : magnitude;
    }

private:
    std::size_t Uniform(std::size_t lo, std::size_t hi) {
        return std::uniform_int_distribution<std::size_t>(lo, hi)(random_);
    }

    std::string RandomDigits(std::size_t n) {
        std::string text(n, '0');
        for (char& c : text)
            c = static_cast<char>('0' + Uniform(0, 9));
        if (text[0] == '0') text[0] = '1';
        return text;
    }

    std::string StructuredDigits() {
        const std::size_t n = StructuredLengths[Uniform(0, std::size(StructuredLengths) - 1)];
        std::string text = "99999";
        for (std::size_t i = 1; i < n; ++i) {
            const std::size_t kind = Uniform(0, 9);
            text += kind < 4 ? "00000" : kind < 8 ? "99999" : RandomDigits(5);
        }
        return text;
    }

    std::mt19937_64 random_;
};

TInteger Value(const std::string& text) {
    TInteger x(0);
    x.Assign(text);
    return x;
}

class BigIntegersAgainstGmp : public ::testing::TestWithParam<std::int32_t> {
protected:
    void SetUp() override { BigIntegers::SetDigitBase(GetParam()); }
    void TearDown() override {
        BigIntegers::SetDigitBase(BigIntegers::WorkingBase);
        EXPECT_TRUE(messages.Messages().empty()) << messages.Messages()[0];
    }

    // Result and pool state after one operation, against GMP's value.
    ::testing::AssertionResult Agrees(const char* operation, const std::string& a,
                                      const std::string& b, const TInteger& result,
                                      const mpz_class& expected) const {
        const std::string text = result.ConvertToDecimalString(false);
        std::ostringstream fault;
        if (text != expected.get_str())
            fault << "wrong value";
        else if (!IsNormalised(result))
            fault << "not normalised";
        else if (BigIntegers::ScratchPadsInUse != 0)
            fault << BigIntegers::ScratchPadsInUse << " scratch pads left in use";
        else
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << fault.str() << " from " << operation << " at base " << GetParam() << ", seed "
               << Seed << "\n  a = " << a << "\n  b = " << b << "\n  result   = " << text
               << "\n  expected = " << expected.get_str();
    }

    void CheckPair(const std::string& a, const std::string& b) const {
        const mpz_class A(a), B(b);
        const TInteger x = Value(a), y = Value(b);
        EXPECT_TRUE(Agrees("Assign text", a, b, x, A));
        EXPECT_TRUE(Agrees("Assign grouped text", a, b, Value(x.ConvertToDecimalString(true)), A));

        TInteger r = x;
        r.Add(y);
        EXPECT_TRUE(Agrees("Add", a, b, r, A + B));
        r = x;
        r.Subtract(y);
        EXPECT_TRUE(Agrees("Subtract", a, b, r, A - B));
        EXPECT_TRUE(Agrees("Subtract's argument", a, b, y, B));
        const int order = cmp(A, B);
        EXPECT_EQ(x.Compare(y), (order > 0) - (order < 0)) << "Compare " << a << " with " << b;

        r = x;
        r.Mult(y);
        EXPECT_TRUE(Agrees("Mult", a, b, r, A * B));
        r = x;
        r.Square();
        EXPECT_TRUE(Agrees("Square", a, b, r, A * A));
        r = x;
        r.FastMult(y);
        EXPECT_TRUE(Agrees("FastMult", a, b, r, A * B));
        EXPECT_TRUE(Agrees("FastMult's argument", a, b, y, B));
        r = x;
        r.FastMult(r);
        EXPECT_TRUE(Agrees("FastMult by itself", a, b, r, A * A));
        r = x;
        r.Mult(r);
        EXPECT_TRUE(Agrees("Mult by itself", a, b, r, A * A));
        r = x;
        r.Add(r);
        EXPECT_TRUE(Agrees("Add itself", a, b, r, A + A));
        r = x;
        r.Subtract(r);
        EXPECT_TRUE(Agrees("Subtract itself", a, b, r, mpz_class(0)));
        r = x;
        r.FastSquare();
        EXPECT_TRUE(Agrees("FastSquare", a, b, r, A * A));
    }

    void CheckInt64(const std::string& a, std::int64_t b) const {
        const mpz_class A(a);
        const bool fits = A.fits_slong_p() && A != LONG_MIN;
        std::int64_t n = 0;
        EXPECT_EQ(Value(a).ConvertToInt64(n), fits) << a << " at base " << GetParam();
        if (fits) {
            EXPECT_EQ(n, A.get_si()) << a;
        }
        const mpz_class B(static_cast<long>(b));
        const std::string bText = B.get_str();
        TInteger r = Value(a);
        r.Add(b);
        EXPECT_TRUE(Agrees("Add Int64", a, bText, r, A + B));
        r = Value(a);
        r.Subtract(b);
        EXPECT_TRUE(Agrees("Subtract Int64", a, bText, r, A - B));
        r = Value(a);
        r.Mult(b);
        EXPECT_TRUE(Agrees("Mult Int64", a, bText, r, A * B));
        const int order = cmp(A, B);
        EXPECT_EQ(Value(a).Compare(b), (order > 0) - (order < 0)) << a << " vs " << b;
    }

    // Sanitizer builds run half of the operand pairs.
    int Pairs(int count) const { return TestSupport::Scaled(count, 2); }

    MessageRecorder messages;
};

TEST_P(BigIntegersAgainstGmp, RandomPairs) {
    TOperandSource source(Seed + GetParam());
    const int count = Pairs(GetParam() == BigIntegers::WorkingBase ? 400 : 40);
    for (int i = 0; i < count; ++i) {
        const std::string a = source.Next(), b = source.Next();
        CheckPair(a, b);
        if (HasFailure()) return;
    }
}

TEST_P(BigIntegersAgainstGmp, Int64Operands) {
    TOperandSource source(Seed * 3 + GetParam());
    std::mt19937_64 random(Seed);
    const std::int64_t edges[] = {0,          1,          -1,          LONG_MAX,   LONG_MIN,
                                  2147483647, 2147483648, -2147483647, -2147483648};
    for (std::int64_t e : edges)
        for (const char* a : {"0", "9223372036854775807", "-9223372036854775808",
                              "9223372036854775808", "-123456789012345678901234567890"})
            CheckInt64(a, e);
    for (int i = 0; i < Pairs(2000); ++i) {
        const std::string a = i % 2 == 0 ? source.Short() : source.Next();
        const auto b = static_cast<std::int64_t>(random() >> (random() % 64));
        CheckInt64(a, i % 3 == 0 ? -b : b);
        if (HasFailure()) return;
    }
}

// Multipliers below the base take the split single-digit path, whose digits
// can come out at exactly the base and then carry through a run of top
// digits.
TEST_P(BigIntegersAgainstGmp, DigitMultipliers) {
    TOperandSource source(Seed * 5 + GetParam());
    std::mt19937_64 random(Seed);
    const std::int32_t base = GetParam();
    for (int i = 0; i < Pairs(1000); ++i) {
        const std::string a = source.Next();
        const auto m = static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(base));
        TInteger r = Value(a);
        r.Mult(m);
        EXPECT_TRUE(Agrees("Mult by a digit", a, std::to_string(m), r, mpz_class(a) * m));
        if (HasFailure()) return;
    }
    if (base != BigIntegers::WorkingBase) return;
    // 3 × [..., 66667, 33333, 33333, ...] (lowest first): the second 33333
    // takes the carry out of the first, which took the 2 from 66667 × 3,
    // and comes out at 99999 + 1; the 99999s above carry it on. Low random
    // digits and run lengths shift the run across the four-digit chunks.
    for (std::size_t low = 0; low < 8; ++low)
        for (std::size_t run = 1; run < 14; ++run) {
            std::string a;
            for (std::size_t k = 0; k < run; ++k)
                a += "33333";
            a += "66667";
            for (std::size_t k = 0; k < low; ++k)
                a += std::to_string(10000 + random() % 90000);
            TInteger r = Value(a);
            r.Mult(std::int64_t{3});
            EXPECT_TRUE(Agrees("Mult by 3", a, "3", r, mpz_class(a) * 3));
        }
}

// Products and squares summed in double columns at the working base, sixteen
// columns a block (the square weighs the eight rows of its diagonal band;
// blocks of 32 rows or more take them four apart): every length up to 40
// digits and the lengths around 64, 128 and the longest shorter factor
// (256), against partners of about the same length and longer ones, with
// digits of B - 1 (the largest column sums), runs of 0 and B - 1, and random
// digits.
TEST_P(BigIntegersAgainstGmp, SmallProductBlocks) {
    if (GetParam() != BigIntegers::WorkingBase) return;
    std::mt19937_64 random(Seed * 7);
    // n base-100000 digits, the top one nonzero: kind 0 all 99999, kind 1
    // runs of 00000 and 99999 with a few random digits, kind 2 random.
    const auto digits = [&](std::size_t n, int kind) {
        std::string text = kind == 2 ? std::to_string(1 + random() % 99999) : "99999";
        for (std::size_t i = 1; i < n; ++i) {
            const std::uint64_t pick = kind == 0 ? 9 : kind == 1 ? random() % 10 : 0;
            const std::string digit = std::to_string(random() % 100000);
            text += pick < 4   ? "00000"
                    : pick < 9 ? "99999"
                               : std::string(5 - digit.size(), '0') + digit;
        }
        return text;
    };
    std::vector<std::size_t> lengths;
    for (std::size_t n = 1; n <= 40; ++n)
        lengths.push_back(n);
    for (std::size_t n : {60, 61, 62, 63, 64, 65, 66, 124, 127, 128, 129, 250, 255, 256})
        lengths.push_back(n);
    for (std::size_t n : lengths)
        for (int kind = 0; kind < 3; ++kind) {
            const std::string a = digits(n, kind);
            TInteger r = Value(a);
            r.Square();
            EXPECT_TRUE(Agrees("Square", a, a, r, mpz_class(a) * mpz_class(a)));
            for (std::size_t m : {n - 1, n, n + 1, n + 15, std::size_t{300}}) {
                if (m == 0) continue;
                const std::string b = digits(m, (kind + static_cast<int>(m)) % 3);
                r = Value(a);
                r.Mult(Value(b));
                EXPECT_TRUE(Agrees("Mult", a, b, r, mpz_class(a) * mpz_class(b)));
            }
            if (HasFailure()) return;
        }
    // 3 × [..., 66667, 33333, 33333] (lowest first) as a product of two
    // integers: the second 33333 comes out at B (see DigitMultipliers), at
    // every lane and block position that the low digits move it to.
    for (std::size_t low = 0; low < 2 * 16; ++low) {
        std::string a = "333333333366667";
        for (std::size_t k = 0; k < low; ++k)
            a += std::to_string(10000 + random() % 90000);
        TInteger r = Value(a);
        r.Mult(Value("3"));
        EXPECT_TRUE(Agrees("Mult by the integer 3", a, "3", r, mpz_class(a) * 3));
    }
}

INSTANTIATE_TEST_SUITE_P(Base, BigIntegersAgainstGmp, ::testing::Values(100000, 10, 1000, 1000000));

} // namespace
