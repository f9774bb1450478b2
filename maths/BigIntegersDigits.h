// SPDX-License-Identifier: MIT
// BigIntegers, internal: the digits layer, raw digit runs of one base B
// (10 to 10^6) held in slot arrays, least significant first, as a start and
// a length. Not installed; BigIntegers.cpp and the division layer build on it.
//
// Invariants kept:
//   - slot bounds: the inputs of the products are normalised digits below B
//     (broken operands take the slow, safe paths); a slot of the schoolbook
//     rows stays below SlotLimit (2^48) under the deferred-carry rule, one of
//     a Karatsuba level within ±KaratsubaSlotLimit (2^61), and every value a
//     base divider meets within ±2^62, until a carry pass normalises them;
//   - the double columns are exact: a run of rows is added in doubles only
//     while its sums stay integers below 2^48, and the small products' column
//     sums below SmallProductDigits × B² < B³ < 2^53;
//   - a divider's quotient is exact over that range: a compile-time constant
//     for the working base, the exact reciprocal TTrialReciprocal for any
//     other (128-bit products; the / operator where there are none).
//
// The layer is built from the bottom up: base dividers, schoolbook rows,
// products in exact doubles, products by one digit, Karatsuba, subtraction.
// The AVX2 and FMA twins of the small products and of the products by one
// digit live in BigIntegersAvx2.cpp, chosen at run time (HasAvx2Fma, HasAvx2).
#pragma once

#include "BigIntegers.h"
#include "BigIntegersThresholds.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace BigIntegers {

// A slot reaching 2^48 is normalised before it takes more: below that mark a
// slot can take another product of two digits (below 10^12) and a carry
// without leaving 64 bits.
constexpr TDigit SlotLimit = TDigit(1) << 48;

// Whether the environment held GEOMARK_SCALAR_KERNELS=1 when the unit started:
// then the kernels written for AVX2 and FMA give way to their scalar twins,
// as on a processor without them, so that those run here too. (The loops
// that the compiler builds twice still follow the processor.)
bool ScalarKernelsForced();

#if defined(__x86_64__) && defined(__GNUC__)
// Whether the AVX2 twins run: the processor has AVX2 (and FMA), and the
// scalar kernels are not forced.
bool HasAvx2();
bool HasAvx2Fma();
#endif

// ============================================================================
// Digit base
// ============================================================================
// The digit loops divide by the base at almost every step. The working base is
// a constant, so its quotient compiles to a multiply and a shift; any other
// base divides through its exact reciprocal, computed once per operation.
// Quotients truncate toward zero, like the / operator.

// The reciprocal of a denominator 2 <= den < 10^12: a base other than the
// working one, the divisor of a short division (below B) or the trial
// denominator of a long division (below B² <= 10^12). Where the compiler has 128-bit products it is
// the multiplier m = ceil(2^p / den) with p = 63 + floor(log2 den), at most
// 2^63: for every 0 <= num < 2^62, num × m / 2^p exceeds num / den by less
// than 1/den (num × den < 2^p), so its floor is floor(num / den) exactly,
// from one multiply. Elsewhere it is the double reciprocal, whose quotient is
// within one where den is large (a trial denominator is at least B² / 4).
struct TTrialReciprocal {
#if defined(__SIZEOF_INT128__)
    __extension__ using TWide = unsigned __int128;
    explicit TTrialReciprocal(TDigit den)
        : highShift(std::bit_width(static_cast<std::uint64_t>(den)) - 2),
          multiplier(static_cast<std::uint64_t>(((TWide{1} << (64 + highShift)) + den - 1) / den)) {
    }
    int highShift;
    std::uint64_t multiplier;
#else
    explicit TTrialReciprocal(TDigit den) : reciprocal(1.0 / static_cast<double>(den)) {
    }
    double reciprocal;
#endif
};

#if defined(__SIZEOF_INT128__)
// floor(num / den) for 0 <= num < 2^62 from the reciprocal of den: p is at
// least 64, so it is the high word of num × m shifted by p - 64.
inline TDigit ReciprocalQuotient(TDigit num, const TTrialReciprocal& reciprocal) {
    const auto high = static_cast<std::uint64_t>(
        (static_cast<TTrialReciprocal::TWide>(static_cast<std::uint64_t>(num)) *
         reciprocal.multiplier) >>
        64);
    return static_cast<TDigit>(high >> reciprocal.highShift);
}
#endif

