// SPDX-License-Identifier: MIT
// BigIntegers, the Euclid layer (BigIntegersHalfGcd.h): gcds and their
// cofactors on limbs by Lehmer's runs and, for long pairs, the half-gcd.
// It sits on the limb layer (BigIntegersLimbs.h) and the limb arithmetic of
// BigIntegersMontgomery.h, and calls nothing above them.
//
// Notation as in the header; n is a bit length, S a floor in bits, p a
// shift in limbs (x1 = x div 2^(64 p) the leading part, x0 = x mod 2^(64 p)
// the rest). Invariants: runs of limbs have no high zero limbs, zero none;
// every matrix has entries >= 0 and determinant ±1, and every pair it
// reduces stays >= 0 (checked where a leading part's matrix meets the
// whole pair).
#include "BigIntegersHalfGcd.h"

#include "BigIntegersLimbs.h"
#include "BigIntegersThresholds.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <utility>

namespace BigIntegers::HalfGcd {

#if defined(GEOMARK_HAS_UINT128)

namespace {

using Limbs::AddTo;
using Limbs::Product;
using Montgomery::AddWithCarry;
using Montgomery::SubtractWithBorrow;
using Montgomery::Trim;
using Montgomery::UInt128;

__extension__ typedef __int128 Int128; // a GCC and Clang extension

int Bits(const TLimbs& a) {
    return Montgomery::BitLength(a);
}

// ---- Sums and differences ----------------------------------------------------------

// w := w - v when w >= v (true); false, w unchanged, otherwise.
bool SubtractFrom(TLimbs& w, const TLimbs& v) {
    if (CompareLimbs(w, v) < 0) return false;
    Limb borrow = 0;
    std::size_t i = 0;
    for (; i < v.size(); ++i)
        w[i] = SubtractWithBorrow(w[i], v[i], borrow);
    for (; borrow != 0; ++i)
        w[i] = SubtractWithBorrow(w[i], 0, borrow);
    Trim(w);
    return true;
}

TLimbs Sum(TLimbs a, const TLimbs& b) {
    AddTo(a, b);
    return a;
}

// a div 2^(64 p) and a mod 2^(64 p).
TLimbs High(const TLimbs& a, std::size_t p) {
    return p >= a.size() ? TLimbs{} : TLimbs(a.begin() + static_cast<std::ptrdiff_t>(p), a.end());
}

TLimbs Low(const TLimbs& a, std::size_t p) {
    TLimbs low(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(std::min(p, a.size())));
    Trim(low);
    return low;
}

// ---- Lehmer's runs -------------------------------------------------------------------

Int128 Abs(Int128 v) {
    return v < 0 ? -v : v;
}

constexpr int LeadingBits = 124;
constexpr Int128 EntryLimit = Int128{1} << 62;

// Whether |u| + q |v| stays below EntryLimit (|u - q v| for u, v of
// opposite signs).
bool EntryFits(Int128 u, Int128 v, Int128 q) {
    return v == 0 || q <= (EntryLimit - 1 - Abs(u)) / Abs(v);
}

// Bits [shift, shift + 64) of a.
Limb WordAt(const TLimbs& a, int shift) {
    const auto q = static_cast<std::size_t>(shift / 64);
    const int r = shift % 64;
    const Limb low = q < a.size() ? a[q] : 0, high = q + 1 < a.size() ? a[q + 1] : 0;
    return r == 0 ? low : low >> r | high << (64 - r);
}

Int128 LeadingPart(const TLimbs& a, int shift) {
    return static_cast<Int128>(static_cast<UInt128>(WordAt(a, shift + 64)) << 64 |
                               WordAt(a, shift));
}

// One limb of a X - b Y for a X >= b Y, with the running carries of both
// products and the borrow of their difference.
struct TDifferenceOfMultiples {
    Limb a, b, carryA = 0, carryB = 0, borrow = 0;

