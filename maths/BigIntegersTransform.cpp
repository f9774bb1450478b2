// SPDX-License-Identifier: MIT
// BigIntegers, internal: the transform layer (BigIntegersTransform.h holds
// the notation and the bounds). From the bottom up: 64 × 64 -> 128-bit
// products (the compiler's where it has them, 32-bit pieces elsewhere, as on
// 32-bit Windows), Montgomery arithmetic modulo one prime, the tables of
// roots, the forward and inverse transforms, the packing of digits into
// coefficients, the Chinese remainder step into digits, and the product.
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
// larger ones level by level.
#include "BigIntegersTransform.h"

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

// ---- 64 × 64 -> 128-bit products ---------------------------------------------

struct TWide {
    TWord high;
    TWord low;
};

inline TWide MulWide(TWord a, TWord b) {
#if defined(__SIZEOF_INT128__)
    __extension__ using TUnsigned128 = unsigned __int128;
    const TUnsigned128 product = static_cast<TUnsigned128>(a) * b;
    return {static_cast<TWord>(product >> 64), static_cast<TWord>(product)};
#else
    const TWord a0 = a & 0xFFFFFFFFu, a1 = a >> 32, b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
    const TWord p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const TWord middle = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
    return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & 0xFFFFFFFFu)};
#endif
}

// ---- Montgomery arithmetic modulo a prime p < 2^62 ----------------------------
// Residues are held in [0, p). Mul gives a·b/R mod p (R = 2^64); a value in
// Montgomery form xR mod p multiplies a plain residue by x.

class TModulus {
public:
    explicit TModulus(TWord p) : p_(p), inverse_(Inverse(p)) {
        TWord r = (0 - p) % p; // R mod p
        one_ = r;
        for (int i = 0; i < 64; ++i)
            r = Add(r, r);
        rSquared_ = r;
    }
    TWord Prime() const { return p_; }
    // a·b/R mod p for a < 2^64, b < p.
    TWord Mul(TWord a, TWord b) const {
        // m·p has the low word of t = a·b, so (t - m·p)/R is the difference
        // of the high words, each below p.
        const TWide t = MulWide(a, b);
        const TWord m = t.low * inverse_;
        const TWord mp = MulWide(m, p_).high;
        const TWord r = t.high - mp;
        return t.high < mp ? r + p_ : r;
    }
    TWord Add(TWord a, TWord b) const {
        const TWord s = a + b;
        return s >= p_ ? s - p_ : s;
    }
    TWord Sub(TWord a, TWord b) const { return a >= b ? a - b : a - b + p_; }
    TWord ToMontgomery(TWord x) const { return Mul(x, rSquared_); }
    TWord FromMontgomery(TWord x) const { return Mul(x, 1); }
    // One in Montgomery form.
    TWord One() const { return one_; }
    // x^e for x in Montgomery form, in Montgomery form.
    TWord Power(TWord x, TWord e) const {
        TWord r = one_;
        for (; e != 0; e >>= 1, x = Mul(x, x))
            if (e & 1) r = Mul(r, x);
        return r;
    }

private:
    // 1/p mod 2^64 by Newton's iteration (each step doubles the correct
    // bits; p·p = 1 mod 8 gives three to start).
    static TWord Inverse(TWord p) {
        TWord inverse = p;
        for (int i = 0; i < 5; ++i)
            inverse *= 2 - p * inverse;
        return inverse;
    }
    TWord p_;
    TWord inverse_;
    TWord one_ = 0;
    TWord rSquared_ = 0;
};

struct TPrime {
    TWord p;
    TWord generator; // a primitive root modulo p
    int twoAdicity;  // 2^twoAdicity divides p - 1
};

constexpr std::array<TPrime, 2> Primes = {{
    {4611615649683210241u, 11, 46}, // 65535·2^46 + 1
    {4611105476287922177u, 3, 44},  // 262111·2^44 + 1
}};
static_assert(Primes[0].p < (TWord(1) << 62) && Primes[1].p < (TWord(1) << 62));
static_assert(TransformMaxLog <= Primes[0].twoAdicity && TransformMaxLog <= Primes[1].twoAdicity);

// ---- Roots -------------------------------------------------------------------

