// SPDX-License-Identifier: MIT
// BigIntegers, internal (not installed): the AVX-512 twins of the transform
// layer's two-level passes (BigIntegersTransform.cpp holds the scalar ones
// and the notation), eight coefficients at a time. Built for x86-64 alone;
// the transform layer calls them only where the processor has AVX-512F and
// DQ and GEOMARK_SCALAR_KERNELS=1 is not set. They compute
// the very words the scalar passes do, lane by lane.
#pragma once

#include <cstddef>
#include <cstdint>

namespace BigIntegers {

// A root w < p with its Shoup companion floor(w·2^64 / p).
struct TTransformRoot {
    std::uint64_t w;
    std::uint64_t companion;
};

#if defined(__x86_64__) && defined(__GNUC__)
// The passes of ForwardTwoLevels and InverseTwoLevels on a block of 4L
// coefficients, L a multiple of 8: root r on the halves, r0 and r1 on the
// quarters (their inverses for the inverse pass), from and to values below
// 4p (forward) or 2p (inverse), p < 2^62.
void ForwardTwoLevelsAvx512(std::uint64_t* a, std::size_t L, TTransformRoot r, TTransformRoot r0,
                            TTransformRoot r1, std::uint64_t p);
void InverseTwoLevelsAvx512(std::uint64_t* a, std::size_t L, TTransformRoot r, TTransformRoot r0,
                            TTransformRoot r1, std::uint64_t p);
#endif

} // namespace BigIntegers
