// SPDX-License-Identifier: MIT
// BigIntegers, internal: the series layer, n! by binary splitting and the
// Fibonacci numbers by fast doubling. Not installed. It sits above the
// signed values (Mult by an Int64, FastMult without messages through
// BigIntegersRepresentation.h, FastSquare, Add, Subtract) and below the
// public Factorial and Fibonacci (BigIntegersNumberTheory.cpp), which check
// the argument and leave the edges (0!, negative indices) to themselves.
//
// Invariants: every value is normalised at CurrentBase between operations;
// the messages pass at the times the public routines state.
#pragma once

#include "BigIntegers.h"

#include <cstdint>

namespace BigIntegers {

struct TSeries {
    // x := n! for 1 <= n < 2^31 - 1. The factors 2 .. n in runs of at most
    // FactorialLeafFactors (BigIntegersThresholds.h), each by sequential
    // products by Int64 multipliers below 2^31, the runs joined by a
    // balanced tree of products: the longest product has the result's
    // length, and each level of the tree costs about as much. Messages pass
    // after the factor f (2 <= f < n) when (f - 1 and 79) = 79, four times in
    // every 128 factors as the sequential product n (n - 1) ... 2 lets them.
    static void Factorial(TInteger& x, std::int64_t n);

    // x := F(n) for 0 <= n < 2^31 - 1 by fast doubling: from F(k) and
    // F(k - 1), F(2k - 1) = F(k)^2 + F(k - 1)^2 and F(2k + 1) = 4 F(k)^2 -
    // F(k - 1)^2 + 2 (-1)^k, F(2k) their difference, one bit of n at a
    // time from the top: two squares per bit. Messages pass once per bit
    // after the first.
    static void Fibonacci(TInteger& x, std::int64_t n);
};

} // namespace BigIntegers