struct TWorkingBaseDivider {
    TDigit Base() const { return WorkingBase; }
    TDigit Quotient(TDigit v) const { return v / WorkingBase; }
};

// Any other base, for quotients of -2^62 < v < 2^62. Where there are 128-bit
// products, the signed product v × m (m < 2^63, as no power of ten above 1
// is a power of two) shifted by p is floor(v / B) for v >= 0 as above; for
// v < 0 it lies below v / B by less than 1/B, so one more is v / B truncated
// toward zero, also where B divides v (m × B exceeds 2^p).
class TGeneralBaseDivider {
public:
#if defined(__SIZEOF_INT128__)
    explicit TGeneralBaseDivider(TDigit base) : base_(base), reciprocal_(base) {
    }
    TDigit Quotient(TDigit v) const {
        __extension__ using TSignedWide = __int128;
        const TSignedWide product =
            static_cast<TSignedWide>(v) * static_cast<std::int64_t>(reciprocal_.multiplier);
        const auto high = static_cast<TDigit>(product >> 64); // p is at least 64
        return (high >> reciprocal_.highShift) + (v < 0);
    }
#else
    explicit TGeneralBaseDivider(TDigit base) : base_(base) {
    }
    TDigit Quotient(TDigit v) const {
        return v / base_;
    }
#endif
    TDigit Base() const {
        return base_;
    }

private:
    TDigit base_;
#if defined(__SIZEOF_INT128__)
    TTrialReciprocal reciprocal_;
#endif
};

// Runs work(divider) with the divider that suits base (10 to 10^6).
template <class Work>
decltype(auto) WithBaseDivider(TDigit base, Work&& work) {
    if (base == WorkingBase) return work(TWorkingBaseDivider{});
    return work(TGeneralBaseDivider(base));
}

// ============================================================================
// Digit vectors
// ============================================================================
// Slot arrays are least significant first. Inputs of the products are
// non-negative; outputs may be unreduced (up to 2^48) or, inside Karatsuba,
// negative, until a carry pass normalises them.

// t / B for a product t of two digits, 0 <= t < B². For the working base
// 10^5 = 2^5 × 3125 one multiply and two shifts do: t >> 5 < 2^29, and
// floor(x × 703687442 / 2^41) equals floor(x / 3125) for every x < 2^29
// (703687442 = ceil(2^41 / 3125)).
static_assert(WorkingBase == 100000);
constexpr std::uint64_t WorkingBaseShift = 5;
constexpr std::uint64_t OddPartReciprocal = 703687442;
constexpr std::uint64_t OddPartReciprocalShift = 41;
[[gnu::always_inline]] inline TDigit ProductQuotient(TDigit t, const TWorkingBaseDivider&) {
    const std::uint64_t x = static_cast<std::uint64_t>(t) >> WorkingBaseShift;
    return static_cast<TDigit>((x * OddPartReciprocal) >> OddPartReciprocalShift);
}

template <class D>
TDigit ProductQuotient(TDigit t, const D& div) {
    return div.Quotient(t);
}

// Index of the highest nonzero slot of x[0..n), 0 if there is none.
inline std::size_t TopNonzero(const TDigit* x, std::size_t n) {
    while (n > 1 && x[n - 1] == 0)
        --n;
    return n == 0 ? 0 : n - 1;
}

// The largest of the slots x[0..n), 0 for none.
TDigit MaxSlot(const TDigit* x, std::size_t n);

// The deferred-carry rule for one slot: t (a product, the slot's value and
// the incoming carry) stays unreduced below 2^48 with no carry out; from 2^48
// on it is reduced below the base and the quotient is carried.
template <class D>
TDigit DeferCarry(TDigit& slot, TDigit t, const D& div) {
    if (static_cast<std::uint64_t>(t) < static_cast<std::uint64_t>(SlotLimit)) {
        slot = t;
        return 0;
    }
    const TDigit carry = div.Quotient(t);
    slot = t - carry * div.Base();
    return carry;
}