    Limb Next(Limb X, Limb Y) {
        const UInt128 pa = static_cast<UInt128>(a) * X + carryA;
        const UInt128 pb = static_cast<UInt128>(b) * Y + carryB;
        carryA = static_cast<Limb>(pa >> 64);
        carryB = static_cast<Limb>(pb >> 64);
        return SubtractWithBorrow(static_cast<Limb>(pa), static_cast<Limb>(pb), borrow);
    }
};

// a X + b Y for words a, b below 2^63.
TLimbs LinearCombination(Limb a, const TLimbs& X, Limb b, const TLimbs& Y) {
    const std::size_t n = std::max(X.size(), Y.size());
    TLimbs out(n + 1, 0);
    Limb carry = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const UInt128 t = static_cast<UInt128>(a) * (i < X.size() ? X[i] : 0) +
                          static_cast<UInt128>(b) * (i < Y.size() ? Y[i] : 0) + carry;
        out[i] = static_cast<Limb>(t);
        carry = static_cast<Limb>(t >> 64);
    }
    out[n] = carry;
    Trim(out);
    return out;
}

// |v| as a word.
Limb Magnitude(std::int64_t v) {
    return v < 0 ? 0 - static_cast<Limb>(v) : static_cast<Limb>(v);
}

// The Euclidean steps that the leading bits of x >= y decide, as the matrix
// (A B; C D) taking (x, y) to (A x + B y, C x + D y) and their count. From
// the leading 124 bits xHat of x and yHat of y at the same place (about 62
// bits of the remainders per run), a quotient is taken only when
// (xHat + A) / (yHat + C) and (xHat + B) / (yHat + D) agree, since the true
// one lies between them (Lehmer 1938; Knuth, TAOCP 2, 4.5.2, Algorithm L),
// and only while every entry stays below 2^62 in magnitude. The signs
// alternate (A, D against B, C) and |A D - B C| = 1. With floorBits >= 0
// no step is taken whose remainder could fall below 2^floorBits.
struct TCosequence {
    std::int64_t A = 1, B = 0, C = 0, D = 1;
    std::uint64_t steps = 0;
};

// With the leading parts at 2^shift, a remainder r of the true pair is
// 2^shift rHat + e with |e| < 2^(62 + shift) (the entries times the parts
// below shift, of opposite signs), and e = 0 for shift = 0: the floor asks
// rHat >= 2^(floorBits - shift) + that error.
TCosequence Cosequence(const TLimbs& x, const TLimbs& y, int floorBits = -1) {
    const int shift = std::max(Bits(x) - LeadingBits, 0);
    Int128 xHat = LeadingPart(x, shift), yHat = LeadingPart(y, shift);
    Int128 least = 0;
    if (floorBits >= 0) {
        const int relative = floorBits - shift;
        if (relative >= LeadingBits) return {};
        least = (relative > 0 ? Int128{1} << relative : 1) + (shift > 0 ? EntryLimit : 0);
    }
    Int128 A = 1, B = 0, C = 0, D = 1;
    TCosequence c;
    while (yHat + C > 0 && yHat + D > 0) {
        const Int128 q = (xHat + A) / (yHat + C);
        if (q != (xHat + B) / (yHat + D) || !EntryFits(A, C, q) || !EntryFits(B, D, q)) break;
        if (floorBits >= 0 && xHat - q * yHat < least) break;
        A = std::exchange(C, A - q * C);
        B = std::exchange(D, B - q * D);
        xHat = std::exchange(yHat, xHat - q * yHat);
        ++c.steps;
    }
    c.A = static_cast<std::int64_t>(A);
    c.B = static_cast<std::int64_t>(B);
    c.C = static_cast<std::int64_t>(C);
    c.D = static_cast<std::int64_t>(D);
    return c;
}

// (x, y) := (A x + B y, C x + D y) for a cosequence of x and y, one pass of
// about 4 word products per limb of x. Both results are remainders of the
// Euclidean sequence, so they are >= 0 and no longer than x. After an even number of steps A, D >=
// 0 >= B, C, after an odd one the other way round, so each result is a difference of two multiples
// of magnitudes.
void ApplyToRemainders(const TCosequence& c, TLimbs& x, TLimbs& y) {
    const std::size_t n = x.size();
    y.resize(n, 0);
    const bool even = c.steps % 2 == 0;
    TDifferenceOfMultiples t{Magnitude(even ? c.A : c.B), Magnitude(even ? c.B : c.A)};
    TDifferenceOfMultiples u{Magnitude(even ? c.D : c.C), Magnitude(even ? c.C : c.D)};
    for (std::size_t i = 0; i < n; ++i) {
        const Limb xi = x[i], yi = y[i];
        x[i] = even ? t.Next(xi, yi) : t.Next(yi, xi);
        y[i] = even ? u.Next(yi, xi) : u.Next(xi, yi);
    }
    Trim(x);
    Trim(y);
}

bool IsIdentity(const TMatrix& M) {
    return M.m01.empty() && M.m10.empty() && M.m00 == TLimbs{1} && M.m11 == TLimbs{1};
}

// ---- Reduction matrices ---------------------------------------------------------------

// P Q (P's steps, then Q's).
TMatrix Compose(const TMatrix& P, const TMatrix& Q) {
    TMatrix R;
    R.m00 = Sum(Product(P.m00, Q.m00), Product(P.m01, Q.m10));
    R.m01 = Sum(Product(P.m00, Q.m01), Product(P.m01, Q.m11));
    R.m10 = Sum(Product(P.m10, Q.m00), Product(P.m11, Q.m10));
    R.m11 = Sum(Product(P.m10, Q.m01), Product(P.m11, Q.m11));
    R.negative = P.negative != Q.negative;
    return R;
}

// M := M (|D| |B|; |C| |A|), the matrix of a cosequence's steps.
void AppendCosequence(TMatrix& M, const TCosequence& c) {
    const Limb a = Magnitude(c.A), b = Magnitude(c.B), cc = Magnitude(c.C), d = Magnitude(c.D);
    TLimbs m00 = LinearCombination(d, M.m00, cc, M.m01);
    M.m01 = LinearCombination(b, M.m00, a, M.m01);
    M.m00 = std::move(m00);
    TLimbs m10 = LinearCombination(d, M.m10, cc, M.m11);
    M.m11 = LinearCombination(b, M.m10, a, M.m11);
    M.m10 = std::move(m10);
    M.negative = M.negative != (c.steps % 2 == 1);
}

// M := M (q 1; 1 0), one step x = q y + r.
void AppendQuotient(TMatrix& M, const TLimbs& q) {
    TLimbs m00 = Sum(Product(M.m00, q), M.m01);
    M.m01 = std::exchange(M.m00, std::move(m00));
    TLimbs m10 = Sum(Product(M.m10, q), M.m11);
    M.m11 = std::exchange(M.m10, std::move(m10));
    M.negative = !M.negative;
}

// M := M (0 1; 1 0), the exchange of x and y.
void AppendSwap(TMatrix& M) {
    std::swap(M.m00, M.m01);
    std::swap(M.m10, M.m11);
    M.negative = !M.negative;
}

// x' = x1' 2^(64 p) + d (u x0 - v y0) for d = ±1 (negative: d = -1), false
// when it would be negative.
bool Recombine(const TLimbs& x1Reduced, std::size_t p, bool negative, const TLimbs& u,
               const TLimbs& x0, const TLimbs& v, const TLimbs& y0, TLimbs& out) {
    TLimbs plus = Product(u, x0), minus = Product(v, y0);
    if (negative) std::swap(plus, minus);
    out.assign(p, 0);
    out.insert(out.end(), x1Reduced.begin(), x1Reduced.end());
    if (x1Reduced.empty()) Trim(out);
    AddTo(out, plus);
    return SubtractFrom(out, minus);
}

// ---- Reduction above a floor ---------------------------------------------------------

// A reduced pair's margin over the entries of its matrix, in bits: a
// leading part of n1 bits is reduced to no less than n1 / 2 + FloorMargin.
constexpr int FloorMargin = 64;

// One division step x, y := y, x mod y when the remainder stays >= 2^S;
// false (nothing changed) otherwise. M, where given, takes the step.
bool DivisionStepAbove(TLimbs& x, TLimbs& y, int S, TMatrix* M) {
    TLimbs q, r;
    DivideRem(x, y, q, r);
    if (Bits(r) <= S) return false;
    x = std::exchange(y, std::move(r));
    if (M != nullptr) AppendQuotient(*M, q);
    return true;
}

// Lehmer's runs on x >= y >= 2^S, no remainder below 2^S; whether any step
// was taken.
bool LehmerAbove(TLimbs& x, TLimbs& y, int S, TMatrix* M) {
    for (bool moved = false;; moved = true) {
        const TCosequence c = Cosequence(x, y, S);
        if (c.steps == 0) {
            if (!DivisionStepAbove(x, y, S, M)) return moved;
            continue;
        }
        ApplyToRemainders(c, x, y);
        if (M != nullptr) AppendCosequence(*M, c);
    }
}

bool ReduceAbove(TLimbs& x, TLimbs& y, int S, TMatrix* M);

// Reduces the leading parts x div 2^(64 p), y div 2^(64 p) above their own
// floor and applies their matrix to the whole pair. False, nothing changed,
// where the leading parts give no step or the whole pair would not stay >= 0.
bool StepFromLeadingPart(TLimbs& x, TLimbs& y, int S, std::size_t p, TMatrix* M) {
    TLimbs x1 = High(x, p), y1 = High(y, p);
    const int n1 = Bits(x1);
    // Entries stay below 2^(n1 - S1) <= 2^(S1 - 2 FloorMargin), so the whole
    // pair stays above 2^(64 p + S1 - 1) >= 2^S.
    const int S1 = std::max(n1 / 2 + FloorMargin, S - 64 * static_cast<int>(p) + 1);
    if (Bits(y1) <= S1 + 1) return false;
    TMatrix N;
    if (!ReduceAbove(x1, y1, S1, &N)) return false;
    const TLimbs x0 = Low(x, p), y0 = Low(y, p);
    TLimbs xNew, yNew;
    if (!Recombine(x1, p, N.negative, N.m11, x0, N.m01, y0, xNew) ||
        !Recombine(y1, p, !N.negative, N.m10, x0, N.m00, y0, yNew))
        return false;
    x = std::move(xNew);
    y = std::move(yNew);
    if (M != nullptr) *M = IsIdentity(*M) ? N : Compose(*M, N);
    if (CompareLimbs(x, y) < 0) {
        std::swap(x, y);
        if (M != nullptr) AppendSwap(*M);
    }
    return true;
}

// Reduces x >= y >= 2^S (S >= bits(x) / 2) by steps that keep every
// remainder >= 2^S, until y is within a limb of 2^S or no step is left.
// Each round takes a leading part of h bits, h about twice what is left to
// remove and at most half of x and a little more, and reduces it to its
// half: two rounds of half the length in the usual case. Whether any step
// was taken; M, where given, takes them.
bool ReduceAbove(TLimbs& x, TLimbs& y, int S, TMatrix* M) {
    bool moved = false;
    while (Bits(y) > S + 64) {
        if (x.size() <= HalfGcdBaseLimbs) return LehmerAbove(x, y, S, M) || moved;
        const int n = Bits(x);
        const int h = std::min(2 * (n - S) + 3 * FloorMargin, n / 2 + 2 * FloorMargin);
        const auto p = static_cast<std::size_t>((n - h) / 64);
        if (!StepFromLeadingPart(x, y, S, p, M) && !DivisionStepAbove(x, y, S, M)) break;
        moved = true;
    }
    return moved;
}

} // namespace

