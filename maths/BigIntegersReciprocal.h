// SPDX-License-Identifier: MIT
// BigIntegers, internal: the reciprocal layer, the subquadratic division of
// magnitudes at CurrentBase (BigIntegersReciprocal.cpp). Not installed. The
// long division of BigIntegersDivide.cpp hands it long divisors; the
// hexadecimal text of BigIntegersHex.cpp its powers of 16 by halves.
#pragma once

#include "BigIntegers.h"

namespace BigIntegers::Reciprocal {

// x := x × y for magnitudes: FastMult, or for a longer operand of at least
// 3/2 times a shorter one of KaratsubaMinDigits or more, FastMult of the
// shorter with pieces of the longer of its length, added in place (time
// (n / m) × that of a product of m digits).
void PieceProduct(TInteger& x, const TInteger& y);

// About B^2s / P for a positive P of s >= 2 digits, within 3 of
// floor(B^2s / P) (B the base): one long division for short P, Newton's
// method above; time about that of one FastMult of s digits.
TInteger ReciprocalOf(const TInteger& P);

// q := floor(x / P), r := x mod P, for magnitudes x < B^2s and R =
// ReciprocalOf(P), s the digit count of P: Barrett's estimate from two
// products, then a correction of at most a few additions or subtractions.
void BarrettDivide(const TInteger& x, const TInteger& P, const TInteger& R, TInteger& q,
                   TInteger& r);

// Whether the long division of the magnitude U by V (n >= 2 digits, U not
// below V) goes through V's reciprocal: a divisor of ReciprocalDivisorDigits
// (BigIntegersThresholds.h) or more and a quotient of at least half its
// length.
bool DividesByReciprocal(const TInteger& U, const TInteger& V);
// Q := U div V, R := U mod V, for such magnitudes at CurrentBase.
void DivideByReciprocal(const TInteger& U, const TInteger& V, TInteger& Q, TInteger& R);

} // namespace BigIntegers::Reciprocal
