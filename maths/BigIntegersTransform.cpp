// SPDX-License-Identifier: MIT
// BigIntegers, internal: the transform layer (BigIntegersTransform.h holds
// the notation and the bounds). From the bottom up: Montgomery arithmetic
// modulo one prime (Montgomery64.h, with its 64 × 64 -> 128-bit products),
// the tables of roots, the forward and inverse transforms, the packing of
// digits into coefficients, the Chinese remainder step into digits, and the
// product.
//
// The transform of length n = 2^s evaluates a polynomial at the n-th roots of
// unity by halving: a block of 2L coefficients that holds the polynomial
// modulo X^2L - r² splits into its remainders modulo X^L - r and X^L + r,
// (lo + r·hi, lo - r·hi). The block i of a level (m blocks) has
// r = ω^brev(i), brev reversing the s - 1 bits of i, so that one table of
// n/2 roots in that order serves every level, read from its start. The
// inverse undoes the levels from the bottom with 1/r and leaves n times the
// coefficients, a factor taken out in the pointwise products. Blocks of up to
// LocalLength coefficients are finished while they sit in the cache, the
// larger ones level by level. The two-level passes over eight or more
// coefficients a side take their AVX-512 twins where the processor has them
// (BigIntegersTransformAvx512.cpp), with the same results word for word.
#include "BigIntegersTransform.h"
#include "BigIntegersDigits.h"
#include "BigIntegersTransformAvx512.h"
#include "Montgomery64.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace BigIntegers {