void DivideRem(const TLimbs& x, const TLimbs& y, TLimbs& q, TLimbs& r) {
    if (CompareLimbs(x, y) < 0) {
        q.clear();
        r = x;
        return;
    }
    const std::size_t n = y.size();
    if (n == 1) {
        q.assign(x.size(), 0);
        Limb rest = 0;
        for (std::size_t i = x.size(); i-- > 0;) {
            const UInt128 t = static_cast<UInt128>(rest) << 64 | x[i];
            q[i] = static_cast<Limb>(t / y[0]);
            rest = static_cast<Limb>(t % y[0]);
        }
        Trim(q);
        r = Montgomery::LimbsOf(rest);
        return;
    }
    // Normalised: the divisor's top bit set, the dividend one limb longer.
    const int s = std::countl_zero(y.back());
    const auto shifted = [s](const TLimbs& a, std::size_t length) {
        TLimbs out(length, 0);
        for (std::size_t i = 0; i < a.size(); ++i) {
            out[i] |= a[i] << s;
            if (s != 0 && i + 1 < length) out[i + 1] = a[i] >> (64 - s);
        }
        return out;
    };
    const TLimbs v = shifted(y, n);
    TLimbs u = shifted(x, x.size() + 1);
    const std::size_t m = x.size() - n;
    q.assign(m + 1, 0);
    for (std::size_t j = m + 1; j-- > 0;) {
        const UInt128 top = static_cast<UInt128>(u[j + n]) << 64 | u[j + n - 1];
        UInt128 qHat = top / v[n - 1], rHat = top % v[n - 1];
        while (qHat >> 64 != 0 || qHat * v[n - 2] > (rHat << 64 | u[j + n - 2])) {
            --qHat;
            rHat += v[n - 1];
            if (rHat >> 64 != 0) break;
        }
        // u[j..j+n] -= qHat v.
        Limb carry = 0, borrow = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const UInt128 p = qHat * v[i] + carry;
            carry = static_cast<Limb>(p >> 64);
            u[i + j] = SubtractWithBorrow(u[i + j], static_cast<Limb>(p), borrow);
        }
        u[j + n] = SubtractWithBorrow(u[j + n], carry, borrow);
        if (borrow != 0) { // qHat one too large: add v back
            --qHat;
            Limb c = 0;
            for (std::size_t i = 0; i < n; ++i)
                u[i + j] = AddWithCarry(u[i + j], v[i], c);
            u[j + n] += c;
        }
        q[j] = static_cast<Limb>(qHat);
    }
    Trim(q);
    r.assign(n, 0);
    for (std::size_t i = 0; i < n; ++i)
        r[i] = s == 0 ? u[i] : u[i] >> s | u[i + 1] << (64 - s);
    Trim(r);
}

