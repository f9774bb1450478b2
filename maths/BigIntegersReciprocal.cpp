// SPDX-License-Identifier: MIT
// BigIntegers, the reciprocal layer: the subquadratic division of values.
// Newton's reciprocal and the long division through reciprocals at every
// quotient length, each block by Barrett's quotient (BigIntegersReciprocal.h).
// It sits on the public core (BigIntegers.cpp: FastMult, Mult, Add,
// Subtract, Compare), the division
// layer (the long division of short reciprocals) and the transform layer
// (the products of the division, which let no messages through); the
// division methods and the roots call it, and it calls nothing of theirs.
//
// Notation: B is CurrentBase; a value of n digits lies in [B^(n-1), B^n);
// Top(x, t) = floor(x / B^t).
//
// The reciprocal R of P (s digits), within 2 of B^2s / P: by the long
// division of B^2s up to LongDivisionReciprocalDigits digits (exact,
// floored), else from the reciprocal R_h of P's top h = (s + 6) div 2
// digits by one Newton step, R = R_h B^(s-h) + R_h D / B^2h with
// D = B^(s+h) - P R_h: the relative error of R_h B^(s-h), below
// (2 + B) B^-h, is squared, which leaves less than (2 + B)^2 B^(s+1-2h) <=
// (2 + B)^2 B^-4 as 2h >= s + 5, and the truncations of D to its top digits
// and of the step add below 1 + 1/B.
//
// Division of U (m digits) by V (n digits), k = m - n + 1 quotient digits at
// most, in quotient blocks of w <= n - 2 digits from U's top (the whole
// quotient when short, halves up to 2n digits, n - 2 beyond): each block
// x < V B^w (the remainder above and the next w digits of U) is estimated
// from V's top s = w + 2 digits v = Top(V, t), t = n - s. Top(x, t) / v
// lies within B^-w-1 of x / V from below (Top(x, t) > x / B^t - 1,
// v <= V / B^t) and within 2 x B^t / V^2 < 2 / B from above
// (v > V / B^t - 1); Barrett's estimate from v's reciprocal Rv,
// Top(Top(x, t + s - 1) Rv, s + 1), lies within 4 below and 2 above
// floor(Top(x, t) / v); so the block quotient q' is within 5 below and 3
// above the true one, and r = x - q' V, one product of w by n digits, is
// corrected by as many additions or subtractions of V.
//
// Invariants: every value here is a magnitude (sign 0 or +1) at CurrentBase
// in the normal form, between any two operations (the Newton step's signed
// difference and a block's remainder before its correction aside).
#include "BigIntegersReciprocal.h"

#include "BigIntegersDivision.h"
#include "BigIntegersRepresentation.h"
#include "BigIntegersState.h"
#include "BigIntegersThresholds.h"
#include "BigIntegersTransform.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace BigIntegers::Reciprocal {

namespace {

// A magnitude at CurrentBase from the digits [first, last) of another.
TInteger FromDigits(TDigits::const_iterator first, TDigits::const_iterator last) {
    TInteger x(0);
    if (first < last) DigitsOf(x).assign(first, last);
    NormaliseMagnitude(x);
    return x;
}

// B^k.
TInteger PowerOfBase(std::size_t k) {
    TInteger x(1);
    DigitsOf(x).insert(DigitsOf(x).begin(), k, 0);
    return x;
}

// floor(x / B^k).
TInteger Top(const TInteger& x, std::size_t k) {
    return FromDigits(DigitsOf(x).begin() +
                          static_cast<std::ptrdiff_t>(std::min(k, DigitsOf(x).size())),
                      DigitsOf(x).end());
}

// x := x × B^k.
void ShiftUp(TInteger& x, std::size_t k) {
    if (!x.IsZero()) DigitsOf(x).insert(DigitsOf(x).begin(), k, 0);
}

// floor(B^2s / P) for a positive P of 2 <= s digits, by one long division.
TInteger ReciprocalByLongDivision(const TInteger& P) {
    const TDigits& v = P.Digits();
    const std::size_t s = v.size();
    const TInteger U = PowerOfBase(2 * s);
    TDigits slots(TLongDivisor::DivisorScratchSlots(s));
    const TLongDivisor divisor(v.data(), s, CurrentBase, slots.data());
    TInteger R(0), remainder(0);
    DivideByLongDivisor(divisor, U, R, remainder);
    NormaliseMagnitude(R);
    return R;
}

// x := r B^w + the digits [first, first + w) of U.
void JoinBlock(TInteger& x, const TInteger& r, const TInteger& U, std::size_t first,
               std::size_t w) {
    x = FromDigits(DigitsOf(U).begin() + static_cast<std::ptrdiff_t>(first),
                   DigitsOf(U).begin() +
                       static_cast<std::ptrdiff_t>(std::min(first + w, DigitsOf(U).size())));
    if (r.IsZero()) return;
    DigitsOf(x).resize(w, 0);
    DigitsOf(x).insert(DigitsOf(x).end(), DigitsOf(r).begin(), DigitsOf(r).end());
    NormaliseMagnitude(x);
}

// A divisor V of n digits for quotient blocks of w <= n - 2 digits: its top
// s = w + 2 digits v = Top(V, t), t = n - s, with their reciprocal.
struct TBlockDivisor {
    TBlockDivisor(const TInteger& V, std::size_t w)
        : V(V), t(DigitsOf(V).size() - w - 2), v(Top(V, t)), Rv(ReciprocalOf(v)) {}
    const TInteger& V;
    std::size_t t;
    TInteger v, Rv;
};

// r := x - q V, then q and r corrected until 0 <= r < V.
void Correct(const TInteger& x, const TInteger& V, TInteger& q, TInteger& r) {
    r = q;
    QuietProduct(r, V);
    r.ChangeSign();
    r.Add(x);
    while (r.IsNegative()) {
        r.Add(V);
        q.Subtract(std::int64_t{1});
    }
    while (r.Compare(V) >= 0) {
        r.Subtract(V);
        q.Add(std::int64_t{1});
    }
}

// q := floor(x / V), r := x mod V for x < V B^w: Barrett's estimate of
// floor(Top(x, t) / v), corrected.
void DivideBlock(const TInteger& x, const TBlockDivisor& d, TInteger& q, TInteger& r) {
    const std::size_t s = DigitsOf(d.v).size();
    q = Top(x, d.t + s - 1);
    QuietProduct(q, d.Rv);
    q = Top(q, s + 1);
    Correct(x, d.V, q, r);
}

// The quotient block length for k quotient digits by n: the whole quotient
// when it is short, halves of it up to 2n digits (the reciprocal of half
// the length and two products of the halves by V cost less than the
// reciprocal of V), blocks of n - 2 beyond.
std::size_t BlockDigits(std::size_t k, std::size_t n) {
    if (k + 2 <= n) return k;
    return std::min(n - 2, k <= 2 * n ? (k + 1) / 2 : n);
}

} // namespace

