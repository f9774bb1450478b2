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
// shorter operand has at least TransformMinDigits digits, whatever the
// longer; FastSquare when its operand has TransformSquareMinDigits. Below
// them Karatsuba is faster.
// Measured: bigintegers_ops_bench --benchmark_filter='Transform(Mult|Square)Crossover'
// (Karatsuba and the transform side by side over the lengths around them).
constexpr std::size_t TransformMinDigits = 2000;
constexpr std::size_t TransformSquareMinDigits = 2000;

} // namespace BigIntegers
