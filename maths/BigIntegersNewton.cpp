// SPDX-License-Identifier: MIT
// BigIntegers, the Newton layer: division by reciprocals and integer roots by
// Newton's method, above the signed values (Add, Subtract, Compare, Pow,
// FastSquare, DivideRem) and the transform layer, whose products it takes
// directly so that no messages pass. Only the long division of DivideRem and
// NRoot call it.
//
// Notation: B is CurrentBase; a value of n digits lies in [B^(n-1), B^n);
// Top(x, t) = floor(x / B^t) and Low(x, t) = x mod B^t.
//
// Division of U (m digits) by V (n digits), with k = m - n + 1 quotient
// digits at most and Q = floor(U / V):
//   - a short quotient (t = n - k - 2 > 0) comes from the top parts: with
//     u = Top(U, t) and v = Top(V, t) (k + 2 digits), u / v lies within
//     B^-k-1 of U / V from below (u > U / B^t - 1, v <= V / B^t) and within
//     2 U B^t / V^2 < 2 / B from above (v > V / B^t - 1), so Q' = u div v
//     is Q - 1, Q or Q + 1; R = U - Q' V, one product of k by n digits, is
//     corrected by one V at most;
//   - otherwise V's reciprocal R_V, within 2 of B^2n / V, and the windows
//     x < V B^n of U from its top (the first at most 2n digits, each later
//     one the remainder and the next n digits), each by Barrett's estimate
//     q' = Top(Top(x, n - 1) R_V, n + 1), which lies within 4 of the
//     quotient; the remainder is corrected by as many additions or
//     subtractions of V.
// The reciprocal R of V (s digits): by the long division of B^2s below
// NewtonDivisorMinDigits digits (exact, floored), else from the reciprocal
// R_h of V's top h = (s + 6) div 2 digits by one Newton step,
// R = R_h B^(s-h) + R_h D / B^2h with D = B^(s+h) - V R_h: the relative
// error of R_h B^(s-h), below (2 + B) B^-h, is squared, which leaves less
// than (2 + B)^2 B^(s+1-2h) <= (2 + B)^2 B^-4 as 2h >= s + 5, and the
// truncations of D to its top digits and of the step add below 1 + 1/B.
//
// Roots of N (Root = k >= 2): with a = (D - 1) div k for N of D digits (so
// the root r lies in [B^a, B^(a+1))) and c the least with B^c >= k, the
// root of N comes from r' = the root of Top(N, k s), s = (a - c) div 2, by
// one Newton step from y = r' B^s, which is at or below the root:
// X = y + floor((N - y^k) / (k y^(k-1))), formed from the remainder
// N' - r'^k of the top part. The step from below lands at or above the root
// (x^k is convex) and within (k - 1) B^s / (2 r') < 1 of it, as r' >= B^(s+c)
// >= k B^s; so one downward correction at most. Square roots carry the
// remainder N - X^2 from the division's remainder and one square of s
// digits; other roots check X^k. The shortest roots (of some 15 decimal
// digits, or a < c + 2) come from a floating-point estimate from N's leading
// digits: corrected by units where it holds the whole root, else lifted
// above the root and brought down by Newton's steps from above, which fall
// strictly while above the root and stop at it.
//
// Invariants: every value here is a magnitude (Sign 0 or +1) at CurrentBase
// in the normalised form, except the signed difference of the Newton step of
// the reciprocal and the remainder of a root before its correction.
#include "BigIntegersNewton.h"

#include "BigIntegersDivision.h"
#include "BigIntegersThresholds.h"
#include "BigIntegersTransform.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace BigIntegers::Newton {