void QuietProduct(TInteger& x, const TInteger& y) {
    const TDigits &a = DigitsOf(x), &b = DigitsOf(y);
    if (std::min(a.size(), b.size()) >= KaratsubaMinDigits) {
        TDigits w(a.size() + b.size());
        if (TransformProduct(a.data(), a.size(), b.data(), b.size(), w.data(), x.GetBase())) {
            const std::int32_t sign = x.GetSign() * y.GetSign();
            DigitsOf(x).swap(w);
            NormaliseMagnitude(x);
            if (sign < 0) x.ChangeSign();
            return;
        }
    }
    x.Mult(y);
}

// See the top of the file.
TInteger ReciprocalOf(const TInteger& P) {
    const std::size_t s = DigitsOf(P).size();
    if (s <= LongDivisionReciprocalDigits) return ReciprocalByLongDivision(P);
    const std::size_t h = (s + 6) / 2;
    TInteger R = ReciprocalOf(Top(P, s - h));
    TInteger D = P;
    QuietProduct(D, R);
    D.ChangeSign();
    D.Add(PowerOfBase(s + h));
    const std::int32_t sign = D.GetSign();
    TInteger step = Top(D, h - 2);
    D.Free();
    QuietProduct(step, R);
    step = Top(step, h + 2);
    ShiftUp(R, s - h);
    if (sign < 0)
        R.Subtract(step);
    else
        R.Add(step);
    return R;
}

bool DividesByReciprocal(const TInteger& U, const TInteger& V) {
    const std::size_t m = DigitsOf(U).size(), n = DigitsOf(V).size();
    const std::size_t k = m - n + 1;
    return n >= NewtonDivisorMinDigits &&
           (k >= NewtonQuotientMinDigits ||
            (k >= NewtonShortQuotientMinDigits && n >= NewtonShortQuotientRatio * k));
}

// U's blocks of w digits from the top, each divided with the remainder of
// the block above: the first is Top(U, at), below V B^w as at >= k - w.
void DivideByReciprocal(const TInteger& U, const TInteger& V, TInteger& Q, TInteger& R) {
    const std::size_t m = DigitsOf(U).size(), n = DigitsOf(V).size(), k = m - n + 1;
    const std::size_t w = BlockDigits(k, n);
    const TBlockDivisor divisor(V, w);
    std::size_t at = (k - 1) / w * w;
    TDigits q(m + 1, 0);
    TInteger x = Top(U, at), qj(0), r(0);
    for (;;) {
        if (x.Compare(V) < 0) {
            r = std::move(x);
        } else {
            DivideBlock(x, divisor, qj, r);
            std::copy(DigitsOf(qj).begin(), DigitsOf(qj).end(),
                      q.begin() + static_cast<std::ptrdiff_t>(at));
        }
        if (at == 0) break;
        at -= w;
        JoinBlock(x, r, U, at, w);
    }
    DigitsOf(Q) = std::move(q);
    NormaliseMagnitude(Q);
    R = std::move(r);
}

} // namespace BigIntegers::Reciprocal
