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

// The conversion between digits and limbs (BigIntegersConvert.h) converts
// runs of at most ConvertLeafDecimalDigits decimal digits (digits of any base
// B: that many over log10 B), and of at most ConvertLeafLimbs limbs, by
// Horner's rule; longer ones by halves. Its products of limbs take the
// transform (as runs of base 2^16) when the shorter has
// ConvertTransformMinLimbs limbs, its products of digits when the shorter has
// ConvertTransformMinDigits digits; below, the schoolbook rows.
// Measured: bigintegers_convert_bench --benchmark_filter='(ToLimbs|ToDigits)/TInteger'
// (rows of 10^3 to 10^5 decimal digits), each cut-off halved and doubled.
constexpr std::size_t ConvertLeafDecimalDigits = 800;
constexpr std::size_t ConvertLeafLimbs = 7;
constexpr std::size_t ConvertTransformMinLimbs = 384;
constexpr std::size_t ConvertTransformMinDigits = 800;

// Factorial multiplies runs of at most FactorialLeafFactors consecutive
// factors by sequential products (one pass per factor, or per two or three
// below 46341), and joins the runs by a tree of products (BigIntegersSeries.h).
// Measured: bigintegers_ops_bench --benchmark_filter='Factorial_(TInteger|GMP_fac_ui)'
// (10^4!, 10^5! and 10^6!) at 16 to 256: even at 16 and 32, slower above.
constexpr std::size_t FactorialLeafFactors = 16;

} // namespace BigIntegers