// ---- Schoolbook rows -------------------------------------------------------
// A run of rows in which no sum can reach 2^48 leaves every sum unreduced
// and every carry 0 under the deferred-carry rule, so its slots are plain
// sums of products. Such a run is added in double precision: its sums are
// integers below 2^48, which doubles hold and add exactly, and the compiler
// vectorises the loops. Rows are added four at a time, so that each slot is
// loaded and stored once per four rows.

constexpr std::size_t BlockRows = 4;

// 2^52 and its bit pattern: a double 2^52 + v carries v (0 <= v < 2^52) in
// its significand.
constexpr double TwoTo52 = 4503599627370496.0;
constexpr std::uint64_t TwoTo52Bits = 0x4330000000000000u;
constexpr std::uint64_t SignificandBits = 0x000FFFFFFFFFFFFFu;

// n doubles, held inline up to Local (by default the sizes of the Karatsuba
// base case) and on the heap beyond.
template <std::size_t Local = 2 * KaratsubaBaseCase + BlockRows>
class TDoublesOf {
public:
    explicit TDoublesOf(std::size_t n) : n_(n) {
        if (n > local_.size()) heap_.resize(n);
    }
    double* data() { return n_ > local_.size() ? heap_.data() : local_.data(); }
    const double* data() const { return n_ > local_.size() ? heap_.data() : local_.data(); }
    std::size_t size() const { return n_; }
    double operator[](std::size_t i) const { return data()[i]; }

private:
    std::size_t n_;
    std::array<double, Local> local_;
    std::vector<double> heap_;
};
using TDoubles = TDoublesOf<>;

// f[i] := scale × x[i] as a double, exact for factors below 2^52, and the
// largest factor. A larger factor (read modulo 2^52) never meets a nonzero
// partner in a run, whose products stay below 2^48.
TDigit ToFactors(const TDigit* __restrict x, std::size_t n, TDigit scale, double* __restrict f);

// Zeros on either side of the factors that AddRowBlock reads.
constexpr std::size_t FactorPad = BlockRows - 1;

// n factors as doubles with FactorPad zeros before and after.
class TFactors {
public:
    explicit TFactors(std::size_t n) : n_(n), d_(n + 2 * FactorPad) {
        std::fill_n(d_.data(), d_.size(), 0.0);
    }
    // scale × x[0..n).
    TFactors(const TDigit* x, std::size_t n, TDigit scale) : TFactors(n) {
        largest_ = ToFactors(x, n, scale, Values());
    }
    double* Values() { return d_.data() + FactorPad; }
    const double* Values() const { return d_.data() + FactorPad; }
    std::size_t size() const { return n_; }
    double operator[](std::size_t i) const { return Values()[i]; }
    // The largest factor.
    TDigit Largest() const { return largest_; }

private:
    std::size_t n_;
    TDoubles d_;
    TDigit largest_ = 0;
};

// w[i + j] += a[i] × b[j] for first <= i < last, j < m: a run of rows of a
// product, w[first..last + m - 1) (all 0 when zero is set) held as doubles
// meanwhile.
void AddProductRun(const TFactors& a, const TFactors& b, std::size_t first, std::size_t last,
                   TDigit* w, bool zero);

// w[i + j] += a[i] × b[j] for first <= i < last and i < j < n, with a = 2x
// and b = x: a run of rows of the cross products of a square, w[2 first +
// 1..last + n - 1) held as doubles meanwhile.
void AddCrossRun(const TFactors& a, const TFactors& b, std::size_t first, std::size_t last,
                 TDigit* w);

// The end of the run of rows from first on, with multipliers scale × x[i],
// whose sums all stay below 2^48 by the deferred-carry rule: the slots they
// touch hold at most slotMax and each multiplicand is at most yMax.
std::size_t UnreducedRowsEnd(const TDigit* x, std::size_t first, std::size_t n, TDigit scale,
                             TDigit slotMax, TDigit yMax);

// w[j] += a × y[j], j < m, when no sum reaches 2^48, so that the rule leaves
// every sum unreduced; otherwise false with w unchanged. a × y stays below
// 2^48.
bool AddRowIfUnreduced(TDigit* __restrict w, const TDigit* __restrict y, std::size_t m, TDigit a);