namespace {

// ---- Digit runs of magnitudes ----------------------------------------------

// Drops x's high zero digits; Sign from the digits and the sign s.
void Normalise(TInteger& x, std::int32_t s = 1) {
    while (x.fDigits.size() > 1 && x.fDigits.back() == 0)
        x.fDigits.pop_back();
    if (x.fDigits.empty()) x.fDigits.push_back(0);
    x.Sign = x.fDigits.size() == 1 && x.fDigits[0] == 0 ? 0 : s;
}

// The magnitude of the digits [first, last) of x (fewer where x is shorter).
TInteger Digits(const TInteger& x, std::size_t first, std::size_t last) {
    TInteger part(0);
    last = std::min(last, x.fDigits.size());
    if (first < last)
        part.fDigits.assign(x.fDigits.begin() + static_cast<std::ptrdiff_t>(first),
                            x.fDigits.begin() + static_cast<std::ptrdiff_t>(last));
    Normalise(part);
    return part;
}

TInteger Top(const TInteger& x, std::size_t t) {
    return Digits(x, t, x.fDigits.size());
}

TInteger Low(const TInteger& x, std::size_t t) {
    return Digits(x, 0, t);
}

// x := x × B^t.
void ShiftUp(TInteger& x, std::size_t t) {
    if (!x.IsZero()) x.fDigits.insert(x.fDigits.begin(), t, 0);
}

// B^t.
TInteger PowerOfBase(std::size_t t) {
    TInteger x(1);
    ShiftUp(x, t);
    return x;
}

// x := x × y, without letting messages through: by the transform where the
// shorter operand has KaratsubaMinDigits digits, by the schoolbook product
// below (its rows then cost the longer length times at most that many).
void Product(TInteger& x, const TInteger& y) {
    const std::size_t nx = x.fDigits.size(), ny = y.fDigits.size();
    if (std::min(nx, ny) >= KaratsubaMinDigits) {
        TDigits w(nx + ny);
        if (TransformProduct(x.fDigits.data(), nx, y.fDigits.data(), ny, w.data(), x.Base)) {
            x.fDigits.swap(w);
            Normalise(x, x.Sign * y.Sign);
            return;
        }
    }
    x.Mult(y);
}

// ---- Division ----------------------------------------------------------------

// floor(U / V) and U mod V by the long division, for magnitudes with U of at
// least V's n >= 2 digits.
void LongDivision(const TInteger& U, const TInteger& V, TInteger& Q, TInteger& R) {
    const TLongDivisor divisor(V);
    divisor.Divide(U, Q.fDigits, R);
    Normalise(Q);
    Normalise(R);
}

// Within 2 of B^2s / V for V of s digits (see the top of the file).
TInteger Reciprocal(const TInteger& V) {
    const std::size_t s = V.fDigits.size();
    TInteger R(0);
    if (s < NewtonDivisorMinDigits) {
        TInteger remainder(0);
        LongDivision(PowerOfBase(2 * s), V, R, remainder);
        return R;
    }
    const std::size_t h = (s + 6) / 2;
    R = Reciprocal(Top(V, s - h));
    TInteger D = V;
    Product(D, R);
    D.ChangeSign();
    D.Add(PowerOfBase(s + h));
    const std::int32_t sign = D.GetSign();
    TInteger step = Top(D, h - 2);
    D.Free();
    Product(step, R);
    step = Top(step, h + 2);
    ShiftUp(R, s - h);
    if (sign < 0)
        R.Subtract(step);
    else
        R.Add(step);
    return R;
}

// r := x - q V, then q and r corrected until 0 <= r < V.
void Correct(const TInteger& x, const TInteger& V, TInteger& q, TInteger& r) {
    r = q;
    Product(r, V);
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

// A divisor V of n digits for quotient blocks of w <= n - 2 digits: its top
// s = w + 2 digits v = Top(V, t), t = n - s, with their reciprocal.
struct TBlockDivisor {
    TBlockDivisor(const TInteger& V, std::size_t w)
        : V(V), t(V.fDigits.size() - w - 2), v(Top(V, t)), Rv(Reciprocal(v)) {}
    const TInteger& V;
    std::size_t t;
    TInteger v, Rv;
};

// q := floor(x / V), r := x mod V for x < V B^w: Barrett's estimate of
// floor(Top(x, t) / v), q' = Top(Top(x, t + s - 1) Rv, s + 1), then
// corrected by r := x - q' V.
void DivideBlock(const TInteger& x, const TBlockDivisor& d, TInteger& q, TInteger& r) {
    const std::size_t s = d.v.fDigits.size();
    q = Top(x, d.t + s - 1);
    Product(q, d.Rv);
    q = Top(q, s + 1);
    Correct(x, d.V, q, r);
}

// x := r B^w + the digits [first, first + w) of U.
void JoinWindow(TInteger& x, const TInteger& r, const TInteger& U, std::size_t first,
                std::size_t w) {
    x = Digits(U, first, first + w);
    if (r.IsZero()) return;
    x.fDigits.resize(w, 0);
    x.fDigits.insert(x.fDigits.end(), r.fDigits.begin(), r.fDigits.end());
    Normalise(x);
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

bool DividesByReciprocal(const TInteger& U, const TInteger& V) {
    const std::size_t m = U.fDigits.size(), n = V.fDigits.size();
    const std::size_t k = m - n + 1;
    return n >= NewtonDivisorMinDigits &&
           (k >= NewtonQuotientMinDigits ||
            (k >= NewtonShortQuotientMinDigits && n >= NewtonShortQuotientRatio * k));
}

// U's blocks of w digits from the top, each divided with the remainder of
// the block above: the first is Top(U, at), below V B^w as at >= k - w.
void Divide(const TInteger& U, const TInteger& V, TInteger& Q, TInteger& R) {
    const std::size_t m = U.fDigits.size(), n = V.fDigits.size(), k = m - n + 1;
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
            std::copy(qj.fDigits.begin(), qj.fDigits.end(),
                      q.begin() + static_cast<std::ptrdiff_t>(at));
        }
        if (at == 0) break;
        at -= w;
        JoinWindow(x, r, U, at, w);
    }
    Q.fDigits = std::move(q);
    Normalise(Q);
    R = std::move(r);
}

namespace {

// ---- Roots -------------------------------------------------------------------

// x^k for k >= 1; squares by FastSquare, which lets no messages through.
TInteger PowerOf(const TInteger& x, std::int64_t k) {
    TInteger p = x;
    if (k == 2)
        p.FastSquare();
    else
        p.Pow(k);
    return p;
}

// The least c >= 1 with B^c >= k.
std::size_t DigitsToHold(std::int64_t k) {
    std::size_t c = 1;
    for (std::int64_t p = CurrentBase; p < k && p <= k / CurrentBase; p *= CurrentBase)
        ++c;
    return c;
}

// Relative margin that lifts the floating-point root above the exact one:
// it covers the leading digits' truncation (below 1 / (2 × 10^10) of the
// root) and the rounding of the logarithm and the power many times over.
constexpr long double EstimateMargin = 0x1p-30L;
// The leading digits read for the estimate: B^t <= 10^18.
constexpr std::int32_t EstimateDecimals = 18;
// The estimate's integer part carries up to some 16 decimal digits, so that
// the unit added to it is a relative 10^-15 of the root; a Newton step from
// above, which falls by about (k - 1) / k of the excess when that is large,
// then lands on the root or next to it.
constexpr std::int64_t EstimateMantissaDecimals = 15;

// The number of decimal digits of 1 <= m < 10^18.
std::int64_t DecimalDigits(std::int64_t m) {
    std::int64_t n = 1;
    for (; m >= 10; m /= 10)
        ++n;
    return n;
}

// x := an estimate of N^(1/k) from N's leading digits: with m the value of
// its top t digits and e the number of decimal places below them, the root
// is 10^q × M, M = 10^((log10 m + e - k q) / k), for q some
// EstimateMantissaDecimals below the root's decimal length; e - k q is
// exact, so M's error is that of the last power alone. For a root of up to
// about that length (q = 0) x is floor(M), within a unit or two of the root,
// and the result is true; otherwise x = (floor(M (1 + EstimateMargin)) + 1)
// × 10^q, above the root.
bool EstimateRoot(const TInteger& N, std::int64_t k, TInteger& x) {
    const std::size_t D = N.fDigits.size();
    const std::size_t t =
        std::min(D, static_cast<std::size_t>(EstimateDecimals / CurrentDigitsPerWord));
    std::int64_t m = 0;
    for (std::size_t i = D; i-- > D - t;)
        m = m * CurrentBase + N.fDigits[i];
    const std::int64_t e = static_cast<std::int64_t>(D - t) * CurrentDigitsPerWord;
    const std::int64_t q =
        std::max<std::int64_t>(0, (e + DecimalDigits(m) - 1) / k - EstimateMantissaDecimals);
    const long double M = std::pow(
        10.0L, (static_cast<long double>(e - k * q) + std::log10(static_cast<long double>(m))) /
                   static_cast<long double>(k));
    if (q == 0) {
        x.Assign(static_cast<std::int64_t>(std::floor(M)));
        return true;
    }
    x.Assign(static_cast<std::int64_t>(std::floor(M * (1 + EstimateMargin))) + 1);
    for (std::int64_t i = 0; i < q % CurrentDigitsPerWord; ++i)
        x.Mult(std::int64_t{10});
    ShiftUp(x, static_cast<std::size_t>(q / CurrentDigitsPerWord));
    return false;
}

// Newton's step from x: floor(((k - 1) x + N div x^(k-1)) / k); it is below
// x exactly when x^k > N.
TInteger NewtonStep(const TInteger& N, const TInteger& x, std::int64_t k) {
    TInteger next = N;
    next.Divide(PowerOf(x, k - 1));
    TInteger scaled = x;
    scaled.Mult(k - 1);
    next.Add(scaled);
    next.Divide(k);
    return next;
}

// r := N^(1/k) rounded down from the estimate: a short root by units, with
// one k-th power for each step and one more either way; a longer one by
// Newton's steps from above, which stop at the root (each is at least the
// root, and below its start while that is above the root). An estimate not
// above the root, which the margin rules out, is doubled until it is.
void RootFromEstimate(const TInteger& N, std::int64_t k, TInteger& r) {
    if (EstimateRoot(N, k, r)) {
        while (PowerOf(r, k).Compare(N) > 0)
            r.Subtract(std::int64_t{1});
        TInteger above = r;
        for (above.Add(std::int64_t{1}); PowerOf(above, k).Compare(N) <= 0;
             above.Add(std::int64_t{1}))
            r = above;
        return;
    }
    TInteger next = NewtonStep(N, r, k);
    while (next.Compare(r) >= 0) {
        r.Add(r);
        next = NewtonStep(N, r, k);
    }
    do {
        r = std::move(next);
        next = NewtonStep(N, r, k);
    } while (next.Compare(r) < 0);
}

// The root r of a part of N, and for the step to the next part the
// remainder of the part, part - r^k, and r^(k-1) (for k > 2).
struct TRootOfPart {
    TInteger r{0}, remainder{0}, lowerPower{0};
};

// root := N^(1/k) rounded down, with its remainder and power where
// withRemainder (see the top of the file).
void RootOfPart(const TInteger& N, std::int64_t k, bool withRemainder, TRootOfPart& root) {
    const std::size_t D = N.fDigits.size();
    const auto a = static_cast<std::size_t>(static_cast<std::int64_t>(D - 1) / k);
    const std::size_t c = DigitsToHold(k);
    TInteger& r = root.r;
    // Roots of up to EstimateMantissaDecimals decimal digits from the
    // estimate; and those too short for a step of one digit.
    if (static_cast<std::int64_t>(a + 1) * CurrentDigitsPerWord <= EstimateMantissaDecimals ||
        a < c + 2) {
        RootFromEstimate(N, k, r);
        if (!withRemainder) return;
        root.lowerPower = PowerOf(r, k - 1);
        root.remainder = root.lowerPower;
        Product(root.remainder, r);
        root.remainder.ChangeSign();
        root.remainder.Add(N);
        return;
    }
    const std::size_t s = (a - c) / 2;
    const auto ks = static_cast<std::size_t>(k) * s;
    RootOfPart(Top(N, ks), k, true, root);
    // q := floor((N - y^k) / (k y^(k-1))) for y = r B^s, from the top part's
    // remainder and the next s digits of N.
    TInteger den = k == 2 ? r : std::move(root.lowerPower);
    den.Mult(k);
    TInteger q = std::move(root.remainder), u(0);
    ShiftUp(q, s);
    q.Add(Digits(N, ks - s, ks));
    q.DivideRem(den, u);
    den.Free();
    ShiftUp(r, s);
    r.Add(q);
    if (k == 2) {
        // N - r^2 = u B^s + Low(N, s) - q^2.
        ShiftUp(u, s);
        u.Add(Low(N, s));
        q.FastSquare();
        u.Subtract(q);
        while (u.IsNegative()) {
            u.Add(r);
            u.Add(r);
            u.Subtract(std::int64_t{1});
            r.Subtract(std::int64_t{1});
        }
        root.remainder = std::move(u);
        return;
    }
    // r^k = r^(k-1) r, the first factor kept for the next part's step.
    const auto powers = [&] {
        root.lowerPower = PowerOf(r, k - 1);
        root.remainder = root.lowerPower;
        Product(root.remainder, r);
    };
    for (powers(); root.remainder.Compare(N) > 0; powers())
        r.Subtract(std::int64_t{1});
    if (!withRemainder) return;
    root.remainder.ChangeSign();
    root.remainder.Add(N);
}

} // namespace

void Root(TInteger& x, std::int64_t Root) {
    TRootOfPart root;
    RootOfPart(x, Root, false, root);
    x = std::move(root.r);
}

} // namespace BigIntegers::Newton
