// SPDX-License-Identifier: MIT
// BigIntegers, the limb layer (BigIntegersLimbs.h): sums and products of
// 64-bit limbs by the schoolbook rows, Karatsuba's method and the transform
// (on runs of base 2^16). It sits on the transform layer and calls nothing
// above it.
//
// Notation as in the header; a word step is a b + c + d for words a, b, c,
// d, which is at most (W - 1)^2 + 2 (W - 1) = W^2 - 1 and fits two limbs.
// Invariants: the pointer routines fill exactly the limbs they name; the
// run routines trim what they hand out.
#include "BigIntegersLimbs.h"

#include "BigIntegersMontgomery.h"
#include "BigIntegersThresholds.h"
#include "BigIntegersTransform.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace BigIntegers::Limbs {

namespace {

using Montgomery::AddWithCarry;
using Montgomery::Limb;
using Montgomery::SubtractWithBorrow;

// Binary runs for the transform: base 2^16, four digits to a limb.
constexpr std::int64_t BinaryBase = 65536;
constexpr int BinaryDigitBits = 16;
constexpr std::size_t BinaryDigitsPerLimb = 4;

// The low limb of a b + c + d; high := its high limb.
inline Limb MultiplyAdd(Limb a, Limb b, Limb c, Limb d, Limb& high) {
#if defined(GEOMARK_HAS_UINT128)
    const Montgomery::UInt128 t = static_cast<Montgomery::UInt128>(a) * b + c + d;
    high = static_cast<Limb>(t >> 64);
    return static_cast<Limb>(t);
#else
    const Montgomery::WideProduct p = Montgomery::MultiplyWide(a, b);
    Limb carry = 0;
    const Limb low = AddWithCarry(p.low, c, carry);
    Limb carry2 = 0;
    const Limb out = AddWithCarry(low, d, carry2);
    high = p.high + carry + carry2;
    return out;
#endif
}

// w[0..na+nb) := a[0..na) × b[0..nb), two rows at a time: the carry of
// (a_i + a_(i+1) W) b_j spans two limbs (c0 at i + j, c1 at i + j + 1).
void SchoolRows(const Limb* a, std::size_t na, const Limb* b, std::size_t nb, Limb* w) {
    std::fill(w, w + na + nb, Limb{0});
    std::size_t i = 0;
    for (; i + 1 < na; i += 2) {
        const Limb a0 = a[i], a1 = a[i + 1];
        Limb c0 = 0, c1 = 0;
        for (std::size_t j = 0; j < nb; ++j) {
            Limb high0 = 0;
            w[i + j] = MultiplyAdd(a0, b[j], w[i + j], c0, high0);
            c0 = MultiplyAdd(a1, b[j], high0, c1, c1);
        }
        Limb carry = 0;
        w[i + nb] = AddWithCarry(w[i + nb], c0, carry);
        w[i + nb + 1] = c1 + carry;
    }
    if (i < na) {
        Limb carry = 0;
        for (std::size_t j = 0; j < nb; ++j)
            w[i + j] = MultiplyAdd(a[i], b[j], w[i + j], carry, carry);
        w[i + nb] = carry;
    }
}

// d[0..k) := |a[0..k) - b[0..h)| for h <= k; true when a < b.
bool AbsoluteDifference(const Limb* a, std::size_t k, const Limb* b, std::size_t h, Limb* d) {
    bool less = false;
    for (std::size_t i = k; i-- > 0;) {
        const Limb bi = i < h ? b[i] : 0;
        if (a[i] != bi) {
            less = a[i] < bi;
            break;
        }
    }
    const Limb* big = less ? b : a;
    const Limb* small = less ? a : b;
    const std::size_t nBig = less ? h : k, nSmall = less ? k : h;
    Limb borrow = 0;
    for (std::size_t i = 0; i < k; ++i)
        d[i] = SubtractWithBorrow(i < nBig ? big[i] : 0, i < nSmall ? small[i] : 0, borrow);
    return less;
}

// w[0..n) += t[0..m), the carry running on to w's end (the sum fits).
void AddAt(Limb* w, std::size_t n, const Limb* t, std::size_t m) {
    Limb carry = 0;
    std::size_t i = 0;
    for (; i < m; ++i)
        w[i] = AddWithCarry(w[i], t[i], carry);
    for (; carry != 0 && i < n; ++i)
        w[i] = AddWithCarry(w[i], 0, carry);
}

// The scratch limbs that Karatsuba needs for n limbs: 6 k + 1 per level,
// k = n - n / 2.
std::size_t KaratsubaScratch(std::size_t n) {
    if (n < LimbKaratsubaMinLimbs) return 0;
    const std::size_t k = n - n / 2;
    return 6 * k + 1 + KaratsubaScratch(k);
}

// w[0..2n) := a[0..n) × b[0..n) by Karatsuba's method, the subtractive form:
// a1 b0 + a0 b1 = a1 b1 + a0 b0 - (a1 - a0)(b1 - b0), halves of h (low) and
// k = n - h limbs; below LimbKaratsubaMinLimbs the schoolbook rows. The
// scratch holds KaratsubaScratch(n) limbs.
void Karatsuba(const Limb* a, const Limb* b, std::size_t n, Limb* w, Limb* scratch) {
    if (n < LimbKaratsubaMinLimbs) {
        SchoolRows(a, n, b, n, w);
        return;
    }
    const std::size_t h = n / 2, k = n - h;
    Karatsuba(a, b, h, w, scratch);
    Karatsuba(a + h, b + h, k, w + 2 * h, scratch);
    Limb* const da = scratch;
    Limb* const db = da + k;
    Limb* const z1 = db + k;
    Limb* const t = z1 + 2 * k; // 2 k + 1 limbs
    const bool signA = AbsoluteDifference(a + h, k, a, h, da);
    const bool signB = AbsoluteDifference(b + h, k, b, h, db);
    Karatsuba(da, db, k, z1, t + 2 * k + 1);
    std::copy(w + 2 * h, w + 2 * n, t);
    t[2 * k] = 0;
    AddAt(t, 2 * k + 1, w, 2 * h);
    Limb borrow = 0, carry = 0;
    for (std::size_t i = 0; i < 2 * k; ++i)
        t[i] = signA == signB ? SubtractWithBorrow(t[i], z1[i], borrow)
                              : AddWithCarry(t[i], z1[i], carry);
    t[2 * k] = signA == signB ? t[2 * k] - borrow : t[2 * k] + carry;
    AddAt(w + h, 2 * n - h, t, std::min(2 * k + 1, 2 * n - h));
}

// w[0..na+nb) := a × b for na >= nb >= LimbKaratsubaMinLimbs: Karatsuba on
// slices of a of nb limbs, the last slice (shorter) by Product.
void SlicedKaratsuba(const TLimbs& a, const TLimbs& b, Limb* w) {
    const std::size_t na = a.size(), nb = b.size();
    std::fill(w, w + na + nb, Limb{0});
    std::vector<Limb> piece(2 * nb), scratch(KaratsubaScratch(nb));
    std::size_t i = 0;
    for (; i + nb <= na; i += nb) {
        Karatsuba(a.data() + i, b.data(), nb, piece.data(), scratch.data());
        AddAt(w + i, na + nb - i, piece.data(), 2 * nb);
    }
    if (i < na) {
        const TLimbs rest(a.begin() + static_cast<std::ptrdiff_t>(i), a.end());
        const TLimbs p = Product(rest, b);
        AddAt(w + i, na + nb - i, p.data(), p.size());
    }
}

// The limbs as a run of base 2^16 (at least one digit, no high zeros).
std::vector<std::int64_t> BinaryRun(const TLimbs& a) {
    std::vector<std::int64_t> r(BinaryDigitsPerLimb * a.size());
    for (std::size_t i = 0; i < r.size(); ++i)
        r[i] = static_cast<std::int64_t>(
            (a[i / BinaryDigitsPerLimb] >> (BinaryDigitBits * (i % BinaryDigitsPerLimb))) &
            (BinaryBase - 1));
    while (r.size() > 1 && r.back() == 0)
        r.pop_back();
    return r;
}

// w := a × b by the transform on runs of base 2^16 (the square where b is
// a); false, w unchanged, where the transform cannot take the lengths.
bool TransformLimbProduct(const TLimbs& a, const TLimbs& b, TLimbs& w) {
    const std::vector<std::int64_t> x = BinaryRun(a), y = &a == &b ? x : BinaryRun(b);
    std::vector<std::int64_t> p(x.size() + y.size());
    if (!TransformProduct(x.data(), x.size(), y.data(), y.size(), p.data(), BinaryBase))
        return false;
    w.assign(a.size() + b.size(), 0);
    for (std::size_t i = 0; i < p.size(); ++i)
        w[i / BinaryDigitsPerLimb] |= static_cast<Limb>(p[i])
                                      << (BinaryDigitBits * (i % BinaryDigitsPerLimb));
    return true;
}

} // namespace

void AddTo(TLimbs& w, const TLimbs& v) {
    if (w.size() < v.size()) w.resize(v.size(), 0);
    Limb carry = 0;
    std::size_t i = 0;
    for (; i < v.size(); ++i)
        w[i] = AddWithCarry(w[i], v[i], carry);
    for (; carry != 0 && i < w.size(); ++i)
        w[i] = AddWithCarry(w[i], 0, carry);
    if (carry != 0) w.push_back(carry);
}

TLimbs Product(const TLimbs& a, const TLimbs& b) {
    if (a.empty() || b.empty()) return {};
    TLimbs w;
    const std::size_t shorter = std::min(a.size(), b.size());
    if (shorter < LimbTransformMinLimbs || !TransformLimbProduct(a, b, w)) {
        w.resize(a.size() + b.size());
        if (shorter < LimbKaratsubaMinLimbs)
            SchoolRows(a.data(), a.size(), b.data(), b.size(), w.data());
        else if (a.size() >= b.size())
            SlicedKaratsuba(a, b, w.data());
        else
            SlicedKaratsuba(b, a, w.data());
    }
    Montgomery::Trim(w);
    return w;
}

} // namespace BigIntegers::Limbs