// A transform of length n = 2^s modulo one prime: its roots in the order of
// the blocks, roots[i] = ω^brev(i) and inverseRoots[i] = ω^-brev(i) for
// i < n/2 in Montgomery form, ω a primitive n-th root of unity, and the
// factor that takes n out of the inverse transform.
struct TTransform {
    TTransform(const TPrime& prime, int s) : q(prime.p), log(s) {
        const std::size_t n = std::size_t(1) << s;
        TWord omega = q.Power(q.ToMontgomery(prime.generator), (prime.p - 1) >> prime.twoAdicity);
        for (int i = s; i < prime.twoAdicity; ++i)
            omega = q.Mul(omega, omega);
        roots = RootTable(omega, s);
        inverseRoots = RootTable(q.Power(omega, n - 1), s);
        const TWord nInverse = prime.p - (prime.p - 1) / n; // n · that = -(p - 1) = 1
        scale = q.ToMontgomery(q.ToMontgomery(nInverse));
    }
    // roots[2^j + i] = roots[i]·w^(2^(s-2-j)) for i < 2^j, since brev(2^j) is
    // 2^(s-2-j).
    TWords RootTable(TWord w, int s) const {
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
        return table;
    }
    TModulus q;
    int log;
    TWords roots, inverseRoots;
    // 1/n in the Montgomery form of the Montgomery form: Mul(x, scale) is
    // x/n in Montgomery form, and Mul(y, that) is x·y/n.
    TWord scale = 0;
};

// ---- Transforms --------------------------------------------------------------

// Blocks of up to this many coefficients (32 KiB) run all their levels at
// once, in the first-level cache.
constexpr std::size_t LocalLength = std::size_t(1) << 12;

void ForwardLevel(TWord* a, std::size_t L, TWord r, const TModulus& q) {
    for (std::size_t j = 0; j < L; ++j) {
        const TWord u = a[j], v = q.Mul(a[j + L], r);
        a[j] = q.Add(u, v);
        a[j + L] = q.Sub(u, v);
    }
}

void InverseLevel(TWord* a, std::size_t L, TWord inverseR, const TModulus& q) {
    for (std::size_t j = 0; j < L; ++j) {
        const TWord u = a[j], v = a[j + L];
        a[j] = q.Add(u, v);
        a[j + L] = q.Mul(q.Sub(u, v), inverseR);
    }
}

// The levels of block `block` (of its level) of len coefficients, down to
// single coefficients.
void Forward(TWord* a, std::size_t len, std::size_t block, const TTransform& t) {
    if (len > LocalLength) {
        const std::size_t L = len / 2;
        ForwardLevel(a, L, t.roots[block], t.q);
        Forward(a, L, 2 * block, t);
        Forward(a + L, L, 2 * block + 1, t);
        return;
    }
    for (std::size_t L = len / 2, m = 1; L >= 1; L /= 2, m *= 2)
        for (std::size_t i = 0; i < m; ++i)
            ForwardLevel(a + 2 * L * i, L, t.roots[block * m + i], t.q);
}

void Inverse(TWord* a, std::size_t len, std::size_t block, const TTransform& t) {
    if (len > LocalLength) {
        const std::size_t L = len / 2;
        Inverse(a, L, 2 * block, t);
        Inverse(a + L, L, 2 * block + 1, t);
        InverseLevel(a, L, t.inverseRoots[block], t.q);
        return;
    }
    for (std::size_t L = 1, m = len / 2; L < len; L *= 2, m /= 2)
        for (std::size_t i = 0; i < m; ++i)
            InverseLevel(a + 2 * L * i, L, t.inverseRoots[block * m + i], t.q);
}

// ---- Digits and coefficients -------------------------------------------------