// One row of the deferred-carry rule: w[j] takes multiplier × y[j] and the
// carry, j < m, and w[m] takes the last carry. A row whose sums in fact stay
// below 2^48 is a plain multiply-add.
template <class D>
void RuleRow(TDigit* w, const TDigit* y, std::size_t m, TDigit multiplier, TDigit yMax,
             const D& div) {
    TDigit bound = 0;
    if (!__builtin_mul_overflow(multiplier, yMax, &bound) && bound < SlotLimit &&
        AddRowIfUnreduced(w, y, m, multiplier))
        return;
    TDigit carry = 0;
    for (std::size_t j = 0; j < m; ++j)
        carry = DeferCarry(w[j], multiplier * y[j] + w[j] + carry, div);
    w[m] += carry;
}

// Normalises w[0..m) from the bottom with floor division, so that negative
// slots borrow; returns the carry out of the top slot.
template <class D>
TDigit PropagateCarries(TDigit* w, std::size_t m, const D& div) {
    TDigit carry = 0;
    for (std::size_t i = 0; i < m; ++i) {
        const TDigit v = w[i] + carry;
        carry = v < 0 ? div.Quotient(v + 1) - 1 : div.Quotient(v);
        w[i] = v - carry * div.Base();
    }
    return carry;
}
// Built once, in BigIntegersDigits.cpp, so that no copy of it comes from the
// AVX2 file's own target flags.
extern template TDigit PropagateCarries(TDigit*, std::size_t, const TWorkingBaseDivider&);

// Normalises the slots w[0..m) of a partial product, so that the next rows
// take a run of unreduced sums again instead of the rule row by row; true
// when no carry leaves the top slot, as none can for the rows of a product
// of normalised digits. A carry that does (broken operands) is kept in the
// top slot, and the rows go on by the rule.
template <class D>
bool SettleSlots(TDigit* w, std::size_t m, const D& div) {
    const TDigit carry = PropagateCarries(w, m, div);
    w[m - 1] += carry * div.Base();
    return carry == 0;
}

// Normalises the m slots of a product and gives their bound: B - 1, or the
// top slot's magnitude where it keeps a carry (broken operands).
template <class D>
std::uint64_t SettleProduct(TDigit* w, std::size_t m, const D& div) {
    SettleSlots(w, m, div);
    const TDigit top = w[m - 1] < 0 ? -w[m - 1] : w[m - 1];
    return std::max(static_cast<std::uint64_t>(div.Base() - 1), static_cast<std::uint64_t>(top));
}

// Squares of x[0..n) into the even slots w[2i], the deferred-carry rule
// putting a carry into w[2i+1]. The odd slots must be 0.
template <class D>
void SquareDiagonal(TDigit* w, const TDigit* x, std::size_t n, const D& div) {
    for (std::size_t i = 0; i < n; ++i)
        w[2 * i + 1] = DeferCarry(w[2 * i], x[i] * x[i], div);
}

// Adds x[0..nx) × y[0..ny) into the zero slots w[0..nx+ny) by the
// deferred-carry rule, row i adding x[i] × y into w[i..i+ny) and its carry
// into w[i+ny].
template <class D>
void SchoolRows(const TDigit* x, std::size_t nx, const TDigit* y, std::size_t ny, TDigit* w,
                const D& div) {
    const TFactors a(x, nx, 1), b(y, ny, 1);
    const TDigit yMax = b.Largest();
    const std::size_t slots = nx + ny;
    for (std::size_t i = 0; i < nx;) {
        const TDigit slotMax = i == 0 ? 0 : MaxSlot(w + i, slots - i);
        const std::size_t last = UnreducedRowsEnd(x, i, nx, 1, slotMax, yMax);
        if (last == i && slotMax >= div.Base() && SettleSlots(w + i, slots - i, div)) continue;
        if (last == i) {
            RuleRow(w + i, y, ny, x[i], yMax, div);
            ++i;
        } else {
            AddProductRun(a, b, i, last, w, i == 0);
            i = last;
        }
    }
}

