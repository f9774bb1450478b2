// SPDX-License-Identifier: MIT
// BigIntegers, the reciprocal layer: the subquadratic division of values.
// Newton's reciprocal, Barrett's quotient from it, products of unequal
// lengths in pieces, and the long division through the divisor's reciprocal
// (BigIntegersReciprocal.h). It sits on the public core (BigIntegers.cpp:
// FastMult, Add, Subtract, Compare) and the division layer (the long
// division of short reciprocals); the division and hexadecimal methods call
// it, and it calls nothing of theirs.
//
// A long divisor V of n digits is divided through its reciprocal, about
// B^2n / V (B the base), computed once by Newton's method: the dividend from
// the top in windows below B^2n (the first at most 2n digits, every later
// one the remainder and the next n digits), each a Barrett division, two
// products and a small correction.
//
// Invariants: every value here is a magnitude (sign 0 or +1) at CurrentBase
// in the normal form, between any two operations (the Newton step's signed
// difference aside).
#include "BigIntegersReciprocal.h"

#include "BigIntegersDivision.h"
#include "BigIntegersRepresentation.h"
#include "BigIntegersState.h"
#include "BigIntegersThresholds.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace BigIntegers::Reciprocal {

namespace {

// A product whose longer operand is at least 3/2 times as long as the
// shorter takes the longer one in pieces of the shorter's length: FastMult
// would pad the shorter to the longer's length (time (3/2)^1.585 = 1.9 times
// that of a product of the shorter length, against 2 for the pieces, at
// that ratio), or take the schoolbook path.
constexpr std::size_t PieceRatioNumerator = 3;
constexpr std::size_t PieceRatioDenominator = 2;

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

// sum[at ..) += p, both normalised digits of base B; sum has room for the
// carry.
void AddAt(TDigits& sum, const TDigits& p, std::size_t at, TDigit B) {
    TDigit carry = 0;
    std::size_t i = at;
    for (const TDigit d : p) {
        const TDigit t = sum[i] + d + carry;
        carry = t >= B;
        sum[i++] = t - carry * B;
    }
    for (; carry != 0; ++i) {
        const TDigit t = sum[i] + carry;
        carry = t >= B;
        sum[i] = t - carry * B;
    }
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

// x := the digits [first, last) of U, then r's digits above them, first
// padded with zeros to n digits: r × B^n + U's block.
void JoinBlock(TInteger& x, const TInteger& r, const TInteger& U, std::size_t first,
               std::size_t last, std::size_t n) {
    DigitsOf(x).assign(DigitsOf(U).begin() + static_cast<std::ptrdiff_t>(first),
                       DigitsOf(U).begin() + static_cast<std::ptrdiff_t>(last));
    if (!r.IsZero()) {
        DigitsOf(x).resize(n, 0);
        DigitsOf(x).insert(DigitsOf(x).end(), DigitsOf(r).begin(), DigitsOf(r).end());
    }
    NormaliseMagnitude(x);
}

} // namespace

// x := x × y for magnitudes. Lengths n >= m: FastMult, unless m >=
// KaratsubaMinDigits and n >= 3m / 2, when the n digits are taken in
// n / m pieces of m, each multiplied by FastMult and added in place: time
// (n / m) × m^1.585 rather than FastMult's n^1.585 or n × m.
void PieceProduct(TInteger& x, const TInteger& y) {
    const bool xLonger = DigitsOf(x).size() >= DigitsOf(y).size();
    const TInteger& longer = xLonger ? x : y;
    const TInteger& shorter = xLonger ? y : x;
    const std::size_t n = DigitsOf(longer).size(), m = DigitsOf(shorter).size();
    if (m < KaratsubaMinDigits || PieceRatioDenominator * n < PieceRatioNumerator * m) {
        x.FastMult(y);
        return;
    }
    TDigits sum(n + m + 1, 0);
    TInteger piece(0);
    for (std::size_t at = 0; at < n; at += m) {
        const auto first = DigitsOf(longer).begin() + static_cast<std::ptrdiff_t>(at);
        piece = FromDigits(first, first + static_cast<std::ptrdiff_t>(std::min(m, n - at)));
        if (piece.IsZero()) continue;
        piece.FastMult(shorter);
        AddAt(sum, DigitsOf(piece), at, x.GetBase());
    }
    DigitsOf(x) = std::move(sum);
    NormaliseMagnitude(x);
}

// About B^2s / P for a positive P of s digits, within 3 of floor(B^2s / P):
// exact by one long division up to LongDivisionReciprocalDigits digits.
// Above, from the reciprocal Rh of P's top h digits, h a little more than
// s / 2, whose relative error is below 1.01 B^(1-h), one Newton step
// R := Rh B^(s-h) + Rh (B^(s+h) - P Rh) / B^2h squares the error; the
// difference B^(s+h) - P Rh (about s digits) enters with its top s - h + 2
// digits only. Time: a product of s by h digits and one of about h by h,
// plus the reciprocal of h digits: in all about that of one FastMult of s
// digits.
TInteger ReciprocalOf(const TInteger& P) {
    const std::size_t s = DigitsOf(P).size();
    if (s <= LongDivisionReciprocalDigits) return ReciprocalByLongDivision(P);
    // 2h >= s + 5 leaves an error below B^(s + 3 - 2h) <= B^-2 after the
    // step, before the truncations, which add at most 2.
    const std::size_t h = (s + 6) / 2;
    TInteger R = ReciprocalOf(Top(P, s - h));
    TInteger difference = P;
    PieceProduct(difference, R);
    difference.ChangeSign();
    difference.Add(PowerOfBase(s + h));
    const std::int32_t differenceSign = difference.GetSign();
    TInteger step = Top(difference, h - 2);
    difference.Free();
    step.AbsoluteValue();
    PieceProduct(step, R);
    step = Top(step, h + 2);
    if (differenceSign < 0) step.ChangeSign();
    ShiftUp(R, s - h);
    R.Add(step);
    return R;
}

// q := floor(x / P), r := x mod P, for x < B^2s and R within 3 of
// floor(B^2s / P), s the digit count of P: Barrett's estimate
// floor(floor(x / B^(s-1)) R / B^(s+1)) is within 5 of the quotient, and
// the remainder is corrected by as many additions or subtractions of P.
void BarrettDivide(const TInteger& x, const TInteger& P, const TInteger& R, TInteger& q,
                   TInteger& r) {
    const std::size_t s = DigitsOf(P).size();
    q = Top(x, s - 1);
    PieceProduct(q, R);
    q = Top(q, s + 1);
    r = q;
    PieceProduct(r, P);
    r.ChangeSign();
    r.Add(x);
    while (r.IsNegative()) {
        r.Add(P);
        q.Subtract(std::int64_t{1});
    }
    while (r.Compare(P) >= 0) {
        r.Subtract(P);
        q.Add(std::int64_t{1});
    }
}

bool DividesByReciprocal(const TInteger& U, const TInteger& V) {
    const std::size_t m = DigitsOf(U).size(), n = DigitsOf(V).size();
    return n >= ForCurrentBase(ReciprocalDivisorDigits) && 2 * (m - n + 1) >= n;
}

void DivideByReciprocal(const TInteger& U, const TInteger& V, TInteger& Q, TInteger& R) {
    const std::size_t m = DigitsOf(U).size(), n = DigitsOf(V).size();
    const TInteger reciprocal = ReciprocalOf(V);
    // The first window is U's top part of at most 2n digits, every later
    // one the remainder and the next n digits (below V B^n).
    std::size_t at = m > 2 * n ? (m - 2 * n + n - 1) / n * n : 0;
    TDigits q(m + 1, 0);
    TInteger x(0), qj(0), r(0);
    JoinBlock(x, r, U, at, m, n);
    while (true) {
        if (x.Compare(V) < 0) {
            r = x;
        } else {
            BarrettDivide(x, V, reciprocal, qj, r);
            std::copy(DigitsOf(qj).begin(), DigitsOf(qj).end(),
                      q.begin() + static_cast<std::ptrdiff_t>(at));
        }
        if (at == 0) break;
        at -= n;
        JoinBlock(x, r, U, at, at + n, n);
    }
    DigitsOf(Q) = std::move(q);
    SignOf(Q) = 1;
    NormaliseMagnitude(Q);
    R = std::move(r);
}

} // namespace BigIntegers::Reciprocal
