// SPDX-License-Identifier: MIT
// The program's start-up object: the units live exactly as long as it does.
#include "Startup.h"

#include "MathsLib.h"

#include <gtest/gtest.h>

TEST(Startup, UnitsStartWithTheObjectAndFinishWithIt) {
    ASSERT_EQ(MathsLib::GlobalPrimes, nullptr);
    {
        const Geomark::TStartup units;
        ASSERT_NE(MathsLib::GlobalPrimes, nullptr);
        EXPECT_TRUE(MathsLib::GlobalPrimes->IsPrime(1000003));
    }
    EXPECT_EQ(MathsLib::GlobalPrimes, nullptr);
}
