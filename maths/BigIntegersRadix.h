// SPDX-License-Identifier: MIT
// BigIntegers, hexadecimal text by halves and division by reciprocals: the
// entry points that the two hexadecimal conversions and the long division of
// BigIntegers.cpp hand long texts, values and divisors to.
// Internal to the library (not installed). The texts and values that these
// predicates leave out stay with the digit runs of AssignHex and
// ConvertToHexString, which are also the pieces of the halving.
#pragma once

#include "BigIntegers.h"

#include <string>
#include <string_view>

namespace BigIntegers::Radix {

// Whether AssignHex reads HexStr by halves: a text of more than 256
// characters.
bool ReadsHexByHalves(std::string_view HexStr);
// Whether ConvertToHexString writes x by halves: a value of more than about
// 3000 hexadecimal digits at the working base, up to 49152 at base 10.
bool WritesHexByHalves(const TInteger& x);

// x := the value of HexStr, with AssignHex's result and partial value.
bool AssignHexByHalves(TInteger& x, std::string_view HexStr);
// ConvertToHexString of x.
std::string HexStringByHalves(const TInteger& x);

// Whether the long division of the magnitude U by V (n >= 2 digits, U not
// below V) goes through V's reciprocal: a divisor of 8000 digits or more at
// the working base (25000 at the others) and a quotient of at least half
// its length.
bool DividesByReciprocal(const TInteger& U, const TInteger& V);
// Q := U div V, R := U mod V, for such magnitudes at CurrentBase.
void DivideByReciprocal(const TInteger& U, const TInteger& V, TInteger& Q, TInteger& R);

} // namespace BigIntegers::Radix
