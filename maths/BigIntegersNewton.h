// SPDX-License-Identifier: MIT
// BigIntegers, internal: the Newton layer, division and integer roots on the
// fast products, for the long division of DivideRem and for NRoot. Not
// installed; the notation, the bounds and the invariants are stated at the
// top of BigIntegersNewton.cpp.
#pragma once

#include "BigIntegers.h"

#include <cstdint>

namespace BigIntegers::Newton {

// Whether the long division of the magnitude U (m digits) by V (n >= 2
// digits, U not below V) goes through reciprocals: a divisor of
// NewtonDivisorMinDigits digits or more and a quotient (m - n + 1 digits)
// of NewtonQuotientMinDigits, or of NewtonShortQuotientMinDigits against a
// divisor NewtonShortQuotientRatio times as long (BigIntegersThresholds.h).
// Below, the quotient digits of the long division cost less than the
// products.
bool DividesByReciprocal(const TInteger& U, const TInteger& V);

// Q := U div V and R := U mod V for such magnitudes at CurrentBase: about
// five products of V's length for each n quotient digits, a reciprocal of
// the quotient's length and one product of it by V for a shorter quotient.
// Lets no messages through.
void Divide(const TInteger& U, const TInteger& V, TInteger& Q, TInteger& R);

// x := the Root-th root of x rounded down, for a magnitude x >= 1 at
// CurrentBase and 2 <= Root; exact at every length. Cost: a few products and
// divisions of x's length (Newton's step doubles the root's digits from a
// floating-point estimate of its leading ones); the Root-th powers go
// through Pow and let messages through as it does.
void Root(TInteger& x, std::int64_t Root);

} // namespace BigIntegers::Newton
