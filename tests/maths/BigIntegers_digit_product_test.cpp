// SPDX-License-Identifier: MIT
// Products by one Int64 and Factorial against GMP at every digit base: values
// of 0 to 20 digits and long ones, with runs of 0 and B - 1 digits, and
// multipliers at the edges of the single-digit paths; digits planted so that
// a digit of the product comes out at exactly the base, at every position of
// the four-digit chunks and of the rounds of two chunks.
#include "BigIntegerOracle.h"
#include "BigIntegersState.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using BigIntegerOracle::Scaled;
using BigIntegerOracle::Text;
using BigIntegers::TDigit;
using BigIntegers::TDigits;
using BigIntegers::TInteger;

namespace {

constexpr std::uint64_t Seed = 20261222;

// Digit counts around the chunk (4 digits) and round (8 digits) widths, and
// long values up to the length of 10000!.
constexpr std::size_t LongLengths[] = {31, 32, 33, 100, 1001, 7132};
constexpr std::size_t ShortestLong = 21;

enum class TPattern { Random, AllZero, AllTop, Runs, RandomRuns };
constexpr TPattern Patterns[] = {TPattern::Random, TPattern::AllZero, TPattern::AllTop,
                                 TPattern::Runs, TPattern::RandomRuns};

// Decimal text of the digits d (lowest first, top digit nonzero) in base B.
std::string DigitsText(const TDigits& d, std::int32_t B) {
    if (d.empty()) return "0";
    const int width = static_cast<int>(std::to_string(B).size()) - 1;
    std::ostringstream text;
    text << d.back();
    for (std::size_t i = d.size() - 1; i-- > 0;) {
        const std::string digit = std::to_string(d[i]);
        text << std::string(static_cast<std::size_t>(width) - digit.size(), '0') << digit;
    }
    return text.str();
}

TInteger FromDigits(const TDigits& d) {
    TInteger x(0);
    x.Assign(DigitsText(d, BigIntegers::CurrentBase));
    return x;
}

class DigitProducts : public BigIntegerOracle::TBigIntegerTest,
                      public ::testing::WithParamInterface<std::int32_t> {
protected:
    void SetUp() override {
        TBigIntegerTest::SetUp();
        BigIntegers::SetDigitBase(GetParam());
    }
    void TearDown() override {
        BigIntegers::SetDigitBase(BigIntegers::WorkingBase);
        TBigIntegerTest::TearDown();
    }

    TDigit Base() const { return GetParam(); }

    TDigit RandomDigit() {
        return static_cast<TDigit>(random_() % static_cast<std::uint64_t>(Base()));
    }

    // n digits (n = 0 gives zero) of the pattern; the top digit is never 0.
    TDigits Make(std::size_t n, TPattern pattern) {
        TDigits d(n);
        for (std::size_t i = 0; i < n; ++i) {
            if (pattern == TPattern::Runs || pattern == TPattern::RandomRuns) {
                if (i == 0 || random_() % 4 == 0) kind_ = random_() % 3;
                if (pattern == TPattern::Runs && kind_ == 2) kind_ = random_() % 2;
            }
            switch (pattern) {
            case TPattern::Random:
                d[i] = RandomDigit();
                break;
            case TPattern::AllZero:
                d[i] = 0;
                break;
            case TPattern::AllTop:
                d[i] = Base() - 1;
                break;
            default:
                d[i] = kind_ == 0 ? 0 : kind_ == 1 ? Base() - 1 : RandomDigit();
            }
        }
        if (n > 0 && d.back() == 0) d.back() = 1;
        return d;
    }

    // The product x × m, in place, against GMP's.
    void CheckProduct(const TDigits& x, std::int64_t m, const char* what) {
        const std::string text = DigitsText(x, GetParam());
        TInteger r = FromDigits(x);
        r.Mult(m);
        const mpz_class expected = mpz_class(text) * mpz_class(static_cast<long>(m));
        ASSERT_EQ(Text(r), expected.get_str())
            << what << " at base " << GetParam() << ", seed " << Seed << ": " << text << " × " << m;
        ASSERT_TRUE(BigIntegerOracle::IsNormalised(r)) << text << " × " << m;
    }

    // n >= 3 random digits in which the sum of digit at (2 <= at < n) under
    // the multiplier m (coprime to B, at least 3) is B - 1 and the sum below
    // it reaches B, and so are the sums of up to run digits above it.
    // inverse × m = 1 modulo B.
    TDigits Planted(std::size_t n, std::size_t at, std::size_t run, std::int64_t m,
                    TDigit inverse) {
        const TDigit B = Base();
        TDigits d = Make(n, TPattern::Random);
        const TDigit least = (B + m - 1) / m; // the least digit with a high part
        d[at - 2] = least + RandomDigit() % (B - least);
        const TDigit highBelow = d[at - 2] * m / B;
        d[at - 1] = (B - 1 - RandomDigit() % highBelow) * inverse % B;
        for (std::size_t i = at; i <= at + run && i < n; ++i)
            d[i] = (B - 1 - d[i - 1] * m / B) * inverse % B;
        return d;
    }

    // The low part of digit product i plus the high part of product i - 1.
    TDigit SumAt(const TDigits& d, std::size_t i, std::int64_t m) const {
        return d[i] * m % Base() + (i > 0 ? d[i - 1] * m / Base() : 0);
    }

    TDigit InverseModBase(std::int64_t m) const {
        TDigit k = 1;
        while (k * m % Base() != 1)
            ++k;
        return k;
    }

    std::mt19937_64 random_{Seed};

private:
    std::uint64_t kind_ = 0;
};

TEST_P(DigitProducts, MultiplierEdges) {
    const std::int64_t B = Base();
    const std::int64_t multipliers[] = {0,         1,         2,          3,          B / 4 - 1,
                                        B / 4,     B / 4 + 1, B / 2,      B - 2,      B - 1,
                                        B,         B + 1,     2147483647, 2147483648, LLONG_MAX,
                                        LLONG_MIN, -1,        -(B - 1),   -B,         -2147483647};
    std::vector<std::size_t> lengths(ShortestLong);
    std::iota(lengths.begin(), lengths.end(), 0);
    lengths.insert(lengths.end(), std::begin(LongLengths), std::end(LongLengths));
    for (std::size_t n : lengths)
        for (TPattern pattern : Patterns) {
            const TDigits x = Make(n, pattern);
            for (std::int64_t m : multipliers)
                ASSERT_NO_FATAL_FAILURE(CheckProduct(x, m, "edge multiplier"));
            for (int k = 0; k < 4; ++k)
                ASSERT_NO_FATAL_FAILURE(CheckProduct(x, RandomDigit(), "random digit"));
        }
}

// Regression: a digit whose sum is B - 1 and takes the carry of the sum
// below comes out at B and must carry on, through the B - 1 digits above.
TEST_P(DigitProducts, DigitsThatReachTheBase) {
    const std::int64_t B = Base();
    const std::int64_t multipliers[] = {3, 7, B / 4 - 1, B / 4 + 1, B - 1};
    for (std::int64_t m : multipliers) {
        if (m < 3 || std::gcd(m, B) != 1) continue;
        const TDigit inverse = InverseModBase(m);
        for (int trial = 0; trial < Scaled(200); ++trial) {
            const std::size_t n = 3 + random_() % (trial % 2 == 0 ? 40 : 1000);
            const std::size_t at = 2 + random_() % (n - 2);
            const TDigits x = Planted(n, at, random_() % 6, m, inverse);
            ASSERT_GE(SumAt(x, at - 1, m), B);
            ASSERT_EQ(SumAt(x, at, m), B - 1);
            ASSERT_NO_FATAL_FAILURE(CheckProduct(x, m, "planted digit"));
        }
    }
}

TEST_P(DigitProducts, Factorial) {
    std::vector<unsigned long> arguments(41);
    std::iota(arguments.begin(), arguments.end(), 0);
    arguments.insert(arguments.end(), {127, 128, 1000});
    if (GetParam() == BigIntegers::WorkingBase) arguments.push_back(Scaled(3000));
    for (unsigned long n : arguments) {
        TInteger x(static_cast<std::int64_t>(n));
        x.Factorial();
        mpz_class expected;
        mpz_fac_ui(expected.get_mpz_t(), n);
        ASSERT_EQ(Text(x), expected.get_str()) << n << "! at base " << GetParam();
        ASSERT_TRUE(BigIntegerOracle::IsNormalised(x)) << n << "!";
    }
}

INSTANTIATE_TEST_SUITE_P(Base, DigitProducts,
                         ::testing::Values(100000, 10, 100, 1000, 10000, 1000000));

} // namespace
