// SPDX-License-Identifier: MIT
// BigIntegers, internal: the conversion layer, natural numbers between digit
// runs of a power-of-ten base B (10 to 10^6, least significant first) and
// 64-bit limbs, and between limbs and hexadecimal text. Not installed. It
// sees runs as pointers and lengths, takes its long products from the
// transform layer (binary ones as runs of base 2^16) and knows nothing of
// TInteger, of the unit's base or of messages.
//
// Notation: n digits of base B, or n limbs of base W = 2^64; a leaf is a run
// short enough for the quadratic conversion (ConvertLeafDigits and
// ConvertLeafLimbs of BigIntegersThresholds.h).
//
// Method (divide and conquer on fast products): a run longer than a leaf is
// cut at m = leaf × 2^i, the largest such m below its length, so that
// value = hi × P_i + lo with P_i = B^m (digits to limbs) or W^m (limbs to
// digits); both halves are converted, and hi is multiplied by P_i in the
// target form and lo added. Time: about log2(n / leaf) products of half the
// length; the quadratic leaves take a small share.
//
// Cache: P_i = P_0^(2^i), each the square of the one before, is kept per
// thread for the last base B asked (another base starts afresh), for every
// P_i of at most 2^19 limbs (10^7 decimal digits), so that values of up to
// some 2·10^7 decimal digits find all their powers; longer ones are formed
// per call. The cache holds at most twice its largest power: 8 MiB as limbs
// and 32 MiB as digits of the working base.
//
// Exact at every length memory allows: the products are exact, and the
// transform layer's refusal (past 2^44 coefficients) falls back to the
// schoolbook rows.
#pragma once

#include "BigIntegers.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace BigIntegers::Convert {

// The limbs (no high zero limbs, none for zero) of the number written by the
// normalised digits d[0..n) of base B; n >= 0, high zero digits allowed.
TLimbs LimbsFromDigits(const TDigit* d, std::size_t n, TDigit B);

// The normalised digits of base B of the number l[0..n) (high zero limbs
// allowed): no high zero digits, [0] for zero.
TDigits DigitsFromLimbs(const TLimb* l, std::size_t n, TDigit B);

// The limbs of hexadecimal text, digits 0-9, A-F and a-f only (the caller
// checks); the empty text reads as zero. Linear time.
TLimbs LimbsFromHex(std::string_view hex);

// Upper-case hexadecimal text of n without leading zeros, "0" for zero.
// Linear time.
std::string HexFromLimbs(const TLimbs& n);

} // namespace BigIntegers::Convert