// ---- Half-gcd ----------------------------------------------------------------------------

bool Reduce(TLimbs& x, TLimbs& y, TMatrix* M) {
    return ReduceAbove(x, y, Bits(x) / 2, M);
}

// ---- Euclid's algorithm -------------------------------------------------------------------

TEuclid::TEuclid(TLimbs x, TLimbs y, bool withCofactor, TDivision longDivision)
    : x_(std::move(x)), y_(std::move(y)), withCofactor_(withCofactor), longDivision_(longDivision) {
    if (withCofactor_) uy_ = {1};
}

void TEuclid::Run() {
    while (!y_.empty() && x_.size() >= 2) {
        if (y_.size() >= (withCofactor_ ? HalfGcdCofactorMinLimbs : HalfGcdMinLimbs) &&
            HalfGcdStep())
            continue;
        const TCosequence c = Cosequence(x_, y_);
        if (c.steps == 0) {
            DivisionStep();
            continue;
        }
        ApplyToRemainders(c, x_, y_);
        if (withCofactor_) {
            TLimbs ux = LinearCombination(Magnitude(c.A), ux_, Magnitude(c.B), uy_);
            uy_ = LinearCombination(Magnitude(c.C), ux_, Magnitude(c.D), uy_);
            ux_ = std::move(ux);
        }
        index_ += c.steps;
    }
    while (!y_.empty()) { // both fit in a word
        const Limb q = x_[0] / y_[0], r = x_[0] % y_[0];
        x_ = std::move(y_);
        y_ = Montgomery::LimbsOf(r);
        Advance(Montgomery::LimbsOf(q));
    }
}

