// SPDX-License-Identifier: MIT
// BigIntegers, internal: the measured cut-offs between the product
// algorithms, each named once. Not installed. Each states the measurement
// that set it; the timings themselves are the benchmarks' (bench/), since
// they change with the machine.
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

} // namespace BigIntegers
