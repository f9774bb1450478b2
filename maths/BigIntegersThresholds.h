// SPDX-License-Identifier: MIT
// BigIntegers, internal: the measured cut-offs between the algorithms of
// the products and of ModPow, Gcd and InvMod, each named once. Not installed. Each states the
// measurement that set it; the timings themselves are the benchmarks' (bench/), since they change
// with the machine.
#pragma once

#include <cstddef>

namespace BigIntegers {

// FastMult takes Karatsuba's path only when both operands have at least
// KaratsubaMinDigits digits and the longer is at most about KaratsubaMaxRatio
// times the shorter; below that the schoolbook product is faster.
// Measured: bigintegers_ops_bench --benchmark_filter='(Fast)?Mult/'.
constexpr std::size_t KaratsubaMinDigits = 300;
constexpr std::size_t KaratsubaMaxRatio = 16;

// The Karatsuba recursion hands halves of KaratsubaBaseCase digits or fewer
// to the base case, so that its products have 65 to 128 digits: a halving
// that stopped at 100 left products of 62 digits, and the small products'
// cost per digit squared falls up to some 128 digits.
// Measured: bigintegers_huge_bench --benchmark_filter=FastSquare/TInteger.
constexpr std::size_t KaratsubaBaseCase = 128;

// FastMult takes the transform product (BigIntegersTransform.h) when the
// longer operand has at least TransformMinDigits digits and the shorter at
// least KaratsubaMinDigits, and for any longer one past KaratsubaMaxRatio
// times the shorter (in pieces, where Karatsuba would pad the shorter and the
// schoolbook rows grow with its length); FastSquare when its operand has
// TransformSquareMinDigits. Below them Karatsuba is faster on operands of
// equal length, its best case. A shorter operand below KaratsubaMinDigits
// keeps the schoolbook product, faster than the transform in pieces there.
// Measured: bigintegers_transform_bench (rows TransformMultCrossover,
// TransformSquareCrossover and TransformShortCrossover).
constexpr std::size_t TransformMinDigits = 4000;
constexpr std::size_t TransformSquareMinDigits = 6000;

// ModPow takes Montgomery's reduction on limbs (BigIntegersNumberTheory.h)
// for odd moduli of MontgomeryPowMinDigits decimal digits or more (at least
// 2, so that the modulus is at least 3); below, and for even moduli, the
// square-and-multiply with long divisions in the digit base.
// Measured: bigintegers_ops_bench --benchmark_filter=ModPow_TInteger (rows of
// 16 to 48 bits), with the cut-off at 2 and before the Montgomery path.
constexpr int MontgomeryPowMinDigits = 6;
static_assert(MontgomeryPowMinDigits >= 2);

// Gcd takes Lehmer's steps on limbs (BigIntegersNumberTheory.h) when the
// longer operand has LehmerGcdMinDigits decimal digits or more, InvMod when
// the modulus has LehmerInvModMinDigits (at least 2: a modulus of at least
// 10); below, Euclid's remainders in the digit base.
// Measured: bigintegers_ops_bench --benchmark_filter='(Gcd|InvMod)_TInteger'
// (rows of 5 to 40 digits), with the cut-offs at 2 and before Lehmer's path.
constexpr int LehmerGcdMinDigits = 10;
constexpr int LehmerInvModMinDigits = 5;
static_assert(LehmerInvModMinDigits >= 2);

// The Euclid layer (BigIntegersHalfGcd.h) takes the half-gcd while the
// shorter of the pair has HalfGcdMinLimbs limbs or more (64 bits a limb:
// some 19.3 decimal digits), Lehmer's runs below; inside the half-gcd a
// leading part of HalfGcdBaseLimbs limbs or fewer is reduced by Lehmer's
// runs (at least 8, so that a longer one has a leading part of at least a
// limb below its half). Its products of limbs take Karatsuba's method when
// the shorter has LimbKaratsubaMinLimbs limbs (slices of the longer one of
// its length) and the transform (on runs of base 2^16) from
// LimbTransformMinLimbs.
// Measured: bigintegers_ops_bench --benchmark_filter='(Gcd|InvMod)_TInteger'
// (rows of 10^3 to 10^5 digits) with each cut-off halved and doubled, and
// bigintegers_ops_bench --benchmark_filter=LimbProduct for the last.
constexpr std::size_t HalfGcdMinLimbs = 64;
constexpr std::size_t HalfGcdBaseLimbs = 32;
constexpr std::size_t LimbKaratsubaMinLimbs = 32;
constexpr std::size_t LimbTransformMinLimbs = 384;
static_assert(HalfGcdBaseLimbs >= 8);
static_assert(LimbKaratsubaMinLimbs >= 2);

} // namespace BigIntegers