namespace {

using TWord = std::uint64_t;
using TWords = std::vector<TWord>;

// ---- Montgomery arithmetic modulo a prime p < 2^62 ----------------------------
// Montgomery64's: residues are held in [0, p). Mul gives a·b/R mod p (R =
// 2^64); a value in Montgomery form xR mod p multiplies a plain residue by x.

using Montgomery64::MultiplyWide;
using TModulus = Montgomery64::TModulus;

struct TPrime {
    TWord p;
    TWord generator; // a primitive root modulo p
    int twoAdicity;  // 2^twoAdicity divides p - 1
};

constexpr std::array<TPrime, 2> Primes = {{
    {4611615649683210241u, 11, 46}, // 65535·2^46 + 1
    {4610929554427478017u, 5, 44},  // 262101·2^44 + 1
}};
static_assert(Primes[0].p < (TWord(1) << 62) && Primes[1].p < (TWord(1) << 62));
static_assert(TransformMaxLog <= Primes[0].twoAdicity && TransformMaxLog <= Primes[1].twoAdicity);

// ---- Roots -------------------------------------------------------------------

// A root w < p with its Shoup companion w' = floor(w·2^64 / p): then for any
// y < 2^64, y·w - floor(y·w'/2^64)·p, taken modulo 2^64, is y·w mod p or
// that plus p.
using TRoot = TTransformRoot;

inline TWord MulRoot(TWord y, TRoot r, TWord p) {
    return y * r.w - MultiplyWide(y, r.companion).high * p;
}

// A transform of length n = 2^s modulo one prime: its roots in the order of
// the blocks, roots[i] = ω^brev(i) and inverseRoots[i] = ω^-brev(i) for
// i < n/2, ω a primitive n-th root of unity, and the factor that takes n
// out of the inverse transform.
struct TRootTables {
    int log = 0; // for lengths up to 2^log
    std::vector<TRoot> roots, inverseRoots;
};

// The roots of transforms of up to 2^CachedRootsMaxLog (4 MiB for both
// primes) are kept on each thread, as the table of a length begins with
// those of every shorter one: ω_(2^s)^brev(i) with s - 1 bits reversed is
// ω_(2^t)^brev(i) with t - 1 bits for i < 2^(t-1). Products of up to some
// 10^6 decimal digits then build no roots.
constexpr int CachedRootsMaxLog = 17;
// (Kept to the end of the process under MinGW, as BigIntegers' pool is.)
#if defined(__MINGW32__)
thread_local std::array<TRootTables, 2>& CachedRoots = *new std::array<TRootTables, 2>;
#else
thread_local std::array<TRootTables, 2> CachedRoots;
#endif

struct TTransform {
    TTransform(std::size_t primeIndex, std::size_t length) : q(Primes[primeIndex].p), n(length) {
        static_assert(CachedRootsMaxLog <= TransformMaxLog);
        const TPrime& prime = Primes[primeIndex];
        three = !std::has_single_bit(n);
        N = three ? n / 3 : n;
        const int s = std::countr_zero(N);
        const TWord g = q.ToMontgomery(prime.generator);
        TRootTables& tables = s <= CachedRootsMaxLog ? CachedRoots[primeIndex] : own;
        if (tables.log < s) {
            const TWord omega = q.Power(g, (prime.p - 1) / N);
            tables.roots = RootTable(omega, s);
            tables.inverseRoots = RootTable(q.Power(omega, N - 1), s);
            tables.log = s;
        }
        roots = tables.roots.data();
        inverseRoots = tables.inverseRoots.data();
        if (three) {
            psi = q.Power(g, (prime.p - 1) / n);
            inversePsi = q.Power(psi, n - 1);
            zeta = q.Power(psi, N);
        }
        const TWord nInverse = prime.p - (prime.p - 1) / n; // n · that = -(p - 1) = 1
        scale = q.ToMontgomery(q.ToMontgomery(nInverse));
    }
    // roots[2^j + i] = roots[i]·w^(2^(s-2-j)) for i < 2^j, since brev(2^j) is
    // 2^(s-2-j); formed in Montgomery form, then each with its companion.
    std::vector<TRoot> RootTable(TWord w, int s) const {
        TWords table(std::size_t(1) << (s - 1));
        std::array<TWord, TransformMaxLog> steps{};
        for (int j = s - 2; j >= 0; --j, w = q.Mul(w, w))
            steps[static_cast<std::size_t>(j)] = w;
        table[0] = q.One();
        for (int j = 0; j + 2 <= s; ++j) {
            const std::size_t half = std::size_t(1) << j;
            for (std::size_t i = 0; i < half; ++i)
                table[half + i] = q.Mul(table[i], steps[static_cast<std::size_t>(j)]);
        }
        std::vector<TRoot> result(table.size());
        for (std::size_t i = 0; i < table.size(); ++i)
            result[i] = {q.FromMontgomery(table[i]), q.ShoupCompanion(table[i])};
        return result;
    }
    TModulus q;
    // The length n: N = 2^s, or 3N where three is set.
    std::size_t n, N;
    bool three;
    TTransform(const TTransform&) = delete;
    TTransform& operator=(const TTransform&) = delete;
    // The roots, in the cache or in own.
    TRootTables own;
    const TRoot* roots;
    const TRoot* inverseRoots;
    // For n = 3N, in Montgomery form: a primitive n-th root of unity ψ, its
    // inverse, and the cube root of unity ζ = ψ^N.
    TWord psi = 0, inversePsi = 0, zeta = 0;
    // 1/n in the Montgomery form of the Montgomery form: Mul(x, scale) is
    // x/n in Montgomery form, and Mul(y, that) is x·y/n.
    TWord scale = 0;
};

// ---- Transforms --------------------------------------------------------------
// Harvey's lazy butterflies: the forward levels take and leave values below
// 4p, the inverse ones below 2p (4p < 2^64, as p < 2^62); the pointwise
// products and the Chinese remainder step reduce them.

// Blocks of up to this many coefficients (32 KiB) run all their levels at
// once, in the first-level cache.
constexpr std::size_t LocalLength = std::size_t(1) << 12;

// (lo, hi) := (lo + r·hi, lo - r·hi), from values below 4p to values below 4p.
[[gnu::always_inline]] inline void ForwardButterfly(TWord& lo, TWord& hi, TRoot r, TWord p) {
    const TWord twoP = 2 * p;
    TWord x = lo;
    x -= twoP & (0 - TWord(x >= twoP));
    const TWord t = MulRoot(hi, r, p);
    lo = x + t;
    hi = x - t + twoP;
}

// (lo, hi) := (lo + hi, (lo - hi)/r), from values below 2p to values below 2p.
[[gnu::always_inline]] inline void InverseButterfly(TWord& lo, TWord& hi, TRoot inverseR, TWord p) {
    const TWord twoP = 2 * p;
    TWord sum = lo + hi;
    sum -= twoP & (0 - TWord(sum >= twoP));
    hi = MulRoot(lo - hi + twoP, inverseR, p);
    lo = sum;
}

// One level on a block of 2L coefficients with root r.
void ForwardLevel(TWord* a, std::size_t L, TRoot r, TWord p) {
    for (std::size_t j = 0; j < L; ++j)
        ForwardButterfly(a[j], a[j + L], r, p);
}

void InverseLevel(TWord* a, std::size_t L, TRoot r, TWord p) {
    for (std::size_t j = 0; j < L; ++j)
        InverseButterfly(a[j], a[j + L], r, p);
}

// Whether the two-level passes of L a multiple of 8 take their AVX-512
// twins: the processor has AVX-512F and DQ, and the scalar kernels are not
// forced.
#if defined(__x86_64__) && defined(__GNUC__)
bool Avx512Passes(std::size_t L) {
    static const bool avx512 = !ScalarKernelsForced() && __builtin_cpu_supports("avx512f") &&
                               __builtin_cpu_supports("avx512dq");
    return L % 8 == 0 && avx512;
}
#endif

// Two levels on a block of 4L coefficients, block i of its level: root r =
// roots[i] on the halves, then roots[2i] and roots[2i+1] on the quarters,
// each coefficient loaded and stored once.
void ForwardTwoLevels(TWord* a, std::size_t L, const TRoot* roots, std::size_t i, TWord p) {
    const TRoot r = roots[i], r0 = roots[2 * i], r1 = roots[2 * i + 1];
#if defined(__x86_64__) && defined(__GNUC__)
    if (Avx512Passes(L)) return ForwardTwoLevelsAvx512(a, L, r, r0, r1, p);
#endif
    for (std::size_t j = 0; j < L; ++j) {
        TWord x0 = a[j], x1 = a[j + L], x2 = a[j + 2 * L], x3 = a[j + 3 * L];
        ForwardButterfly(x0, x2, r, p);
        ForwardButterfly(x1, x3, r, p);
        ForwardButterfly(x0, x1, r0, p);
        ForwardButterfly(x2, x3, r1, p);
        a[j] = x0, a[j + L] = x1, a[j + 2 * L] = x2, a[j + 3 * L] = x3;
    }
}

void InverseTwoLevels(TWord* a, std::size_t L, const TRoot* inverseRoots, std::size_t i, TWord p) {
    const TRoot r = inverseRoots[i], r0 = inverseRoots[2 * i], r1 = inverseRoots[2 * i + 1];
#if defined(__x86_64__) && defined(__GNUC__)
    if (Avx512Passes(L)) return InverseTwoLevelsAvx512(a, L, r, r0, r1, p);
#endif
    for (std::size_t j = 0; j < L; ++j) {
        TWord x0 = a[j], x1 = a[j + L], x2 = a[j + 2 * L], x3 = a[j + 3 * L];
        InverseButterfly(x0, x1, r0, p);
        InverseButterfly(x2, x3, r1, p);
        InverseButterfly(x0, x2, r, p);
        InverseButterfly(x1, x3, r, p);
        a[j] = x0, a[j + L] = x1, a[j + 2 * L] = x2, a[j + 3 * L] = x3;
    }
}

// The levels of block `block` (of its level) of len coefficients, down to
// single coefficients, two at a time.
void Forward(TWord* a, std::size_t len, std::size_t block, const TTransform& t) {
    const TWord p = t.q.Modulus();
    const TRoot* roots = t.roots;
    if (len > LocalLength) {
        const std::size_t L = len / 4;
        ForwardTwoLevels(a, L, roots, block, p);
        for (std::size_t c = 0; c < 4; ++c)
            Forward(a + c * L, L, 4 * block + c, t);
        return;
    }
    std::size_t L = len / 4, m = 1;
    for (; L >= 1; L /= 4, m *= 4)
        for (std::size_t i = 0; i < m; ++i)
            ForwardTwoLevels(a + 4 * L * i, L, roots, block * m + i, p);
    if (m < len) // one level left, of blocks of two
        for (std::size_t i = 0; i < m; ++i)
            ForwardLevel(a + 2 * i, 1, roots[block * m + i], p);
}

void Inverse(TWord* a, std::size_t len, std::size_t block, const TTransform& t) {
    const TWord p = t.q.Modulus();
    const TRoot* roots = t.inverseRoots;
    if (len > LocalLength) {
        const std::size_t L = len / 4;
        for (std::size_t c = 0; c < 4; ++c)
            Inverse(a + c * L, L, 4 * block + c, t);
        InverseTwoLevels(a, L, roots, block, p);
        return;
    }
    std::size_t L = 1, m = len;
    if (std::countr_zero(len) % 2 == 1) { // one level first, of blocks of two
        m = len / 2;
        for (std::size_t i = 0; i < m; ++i)
            InverseLevel(a + 2 * i, 1, roots[block * m + i], p);
        L = 2;
    }
    for (m /= 4; 4 * L <= len; L *= 4, m /= 4)
        for (std::size_t i = 0; i < m; ++i)
            InverseTwoLevels(a + 4 * L * i, L, roots, block * m + i, p);
}

// For n = 3N: the remainders u_c of a modulo X^N - c for c = 1, ζ, ζ² (from
// values below p), each then twisted, u_c(ψ^e Y) with ψ^eN = c, into a
// polynomial modulo Y^N - 1 that the transform of length N takes.
void ForwardThirds(TWord* a, const TTransform& t) {
    const TModulus& q = t.q;
    const std::size_t N = t.N;
    const TWord psiSquared = q.Mul(t.psi, t.psi);
    TWord twist1 = q.One(), twist2 = q.One();
    for (std::size_t j = 0; j < N; ++j) {
        const TWord a0 = a[j], a1 = a[j + N], a2 = a[j + 2 * N];
        const TWord d = q.Mul(q.Sub(a1, a2), t.zeta);
        a[j] = q.Add(q.Add(a0, a1), a2);
        a[j + N] = q.Mul(q.Add(q.Sub(a0, a2), d), twist1);     // a0 + ζa1 + ζ²a2
        a[j + 2 * N] = q.Mul(q.Sub(q.Sub(a0, a1), d), twist2); // a0 + ζ²a1 + ζa2
        twist1 = q.Mul(twist1, t.psi);
        twist2 = q.Mul(twist2, psiSquared);
    }
}

// The inverse of ForwardThirds, from values below 2p, up to the factor 3.
void InverseThirds(TWord* a, const TTransform& t) {
    const TModulus& q = t.q;
    const std::size_t N = t.N;
    const TWord inverseSquared = q.Mul(t.inversePsi, t.inversePsi);
    TWord twist1 = q.One(), twist2 = q.One();
    for (std::size_t j = 0; j < N; ++j) {
        const TWord v0 = q.Reduce(a[j]), v1 = q.Mul(a[j + N], twist1),
                    v2 = q.Mul(a[j + 2 * N], twist2);
        const TWord d = q.Mul(q.Sub(v1, v2), t.zeta);
        a[j] = q.Add(q.Add(v0, v1), v2);
        a[j + N] = q.Sub(q.Sub(v0, v1), d);     // v0 + ζ²v1 + ζv2
        a[j + 2 * N] = q.Add(q.Sub(v0, v2), d); // v0 + ζv1 + ζ²v2
        twist1 = q.Mul(twist1, t.inversePsi);
        twist2 = q.Mul(twist2, inverseSquared);
    }
}

// The whole transform of a[0..n), from values below p.
void ForwardAll(TWord* a, const TTransform& t) {
    if (t.three) ForwardThirds(a, t);
    for (std::size_t c = 0; c < t.n; c += t.N)
        Forward(a + c, t.N, 0, t);
}

void InverseAll(TWord* a, const TTransform& t) {
    for (std::size_t c = 0; c < t.n; c += t.N)
        Inverse(a + c, t.N, 0, t);
    if (t.three) InverseThirds(a, t);
}

// ---- Digits and coefficients -------------------------------------------------

// The base as a compile-time constant (the working base, and 2^16, the base
// of the conversion layer's binary runs: their quotients compile to products
// and shifts) or a run-time one, and D, the count of its digits that hold
// any value below 2^62.
constexpr std::size_t DigitsBelow2To62(TWord B) {
    std::size_t D = 0;
    for (TWord v = TWord(1) << 62; v != 0; v /= B)
        ++D;
    return D;
}
template <TWord B>
struct TConstantBase {
    static constexpr TWord Value() { return B; }
    static constexpr std::size_t Digits() { return DigitsBelow2To62(Value()); }
};
using TWorkingBase = TConstantBase<100000>;
using TBinaryBase = TConstantBase<65536>;
struct TAnyBase {
    explicit TAnyBase(TWord b) : base(b), digits(DigitsBelow2To62(b)) {}
    TWord Value() const { return base; }
    std::size_t Digits() const { return digits; }
    TWord base;
    std::size_t digits;
};

// The largest k with B^k <= PackLimit.
constexpr TWord PackLimit = 1000000000000000; // 10^15

// a[0..n) := the coefficients of k digits of x[0..nx), then zeros.
template <class TBase>
void Pack(const std::int64_t* x, std::size_t nx, std::size_t k, TBase base, TWord* a,
          std::size_t n) {
    const TWord B = base.Value();
    const std::size_t count = (nx + k - 1) / k;
    for (std::size_t j = 0; j < count; ++j) {
        const std::size_t first = j * k, last = std::min(nx, first + k);
        TWord v = 0;
        for (std::size_t i = last; i-- > first;)
            v = v * B + static_cast<TWord>(x[i]);
        a[j] = v;
    }
    std::fill(a + count, a + n, 0);
}

// The Chinese remainder step, from the residues modulo p1 and p2 to digits
// added into the slots of the product.
template <class TBase>
class TJoin {
public:
    TJoin(const TModulus& q1, const TModulus& q2, TBase base) : q1_(q1), q2_(q2), base_(base) {
        const TWord p1ModP2 = q1.Modulus() - q2.Modulus(); // p2 < p1 < 2·p2
        inverseP1_ = q2.Power(q2.ToMontgomery(p1ModP2), q2.Modulus() - 2);
        Split(q1.Modulus(), p1Digits_.data());
    }
    // Adds c_j·B^(k·j) to w[offset..size), c_j the residues r1[j], r2[j]
    // joined, for j < count: the column sums of c1 + p1·t.
    void Add(const TWord* r1, const TWord* r2, std::size_t count, std::size_t k, std::int64_t* w,
             std::size_t offset, std::size_t size) const {
        const std::size_t D = base_.Digits();
        for (std::size_t j = 0; j < count; ++j) {
            const TWord c1 = q1_.Reduce(r1[j]);
            const TWord t = q2_.Mul(q2_.Sub(q2_.Reduce(r2[j]), q2_.Reduce(c1)), inverseP1_);
            if ((c1 | t) == 0) continue;
            std::array<TWord, 2 * MaxDigits> columns;
            std::array<TWord, MaxDigits> tDigits;
            Split(c1, columns.data());
            for (std::size_t i = D; i + 1 < 2 * D; ++i)
                columns[i] = 0;
            Split(t, tDigits.data());
            for (std::size_t u = 0; u < D; ++u)
                for (std::size_t v = 0; v < D; ++v)
                    columns[u + v] += p1Digits_[u] * tDigits[v];
            const std::size_t at = offset + j * k;
            const std::size_t used = std::min(2 * D - 1, size - std::min(size, at));
            for (std::size_t i = 0; i < used; ++i)
                w[at + i] += static_cast<std::int64_t>(columns[i]);
        }
    }

private:
    // Base 10 needs 19 digits below 2^62.
    static constexpr std::size_t MaxDigits = 19;
    // The D digits of v < 2^62.
    void Split(TWord v, TWord* digits) const {
        for (std::size_t i = 0; i < base_.Digits(); ++i, v /= base_.Value())
            digits[i] = v % base_.Value();
    }
    TModulus q1_, q2_;
    TBase base_;
    TWord inverseP1_ = 0; // 1/p1 mod p2 in Montgomery form
    std::array<TWord, MaxDigits> p1Digits_{};
};

// w[0..size) := its slots with carries taken up, from the bottom; the top
// slot takes no carry out, as the product fits.
template <class TBase>
void Carry(std::int64_t* w, std::size_t size, TBase base) {
    const TWord B = base.Value();
    TWord carry = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const TWord v = static_cast<TWord>(w[i]) + carry;
        carry = v / B;
        w[i] = static_cast<std::int64_t>(v - carry * B);
    }
}