// Adds the cross products 2 x[i] x[j] (i < j < n) onto the diagonal squares
// in w[0..2n) by the deferred-carry rule, row i adding 2 x[i] × x[i+1..n)
// from slot 2i + 1 on.
template <class D>
void SchoolCrossRows(const TDigit* x, std::size_t n, TDigit* w, const D& div) {
    const TFactors a(x, n, 2), b(x, n, 1);
    const TDigit xMax = b.Largest();
    const std::size_t slots = 2 * n;
    for (std::size_t i = 0; i < n;) {
        const std::size_t o = 2 * i + 1;
        const TDigit slotMax = MaxSlot(w + o, slots - o);
        const std::size_t last = UnreducedRowsEnd(x, i, n, 2, slotMax, xMax);
        if (last == i && slotMax >= div.Base() && SettleSlots(w + o, slots - o, div)) continue;
        if (last == i) {
            RuleRow(w + o, x + i + 1, n - 1 - i, 2 * x[i], xMax, div);
            ++i;
        } else {
            AddCrossRun(a, b, i, last, w);
            i = last;
        }
    }
}

// Normalises the m product slots of a Karatsuba work area; true when a carry
// left the top slot. That cannot arise for a product that fits m slots; if it
// does, the carry is folded back into the top slot and the caller reports it.
template <class D>
bool DoCarry(TDigit* W, std::size_t m, const D& div) {
    const TDigit carry = PropagateCarries(W, m, div);
    if (carry == 0) return false;
    W[m - 1] += carry * div.Base();
    return true;
}

// ---- Small products in exact doubles ----------------------------------------
// At the working base, a product whose shorter factor has at most
// SmallProductDigits digits has column sums Σ x[i] y[k-i] below
// SmallProductDigits × B² < B³ (and 2^53): they are formed in exact doubles
// with no carries between the rows (BigIntegersDigits.cpp, and sixteen
// columns at a time in AVX2 registers in BigIntegersAvx2.cpp).

constexpr std::size_t SmallProductDigits = 256;
static_assert(SmallProductDigits * (WorkingBase - 1.0) * (WorkingBase - 1.0) <
              1.0 * WorkingBase * WorkingBase * WorkingBase);

// w[0..nx+ny-1) := the column sums Σ x[i] y[k-i] of x[0..nx) × y[0..ny) (y =
// x squares), unreduced, for digits at the working base and min(nx, ny) <=
// SmallProductDigits, where the processor has the vector kernels; false
// otherwise.
bool SmallProductSums(const TDigit* x, std::size_t nx, const TDigit* y, std::size_t ny, TDigit* w);

// w[0 .. nx+ny] := x[0..nx) × y[0..ny), normalised, at the working base, for
// min(nx, ny) <= SmallProductDigits; y = x (the same digits) squares.
void SmallProduct(const TDigit* x, std::size_t nx, const TDigit* y, std::size_t ny, TDigit* w);

// ---- Products by one digit --------------------------------------------------
// x × f for digits x and a factor 0 <= f < B. Each digit product x[i] × f
// (below B²) splits into a high and a low part, both below B, independently
// of its neighbours; digit i of the result is its own low part, the high part
// from below and a carry of 0 or 1.

// The high part of the digit product below and the carry out of its sum.
struct TSplitCarry {
    TDigit high = 0;
    TDigit carry = 0;
};

// out[i] := digit i of x × f at the working base for i below the digits it
// gives, four at a time where the processor has AVX2 (none else), with the
// split carry into the next digit in below; reachedBase tells whether a
// digit came out at B.
std::size_t ScaleDigitsFast(const TDigit* x, std::size_t n, TDigit f, TDigit* out,
                            TSplitCarry& below, bool& reachedBase, const TWorkingBaseDivider&);

// The vector form serves the working base only.
template <class D>
std::size_t ScaleDigitsFast(const TDigit*, std::size_t, TDigit, TDigit*, TSplitCarry&, bool&,
                            const D&) {
    return 0;
}

// out[0 .. n] := x[0 .. n-1] × f, for digits and 0 <= f < B; out is x (with
// room for n + 1 digits) or does not overlap it. Past the vector form, only
// the carry of 0 or 1 runs along the digits, so the products overlap.
template <class D>
void ScaleDigits(const TDigit* x, std::size_t n, TDigit f, TDigit* out, const D& div) {
    const TDigit B = div.Base();
    TSplitCarry below;
    bool reachedBase = false;
    for (std::size_t i = ScaleDigitsFast(x, n, f, out, below, reachedBase, div); i < n; ++i) {
        const TDigit t = x[i] * f;
        const TDigit nextHigh = ProductQuotient(t, div);
        const TDigit s = t - nextHigh * B + below.high + below.carry;
        below.carry = s >= B;
        out[i] = s - below.carry * B;
        below.high = nextHigh;
    }
    out[n] = below.high + below.carry;
    if (reachedBase) out[n] += PropagateCarries(out, n, div);
}

