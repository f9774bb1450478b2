// SPDX-License-Identifier: MIT
// BigIntegers, division by reciprocals: the entry points that the long
// division of BigIntegers.cpp hands long divisors to. Internal to the
// library (not installed).
#pragma once

#include "BigIntegers.h"

namespace BigIntegers::Radix {

// Whether the long division of the magnitude U by V (n >= 2 digits, U not
// below V) goes through V's reciprocal: a divisor of 8000 digits or more at
// the working base (25000 at the others) and a quotient of at least half
// its length.
bool DividesByReciprocal(const TInteger& U, const TInteger& V);
// Q := U div V, R := U mod V, for such magnitudes at CurrentBase.
void DivideByReciprocal(const TInteger& U, const TInteger& V, TInteger& Q, TInteger& R);

} // namespace BigIntegers::Radix
