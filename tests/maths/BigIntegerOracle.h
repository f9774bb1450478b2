// GMP as the reference for TInteger: values cross through decimal text, and
// random operands come from a seeded source, a share of them made of long runs
// of the base digits 0 and 99999 that force carries, borrows and corrections.
#pragma once

#include "BigIntegers.h"
#include "PlatformFixtures.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace BigIntegerOracle {

using BigIntegers::TInteger;

// Scales a loop count down under the sanitizers, which run some ten times
// slower; the normal build keeps the full count.
constexpr int Scaled(int count) {
#if defined(__SANITIZE_ADDRESS__)
    return count / 8 + 1;
#else
    return count;
#endif
}

inline TInteger FromText(const std::string& text) {
    TInteger x(0);
    x.Assign(std::string_view(text));
    return x;
}

inline std::string Text(const TInteger& x) {
    return x.ConvertToDecimalString(false);
}

inline mpz_class ToMpz(const TInteger& x) {
    return mpz_class(Text(x));
}

// The normalised form: digits below Base, no high zeros, Sign 0 for zero only.
inline bool IsNormalised(const TInteger& x) {
    if (x.Base != BigIntegers::CurrentBase || x.fDigits.empty()) return false;
    for (auto d : x.fDigits)
        if (d < 0 || d >= x.Base) return false;
    const bool zero = x.fDigits.size() == 1 && x.fDigits[0] == 0;
    if (x.fDigits.size() > 1 && x.fDigits.back() == 0) return false;
    return zero ? x.Sign == 0 : (x.Sign == 1 || x.Sign == -1);
}

class TOperandSource {
public:
    explicit TOperandSource(std::uint64_t seed) : generator_(seed) {}

    std::int64_t Uniform(std::int64_t lo, std::int64_t hi) {
        return std::uniform_int_distribution<std::int64_t>(lo, hi)(generator_);
    }
    bool Chance(double p) { return std::bernoulli_distribution(p)(generator_); }

    // Decimal text of exactly count >= 1 digits. Structured text is cut into
    // the five-digit groups of the working base from the right, and runs of
    // groups are all 0, all 9 or random.
    std::string Digits(std::int64_t count, bool structured) {
        std::string lowFirst;
        while (static_cast<std::int64_t>(lowFirst.size()) < count) {
            const std::int64_t kind = structured ? Uniform(0, 2) : 2;
            const std::int64_t groups = structured ? Uniform(1, 40) : 1;
            for (std::int64_t g = 0; g < 5 * groups; ++g)
                lowFirst += kind == 0   ? '0'
                            : kind == 1 ? '9'
                                        : static_cast<char>('0' + Uniform(0, 9));
        }
        lowFirst.resize(static_cast<std::size_t>(count));
        if (lowFirst.back() == '0') lowFirst.back() = static_cast<char>('1' + Uniform(0, 8));
        return std::string(lowFirst.rbegin(), lowFirst.rend());
    }

    // Digits() with a leading "-" half of the time.
    std::string Signed(std::int64_t count, bool structured) {
        return (Chance(0.5) ? "-" : "") + Digits(count, structured);
    }

private:
    std::mt19937_64 generator_;
};

// Starts the unit once, fixes the random generator's seed so that every run
// draws the same witnesses, and checks after each test that no internal
// inconsistency was shown and that every scratch pad was given back.
class TBigIntegerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BigIntegers::Initialize(); }
    void SetUp() override { BigIntegers::RandomGenerator.seed(20261222); }
    void TearDown() override {
        EXPECT_TRUE(messages_.Messages().empty())
            << "first message: " << messages_.Messages().front();
        EXPECT_EQ(BigIntegers::ScratchPadsInUse, 0);
    }

private:
    TestSupport::MessageRecorder messages_;
};

} // namespace BigIntegerOracle
