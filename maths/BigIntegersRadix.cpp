// SPDX-License-Identifier: MIT
// BigIntegers, division by reciprocals: a layer above the signed values
// (FastMult, FastSquare, Add, Subtract, Compare, DivideRem) that only the
// long division of DivideRem calls, for long divisors. (Hexadecimal text
// goes through limbs, BigIntegersConvert.h.)
//
// A long divisor V of n digits is divided through its reciprocal, about
// B^2n / V (B the base) by Newton's method: the reciprocal once, then the
// dividend from the top in windows below B^2n (the first at most 2n digits,
// every later one the remainder and the next n digits), each a Barrett
// division from two products and a small correction.
//
// Invariants: every value here is a magnitude (Sign 0 or +1) at CurrentBase
// in the normalised form, between any two operations (the Newton step's
// signed difference aside); a window is below V B^n, so that its quotient is
// below B^n.
#include "BigIntegersRadix.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace BigIntegers::Radix {

namespace {

// Reciprocals of divisors of at most this many digits come from one long
// division, whose time is small there; longer ones by Newton's method.
constexpr std::size_t LongDivisionReciprocalDigits = 256;
// A product whose longer operand is at least 3/2 times as long as the
// shorter takes the longer one in pieces of the shorter's length: FastMult
// would pad the shorter to the longer's length (time (3/2)^1.585 = 1.9 times
// that of a product of the shorter length, against 2 for the pieces, at
// that ratio), or take the schoolbook path.
constexpr std::size_t PieceRatioNumerator = 3;
constexpr std::size_t PieceRatioDenominator = 2;
// Operands shorter than this go to FastMult whole (its schoolbook product
// takes time in proportion to the longer length there).
constexpr std::size_t PieceMinDigits = 300;

// The entry of a table by digits per base digit (1 to 6) for CurrentBase.
std::size_t AtCurrentBase(const std::array<std::size_t, 6>& table) {
    return table[static_cast<std::size_t>(std::clamp(CurrentDigitsPerWord, 1, 6) - 1)];
}

// ---- Digit runs of magnitudes ----------------------------------------------

// Drops x's high zero digits; Sign from the digits (x is a magnitude).
void Normalise(TInteger& x) {
    while (x.fDigits.size() > 1 && x.fDigits.back() == 0)
        x.fDigits.pop_back();
    if (x.fDigits.empty()) x.fDigits.push_back(0);
    x.Sign = x.fDigits.size() == 1 && x.fDigits[0] == 0 ? 0 : 1;
}

// A magnitude at CurrentBase from the digits [first, last) of another.
TInteger FromDigits(TDigits::const_iterator first, TDigits::const_iterator last) {
    TInteger x(0);
    if (first < last) x.fDigits.assign(first, last);
    Normalise(x);
    return x;
}

// B^k.
TInteger PowerOfBase(std::size_t k) {
    TInteger x(1);
    x.fDigits.insert(x.fDigits.begin(), k, 0);
    return x;
}

// floor(x / B^k).
TInteger Top(const TInteger& x, std::size_t k) {
    return FromDigits(x.fDigits.begin() +
                          static_cast<std::ptrdiff_t>(std::min(k, x.fDigits.size())),
                      x.fDigits.end());
}

// x := x × B^k.
void ShiftUp(TInteger& x, std::size_t k) {
    if (!x.IsZero()) x.fDigits.insert(x.fDigits.begin(), k, 0);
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

// x := x × y for magnitudes. Lengths n >= m: FastMult, unless m >=
// PieceMinDigits and n >= 3m / 2, when the n digits are taken in
// n / m pieces of m, each multiplied by FastMult and added in place: time
// (n / m) × m^1.585 rather than FastMult's n^1.585 or n × m.
void Product(TInteger& x, const TInteger& y) {
    const bool xLonger = x.fDigits.size() >= y.fDigits.size();
    const TInteger& longer = xLonger ? x : y;
    const TInteger& shorter = xLonger ? y : x;
    const std::size_t n = longer.fDigits.size(), m = shorter.fDigits.size();
    if (m < PieceMinDigits || PieceRatioDenominator * n < PieceRatioNumerator * m) {
        x.FastMult(y);
        return;
    }
    TDigits sum(n + m + 1, 0);
    TInteger piece(0);
    for (std::size_t at = 0; at < n; at += m) {
        const auto first = longer.fDigits.begin() + static_cast<std::ptrdiff_t>(at);
        piece = FromDigits(first, first + static_cast<std::ptrdiff_t>(std::min(m, n - at)));
        if (piece.IsZero()) continue;
        piece.FastMult(shorter);
        AddAt(sum, piece.fDigits, at, x.Base);
    }
    x.fDigits = std::move(sum);
    Normalise(x);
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
TInteger Reciprocal(const TInteger& P) {
    const std::size_t s = P.fDigits.size();
    if (s <= LongDivisionReciprocalDigits) {
        TInteger R = PowerOfBase(2 * s), remainder(0);
        R.DivideRem(P, remainder);
        return R;
    }
    // 2h >= s + 5 leaves an error below B^(s + 3 - 2h) <= B^-2 after the
    // step, before the truncations, which add at most 2.
    const std::size_t h = (s + 6) / 2;
    TInteger R = Reciprocal(Top(P, s - h));
    TInteger difference = P;
    Product(difference, R);
    difference.ChangeSign();
    difference.Add(PowerOfBase(s + h));
    const std::int32_t differenceSign = difference.GetSign();
    TInteger step = Top(difference, h - 2);
    difference.Free();
    step.AbsoluteValue();
    Product(step, R);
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
void DivideByPower(const TInteger& x, const TInteger& P, const TInteger& R, TInteger& q,
                   TInteger& r) {
    const std::size_t s = P.fDigits.size();
    q = Top(x, s - 1);
    Product(q, R);
    q = Top(q, s + 1);
    r = q;
    Product(r, P);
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

// ---- Division by a reciprocal -----------------------------------------------

// Divisors of at least this many digits, by digits per base digit (1 to 6),
// with quotients of at least half as many, are divided through their
// reciprocal: measured, where that starts to beat the long division (8000
// digits of the working base, whose products take the vector kernels, and
// some 25000 at the other bases).
constexpr std::array<std::size_t, 6> ReciprocalDivisorDigits = {25000, 25000, 25000,
                                                                25000, 8000,  25000};
static_assert(*std::min_element(ReciprocalDivisorDigits.begin(), ReciprocalDivisorDigits.end()) >
                  LongDivisionReciprocalDigits,
              "the reciprocal's own long division stays a long division");

// x := the digits [first, last) of U, then r's digits above them, first
// padded with zeros to n digits: r × B^n + U's block.
void JoinBlock(TInteger& x, const TInteger& r, const TInteger& U, std::size_t first,
               std::size_t last, std::size_t n) {
    x.fDigits.assign(U.fDigits.begin() + static_cast<std::ptrdiff_t>(first),
                     U.fDigits.begin() + static_cast<std::ptrdiff_t>(last));
    if (!r.IsZero()) {
        x.fDigits.resize(n, 0);
        x.fDigits.insert(x.fDigits.end(), r.fDigits.begin(), r.fDigits.end());
    }
    Normalise(x);
}

} // namespace

bool DividesByReciprocal(const TInteger& U, const TInteger& V) {
    const std::size_t m = U.fDigits.size(), n = V.fDigits.size();
    return n >= AtCurrentBase(ReciprocalDivisorDigits) && 2 * (m - n + 1) >= n;
}

void DivideByReciprocal(const TInteger& U, const TInteger& V, TInteger& Q, TInteger& R) {
    const std::size_t m = U.fDigits.size(), n = V.fDigits.size();
    const TInteger reciprocal = Reciprocal(V);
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
            DivideByPower(x, V, reciprocal, qj, r);
            std::copy(qj.fDigits.begin(), qj.fDigits.end(),
                      q.begin() + static_cast<std::ptrdiff_t>(at));
        }
        if (at == 0) break;
        at -= n;
        JoinBlock(x, r, U, at, at + n, n);
    }
    Q.fDigits = std::move(q);
    Q.Sign = 1;
    Normalise(Q);
    R = std::move(r);
}

} // namespace BigIntegers::Radix
