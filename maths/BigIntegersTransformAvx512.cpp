// SPDX-License-Identifier: MIT
// BigIntegers, internal: the AVX-512 twins of the transform's two-level
// passes (BigIntegersTransformAvx512.h). Built with -mavx512f -mavx512dq on
// x86-64 alone. Each lane follows the scalar butterflies of
// BigIntegersTransform.cpp word for word: Harvey's lazy butterflies with
// Shoup products y·w - floor(y·w'/2^64)·p taken modulo 2^64. The high word
// y·w'/2^64 is formed from four 32 × 32-bit products, as AVX-512 has no
// 64 × 64-bit high product; x - 2p where x >= 2p is min(x, x - 2p) taken
// unsigned, as x - 2p wraps past 2^63 where x < 2p < 2^63. It includes no
// header of the unit but its own, so that no inline function of the others
// is built here with AVX-512 (the linker could keep that copy for all).
#include "BigIntegersTransformAvx512.h"

#include <immintrin.h>

#if !defined(__AVX512F__) || !defined(__AVX512DQ__)
#error "BigIntegersTransformAvx512.cpp is built with -mavx512f -mavx512dq"
#endif

namespace BigIntegers {

namespace {

#define AVX512_INLINE [[gnu::always_inline]] inline

using TVector = __m512i;

// A root broadcast to the lanes.
struct TVectorRoot {
    explicit TVectorRoot(TTransformRoot r)
        : w(_mm512_set1_epi64(static_cast<long long>(r.w))),
          companion(_mm512_set1_epi64(static_cast<long long>(r.companion))),
          companionHigh(_mm512_srli_epi64(companion, 32)) {}
    TVector w, companion, companionHigh;
};

// floor(y·c / 2^64) per lane, from the 32-bit halves: the middle sum is below
// 3·2^32.
AVX512_INLINE TVector MultiplyHigh(TVector y, TVector c, TVector cHigh) {
    const TVector low32 = _mm512_set1_epi64(0xFFFFFFFF);
    const TVector yHigh = _mm512_srli_epi64(y, 32);
    const TVector ll = _mm512_mul_epu32(y, c), lh = _mm512_mul_epu32(y, cHigh);
    const TVector hl = _mm512_mul_epu32(yHigh, c), hh = _mm512_mul_epu32(yHigh, cHigh);
    const TVector middle =
        _mm512_add_epi64(_mm512_add_epi64(_mm512_srli_epi64(ll, 32), _mm512_and_si512(lh, low32)),
                         _mm512_and_si512(hl, low32));
    return _mm512_add_epi64(
        _mm512_add_epi64(hh, _mm512_srli_epi64(lh, 32)),
        _mm512_add_epi64(_mm512_srli_epi64(hl, 32), _mm512_srli_epi64(middle, 32)));
}

// y·w mod p or that plus p, for any y.
AVX512_INLINE TVector MulRoot(TVector y, const TVectorRoot& r, TVector p) {
    return _mm512_sub_epi64(_mm512_mullo_epi64(y, r.w),
                            _mm512_mullo_epi64(MultiplyHigh(y, r.companion, r.companionHigh), p));
}

// x, less 2p where x >= 2p.
AVX512_INLINE TVector ReduceBelowTwoP(TVector x, TVector twoP) {
    return _mm512_min_epu64(x, _mm512_sub_epi64(x, twoP));
}

AVX512_INLINE void ForwardButterfly(TVector& lo, TVector& hi, const TVectorRoot& r, TVector p,
                                    TVector twoP) {
    const TVector x = ReduceBelowTwoP(lo, twoP);
    const TVector t = MulRoot(hi, r, p);
    lo = _mm512_add_epi64(x, t);
    hi = _mm512_add_epi64(_mm512_sub_epi64(x, t), twoP);
}

AVX512_INLINE void InverseButterfly(TVector& lo, TVector& hi, const TVectorRoot& inverseR,
                                    TVector p, TVector twoP) {
    const TVector sum = ReduceBelowTwoP(_mm512_add_epi64(lo, hi), twoP);
    hi = MulRoot(_mm512_add_epi64(_mm512_sub_epi64(lo, hi), twoP), inverseR, p);
    lo = sum;
}

AVX512_INLINE TVector Load(const std::uint64_t* a) {
    return _mm512_loadu_si512(a);
}
AVX512_INLINE void Store(std::uint64_t* a, TVector v) {
    _mm512_storeu_si512(a, v);
}

} // namespace

void ForwardTwoLevelsAvx512(std::uint64_t* a, std::size_t L, TTransformRoot r, TTransformRoot r0,
                            TTransformRoot r1, std::uint64_t p) {
    const TVectorRoot R(r), R0(r0), R1(r1);
    const TVector P = _mm512_set1_epi64(static_cast<long long>(p)), twoP = _mm512_add_epi64(P, P);
    for (std::size_t j = 0; j < L; j += 8) {
        TVector x0 = Load(a + j), x1 = Load(a + j + L), x2 = Load(a + j + 2 * L),
                x3 = Load(a + j + 3 * L);
        ForwardButterfly(x0, x2, R, P, twoP);
        ForwardButterfly(x1, x3, R, P, twoP);
        ForwardButterfly(x0, x1, R0, P, twoP);
        ForwardButterfly(x2, x3, R1, P, twoP);
        Store(a + j, x0), Store(a + j + L, x1), Store(a + j + 2 * L, x2), Store(a + j + 3 * L, x3);
    }
}

void InverseTwoLevelsAvx512(std::uint64_t* a, std::size_t L, TTransformRoot r, TTransformRoot r0,
                            TTransformRoot r1, std::uint64_t p) {
    const TVectorRoot R(r), R0(r0), R1(r1);
    const TVector P = _mm512_set1_epi64(static_cast<long long>(p)), twoP = _mm512_add_epi64(P, P);
    for (std::size_t j = 0; j < L; j += 8) {
        TVector x0 = Load(a + j), x1 = Load(a + j + L), x2 = Load(a + j + 2 * L),
                x3 = Load(a + j + 3 * L);
        InverseButterfly(x0, x1, R0, P, twoP);
        InverseButterfly(x2, x3, R1, P, twoP);
        InverseButterfly(x0, x2, R, P, twoP);
        InverseButterfly(x1, x3, R, P, twoP);
        Store(a + j, x0), Store(a + j + L, x1), Store(a + j + 2 * L, x2), Store(a + j + 3 * L, x3);
    }
}

} // namespace BigIntegers