// ---- Karatsuba -------------------------------------------------------------
// The recursion multiplies digit runs that are normalised at every level: a
// middle product is that of the differences |x0 - x1| and |y0 - y1|, which
// fit h digits below the base like the halves, rather than of the half sums,
// whose digits would double at every level. So every base case is a product
// of plain digits (the exact-double kernels at the working base) and leaves
// small slots: its column sums or its digits. Combining a level adds and
// subtracts slots without carries; each level returns a bound on the
// magnitude of its slots, and a level whose combination could pass
// KaratsubaSlotLimit first normalises its three products (each fits its n
// slots exactly), so no size overflows 64 bits.

// The largest slot magnitude a Karatsuba level may leave: four such bounds
// add up without overflow.
constexpr std::uint64_t KaratsubaSlotLimit = std::uint64_t(1) << 61;

// What every level of one Karatsuba product shares: the divider of the
// base, and whether the operands are plain digits below the base (as every
// normalised value is; broken operands take the slow, safe paths).
template <class D>
struct TKaratsubaRun {
    const D& div;
    bool plain;
};

// w[0..2n) := x[0..n) × y[0..n) (y = x squares), skipping high zero digits
// of both inputs: the base case of the recursion; gives the bound of its
// slots. Where the vector kernels are, the slots are the column sums (below
// n B²), since the levels above add slots without carries anyway; else the
// normalised digits (below B). The small products write one digit above the
// product, which is 0, into W[2n]: at that time the slot is free, the first
// slot of a product of the recursion not yet formed or one no level uses.
// Broken operands take the deferred-carry rows, whose carry out of the
// product is kept in its top slot for the last carry pass to show.
template <class D>
std::uint64_t BaseProduct(const TDigit* x, const TDigit* y, TDigit* w, std::size_t n,
                          const TKaratsubaRun<D>& run) {
    const TDigit B = run.div.Base();
    const std::size_t nx = TopNonzero(x, n) + 1, ny = y == x ? nx : TopNonzero(y, n) + 1;
    const std::size_t used = nx + ny;
    if constexpr (std::is_same_v<D, TWorkingBaseDivider>) {
        if (run.plain && SmallProductSums(x, nx, y, ny, w)) {
            std::fill(w + used - 1, w + 2 * n, 0);
            return std::min(nx, ny) * static_cast<std::uint64_t>(B - 1) *
                   static_cast<std::uint64_t>(B - 1);
        }
        if (run.plain) {
            SmallProduct(x, nx, y, ny, w);
            std::fill(w + used, w + 2 * n, 0);
            return static_cast<std::uint64_t>(B - 1);
        }
    }
    std::fill_n(w, 2 * n, 0);
    if (y == x) {
        SquareDiagonal(w, x, nx, run.div);
        SchoolCrossRows(x, nx, w, run.div);
    } else {
        SchoolRows(x, nx, y, ny, w, run.div);
    }
    return SettleProduct(w, used, run.div);
}

// d[0..h) := |a - b| for runs a[0..h) and b[0..h) of digits below B; true
// when a < b.
bool AbsoluteDifference(const TDigit* a, const TDigit* b, std::size_t h, TDigit* d, TDigit B);

// With x0·y0 in W[0..n), x1·y1 in W[n..2n) and the product of the
// differences in W[2n..3n), n = 2h: the middle product x0·y1 + x1·y0, the
// outer ones less the signed product of the differences, added at slot h.
void CombineKaratsuba(TDigit* W, std::size_t n, bool negativeDifferences);