// The base as a compile-time constant (the working base: its quotients
// compile to products) or a run-time one.
struct TWorkingBase {
    static constexpr TWord Value() { return 100000; }
};
struct TAnyBase {
    TWord base;
    TWord Value() const { return base; }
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
    TJoin(const TModulus& q1, const TModulus& q2, TBase base)
        : p1_(q1.Prime()), q2_(q2), base_(base) {
        const TWord p1ModP2 = p1_ - q2.Prime(); // p2 < p1 < 2·p2
        inverseP1_ = q2.Power(q2.ToMontgomery(p1ModP2), q2.Prime() - 2);
        for (TWord v = TWord(1) << 62, B = base.Value(); v != 0; v /= B)
            ++D_;
        Split(p1_, p1Digits_.data());
    }
    // Adds c_j·B^(k·j) to w[offset..size), c_j the residues r1[j], r2[j]
    // joined, for j < count: the column sums of c1 + p1·t.
    void Add(const TWord* r1, const TWord* r2, std::size_t count, std::size_t k, std::int64_t* w,
             std::size_t offset, std::size_t size) const {
        const TWord p2 = q2_.Prime();
        for (std::size_t j = 0; j < count; ++j) {
            const TWord c1 = r1[j];
            const TWord t = q2_.Mul(q2_.Sub(r2[j], c1 >= p2 ? c1 - p2 : c1), inverseP1_);
            if ((c1 | t) == 0) continue;
            std::array<TWord, 2 * MaxDigits> columns{};
            std::array<TWord, MaxDigits> tDigits{};
            Split(c1, columns.data());
            Split(t, tDigits.data());
            for (std::size_t u = 0; u < D_; ++u)
                for (std::size_t v = 0; v < D_; ++v)
                    columns[u + v] += p1Digits_[u] * tDigits[v];
            const std::size_t at = offset + j * k;
            const std::size_t used = std::min(2 * D_ - 1, size - std::min(size, at));
            for (std::size_t i = 0; i < used; ++i)
                w[at + i] += static_cast<std::int64_t>(columns[i]);
        }
    }

private:
    // Base 10 needs 19 digits below 2^62.
    static constexpr std::size_t MaxDigits = 19;
    // The D digits of v < 2^62.
    void Split(TWord v, TWord* digits) const {
        for (std::size_t i = 0; i < D_; ++i, v /= base_.Value())
            digits[i] = v % base_.Value();
    }
    TWord p1_;
    TModulus q2_;
    TBase base_;
    TWord inverseP1_ = 0; // 1/p1 mod p2 in Montgomery form
    std::size_t D_ = 0;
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
    std::size_t n = std::max<std::size_t>(2, std::bit_ceil(a + b - 1)), piece = a;
    const std::size_t sliced = 4 * std::bit_ceil(b);
    if (n > sliced) {
        n = sliced;
        piece = n - b + 1;
    }
    const int s = std::countr_zero(n);
    if (s > TransformMaxLog) return false;
    const bool onePiece = piece == a;
    const std::size_t size = nx + ny;
    std::fill(w, w + size, 0);

    std::array<std::optional<TTransform>, 2> transforms;
    std::array<TWords, 2> shortTransform, result;
    std::optional<TJoin<TBase>> join;
    for (std::size_t start = 0; start < a; start += piece) {
        const std::size_t len = std::min(piece, a - start);
        for (std::size_t i = 0; i < 2; ++i) {
            if (!transforms[i]) transforms[i].emplace(Primes[i], s);
            const TTransform& t = *transforms[i];
            if (!square && shortTransform[i].empty()) {
                shortTransform[i].resize(n);
                Pack(y, ny, k, base, shortTransform[i].data(), n);
                Forward(shortTransform[i].data(), n, 0, t);
                for (TWord& v : shortTransform[i])
                    v = t.q.Mul(v, t.scale);
            }
            TWords& r = result[i];
            r.resize(n);
            Pack(x + start * k, std::min(nx - start * k, len * k), k, base, r.data(), n);
            Forward(r.data(), n, 0, t);
            if (square) {
                for (TWord& v : r)
                    v = t.q.Mul(v, t.q.Mul(v, t.scale));
            } else {
                const TWord* S = shortTransform[i].data();
                for (std::size_t j = 0; j < n; ++j)
                    r[j] = t.q.Mul(r[j], S[j]);
            }
            Inverse(r.data(), n, 0, t);
            if (i == 0 && !join) join.emplace(t.q, TModulus(Primes[1].p), base);
            if (onePiece) {
                transforms[i].reset();
                TWords().swap(shortTransform[i]);
            }
        }
        join->Add(result[0].data(), result[1].data(), std::min(n, len + b - 1), k, w, start * k,
                  size);
    }
    Carry(w, size, base);
    return true;
}

} // namespace

bool TransformProduct(const std::int64_t* x, std::size_t nx, const std::int64_t* y, std::size_t ny,
                      std::int64_t* w, std::int64_t base) {
    if (base == static_cast<std::int64_t>(TWorkingBase::Value()))
        return Product(x, nx, y, ny, w, TWorkingBase{});
    return Product(x, nx, y, ny, w, TAnyBase{static_cast<TWord>(base)});
}

} // namespace BigIntegers
