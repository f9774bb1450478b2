// SPDX-License-Identifier: MIT
// BigIntegers, internal: the transform layer, exact products of long digit
// runs by number-theoretic transforms. Not installed. It sees digit runs of
// one base B (10 to 10^6, least significant first) as pointers and lengths
// and allocates its own scratch; it knows nothing of TInteger, of the unit's
// state or of messages.
//
// Notation: a run of digits is cut into coefficients of k digits, each below
// P = B^k; x has a coefficients and y b (a >= b after swapping); the product
// is the cyclic convolution of the coefficient sequences, of length n = 2^s
// or 3·2^s (whichever is shorter and holds it), taken modulo the primes p1
// and p2 and joined by the Chinese remainder step.
//
// Bounds (the reason the product is exact):
//   - primes: p1 = 65535·2^46 + 1 and p2 = 262101·2^44 + 1, both prime and
//     both between 2^61.9 and 2^62, so p1·p2 > 2^123.8; 3·2^44 divides p - 1
//     for both, so each has roots of unity of every order 2^s and 3·2^s,
//     s <= 44: TransformMaxLog. Longer transforms are refused (false), and
//     the caller takes another product;
//   - coefficients: 0 <= coefficient < P, and k is the largest with
//     P <= 10^15 and m·P² <= 2^122 in doubles (m the shorter operand's
//     coefficient count; the rounding of m·P² is below one part in 2^50, so
//     m·P² < 2^123). A coefficient of the convolution is a sum of at most m
//     products below P², hence below m·P² < 2^123 < p1·p2: the Chinese
//     remainder step finds it exactly, as c = c1 + p1·t with c1 < p1 and
//     t < p2, so c <= p1·p2 - 1 needs no more than the 64-bit parts c1, p1
//     and t, each below 2^62;
//   - at the working base 10^5 k is 3 (P = 10^15) while m <= 1.06·10^7
//     coefficients (1.6·10^8 decimal digits in the shorter operand), then 2;
//   - output columns: c is added into the result as the column sums of the
//     digits of p1 and t (D digits each, B^D >= 2^62) and the digits of c1,
//     each column below (D + 1)·B² < 2^45, and at most ceil(2D / k) + 1
//     columns meet in one slot (twice that where two pieces overlap), so no
//     slot passes 2^50 before the one carry pass at the end;
//   - modular products are Montgomery's (R = 2^64): for a < 2^64 and b < p
//     the reduction of a·b < p·2^64 lands in (-p, p) and is corrected once.
//
// Memory: n 64-bit words per transform, and 2n for the roots of one prime
// (each with its Shoup companion, forward and inverse). A product of one
// piece keeps the first prime's result while the second is formed, with the
// second's short operand and roots: 5n words over the operands and the
// 64-bit output (a 10^7-digit product: 2.5 times the operands' storage), 4n
// for a square. A product up to an eighth longer than n wraps its top
// coefficients onto the lowest (see Product) and takes them back from a
// product of the lowest ones alone, of a length below n/4. A long operand
// against a short one is cut into pieces of n - b + 1 coefficients,
// n = 4·2^ceil(log2 b); the short operand is transformed once per prime. The
// roots of transforms of up to 2^17 are kept per thread (4 MiB at most) and
// serve every later product; longer ones are built per product.
#pragma once

#include <cstddef>
#include <cstdint>

namespace BigIntegers {

// The longest transform, as a power of two.
constexpr int TransformMaxLog = 44;

// w[0..nx+ny) := x[0..nx) × y[0..ny), normalised digits of base B (10 to
// 10^6); x and y are normalised digits, nx, ny >= 1, and w overlaps neither.
// y == x with ny == nx squares (one forward transform). False, with w
// unchanged, where the transform would pass 2^TransformMaxLog.
bool TransformProduct(const std::int64_t* x, std::size_t nx, const std::int64_t* y, std::size_t ny,
                      std::int64_t* w, std::int64_t base);

} // namespace BigIntegers
