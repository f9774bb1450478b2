// SPDX-License-Identifier: MIT
// The transform products against GMP: the transform layer on its own over
// every shape of operand (one digit, lengths around the cache blocks of the
// transform, a long operand in pieces against a short one, squares) and
// every digit base (and 2^16, a compile-time base of its own), with random digits, all digits B -
// 1, B^k ± 1 and long runs of zeros; and FastMult and FastSquare on both sides of their thresholds,
// on shapes of a million digits against 58,823.
#include "BigIntegers.h"
#include "BigIntegersThresholds.h"
#include "BigIntegersTransform.h"
#include "GmpOracle.h"
#include "PlatformFixtures.h"
#include "SanitizerScale.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

using BigIntegers::TDigit;
using BigIntegers::TDigits;
using BigIntegers::TInteger;

namespace {

constexpr std::uint64_t Seed = 20270102;

enum class TPattern { Random, AllTop, PowerPlusOne, NinesUnderTop, ZeroRuns };
constexpr TPattern Patterns[] = {TPattern::Random, TPattern::AllTop, TPattern::PowerPlusOne,
                                 TPattern::NinesUnderTop, TPattern::ZeroRuns};

// n digits of base B (top digit nonzero) in the pattern.
TDigits Digits(std::size_t n, TDigit B, TPattern pattern, std::mt19937_64& random) {
    std::uniform_int_distribution<TDigit> digit(0, B - 1);
    TDigits d(n, 0);
    switch (pattern) {
    case TPattern::Random:
        for (TDigit& v : d)
            v = digit(random);
        break;
    case TPattern::AllTop: // B^n - 1
        std::fill(d.begin(), d.end(), B - 1);
        break;
    case TPattern::PowerPlusOne: // B^(n-1) + 1
        d[0] += 1;
        break;
    case TPattern::NinesUnderTop: // t·B^(n-1) + B^(n-1) - 1, t a random top digit
        std::fill(d.begin(), d.end(), B - 1);
        break;
    case TPattern::ZeroRuns: // random digits at the ends of runs of zeros
        for (std::size_t i = 0; i < n; i += 1 + random() % (n / 4 + 1))
            d[i] = digit(random);
        break;
    }
    d.back() = pattern == TPattern::AllTop ? B - 1 : 1 + digit(random) % (B - 1);
    if (pattern == TPattern::PowerPlusOne) d.back() = 1;
    return d;
}

// The decimal text of digits d (lowest first) of base B = 10^w.
std::string Text(const TDigits& d, TDigit B) {
    int w = 0;
    for (TDigit b = B; b > 1; b /= 10)
        ++w;
    std::string text;
    text.reserve(d.size() * static_cast<std::size_t>(w));
    for (std::size_t i = d.size(); i-- > 0;) {
        const std::string digit = std::to_string(d[i]);
        text += std::string(static_cast<std::size_t>(w) - digit.size(), '0') + digit;
    }
    const std::size_t first = text.find_first_not_of('0');
    return first == std::string::npos ? "0" : text.substr(first);
}

// The value of digits d of base B: a power of ten through the decimal text,
// 2^16 (the conversion layer's binary runs) by mpz_import, each 64-bit slot
// holding one digit under 48 nail bits.
constexpr TDigit BinaryBase = 65536;
mpz_class Value(const TDigits& d, TDigit B) {
    if (B != BinaryBase) return mpz_class(Text(d, B));
    constexpr std::size_t NailBits = 48;
    mpz_class v;
    mpz_import(v.get_mpz_t(), d.size(), -1, sizeof(TDigit), 0, NailBits, d.data());
    return v;
}

// x × y by the transform layer against GMP; "" when they agree or the digits
// are not normalised.
::testing::AssertionResult AgreesWithGmp(const TDigits& x, const TDigits& y, TDigit B,
                                         bool square) {
    TDigits w(x.size() + (square ? x.size() : y.size()), -1);
    const bool done =
        square ? BigIntegers::TransformProduct(x.data(), x.size(), x.data(), x.size(), w.data(), B)
               : BigIntegers::TransformProduct(x.data(), x.size(), y.data(), y.size(), w.data(), B);
    if (!done) return ::testing::AssertionFailure() << "refused";
    for (std::size_t i = 0; i < w.size(); ++i)
        if (w[i] < 0 || w[i] >= B)
            return ::testing::AssertionFailure() << "slot " << i << " is " << w[i];
    const mpz_class expected = Value(x, B) * Value(square ? x : y, B);
    if (Value(w, B) == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "wrong product of " << x.size() << " x " << (square ? x.size() : y.size())
           << " digits at base " << B << ", seed " << Seed;
}

// Shapes in digits (longer, shorter): one digit, a coefficient and a little
// more, both sides of the blocks that the transform finishes in the cache
// (4096 coefficients, 12288 digits at base 10^5), a long operand in several
// pieces against a short one, the last piece short, and products a little
// longer than a transform length, whose top coefficients wrap (at base 10^5
// 3300 and 3000 digits wrap 51 coefficients past 2048, 3459 and 3456 the
// most, 256, and 3459 squared one too many for that).
struct TShape {
    std::size_t nx, ny;
};
constexpr TShape Shapes[] = {
    {1, 1},         {2, 1},         {7, 3},       {40, 40},      {301, 17},       {1000, 999},
    {12288, 12288}, {12289, 12290}, {30000, 700}, {50001, 2000}, {6000, 6000},    {24577, 1},
    {3300, 3300},   {3300, 3000},   {3459, 3456}, {3459, 3459},  {200000, 200000}};

class TransformLayer : public ::testing::TestWithParam<TDigit> {};

TEST_P(TransformLayer, ProductsOfEveryShape) {
    const TDigit B = GetParam();
    std::mt19937_64 random(Seed);
    for (const TShape& shape : Shapes)
        for (TPattern px : Patterns) {
            const TDigits x = Digits(shape.nx, B, px, random);
            const TDigits y = Digits(shape.ny, B, Patterns[random() % std::size(Patterns)], random);
            EXPECT_TRUE(AgreesWithGmp(x, y, B, false));
            EXPECT_TRUE(AgreesWithGmp(y, x, B, false));
        }
}

TEST_P(TransformLayer, SquaresOfEveryLength) {
    const TDigit B = GetParam();
    std::mt19937_64 random(Seed + 1);
    for (const TShape& shape : Shapes)
        for (TPattern p : Patterns)
            EXPECT_TRUE(AgreesWithGmp(Digits(shape.nx, B, p, random), {}, B, true));
}

INSTANTIATE_TEST_SUITE_P(Base, TransformLayer,
                         ::testing::Values(100000, 10, 100, 1000, 1000000, BinaryBase));

// FastMult and FastSquare through the public layer.
class TransformEntryPoints : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_TRUE(messages.Messages().empty()); }
    TestSupport::MessageRecorder messages;
};

