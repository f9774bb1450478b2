// SPDX-License-Identifier: MIT
// The big-integer tests' side of GMP as the reference (GmpOracle.h): random
// operands from a seeded source, a share of them made of long runs of the base
// digits 0 and 99999 that force carries, borrows and corrections, and the
// fixture every big-integer test runs in.
#pragma once

#include "BigIntegers.h"
#include "BigIntegersState.h"
#include "GmpOracle.h"
#include "PlatformFixtures.h"
#include "SanitizerScale.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace BigIntegerOracle {

using BigIntegers::TInteger;

using GmpOracle::FromText;
using GmpOracle::IsNormalised;
using GmpOracle::Text;
using GmpOracle::ToMpz;
using TestSupport::Scaled;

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

// InvMod's answer by GMP: the inverse of |a| modulo |m| with a's sign, 0
// where none exists.
inline mpz_class ExpectedInvMod(const mpz_class& a, const mpz_class& m) {
    mpz_class inverse;
    const mpz_class magnitude = abs(a), modulus = abs(m);
    if (mpz_invert(inverse.get_mpz_t(), magnitude.get_mpz_t(), modulus.get_mpz_t()) == 0)
        inverse = 0;
    return a < 0 ? mpz_class(-inverse) : inverse;
}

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
