// SPDX-License-Identifier: MIT
// BigIntegers, internal: sums and products of natural numbers as 64-bit
// limbs (BigIntegersMontgomery.h), the limb arithmetic under the conversion
// and the Euclid layers. Not installed. It sits on the transform layer and
// knows nothing of TInteger or of the unit's state. It needs no 128-bit
// integers: without GEOMARK_HAS_UINT128 (32-bit targets) a word product is
// taken from halves (Montgomery::MultiplyWide).
//
// Notation: W = 2^64 the limb base; runs are least significant first.
// Invariants: every run handed out has no high zero limbs, zero none; the
// runs handed in may have high zeros.
#pragma once

#include "BigIntegers.h"

namespace BigIntegers::Limbs {

// w := w + v (w grows as needed).
void AddTo(TLimbs& w, const TLimbs& v);

// a × b (a × a is taken as a square where b is a): schoolbook rows two at a
// time, Karatsuba's method from LimbKaratsubaMinLimbs limbs in the shorter
// (the longer in slices of its length) and the transform product on runs of
// base 2^16 from LimbTransformMinLimbs (BigIntegersThresholds.h).
TLimbs Product(const TLimbs& a, const TLimbs& b);

} // namespace BigIntegers::Limbs
