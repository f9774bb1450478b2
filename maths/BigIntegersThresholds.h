// SPDX-License-Identifier: MIT
// BigIntegers, internal: every measured cut-off between the unit's
// algorithms (the products, the division, the hexadecimal text, ModPow, Gcd
// and InvMod), each named once. Not installed. Each states the command that
// measures it; the timings themselves are the benchmarks' (bench/), since
// they change with the machine, and the code and the headers name the
// cut-offs, never their numbers. A table by "digits per base digit" holds one
// entry for each base 10^1 .. 10^6 (ForCurrentBase, BigIntegersState.h).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

namespace BigIntegers {

// FastMult takes Karatsuba's path only when both operands have at least
// KaratsubaMinDigits digits and the longer is at most about KaratsubaMaxRatio
// times the shorter; below that the schoolbook product is faster.
// Measured: bigintegers_bench --benchmark_filter='^(Fast)?Mult/'.
constexpr std::size_t KaratsubaMinDigits = 300;
constexpr std::size_t KaratsubaMaxRatio = 16;

// The schoolbook rows of long products are added in tiles of TileRows rows
// by TileColumns columns, so that the slots and factors of a tile (24 KiB of
// doubles) stay in the first-level cache however long the rows.
// Measured: bigintegers_huge_bench --benchmark_filter='^(Mult|Square)/TInteger'.
constexpr std::size_t TileRows = 1024;
constexpr std::size_t TileColumns = 1024;

// From StridedRowsMin rows on, the AVX2 row sums take the rows four apart.
// Measured: bigintegers_huge_bench --benchmark_filter='^(Mult|Square)/TInteger'
// on a processor with AVX2, with the cut-off moved on either side (no row
// stands at the cut-off itself).
constexpr std::size_t StridedRowsMin = 32;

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
// TransformSquareCrossover and TransformShortCrossover) with the transform's
// AVX-512 passes: products even at 2400 digits, the transform 27% faster at
// 3000 to 3400 (length 2^11, wrap at its top) but Karatsuba up to 7% faster
// at 3457 to 3999 (3·2^10), the transform again from 4000, so products keep
// 4000 (the scalar passes' cut-off too); squares: Karatsuba 23% faster at
// 4000, the transform 7% at 4500 (the scalar passes' cut-off was 6000).
constexpr std::size_t TransformMinDigits = 4000;
constexpr std::size_t TransformSquareMinDigits = 4500;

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

// The long division of DivideRem (and so of every division and remainder)
// goes through reciprocals (BigIntegersReciprocal.h) when the divisor has
// NewtonDivisorMinDigits digits or more and the quotient
// NewtonQuotientMinDigits; against a divisor of NewtonShortQuotientRatio
// times its length or more, a quotient of NewtonShortQuotientMinDigits
// already does (the long division's cost grows with the divisor's length,
// that of the reciprocal of the quotient's length does not). Below, Knuth's
// long division, whose quotient digits then cost less than the products.
// Reciprocals of LongDivisionReciprocalDigits digits or fewer come from one
// long division, longer ones by Newton's method.
// Measured: bigintegers_transform_bench --benchmark_filter=NewtonDivision
// (quotients of k digits by divisors of k digits, the divisor's cut-off; of
// 4k digits, the quotient's; of 16k digits, the short quotient's); for
// LongDivisionReciprocalDigits, the same rows and bigintegers_huge_bench
// --benchmark_filter=DivideRem with it moved (no row at the cut-off).
constexpr std::size_t NewtonDivisorMinDigits = 4000;
constexpr std::size_t NewtonQuotientMinDigits = 1400;
constexpr std::size_t NewtonShortQuotientMinDigits = 700;
constexpr std::size_t NewtonShortQuotientRatio = 16;
constexpr std::size_t LongDivisionReciprocalDigits = 256;
static_assert(LongDivisionReciprocalDigits >= 10, "the Newton step needs 10 digits");

// A released scratch pad holding more than IdleScratchPadCapacity digits
// gives its memory back; the pads of the products and remainders of modular
// powers of moduli up to this size keep theirs from one step to the next.
// Measured: bigintegers_ops_bench --benchmark_filter=ModPow.
constexpr std::size_t IdleScratchPadCapacity = 512;

// The products of limbs (BigIntegersLimbs.h), under the conversion and the
// Euclid layer, take Karatsuba's method when the shorter has
// LimbKaratsubaMinLimbs limbs (slices of the longer one of its length) and
// the transform (on runs of base 2^16) from LimbTransformMinLimbs; below,
// the schoolbook rows.
// Measured: bigintegers_ops_bench --benchmark_filter='LimbProduct_|Gcd_Limbs'
// (16 to 5000 limbs) and bigintegers_convert_bench
// --benchmark_filter='ToLimbs/TInteger' (3·10^3 to 10^6 digits), Karatsuba
// at 24, 32 and 48, the transform at 384 to 1024: with its AVX-512 passes
// the transform is 29% faster than Karatsuba at 768 limbs and 42% slower at
// 512; 640 no faster on any row.
constexpr std::size_t LimbKaratsubaMinLimbs = 32;
constexpr std::size_t LimbTransformMinLimbs = 768;
static_assert(LimbKaratsubaMinLimbs >= 2);

// The conversion between digits and limbs (BigIntegersConvert.h) converts
// runs of at most ConvertLeafDecimalDigits decimal digits (digits of any base
// B: that many over log10 B), and of at most ConvertLeafLimbs limbs, by
// Horner's rule; longer ones by halves. Its products of limbs are the limb
// layer's (below); its products of digits take the transform when the
// shorter has ConvertTransformMinDigits digits, the schoolbook rows below.
// Measured: bigintegers_convert_bench --benchmark_filter='(ToLimbs|ToDigits)/TInteger'
// (rows of 10^3 to 10^5 decimal digits), each cut-off halved and doubled.
constexpr std::size_t ConvertLeafDecimalDigits = 800;
constexpr std::size_t ConvertLeafLimbs = 7;
constexpr std::size_t ConvertTransformMinDigits = 800;

// Factorial multiplies runs of at most FactorialLeafFactors consecutive
// factors by sequential products (one pass per factor, or per two or three
// below 46341), and joins the runs by a tree of products (BigIntegersSeries.h).
// Measured: bigintegers_ops_bench --benchmark_filter='Factorial_(TInteger|GMP_fac_ui)'
// (10^4!, 10^5! and 10^6!) at 16 to 256: even at 16 and 32, slower above.
constexpr std::size_t FactorialLeafFactors = 16;

// The Euclid layer (BigIntegersHalfGcd.h) takes the half-gcd while the
// shorter of the pair has HalfGcdMinLimbs limbs or more (64 bits a limb:
// some 19.3 decimal digits), HalfGcdCofactorMinLimbs where it carries a
// cofactor (InvMod, where Lehmer's runs cost more), Lehmer's runs below;
// inside the half-gcd a leading part of HalfGcdBaseLimbs limbs or fewer is
// reduced by Lehmer's runs (at least 8, so that a longer one has a leading
// part of at least a limb below its half).
// Measured: bigintegers_ops_bench
// --benchmark_filter='(Gcd|InvMod)_TInteger|Gcd_Limbs' (rows of 10^4 to 10^5
// digits) with each cut-off moved on either side.
constexpr std::size_t HalfGcdMinLimbs = 1024;
constexpr std::size_t HalfGcdCofactorMinLimbs = 128;
constexpr std::size_t HalfGcdBaseLimbs = 32;
static_assert(HalfGcdBaseLimbs >= 8);

} // namespace BigIntegers
