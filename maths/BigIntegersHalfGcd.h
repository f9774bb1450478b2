// SPDX-License-Identifier: MIT
// BigIntegers, internal: Euclid's algorithm on natural numbers as 64-bit
// limbs (BigIntegersMontgomery.h), Lehmer's runs and the half-gcd above
// them. Not installed. It sees only limbs and knows nothing of TInteger, of
// the unit's state or of messages; the number-theory layer
// (BigIntegersNumberTheory.cpp) drives it for Gcd and InvMod.
//
// Notation: x >= y >= 0 the pair being reduced; a reduction matrix
// M = (m00 m01; m10 m11) has entries >= 0 and determinant d = ±1 and
// takes the reduced pair back: (x; y) = M (x'; y'), so that
// x' = d (m11 x - m01 y), y' = d (m00 y - m10 x), gcd(x', y') = gcd(x, y)
// and y' ≡ d m00 y, x' ≡ -d m01 y modulo x (the cofactors of InvMod).
//
// Half-gcd (Schönhage 1971; Thull and Yap 1990; Möller 2008): the steps of
// a long pair down to half its length are found from its leading half,
// recursively, and applied to the rest in a few products, so that a gcd of
// n limbs costs O(M(n) log n) for M(n) the cost of a product. Correctness
// does not rest on the leading parts' quotients being the true ones: every
// matrix is unimodular with entries >= 0 and every reduced pair is checked
// to stay >= 0, so the gcd and the cofactors are right whatever steps are
// taken; the leading parts only decide how fast the pair shrinks. A floor
// 2^S below which no remainder is taken keeps each step of a leading part
// valid for the whole pair (its entries stay below 2^(n - S) <= 2^S).
// Needs 128-bit integers (GEOMARK_HAS_UINT128).
#pragma once

#include "BigIntegers.h"
#include "BigIntegersMontgomery.h"

#include <cstdint>

namespace BigIntegers::HalfGcd {

#if defined(GEOMARK_HAS_UINT128)

using Montgomery::Limb;

// ---- Limb arithmetic ----------------------------------------------------------

// q := x div y, r := x mod y for y > 0 (Knuth's algorithm D on limbs: time
// grows with the product of the lengths of q and y).
void DivideRem(const TLimbs& x, const TLimbs& y, TLimbs& q, TLimbs& r);

// ---- Half-gcd ---------------------------------------------------------------------

struct TMatrix {
    TLimbs m00{1}, m01, m10, m11{1};
    bool negative = false; // d = -1
};

// Reduces x >= y > 0 in place to about half of x's bit length, x' >= y' > 0
// (some 64 bits above that half, or less where a long quotient stands in the
// way), and gives the matrix of the reduction in M where M is given (the
// identity on entry). False, nothing changed, when no step is possible
// above the half (y already near or below it). Time: O(M(n) log n) for n
// limbs, pairs of HalfGcdBaseLimbs limbs or fewer by Lehmer's runs.
bool Reduce(TLimbs& x, TLimbs& y, TMatrix* M);

// ---- Euclid's algorithm -------------------------------------------------------------

// Euclid's algorithm on x >= y >= 0, with the cofactor of the remainder x
// optionally: the remainders r_0 = x, r_1 = y, ... and cofactors s_0 = 0,
// s_1 = 1 with r_i ≡ s_i y modulo x, of the sign (-1)^(i+1), carried as
// magnitudes. The half-gcd while y has HalfGcdMinLimbs limbs or more
// (HalfGcdCofactorMinLimbs with the cofactor), then Lehmer's runs (the
// leading 124 bits decide some 62 bits of steps, applied in one pass); a
// step that the leading bits cannot decide takes one division, by
// longDivision (when given) for a dividend two limbs or more longer than
// the divisor, by DivideRem otherwise.
class TEuclid {
public:
    using TDivision = void (*)(const TLimbs& x, const TLimbs& y, TLimbs& q, TLimbs& r);

    TEuclid(TLimbs x, TLimbs y, bool withCofactor, TDivision longDivision = nullptr);

    // Runs to the end: then x holds the gcd.
    void Run();

    const TLimbs& Gcd() const { return x_; }
    // |s_i| for the final remainder and whether s_i < 0; |s_i| < x when
    // the gcd is 1 and x >= 3.
    const TLimbs& CofactorMagnitude() const { return ux_; }
    bool CofactorNegative() const { return index_ % 2 == 0; }

private:
    bool HalfGcdStep();
    void DivisionStep();
    void Advance(const TLimbs& q);

    TLimbs x_, y_;
    bool withCofactor_;
    TDivision longDivision_;
    TLimbs ux_, uy_; // |s_i|, |s_(i+1)|
    std::uint64_t index_ = 0;
};

// gcd(a, b) for naturals (gcd(0, b) = b): TEuclid without cofactors.
TLimbs Gcd(TLimbs a, TLimbs b);

#endif

} // namespace BigIntegers::HalfGcd