// The three products of a level in W[0..3n) with slot bounds s, combined:
// gives the bound of the 2n slots. Where the combination could pass the
// limit, each product is normalised first (a product of two h-digit runs
// fits its n slots exactly, so no carry leaves them).
template <class D>
std::uint64_t CombineLevel(TDigit* W, std::size_t n, bool negativeDifferences,
                           std::array<std::uint64_t, 3> s, const TKaratsubaRun<D>& run) {
    std::uint64_t bound = std::max(s[0], s[1]) + s[0] + s[1] + s[2];
    if (bound > KaratsubaSlotLimit) {
        for (std::size_t k = 0; k < 3; ++k)
            s[k] = SettleProduct(W + k * n, n, run.div);
        bound = std::max(s[0], s[1]) + s[0] + s[1] + s[2];
    }
    CombineKaratsuba(W, n, negativeDifferences);
    return bound;
}

// The working size for n digits: n rounded up to c × 2^k with c at most the
// base case, the least k that allows it. The halves stay equal down to the
// base case, and the rounding adds less than one part in 64.
std::size_t KaratsubaSize(std::size_t n);

// The 2n-slot product x[0..n) × y[0..n) of normalised digits in W[0..2n),
// unnormalised, n of the form KaratsubaSize gives; returns a bound on the
// magnitude of its slots. W holds 6n slots: each level uses W[0..3n) for its
// three products and W[5n..6n) for the differences.
template <class D>
std::uint64_t KaratsubaMult(const TDigit* x, const TDigit* y, TDigit* W, std::size_t n,
                            const TKaratsubaRun<D>& run) {
    if (n <= KaratsubaBaseCase) return BaseProduct(x, y, W, n, run);
    const std::size_t h = n / 2;
    TDigit* dx = W + 5 * n;
    TDigit* dy = dx + h;
    const TDigit B = run.div.Base();
    const bool negative =
        AbsoluteDifference(x, x + h, h, dx, B) != AbsoluteDifference(y, y + h, h, dy, B);
    const std::array<std::uint64_t, 3> s = {KaratsubaMult(x, y, W, h, run),
                                            KaratsubaMult(x + h, y + h, W + n, h, run),
                                            KaratsubaMult(dx, dy, W + 2 * n, h, run)};
    return CombineLevel(W, n, negative, s, run);
}

// The 2n-slot square of x[0..n) in W[0..2n), as KaratsubaMult; each level
// uses W[0..3n) and W[5n..5n+n/2), 5.5n slots in all.
template <class D>
std::uint64_t KaratsubaSquare(const TDigit* x, TDigit* W, std::size_t n,
                              const TKaratsubaRun<D>& run) {
    if (n <= KaratsubaBaseCase) return BaseProduct(x, x, W, n, run);
    const std::size_t h = n / 2;
    TDigit* dx = W + 5 * n;
    AbsoluteDifference(x, x + h, h, dx, run.div.Base());
    const std::array<std::uint64_t, 3> s = {KaratsubaSquare(x, W, h, run),
                                            KaratsubaSquare(x + h, W + n, h, run),
                                            KaratsubaSquare(dx, W + 2 * n, h, run)};
    return CombineLevel(W, n, false, s, run);
}

// ---- Subtraction -----------------------------------------------------------

// a[0..na) -= b[0..nb) digit by digit, |a| >= |b| both normalised in base:
// a short digit borrows from the next nonzero digit above it, the digits
// between becoming base - 1. Gives the number of borrows that found no
// nonzero digit (0 unless |a| < |b|), each leaving its position unreduced.
std::size_t SubtractDigits(TDigit* a, std::size_t na, const TDigit* b, std::size_t nb, TDigit base);

#if defined(__x86_64__) && defined(__GNUC__)
// ---- The AVX2 and FMA twins (BigIntegersAvx2.cpp) ---------------------------
// Called only where HasAvx2Fma (the small products) or HasAvx2 (the rest)
// holds.

// SmallProduct of x[0..n) squared and of a[0..na) × b[0..nb) with na <= nb.
void SmallSquareAvx2(const TDigit* x, std::size_t n, TDigit* w);
void SmallProductAvx2(const TDigit* a, std::size_t na, const TDigit* b, std::size_t nb, TDigit* w);
// SmallProductSums.
void SmallProductSumsAvx2(const TDigit* x, std::size_t nx, const TDigit* y, std::size_t ny,
                          TDigit* w);
// ScaleDigitsFast for a factor f below B.
std::size_t ScaleDigitsAvx2(const TDigit* x, std::size_t n, TDigit f, TDigit* out,
                            TSplitCarry& below, bool& reachedBase);
#endif

} // namespace BigIntegers