// A signed decimal text of the digits d of base B.
std::string SignedText(const TDigits& d, TDigit B, int sign) {
    return (sign < 0 ? "-" : "") + Text(d, B);
}

TEST_F(TransformEntryPoints, BothSidesOfTheThresholds) {
    constexpr TDigit B = BigIntegers::WorkingBase;
    std::mt19937_64 random(Seed + 2);
    const std::size_t product = BigIntegers::TransformMinDigits;
    const std::size_t square = BigIntegers::TransformSquareMinDigits;
    // Karatsuba, then the transform, on equal lengths; a short operand at
    // the ratio where Karatsuba gives way, on either side of the shortest
    // that the transform takes; squares on either side of theirs.
    const std::size_t shortest = BigIntegers::KaratsubaMinDigits;
    const std::size_t ratio = BigIntegers::KaratsubaMaxRatio;
    // A long operand in pieces (still several under a sanitizer).
    const std::size_t longer = static_cast<std::size_t>(TestSupport::Scaled(40, 8)) * product;
    const TShape shapes[] = {{product - 1, product - 1},
                             {product, product},
                             {product + 1, product},
                             {longer, product},
                             {longer, product - 1},
                             {(ratio + 1) * shortest, shortest},
                             {(ratio + 1) * shortest, shortest - 1},
                             {ratio * shortest, shortest},
                             {square - 1, 0},
                             {square, 0},
                             {square + 1, 0}};
    for (const TShape& shape : shapes)
        for (TPattern p : Patterns) {
            const int sign = random() % 2 ? 1 : -1;
            const std::string a = SignedText(Digits(shape.nx, B, p, random), B, sign);
            TInteger x = GmpOracle::FromText(a);
            const mpz_class X(a);
            if (shape.ny == 0) {
                x.FastSquare();
                EXPECT_EQ(GmpOracle::Text(x), mpz_class(X * X).get_str()) << shape.nx;
                continue;
            }
            const std::string b =
                SignedText(Digits(shape.ny, B, TPattern::Random, random), B, -sign);
            const TInteger y = GmpOracle::FromText(b);
            const mpz_class Y(b);
            TInteger r = x;
            r.FastMult(y);
            EXPECT_EQ(GmpOracle::Text(r), mpz_class(X * Y).get_str())
                << shape.nx << " x " << shape.ny;
            EXPECT_TRUE(GmpOracle::IsNormalised(r));
            TInteger s = y;
            s.FastMult(x);
            EXPECT_EQ(GmpOracle::Text(s), mpz_class(X * Y).get_str())
                << shape.ny << " x " << shape.nx;
            x.FastMult(x); // the operand itself: a square
            EXPECT_EQ(GmpOracle::Text(x), mpz_class(X * X).get_str()) << shape.nx;
        }
}