// The cofactors after a reduction by M: s(x') = d (m11 s(x) - m01 s(y)) and
// s(y') = d (m00 s(y) - m10 s(x)), where s(x) and s(y) have opposite signs,
// so the magnitudes add and d = -1 moves the sign pattern on by one.
// Without cofactors the matrix is not formed at this level.
bool TEuclid::HalfGcdStep() {
    if (!withCofactor_) return HalfGcd::Reduce(x_, y_, nullptr);
    TMatrix M;
    if (!HalfGcd::Reduce(x_, y_, &M)) return false;
    TLimbs ux = Sum(Product(M.m11, ux_), Product(M.m01, uy_));
    uy_ = Sum(Product(M.m10, ux_), Product(M.m00, uy_));
    ux_ = std::move(ux);
    if (M.negative) ++index_;
    return true;
}

// One step whose quotient the leading bits do not decide (a long one, or y
// far shorter than x).
void TEuclid::DivisionStep() {
    TLimbs q, r;
    if (longDivision_ != nullptr && x_.size() > y_.size() + 1)
        longDivision_(x_, y_, q, r);
    else
        DivideRem(x_, y_, q, r);
    x_ = std::exchange(y_, std::move(r));
    Advance(q);
}

// The cofactors after a step with quotient q: ux + q uy.
void TEuclid::Advance(const TLimbs& q) {
    ++index_;
    if (!withCofactor_) return;
    TLimbs next = Sum(Product(q, uy_), ux_);
    ux_ = std::move(uy_);
    uy_ = std::move(next);
}

TLimbs Gcd(TLimbs a, TLimbs b) {
    if (CompareLimbs(a, b) < 0) std::swap(a, b);
    TEuclid euclid(std::move(a), std::move(b), false);
    euclid.Run();
    return euclid.Gcd();
}

#endif

} // namespace BigIntegers::HalfGcd
