// SPDX-License-Identifier: MIT
// BigIntegers, number theory: the integer roots of long values, NRoot's path
// past 64 bits, by Newton's method on the digit vectors (no decimal text).
// It calls the signed values (Add, Subtract, Compare, FastSquare), Pow,
// DivideRem and the reciprocal layer's products; only NRoot calls it.
//
// Notation: B is CurrentBase; a value of D digits lies in [B^(D-1), B^D);
// Top(x, t) = floor(x / B^t) and Low(x, t) = x mod B^t.
//
// Roots of N (Root = k >= 2): with a = (D - 1) div k for N of D digits (so
// the root r lies in [B^a, B^(a+1))), c the least with B^c >= k and g guard
// digits (none for square roots), the root of N comes from r' = the root of
// Top(N, k s), s = (a - c - g) div 2, by one Newton step from y = r' B^s,
// which is at or below the root: X = y + floor((N - y^k) / (k y^(k-1))),
// formed from the remainder N' - r'^k of the top part. The step from below
// lands at or above the real root (x^k is convex) and, as r' >= B^(s+c+g),
// within 1.36 B^-g of it, for square roots within 1.1 B^-c < 1
// (StepIsTheRoot); so one downward correction at most. Square roots carry
// the remainder N - X^2 from the division's remainder and one square of s
// digits; other roots check X^k, except for the whole of N when the step's
// fraction (from the division's remainder) already shows that the real root
// is not below X. The shortest roots (of some 15 decimal digits, or
// a < c + g + 2) come from a floating-point estimate from N's leading
// digits: corrected by units where it holds the whole root, else lifted
// above the root and brought down by Newton's steps from above, which fall
// strictly while above the root and stop at it.
//
// Invariants: every value here is a magnitude (sign 0 or +1) at CurrentBase
// in the normal form, except a square root's remainder before its
// correction.
#include "BigIntegersRoots.h"

#include "BigIntegersReciprocal.h"
#include "BigIntegersRepresentation.h"
#include "BigIntegersState.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace BigIntegers::Roots {

namespace {

using Reciprocal::QuietProduct;

// The magnitude of the digits [first, last) of x (fewer where x is shorter).
TInteger Digits(const TInteger& x, std::size_t first, std::size_t last) {
    TInteger part(0);
    const TDigits& d = DigitsOf(x);
    last = std::min(last, d.size());
    if (first < last)
        DigitsOf(part).assign(d.begin() + static_cast<std::ptrdiff_t>(first),
                              d.begin() + static_cast<std::ptrdiff_t>(last));
    NormaliseMagnitude(part);
    return part;
}

TInteger Top(const TInteger& x, std::size_t t) {
    return Digits(x, t, DigitsOf(x).size());
}

TInteger Low(const TInteger& x, std::size_t t) {
    return Digits(x, 0, t);
}

// x := x × B^t.
void ShiftUp(TInteger& x, std::size_t t) {
    if (!x.IsZero()) DigitsOf(x).insert(DigitsOf(x).begin(), t, 0);
}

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
    const std::size_t D = DigitsOf(N).size();
    const std::size_t t =
        std::min(D, static_cast<std::size_t>(EstimateDecimals / CurrentDigitsPerWord));
    std::int64_t m = 0;
    for (std::size_t i = D; i-- > D - t;)
        m = m * CurrentBase + DigitsOf(N)[i];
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

// Guard digits g of the step for k > 2: the root of the top part is at
// least B^(s + c + g), which keeps the step within 1.36 B^-g above the real
// root (below). At least RootGuardDecimals decimal places. Square roots take
// none: their remainder costs little, and without guard the step is within
// (k - 1) B^s / (2 r') < 1 of the root.
constexpr std::int32_t RootGuardDecimals = 3;

std::size_t GuardDigits() {
    return static_cast<std::size_t>((RootGuardDecimals + CurrentDigitsPerWord - 1) /
                                    CurrentDigitsPerWord);
}

// Whether the step's floor r is the root without forming r^k: the step's
// real value y + (N - y^k) / (k y^(k-1)) lies at most 1.36 B^-g above the
// real root (with d = root - y < B^s and t = d / y < 1 / r, it exceeds it by
// d ((1 + t)^k - 1 - k t) / (k t) <= d (k t / 2) e^(k t), and k t <=
// B^-(s+g)), and its fraction is at least u / den (the digits of N below
// the division add to it). A fraction of 2 B^-g or more leaves the real
// root at or above r.
bool StepIsTheRoot(const TInteger& u, const TInteger& den, std::size_t g) {
    TInteger scaled = u;
    ShiftUp(scaled, g);
    TInteger twice = den;
    twice.Add(den);
    return scaled.Compare(twice) >= 0;
}

// The root r of a part of N, and for the step to the next part the
// remainder of the part, part - r^k, and r^(k-1) (for k > 2).
struct TRootOfPart {
    TInteger r{0}, remainder{0}, lowerPower{0};
};

// root := N^(1/k) rounded down, with its remainder and power where
// withRemainder (see the top of the file).
void RootOfPart(const TInteger& N, std::int64_t k, bool withRemainder, TRootOfPart& root) {
    const std::size_t D = DigitsOf(N).size();
    const auto a = static_cast<std::size_t>(static_cast<std::int64_t>(D - 1) / k);
    const std::size_t c = DigitsToHold(k), g = k == 2 ? 0 : GuardDigits();
    TInteger& r = root.r;
    // Roots of up to EstimateMantissaDecimals decimal digits from the
    // estimate; and those too short for a step of one digit.
    if (static_cast<std::int64_t>(a + 1) * CurrentDigitsPerWord <= EstimateMantissaDecimals ||
        a < c + g + 2) {
        RootFromEstimate(N, k, r);
        if (!withRemainder) return;
        root.lowerPower = PowerOf(r, k - 1);
        root.remainder = root.lowerPower;
        QuietProduct(root.remainder, r);
        root.remainder.ChangeSign();
        root.remainder.Add(N);
        return;
    }
    const std::size_t s = (a - c - g) / 2;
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
    if (!withRemainder && StepIsTheRoot(u, den, g)) return;
    // r^k = r^(k-1) r, the first factor kept for the next part's step.
    const auto powers = [&] {
        root.lowerPower = PowerOf(r, k - 1);
        root.remainder = root.lowerPower;
        QuietProduct(root.remainder, r);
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

} // namespace BigIntegers::Roots