TEST_F(TransformEntryPoints, MillionDigitsByShortOnes) {
    // 10^6 × 58,823 decimal digits once took the schoolbook product (ratio 17).
    std::mt19937_64 random(Seed + 3);
    for (std::size_t shortDigits : {58823, 12000}) {
        const std::string a = Text(Digits(1000000, 10, TPattern::Random, random), 10);
        const std::string b = Text(Digits(shortDigits, 10, TPattern::ZeroRuns, random), 10);
        TInteger x = GmpOracle::FromText(a);
        const TInteger y = GmpOracle::FromText(b);
        const mpz_class expected = mpz_class(a) * mpz_class(b);
        x.FastMult(y);
        EXPECT_EQ(GmpOracle::Text(x), expected.get_str()) << shortDigits;
    }
    // A million digits squared: 133,333 coefficients, 2261 of them wrapped
    // past a transform of 2^17.
    const std::string a = Text(Digits(1000000, 10, TPattern::Random, random), 10);
    TInteger x = GmpOracle::FromText(a);
    x.FastSquare();
    EXPECT_EQ(GmpOracle::Text(x), mpz_class(mpz_class(a) * mpz_class(a)).get_str());
}

TEST_F(TransformEntryPoints, OtherBases) {
    std::mt19937_64 random(Seed + 4);
    for (std::int32_t base : {10, 1000, 1000000}) {
        BigIntegers::SetDigitBase(base);
        const std::string a = Text(Digits(30000, 10, TPattern::Random, random), 10);
        const std::string b = Text(Digits(25000, 10, TPattern::AllTop, random), 10);
        TInteger x = GmpOracle::FromText(a), y = GmpOracle::FromText(b);
        x.FastMult(y);
        EXPECT_EQ(GmpOracle::Text(x), mpz_class(mpz_class(a) * mpz_class(b)).get_str()) << base;
        y.FastSquare();
        EXPECT_EQ(GmpOracle::Text(y), mpz_class(mpz_class(b) * mpz_class(b)).get_str()) << base;
        BigIntegers::SetDigitBase(BigIntegers::WorkingBase);
    }
}

} // namespace