// ---- The product -------------------------------------------------------------

// The coefficient size k for a shorter operand of ny digits (see the header).
std::size_t CoefficientDigits(std::size_t ny, TWord B) {
    std::size_t k = 1;
    for (TWord P = B; P <= PackLimit / B; P *= B)
        ++k;
    constexpr double ColumnLimit = 5316911983139663491615228241121378304.0; // 2^122
    for (; k > 1; --k) {
        const double P = std::pow(static_cast<double>(B), static_cast<double>(k));
        const double m = static_cast<double>((ny + k - 1) / k);
        if (m * P * P <= ColumnLimit) break;
    }
    return k;
}

// The shortest length 2^s or 3·2^s (s >= 1) of at least needed.
std::size_t TransformLength(std::size_t needed) {
    const std::size_t n = std::max<std::size_t>(2, std::bit_ceil(needed));
    return needed > 4 ? std::min(n, 3 * std::bit_ceil((needed + 2) / 3)) : n;
}

// The longest length below n, a length of TransformLength: 3·2^(s-2) below
// 2^s and 2^(s+1) below 3·2^s.
std::size_t ShorterLength(std::size_t n) {
    return std::has_single_bit(n) ? n / 4 * 3 : n / 3 * 2;
}

// A product a little longer than a transform length takes that length: its
// top coefficients, up to an eighth of it, wrap onto the lowest ones, and a
// product of the lowest coefficients alone takes them back. Below
// WrapMinCoefficients the shorter length saves too little.
constexpr std::size_t WrapMinCoefficients = 1024;
constexpr std::size_t WrapMaxFraction = 8;

