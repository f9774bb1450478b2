// SPDX-License-Identifier: MIT
// BigIntegers, internal: the reciprocal layer, the subquadratic division of
// magnitudes at CurrentBase (BigIntegersReciprocal.cpp; the bounds are
// stated there). Not installed. The long division of BigIntegersDivide.cpp
// hands it long divisors and quotients; the roots of BigIntegersRoots.cpp
// their products.
#pragma once

#include "BigIntegers.h"

namespace BigIntegers::Reciprocal {

// x := x × y, letting no messages through: the transform product where the
// shorter operand has KaratsubaMinDigits digits, the schoolbook one below
// (its rows then cost the longer length times at most that many).
void QuietProduct(TInteger& x, const TInteger& y);

// About B^2s / P for a positive P of s >= 2 digits, within 2 of
// floor(B^2s / P) (B the base): one long division for short P, Newton's
// method above; time about that of 1.5 products of s digits. Lets no
// messages through.
TInteger ReciprocalOf(const TInteger& P);

// Whether the long division of the magnitude U (m digits) by V (n >= 2
// digits, U not below V) goes through reciprocals: a divisor of
// NewtonDivisorMinDigits digits or more and a quotient (m - n + 1 digits)
// of NewtonQuotientMinDigits, or of NewtonShortQuotientMinDigits against a
// divisor NewtonShortQuotientRatio times as long (BigIntegersThresholds.h).
// Below, the quotient digits of the long division cost less than the
// products.
bool DividesByReciprocal(const TInteger& U, const TInteger& V);
// Q := U div V, R := U mod V, for such magnitudes at CurrentBase: for each w
// quotient digits (w the quotient's length when it is shorter than V, half
// of it up to twice V's length, else V's) one product of w digits and one
// of w by n, after the reciprocal of V's top w + 2 digits. Lets no messages
// through.
void DivideByReciprocal(const TInteger& U, const TInteger& V, TInteger& Q, TInteger& R);

} // namespace BigIntegers::Reciprocal
