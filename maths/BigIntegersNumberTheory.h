// SPDX-License-Identifier: MIT
// BigIntegers, internal: the number-theory layer's fast paths for ModPow,
// Gcd and InvMod, on natural numbers as 64-bit limbs (BigIntegersMontgomery.h).
// Not installed. TInteger's methods take them above the cut-offs of
// BigIntegersThresholds.h and keep their own results: each routine here
// works on magnitudes, and the caller applies the signs its contract fixes.
//
// Why limbs and not the decimal digits: a product of two residues costs
// some 2 k^2 word products for k limbs, and a limb holds 64 bits where a
// digit of the working base holds 16.6, so the same modulus costs about 15
// times fewer word products in limbs; the way there and back (the digits
// straight to limbs and back, BigIntegersConvert.h) is quadratic on short
// runs and grows as a few products on long ones.
#pragma once

#include "BigIntegers.h"

namespace BigIntegers::NumberTheory {

// x^e mod n for an odd n >= 3, x < n and e > 0 (limbs without high zeros):
// Montgomery's reduction (R = 2^(64 k) for n of k limbs, separated products
// and reductions, squares on their own) and left-to-right sliding windows of
// up to 7 bits over e. Time: about bits(e) + bits(e) / (w + 1) products of k
// limbs, each some 2 k^2 word products (1.5 k^2 for a square).
TLimbs MontgomeryPower(const TLimbs& x, const TLimbs& e, const TLimbs& n);

// |a|^|e| mod |m| as a TInteger at CurrentBase for an odd |m| >= 3, e > 0:
// MontgomeryPower on the limbs of the digits. a, e and m may be one variable.
TInteger MontgomeryModPow(const TInteger& a, const TInteger& e, const TInteger& m);

// Whether LehmerGcd and LehmerInverse are built: they need signed and
// unsigned 128-bit sums (GCC and Clang on 64-bit targets); elsewhere they
// give 0 and Gcd and InvMod keep Euclid's remainders at every length.
bool HasLehmer();

// gcd(|a|, |b|) at CurrentBase, not both 0, on limbs by the Euclid layer
// (BigIntegersHalfGcd.h): the half-gcd for long pairs, Lehmer's runs below
// it (the leading 124 bits of the remainders decide runs of Euclid's steps,
// applied to the full values as one 2 x 2 matrix); steps they cannot decide
// (long quotients) take one division, at CurrentBase for a long quotient.
// Time grows a little faster than a product's for long pairs, with the
// square of the length below HalfGcdMinLimbs.
TInteger LehmerGcd(const TInteger& a, const TInteger& b);

// The inverse of |a| modulo |m| >= 3 given a's sign as InvMod states it
// (1 to |m| - 1 for a > 0, its negative for a < 0; 0 when a ≡ 0 or the two
// have a common factor): LehmerGcd's steps with the cofactor of a carried
// as a magnitude (the cofactors alternate in sign).
TInteger LehmerInverse(const TInteger& a, const TInteger& m);

} // namespace BigIntegers::NumberTheory