// low[0..e) := the lowest e coefficients of x × y (y null squares) modulo
// the prime of primeIndex, below p, from the lowest e coefficients of each
// operand alone.
template <class TBase>
void LowCoefficients(const std::int64_t* x, std::size_t nx, const std::int64_t* y, std::size_t ny,
                     std::size_t k, TBase base, std::size_t e, std::size_t primeIndex, TWord* low) {
    const std::size_t m = TransformLength(2 * e - 1);
    const TTransform t(primeIndex, m);
    TWords u(m);
    Pack(x, std::min(nx, e * k), k, base, u.data(), m);
    ForwardAll(u.data(), t);
    if (y != nullptr) {
        TWords v(m);
        Pack(y, std::min(ny, e * k), k, base, v.data(), m);
        ForwardAll(v.data(), t);
        for (std::size_t j = 0; j < m; ++j)
            u[j] = t.q.Mul(u[j], t.q.Mul(v[j], t.scale));
    } else {
        for (TWord& v : u)
            v = t.q.Mul(v, t.q.Mul(v, t.scale));
    }
    InverseAll(u.data(), t);
    for (std::size_t j = 0; j < e; ++j)
        low[j] = t.q.Reduce(u[j]);
}

template <class TBase>
bool Product(const std::int64_t* x, std::size_t nx, const std::int64_t* y, std::size_t ny,
             std::int64_t* w, TBase base) {
    const bool square = x == y && nx == ny;
    if (nx < ny) {
        std::swap(x, y);
        std::swap(nx, ny);
    }
    const std::size_t k = CoefficientDigits(ny, base.Value());
    const std::size_t a = (nx + k - 1) / k, b = (ny + k - 1) / k;
    // The transform length n, the product in pieces of a power of two, or
    // with wrap coefficients past n.
    const std::size_t needed = a + b - 1;
    std::size_t n = TransformLength(needed), piece = a, wrap = 0;
    const std::size_t sliced = 4 * std::bit_ceil(b);
    if (n > sliced) {
        n = sliced;
        piece = n - b + 1;
    } else if (needed >= WrapMinCoefficients) {
        const std::size_t shorter = ShorterLength(n);
        if (needed - shorter <= shorter / WrapMaxFraction && a <= shorter) {
            wrap = needed - shorter;
            n = shorter;
        }
    }
    if (std::countr_zero(n) > TransformMaxLog) return false;
    const bool onePiece = piece == a;
    const std::size_t size = nx + ny;
    std::fill(w, w + size, 0);

    std::array<std::optional<TTransform>, 2> transforms;
    std::array<TWords, 2> shortTransform, result;
    std::optional<TJoin<TBase>> join;
    for (std::size_t start = 0; start < a; start += piece) {
        const std::size_t len = std::min(piece, a - start);
        for (std::size_t i = 0; i < 2; ++i) {
            if (!transforms[i]) transforms[i].emplace(i, n);
            const TTransform& t = *transforms[i];
            if (!square && shortTransform[i].empty()) {
                shortTransform[i].resize(n);
                Pack(y, ny, k, base, shortTransform[i].data(), n);
                ForwardAll(shortTransform[i].data(), t);
                for (TWord& v : shortTransform[i])
                    v = t.q.Mul(v, t.scale);
            }
            TWords& r = result[i];
            r.resize(n + wrap);
            Pack(x + start * k, std::min(nx - start * k, len * k), k, base, r.data(), n);
            ForwardAll(r.data(), t);
            if (square) {
                for (TWord& v : r)
                    v = t.q.Mul(v, t.q.Mul(v, t.scale));
            } else {
                const TWord* S = shortTransform[i].data();
                for (std::size_t j = 0; j < n; ++j)
                    r[j] = t.q.Mul(r[j], S[j]);
            }
            InverseAll(r.data(), t);
            if (wrap != 0) { // r[j] holds c_j + c_(n+j) for j < wrap
                TWords low(wrap);
                LowCoefficients(x, nx, square ? nullptr : y, ny, k, base, wrap, i, low.data());
                for (std::size_t j = 0; j < wrap; ++j) {
                    r[n + j] = t.q.Sub(t.q.Reduce(r[j]), low[j]);
                    r[j] = low[j];
                }
            }
            if (i == 0 && !join) join.emplace(t.q, TModulus(Primes[1].p), base);
            if (onePiece) {
                transforms[i].reset();
                TWords().swap(shortTransform[i]);
            }
        }
        join->Add(result[0].data(), result[1].data(), std::min(n + wrap, len + b - 1), k, w,
                  start * k, size);
    }
    Carry(w, size, base);
    return true;
}

} // namespace

bool TransformProduct(const std::int64_t* x, std::size_t nx, const std::int64_t* y, std::size_t ny,
                      std::int64_t* w, std::int64_t base) {
    if (base == static_cast<std::int64_t>(TWorkingBase::Value()))
        return Product(x, nx, y, ny, w, TWorkingBase{});
    if (base == static_cast<std::int64_t>(TBinaryBase::Value()))
        return Product(x, nx, y, ny, w, TBinaryBase{});
    return Product(x, nx, y, ny, w, TAnyBase(static_cast<TWord>(base)));
}

} // namespace BigIntegers
