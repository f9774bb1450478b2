// BigIntegers: TInteger arithmetic.
//
// The file is layered from the bottom up; each layer calls only the layers
// before it:
//   digit base      - the quotient by the base, through a compile-time constant
//                     for the working base and a precomputed reciprocal else;
//   digit vectors   - carries, borrows, schoolbook and Karatsuba products on
//                     raw slot arrays (a start and a length);
//   unit state      - CurrentBase, the scratch pool, SetDigitBase;
//   representation  - Create, TrimDigits, signs, DigitCount;
//   signed values   - Assign, Add, Subtract, Compare, Mult, Square, FastMult,
//                     FastSquare;
//   decimal text    - Assign from text, ConvertToDecimalString, ConvertToInt64;
//   start-up and shutdown.
#include "BigIntegers.h"

#include <libdivide.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace BigIntegers {

namespace {

// A slot reaching 2^48 is normalised before it takes more: below that mark a
// slot can take another product of two digits (below 10^12) and a carry
// without leaving 64 bits.
constexpr TDigit SlotLimit = TDigit(1) << 48;

// Mult by an Int64 of magnitude up to 2^31 - 1 makes a single pass over the
// digits: a digit times the multiplier stays below 2^51.
constexpr std::uint64_t SingleDigitMultiplierLimit = 2147483647;
// Room made for the carry out of that pass, in decimal places: the carry
// never exceeds the multiplier, which has at most 10 decimal digits.
constexpr std::int32_t SingleDigitCarryDecimals = 11;

// FastMult takes Karatsuba's path only when both operands have at least 300
// digits and the longer is at most about 16 times the shorter; below that the
// schoolbook product is faster.
constexpr std::size_t KaratsubaMinDigits = 300;
constexpr std::size_t KaratsubaMaxRatio = 16;
// The recursion hands halves of 100 digits or fewer to the schoolbook routine.
constexpr std::size_t KaratsubaBaseCase = 100;
// Work area of FastMult per digit of the working size: three products of the
// current level (3n) and the differences of the halves (n at offset 5n).
constexpr std::size_t FastMultWorkPerDigit = 6;
// Work area of FastSquare per two digits of the working size (5.5 per digit).
constexpr std::size_t FastSquareWorkPerTwoDigits = 11;

// Digits reserved when an Int64 is split: enough for 2^63 in base 10.
constexpr std::size_t Int64DigitsReserved = 20;
// A released scratch pad holding more than this many digits gives its memory
// back: 512 digits (4 KiB) keep the products and remainders of modular powers
// up to some 2,500 decimal digits from a new allocation at every step.
constexpr std::size_t IdleScratchPadCapacity = 512;

// The row loops are built twice on x86-64, for AVX2 and for the baseline,
// and the loader picks the one the processor runs.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define VECTOR_CLONES
#endif

// The quotient digit chain of the long division is built of scalar steps: the
// straight-line vectoriser would pack neighbouring slot updates into vector
// registers and pass them through memory, and would turn the few zeros of
// each step into a call; both lengthen every step.
#if defined(__GNUC__) && !defined(__clang__)
#define SCALAR_CHAIN                                                                               \
    __attribute__((optimize("no-tree-slp-vectorize", "no-tree-loop-distribute-patterns")))
#else
#define SCALAR_CHAIN
#endif

const char* const SubtractErrorText = "Subtract error";
const char* const FastMultCarryErrorText = "Error in FastMath DoCarry";
const char* const FastSquareCarryErrorText = "Error in FastSquare DoCarry";
const char* const BaseChangedText =
    "Warning - Base value changed,\rall scratchpad variables have been released";

// Whether the environment held GEOMARK_SCALAR_KERNELS=1 when the unit started:
// then the kernels written for AVX2 and FMA give way to their scalar twins,
// as on a processor without them, so that those run here too. (The loops
// that the compiler builds twice still follow the processor.)
bool ScalarKernelsForced() {
    static const bool forced = [] {
        const char* value = std::getenv("GEOMARK_SCALAR_KERNELS");
        return value != nullptr && std::string_view(value) == "1";
    }();
    return forced;
}

// Number of decimal digits of t > 0.
constexpr std::int32_t DecimalLength(std::uint64_t t) {
    std::int32_t n = 1;
    for (; t >= 10; t /= 10)
        ++n;
    return n;
}

// Magnitude of an Int64, exact for -2^63.
std::uint64_t Magnitude(std::int64_t v) {
    return v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

std::int32_t SignOf(std::int64_t v) {
    return (v > 0) - (v < 0);
}

// ============================================================================
// Digit base
// ============================================================================
// The digit loops divide by the base at almost every step. The working base is
// a constant, so its quotient compiles to a multiply and a shift; any other
// base divides through libdivide's reciprocal, computed once per operation.
// Quotients truncate toward zero, like the / operator.

struct TWorkingBaseDivider {
    TDigit Base() const { return WorkingBase; }
    TDigit Quotient(TDigit v) const { return v / WorkingBase; }
};

class TGeneralBaseDivider {
public:
    explicit TGeneralBaseDivider(TDigit base) : base_(base), reciprocal_(base) {}
    TDigit Base() const { return base_; }
    TDigit Quotient(TDigit v) const { return v / reciprocal_; }

private:
    TDigit base_;
    libdivide::divider<std::int64_t> reciprocal_;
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
TDigit ProductQuotient(TDigit t, const TWorkingBaseDivider&) {
    const std::uint64_t x = static_cast<std::uint64_t>(t) >> WorkingBaseShift;
    return static_cast<TDigit>((x * OddPartReciprocal) >> OddPartReciprocalShift);
}

template <class D>
TDigit ProductQuotient(TDigit t, const D& div) {
    return div.Quotient(t);
}

// Index of the highest nonzero slot of x[0..n), 0 if there is none.
std::size_t TopNonzero(const TDigit* x, std::size_t n) {
    while (n > 1 && x[n - 1] == 0)
        --n;
    return n == 0 ? 0 : n - 1;
}

VECTOR_CLONES TDigit MaxSlot(const TDigit* x, std::size_t n) {
    TDigit m = 0;
    for (std::size_t i = 0; i < n; ++i)
        m = std::max(m, x[i]);
    return m;
}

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

// Slots w[0..n) (0 <= w[i] < 2^52) as doubles in d.
VECTOR_CLONES void SlotsToDoubles(const TDigit* __restrict w, double* __restrict d, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        d[i] = std::bit_cast<double>(static_cast<std::uint64_t>(w[i]) | TwoTo52Bits) - TwoTo52;
}

// Integer doubles d[0..n) (0 <= d[i] < 2^52) back into the slots w.
VECTOR_CLONES void DoublesToSlots(const double* __restrict d, TDigit* __restrict w, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        w[i] = static_cast<TDigit>(std::bit_cast<std::uint64_t>(d[i] + TwoTo52) & SignificandBits);
}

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

// The slots w[0..n) held as doubles while a run of rows is added to them;
// slots known to be 0 are not read.
class TSlotWindow {
public:
    TSlotWindow(TDigit* w, std::size_t n, bool zero) : w_(w), d_(n) {
        if (zero)
            std::fill_n(d_.data(), n, 0.0);
        else
            SlotsToDoubles(w, d_.data(), n);
    }
    ~TSlotWindow() { DoublesToSlots(d_.data(), w_, d_.size()); }
    TSlotWindow(const TSlotWindow&) = delete;
    TSlotWindow& operator=(const TSlotWindow&) = delete;

    double* Slots() { return d_.data(); }

private:
    TDigit* w_;
    TDoubles d_;
};

// w[j] += Σ a[r] × y[j - r] over r < 4, for j < slots: four rows of a
// product, row r shifted up by r slots. y holds three zeros before its first
// and after its last factor, so the edges need no care; a multiplier 0
// stands for a missing row. The shifted rows are read through signed offsets
// from y + j: y[j - r] with an unsigned j below r would wrap the index.
VECTOR_CLONES void AddRowBlock(double* __restrict w, const double* __restrict y,
                               const double (&a)[BlockRows], std::size_t slots) {
    const double a0 = a[0], a1 = a[1], a2 = a[2], a3 = a[3];
    for (std::size_t j = 0; j < slots; ++j) {
        const double* column = y + j;
        w[j] += a0 * column[0] + a1 * column[-1] + a2 * column[-2] + a3 * column[-3];
    }
}

// f[i] := scale × x[i] as a double, exact for factors below 2^52, and the
// largest factor. A larger factor (read modulo 2^52) never meets a nonzero
// partner in a run, whose products stay below 2^48.
VECTOR_CLONES TDigit ToFactors(const TDigit* __restrict x, std::size_t n, TDigit scale,
                               double* __restrict f) {
    TDigit largest = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const TDigit v = scale * x[i];
        largest = std::max(largest, v);
        const auto bits = (static_cast<std::uint64_t>(v) & SignificandBits) | TwoTo52Bits;
        f[i] = std::bit_cast<double>(bits) - TwoTo52;
    }
    return largest;
}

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

// The multipliers a[first] to a[first + 3] of the rows below last; 0 for the
// others.
void BlockMultipliers(const TFactors& a, std::size_t first, std::size_t last,
                      double (&block)[BlockRows]) {
    for (std::size_t r = 0; r < BlockRows; ++r)
        block[r] = first + r < last ? a[first + r] : 0.0;
}

// Long rows are added in tiles of TileRows rows by TileColumns columns, so
// that the slots and factors of a tile (24 KiB of doubles) stay in the
// first-level cache however long the rows: past some 600,000 decimal
// digits, whole rows no longer fit the second-level cache.
constexpr std::size_t TileRows = 1024;
constexpr std::size_t TileColumns = 1024;
static_assert(TileRows % BlockRows == 0);

// slots[i - first + j] += a[i] × b[j] for first <= i < last, j < b.size():
// rows of a product in doubles, four at a time, tile by tile.
void AddProductRows(const TFactors& a, const TFactors& b, std::size_t first, std::size_t last,
                    double* slots) {
    const std::size_t m = b.size();
    double block[BlockRows];
    for (std::size_t tile = first; tile < last; tile += TileRows) {
        const std::size_t tileEnd = std::min(last, tile + TileRows);
        for (std::size_t j0 = 0; j0 < m + BlockRows - 1; j0 += TileColumns)
            for (std::size_t i = tile; i < tileEnd; i += BlockRows) {
                const std::size_t length = m + std::min(BlockRows, last - i) - 1;
                if (j0 >= length) continue;
                BlockMultipliers(a, i, last, block);
                AddRowBlock(slots + (i - first) + j0, b.Values() + j0, block,
                            std::min(TileColumns, length - j0));
            }
    }
}

// w[i + j] += a[i] × b[j] for first <= i < last, j < m: a run of rows of a
// product, w[first..last + m - 1) (all 0 when zero is set) held as doubles
// meanwhile.
void AddProductRun(const TFactors& a, const TFactors& b, std::size_t first, std::size_t last,
                   TDigit* w, bool zero) {
    TSlotWindow window(w + first, last - first + b.size() - 1, zero);
    AddProductRows(a, b, first, last, window.Slots());
}

// w[i + j] += a[i] × b[j] for first <= i < last and i < j < n, with a = 2x
// and b = x: a run of rows of the cross products of a square, w[2 first +
// 1..last + n - 1) held as doubles meanwhile. A block of four rows adds the
// pairs among its own columns one by one and the columns after it, from
// rest = i + 4 on, as a product with b[rest..n): its three lowest slots,
// which not all four rows reach, one by one, and the others in tiles as
// AddProductRows takes them.
void AddCrossRun(const TFactors& a, const TFactors& b, std::size_t first, std::size_t last,
                 TDigit* w) {
    const std::size_t n = b.size(), lowest = 2 * first + 1;
    TSlotWindow window(w + lowest, last + n - 1 - lowest, false);
    double* slots = window.Slots(); // slots[k] stands for w[lowest + k]
    const std::size_t blocksEnd = first + (last - first) / BlockRows * BlockRows;
    double block[BlockRows];
    for (std::size_t i = first; i < blocksEnd; i += BlockRows) {
        for (std::size_t r = 0; r + 1 < BlockRows; ++r)
            for (std::size_t j = i + r + 1; j < i + BlockRows; ++j)
                slots[i + r + j - lowest] += a[i + r] * b[j];
        const std::size_t rest = i + BlockRows;
        BlockMultipliers(a, i, last, block);
        for (std::size_t k = 0; k < FactorPad; ++k)
            for (std::size_t r = 0; r <= k; ++r)
                if (rest + k - r < n) slots[i + rest + k - lowest] += block[r] * b[rest + k - r];
    }
    for (std::size_t tile = first; tile < blocksEnd; tile += TileRows) {
        const std::size_t tileEnd = std::min(blocksEnd, tile + TileRows);
        const std::size_t longest = n + FactorPad - std::min(n, tile + BlockRows);
        for (std::size_t j0 = FactorPad; j0 < longest; j0 += TileColumns)
            for (std::size_t i = tile; i < tileEnd; i += BlockRows) {
                const std::size_t rest = i + BlockRows;
                if (rest >= n || j0 >= n - rest + FactorPad) break;
                BlockMultipliers(a, i, last, block);
                AddRowBlock(slots + (i + rest - lowest) + j0, b.Values() + rest + j0, block,
                            std::min(TileColumns, n - rest + FactorPad - j0));
            }
    }
    for (std::size_t i = blocksEnd; i < last; ++i) {
        const double row[BlockRows] = {a[i]};
        AddRowBlock(slots + (2 * i + 1 - lowest), b.Values() + i + 1, row, n - 1 - i);
    }
}

// Σ x[0..n).
VECTOR_CLONES TDigit Sum(const TDigit* x, std::size_t n) {
    TDigit s = 0;
    for (std::size_t i = 0; i < n; ++i)
        s += x[i];
    return s;
}

// The end of the run of rows from first on, with multipliers scale × x[i],
// whose sums all stay below 2^48 by the deferred-carry rule: the slots they
// touch hold at most slotMax and each multiplicand is at most yMax.
std::size_t UnreducedRowsEnd(const TDigit* x, std::size_t first, std::size_t n, TDigit scale,
                             TDigit slotMax, TDigit yMax) {
    if (yMax == 0) return n;
    const TDigit budget = (SlotLimit - 1 - slotMax) / yMax;
    if (scale * Sum(x + first, n - first) <= budget) return n;
    TDigit used = 0;
    std::size_t last = first;
    while (last < n && used + scale * x[last] <= budget)
        used += scale * x[last++];
    return last;
}

// w[j] += a × y[j], j < m, when no sum reaches 2^48, so that the rule leaves
// every sum unreduced; otherwise false with w unchanged. a × y stays below
// 2^48.
VECTOR_CLONES bool AddRowIfUnreduced(TDigit* __restrict w, const TDigit* __restrict y,
                                     std::size_t m, TDigit a) {
    TDigit top = 0;
    for (std::size_t j = 0; j < m; ++j)
        top = std::max(top, w[j] + a * y[j]);
    if (top >= SlotLimit) return false;
    for (std::size_t j = 0; j < m; ++j)
        w[j] += a * y[j];
    return true;
}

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

// Normalises the m product slots of a Karatsuba work area. A carry out of the
// top slot cannot arise for a product that fits m slots; if it does, it is
// folded back into the top slot and errorText is shown.
template <class D>
void DoCarry(TDigit* W, std::size_t m, const D& div, const char* errorText) {
    const TDigit carry = PropagateCarries(W, m, div);
    if (carry != 0) {
        W[m - 1] += carry * div.Base();
        Platform::ShowMessage(errorText);
    }
}

// ---- Small products in exact doubles ----------------------------------------
// At the working base, a product whose shorter factor has at most
// SmallProductDigits digits has column sums Σ x[i] y[k-i] below
// SmallProductDigits × B² < B³ (and 2^53): they are formed in exact doubles
// with no carries between the rows. Each column sum then splits into three
// base-B digits on its own, and each digit of the product is a sum of three
// such parts (below 3B) whose own carry of 0, 1 or 2 goes one digit up; only
// a digit that comes out at B or above (about twice in B digits) needs a
// carry pass. No carry runs along the columns, so every pass is vectorised.
// Where the processor has AVX2 and FMA, sixteen columns at a time are summed
// in registers and turned into digits at once, and a square forms each pair
// of factors once.

constexpr std::size_t SmallProductDigits = 256;
static_assert(SmallProductDigits * (WorkingBase - 1.0) * (WorkingBase - 1.0) <
              1.0 * WorkingBase * WorkingBase * WorkingBase);
// Zeros below the parts of the lowest column, read by the lowest digits.
constexpr std::size_t PartPad = BlockRows;
// The doubles of the column sums and the parts that a product of two factors
// of SmallProductDigits takes, held on the stack.
constexpr std::size_t SmallProductWork =
    (2 * SmallProductDigits - 1) + 3 * (PartPad + 2 * SmallProductDigits + 1);

// floor(x / b) for integers 0 <= x < B³ and b = B or B², with rb the
// reciprocal of b: (x + 1/2) / b lies at least 1/(2b) from every integer,
// far beyond the rounding of its product with rb, so rounding it less 1/2 to
// the nearest integer gives the floor without a comparison.
// Adding and taking off 1.5 × 2^52 rounds a double of magnitude below 2^51
// to the nearest integer: the sum keeps the units place as its last bit on
// either side of 0.
constexpr double RoundingShift = 6755399441055744.0;
static_assert(FLT_EVAL_METHOD == 0, "the rounding needs double arithmetic (SSE2), not x87's");
inline double FloorQuotientOf(double x, double rb) {
    return ((x + 0.5) * rb - 0.5 + RoundingShift) - RoundingShift;
}

// The three base-B digits of the column sums c[0..m): lo[i] + mid[i] × B +
// high[i] × B².
VECTOR_CLONES void SplitColumns(const double* __restrict c, std::size_t m, double B,
                                double* __restrict lo, double* __restrict mid,
                                double* __restrict high) {
    const double B2 = B * B, rB = 1.0 / B, rB2 = 1.0 / B2;
    for (std::size_t i = 0; i < m; ++i) {
        const double h = FloorQuotientOf(c[i], rB2);
        const double rest = c[i] - h * B2;
        const double md = FloorQuotientOf(rest, rB);
        high[i] = h;
        mid[i] = md;
        lo[i] = rest - md * B;
    }
}

// w[k] := digit k of Σ (lo[i] + mid[i] B + high[i] B²) B^i for k < m, each
// digit with the carry of the part sum below it but not its own; the parts
// hold PartPad zeros below index 0. Gives the largest digit, which may be B
// or more. The parts are read through signed offsets from index k.
VECTOR_CLONES TDigit JoinParts(const double* __restrict lo, const double* __restrict mid,
                               const double* __restrict high, std::size_t m, double B,
                               TDigit* __restrict w) {
    const double rB = 1.0 / B;
    TDigit largest = 0;
    for (std::size_t k = 0; k < m; ++k) {
        const double* l = lo + k;
        const double* md = mid + k;
        const double* h = high + k;
        const double s = l[0] + md[-1] + h[-2];
        const double below = l[-1] + md[-2] + h[-3];
        const double d = s - FloorQuotientOf(s, rB) * B + FloorQuotientOf(below, rB);
        w[k] = static_cast<TDigit>(std::bit_cast<std::uint64_t>(d + TwoTo52) & SignificandBits);
        largest = std::max(largest, w[k]);
    }
    return largest;
}

// c[2i] += x[i]² and c[i + j] += 2 x[i] x[j] for i < j < n: the column sums
// of a square, each pair of factors once. A block of four rows adds the
// pairs whose column lies within its first seven one by one, and the rest as
// four whole rows, whose factors all lie above the block.
void AddSquareRows(const TFactors& x, double* c) {
    const std::size_t n = x.size();
    for (std::size_t i = 0; i < n; ++i)
        c[2 * i] += x[i] * x[i];
    double block[BlockRows];
    for (std::size_t i = 0; i < n; i += BlockRows) {
        BlockMultipliers(x, i, n, block);
        for (double& twice : block)
            twice *= 2;
        for (std::size_t r = 0; r < BlockRows; ++r)
            for (std::size_t j = i + r + 1; j < std::min(n, i + 7 - r); ++j)
                c[i + r + j] += block[r] * x[j];
        if (n > i + 4) AddRowBlock(c + 2 * i + 7, x.Values() + i + 7, block, n - i - 4);
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
// The vector form of the small products: AVX2 with fused multiply-adds.
bool HasAvx2Fma() {
    static const bool avx2Fma =
        !ScalarKernelsForced() && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return avx2Fma;
}

#define AVX2_FMA __attribute__((target("avx2,fma")))
#define AVX2_FMA_INLINE __attribute__((target("avx2,fma"), always_inline)) inline

// The columns are summed sixteen at a time, in four vectors of four held in
// registers, and turned into digits before the next sixteen.
constexpr std::size_t ColumnLanes = 4;
constexpr std::size_t ColumnVectors = 4;
constexpr std::size_t BlockColumns = ColumnLanes * ColumnVectors;
// Zeros on either side of the factors, so that every row reads whole vectors.
constexpr std::size_t ColumnPad = BlockColumns;

// Digits as doubles with ColumnPad zeros before and after, on the stack for
// the factors of a small product.
class TPaddedFactors {
public:
    AVX2_FMA_INLINE TPaddedFactors(const TDigit* x, std::size_t n) : d_(n + 2 * ColumnPad) {
        double* v = Values();
        ZeroPad(v - ColumnPad);
        std::size_t i = 0;
        for (; i + ColumnLanes <= n; i += ColumnLanes) {
            const __m256i digits = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x + i));
            const __m256i bits = _mm256_or_si256(digits, _mm256_set1_epi64x(TwoTo52Bits));
            _mm256_storeu_pd(v + i,
                             _mm256_sub_pd(_mm256_castsi256_pd(bits), _mm256_set1_pd(TwoTo52)));
        }
        for (; i < n; ++i)
            v[i] = static_cast<double>(x[i]);
        ZeroPad(v + n);
    }
    const double* Values() const { return d_.data() + ColumnPad; }

private:
    double* Values() { return d_.data() + ColumnPad; }
    // Four stores, where a loop would become a call of memset.
    AVX2_FMA_INLINE static void ZeroPad(double* pad) {
        static_assert(ColumnPad == 4 * ColumnLanes);
        const __m256d zero = _mm256_setzero_pd();
        _mm256_storeu_pd(pad, zero);
        _mm256_storeu_pd(pad + ColumnLanes, zero);
        _mm256_storeu_pd(pad + 2 * ColumnLanes, zero);
        _mm256_storeu_pd(pad + 3 * ColumnLanes, zero);
    }
    TDoublesOf<SmallProductDigits + 2 * ColumnPad> d_;
};

// The sums of a block of columns.
struct TColumnSums {
    __m256d v[ColumnVectors];
};

AVX2_FMA_INLINE TColumnSums ZeroSums() {
    TColumnSums s;
    for (__m256d& v : s.v)
        v = _mm256_setzero_pd();
    return s;
}

// The four vectors y[-i + 4m .. -i + 4m + 4) (m < 4) that row i multiplies.
struct TRowWindow {
    __m256d v[ColumnVectors];
};

AVX2_FMA_INLINE TRowWindow LoadWindow(const double* y, std::size_t i) {
    TRowWindow w;
    for (std::size_t m = 0; m < ColumnVectors; ++m)
        w.v[m] = _mm256_loadu_pd(y - i + ColumnLanes * m);
    return w;
}

AVX2_FMA_INLINE void AddRow(TColumnSums& s, double a, const TRowWindow& y) {
    const __m256d factor = _mm256_set1_pd(a);
    for (std::size_t m = 0; m < ColumnVectors; ++m)
        s.v[m] = _mm256_fmadd_pd(factor, y.v[m], s.v[m]);
}

// Rows first <= i < last of RowSums, into even and odd by turns.
AVX2_FMA_INLINE void AddAdjacentRows(TColumnSums& even, TColumnSums& odd, const double* a,
                                     const double* y, std::size_t first, std::size_t last) {
    std::size_t i = first;
    for (; i + 2 <= last; i += 2) {
        AddRow(even, a[i], LoadWindow(y, i));
        AddRow(odd, a[i + 1], LoadWindow(y, i + 1));
    }
    if (i < last) AddRow(even, a[i], LoadWindow(y, i));
}

// The window of row i + 4 from that of row i: vector m of row i is vector
// m + 1 of row i + 4, so only the lowest is loaded.
AVX2_FMA_INLINE void SlideWindow(TRowWindow& w, const double* y, std::size_t i) {
    for (std::size_t m = ColumnVectors - 1; m > 0; --m)
        w.v[m] = w.v[m - 1];
    w.v[0] = _mm256_loadu_pd(y - i);
}

// Rows i, i + 4, i + 8, ... below last of RowSums, into even and odd by
// turns.
AVX2_FMA_INLINE void AddStridedRows(TColumnSums& even, TColumnSums& odd, const double* a,
                                    const double* y, std::size_t i, std::size_t last) {
    if (i >= last) return;
    TRowWindow w = LoadWindow(y, i);
    for (;;) {
        AddRow(even, a[i], w);
        if ((i += ColumnLanes) >= last) return;
        SlideWindow(w, y, i);
        AddRow(odd, a[i], w);
        if ((i += ColumnLanes) >= last) return;
        SlideWindow(w, y, i);
    }
}

// From this many rows on, RowSums takes them four apart.
constexpr std::size_t StridedRowsMin = 32;

// Column k0 + l (l < 16) takes a[i] × y[-i + l] for first <= i < last, with
// y standing at column k0 of the other factor, in two sums by turns, so that
// two chains of multiply-adds overlap. Many rows are taken four apart, each
// multiplying the vectors of the row four before it moved up one: a load
// per row rather than four.
AVX2_FMA_INLINE TColumnSums RowSums(const double* a, const double* y, std::size_t first,
                                    std::size_t last) {
    TColumnSums even = ZeroSums(), odd = ZeroSums();
    if (last - first < StridedRowsMin)
        AddAdjacentRows(even, odd, a, y, first, last);
    else
        for (std::size_t r = 0; r < ColumnLanes; ++r)
            AddStridedRows(even, odd, a, y, first + r, last);
    for (std::size_t m = 0; m < ColumnVectors; ++m)
        even.v[m] = _mm256_add_pd(even.v[m], odd.v[m]);
    return even;
}

// Adds to half the column sums k0 .. k0 + 15 of the square of x[0..n) row r
// of the band of eight, i = k0 / 2 + r, whose rows reach the diagonal
// within the block: each pair x[i] x[k - i] counts once above the diagonal
// (k > 2i), the square x[i]² half on it, the pairs below not at all (they
// count from their other row). Vector m meets the diagonal in rows 2m and
// 2m + 1, whose lanes are weighed, and takes the rows before them whole.
// Rows at or above n, and rows whose partners lie at or above n, read the
// zeros around x.
template <std::size_t r>
AVX2_FMA_INLINE void AddBandRow(TColumnSums& s, const double* x, std::size_t k0) {
    constexpr std::size_t meeting = r / 2;
    const __m256d weights =
        r % 2 == 0 ? _mm256_setr_pd(0.5, 1, 1, 1) : _mm256_setr_pd(0, 0, 0.5, 1);
    const std::size_t i = k0 / 2 + r;
    const double* y = x + k0 - i;
    const __m256d factor = _mm256_set1_pd(x[i]);
    s.v[meeting] = _mm256_fmadd_pd(_mm256_mul_pd(factor, weights),
                                   _mm256_loadu_pd(y + ColumnLanes * meeting), s.v[meeting]);
    for (std::size_t m = meeting + 1; m < ColumnVectors; ++m)
        s.v[m] = _mm256_fmadd_pd(factor, _mm256_loadu_pd(y + ColumnLanes * m), s.v[m]);
}

// s with the band added, its even and odd rows in two chains.
template <std::size_t... r>
AVX2_FMA_INLINE TColumnSums AddBand(TColumnSums s, const double* x, std::size_t k0,
                                    std::index_sequence<r...>) {
    TColumnSums odd = ZeroSums();
    (AddBandRow<r>(r % 2 == 0 ? s : odd, x, k0), ...);
    for (std::size_t m = 0; m < ColumnVectors; ++m)
        s.v[m] = _mm256_add_pd(s.v[m], odd.v[m]);
    return s;
}

// Half the column sums k0 .. k0 + 15 of the square of x[0..n): the band,
// and the rows below it from the lowest with a partner below n, which lie
// wholly above the diagonal. Doubling makes the sums exact integers.
AVX2_FMA_INLINE TColumnSums HalfSquareSums(const double* x, std::size_t n, std::size_t k0) {
    const std::size_t lowest = k0 + 1 > n ? k0 + 1 - n : 0, band = k0 / 2;
    return AddBand(RowSums(x, x + k0, lowest, std::max(lowest, band)), x, k0,
                   std::make_index_sequence<BlockColumns / 2>());
}

// floor(v / B) for integers 0 <= v < 2^42: v / B + 1/(2B), computed to
// within 2^-27, lies at least 1/(2B) from the integers.
static_assert(SmallProductDigits * (WorkingBase - 1.0) * (WorkingBase - 1.0) < 0x1p42,
              "the column sums stay below 2^42");
AVX2_FMA_INLINE __m256d FloorByBase(__m256d v) {
    const __m256d rB = _mm256_set1_pd(1.0 / WorkingBase);
    const __m256d halfRB = _mm256_set1_pd(0.5 / WorkingBase);
    return _mm256_round_pd(_mm256_fmadd_pd(v, rB, halfRB),
                           _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
}

// Lanes (below[3], v[0], v[1], v[2]): v moved up one column.
AVX2_FMA_INLINE __m256d UpOne(__m256d v, __m256d below) {
    return _mm256_shuffle_pd(_mm256_permute2f128_pd(below, v, 0x21), v, 0b0101);
}

// Lanes (below[2], below[3], v[0], v[1]): v moved up two columns.
AVX2_FMA_INLINE __m256d UpTwo(__m256d v, __m256d below) {
    return _mm256_permute2f128_pd(below, v, 0x21);
}

// The digits of column sums (below 2^42) taken four at a time from the
// bottom, as JoinParts forms them: each sum splits into three base-B parts,
// digit k is the sum s of the low part of column k, the middle part of
// column k - 1 and the high part of column k - 2, reduced below B, plus the
// carry out of the sum below it. A digit can so reach B + 1.
class TColumnDigits {
public:
    AVX2_FMA_INLINE TColumnDigits()
        : mid_(_mm256_setzero_pd()), high_(_mm256_setzero_pd()), carry_(_mm256_setzero_pd()),
          largest_(_mm256_setzero_pd()) {}

    AVX2_FMA_INLINE __m256i Digits(__m256d c) {
        const __m256d B = _mm256_set1_pd(WorkingBase);
        const __m256d upper = FloorByBase(c);
        const __m256d high = FloorByBase(upper);
        const __m256d mid = _mm256_fnmadd_pd(high, B, upper);
        const __m256d low = _mm256_fnmadd_pd(upper, B, c);
        const __m256d s = _mm256_add_pd(_mm256_add_pd(low, UpOne(mid, mid_)), UpTwo(high, high_));
        const __m256d carry = FloorByBase(s);
        const __m256d d = _mm256_add_pd(_mm256_fnmadd_pd(carry, B, s), UpOne(carry, carry_));
        mid_ = mid;
        high_ = high;
        carry_ = carry;
        largest_ = _mm256_max_pd(largest_, d);
        const __m256d shifted = _mm256_add_pd(d, _mm256_set1_pd(TwoTo52));
        return _mm256_and_si256(_mm256_castpd_si256(shifted),
                                _mm256_set1_epi64x(static_cast<TDigit>(SignificandBits)));
    }

    // True when a digit so far came out at B or above.
    AVX2_FMA_INLINE bool ReachedBase() const {
        const __m256d atBase =
            _mm256_cmp_pd(largest_, _mm256_set1_pd(WorkingBase - 1.0), _CMP_GT_OQ);
        return _mm256_movemask_pd(atBase) != 0;
    }

private:
    __m256d mid_;
    __m256d high_;
    __m256d carry_;
    __m256d largest_;
};

// Digits k0 .. k0 + 15 of the joiner's next block into w[0..digits).
AVX2_FMA_INLINE void StoreDigitBlock(TColumnDigits& joiner, const TColumnSums& s, std::size_t k0,
                                     std::size_t digits, TDigit* w) {
    if (k0 + BlockColumns <= digits) {
        for (std::size_t m = 0; m < ColumnVectors; ++m)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(w + k0 + ColumnLanes * m),
                                joiner.Digits(s.v[m]));
        return;
    }
    alignas(32) TDigit block[BlockColumns];
    for (std::size_t m = 0; m < ColumnVectors; ++m)
        _mm256_store_si256(reinterpret_cast<__m256i*>(block + ColumnLanes * m),
                           joiner.Digits(s.v[m]));
    std::copy(block, block + (digits - k0), w + k0);
}

// w[0..digits) := the normalised digits of the column sums that columns(k0)
// gives for the blocks of sixteen from k0 = 0; the columns at and above
// digits must sum to 0, so that no carry leaves digit digits - 1.
template <class Columns>
AVX2_FMA_INLINE void ColumnDigits(const Columns& columns, std::size_t digits, TDigit* w) {
    TColumnDigits joiner;
    for (std::size_t k0 = 0; k0 < digits; k0 += BlockColumns)
        StoreDigitBlock(joiner, columns(k0), k0, digits, w);
    if (joiner.ReachedBase()) PropagateCarries(w, digits, TWorkingBaseDivider{});
}

// The column sums of the square of x[0..n).
class TSquareColumns {
public:
    AVX2_FMA_INLINE TSquareColumns(const TDigit* x, std::size_t n) : x_(x, n), n_(n) {}
    AVX2_FMA_INLINE TColumnSums operator()(std::size_t k0) const {
        TColumnSums s = HalfSquareSums(x_.Values(), n_, k0);
        for (__m256d& c : s.v)
            c = _mm256_add_pd(c, c);
        return s;
    }

private:
    TPaddedFactors x_;
    std::size_t n_;
};

// The column sums of a[0..na) × b[0..nb), the rows led by the digits of a.
class TProductColumns {
public:
    AVX2_FMA_INLINE TProductColumns(const TDigit* a, std::size_t na, const TDigit* b,
                                    std::size_t nb)
        : a_(a, na), b_(b, nb), na_(na), nb_(nb) {}
    AVX2_FMA_INLINE TColumnSums operator()(std::size_t k0) const {
        const std::size_t first = k0 + 1 > nb_ ? k0 + 1 - nb_ : 0;
        const std::size_t last = std::max(first, std::min(na_, k0 + BlockColumns));
        return RowSums(a_.Values(), b_.Values() + k0, first, last);
    }

private:
    TPaddedFactors a_, b_;
    std::size_t na_, nb_;
};

AVX2_FMA void SmallSquareAvx2(const TDigit* x, std::size_t n, TDigit* w) {
    ColumnDigits(TSquareColumns(x, n), 2 * n + 1, w);
}

// The shorter factor a leads the rows.
AVX2_FMA void SmallProductAvx2(const TDigit* a, std::size_t na, const TDigit* b, std::size_t nb,
                               TDigit* w) {
    ColumnDigits(TProductColumns(a, na, b, nb), na + nb + 1, w);
}

// w[0..count) := the column sums that columns(k0) gives for the blocks of
// sixteen from k0 = 0, as whole slots (exact integers below 2^42).
template <class Columns>
AVX2_FMA_INLINE void ColumnSlots(const Columns& columns, std::size_t count, TDigit* w) {
    const __m256d shift = _mm256_set1_pd(TwoTo52);
    const __m256i significand = _mm256_set1_epi64x(static_cast<TDigit>(SignificandBits));
    for (std::size_t k0 = 0; k0 < count; k0 += BlockColumns) {
        const TColumnSums s = columns(k0);
        alignas(32) TDigit block[BlockColumns];
        const bool whole = k0 + BlockColumns <= count;
        TDigit* out = whole ? w + k0 : block;
        for (std::size_t m = 0; m < ColumnVectors; ++m) {
            const __m256d bits = _mm256_add_pd(s.v[m], shift);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + ColumnLanes * m),
                                _mm256_and_si256(_mm256_castpd_si256(bits), significand));
        }
        if (!whole) std::copy(block, block + (count - k0), w + k0);
    }
}

AVX2_FMA void SmallProductSumsAvx2(const TDigit* x, std::size_t nx, const TDigit* y, std::size_t ny,
                                   TDigit* w) {
    if (y == x)
        ColumnSlots(TSquareColumns(x, nx), 2 * nx - 1, w);
    else if (nx <= ny)
        ColumnSlots(TProductColumns(x, nx, y, ny), nx + ny - 1, w);
    else
        ColumnSlots(TProductColumns(y, ny, x, nx), nx + ny - 1, w);
}

// w[0..nx+ny-1) := the column sums Σ x[i] y[k-i] of x[0..nx) × y[0..ny) (y =
// x squares), unreduced, for digits at the working base and min(nx, ny) <=
// SmallProductDigits, where the processor has the vector kernels; false
// otherwise.
bool SmallProductSums(const TDigit* x, std::size_t nx, const TDigit* y, std::size_t ny, TDigit* w) {
    if (!HasAvx2Fma()) return false;
    SmallProductSumsAvx2(x, nx, y, ny, w);
    return true;
}

// The product in vectors where the processor has them.
bool SmallProductFast(const TDigit* x, std::size_t nx, const TDigit* y, std::size_t ny, TDigit* w) {
    if (!HasAvx2Fma()) return false;
    if (y == x)
        SmallSquareAvx2(x, nx, w);
    else if (nx <= ny)
        SmallProductAvx2(x, nx, y, ny, w);
    else
        SmallProductAvx2(y, ny, x, nx, w);
    return true;
}
#else
bool SmallProductSums(const TDigit*, std::size_t, const TDigit*, std::size_t, TDigit*) {
    return false;
}
bool SmallProductFast(const TDigit*, std::size_t, const TDigit*, std::size_t, TDigit*) {
    return false;
}
#endif

// w[0 .. nx+ny] := x[0..nx) × y[0..ny), normalised, at the working base, for
// min(nx, ny) <= SmallProductDigits; y = x (the same digits) squares.
void SmallProduct(const TDigit* x, std::size_t nx, const TDigit* y, std::size_t ny, TDigit* w) {
    if (SmallProductFast(x, nx, y, ny, w)) return;
    const std::size_t columns = nx + ny - 1, digits = nx + ny + 1;
    // The column sums, then the parts of every digit, PartPad zeros below.
    const std::size_t size = PartPad + digits;
    TDoublesOf<SmallProductWork> work(columns + 3 * size);
    double* c = work.data();
    std::fill_n(c, columns, 0.0);
    for (double* part = c + columns; part < c + work.size(); part += size) {
        std::fill_n(part, PartPad, 0.0);
        std::fill_n(part + PartPad + columns, digits - columns, 0.0);
    }
    const TFactors a(x, nx, 1);
    if (y == x) {
        AddSquareRows(a, c);
    } else {
        const TFactors b(y, ny, 1);
        const bool xShorter = nx <= ny; // the shorter factor gives the rows
        AddProductRows(xShorter ? a : b, xShorter ? b : a, 0, std::min(nx, ny), c);
    }
    double* lo = c + columns + PartPad;
    double* mid = lo + size;
    double* high = mid + size;
    constexpr double B = WorkingBase;
    SplitColumns(c, columns, B, lo, mid, high);
    if (JoinParts(lo, mid, high, digits, B, w) >= WorkingBase)
        PropagateCarries(w, digits, TWorkingBaseDivider{});
}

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

#if defined(__x86_64__) && defined(__GNUC__)
bool HasAvx2() {
    static const bool avx2 = !ScalarKernelsForced() && __builtin_cpu_supports("avx2");
    return avx2;
}

// Helpers of the AVX2 loops, inlined into them.
#define AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

// Digits in a chunk: the four 64-bit lanes of an AVX2 register.
constexpr std::size_t ChunkDigits = 4;

AVX2_INLINE __m256i LoadChunk(const TDigit* x) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x));
}

AVX2_INLINE void StoreChunk(TDigit* out, __m256i digits) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), digits);
}

// The high parts floor(x f / B) of four digit products at the working base,
// for a factor f below B/4: one multiply by the ratio r = ceil(f 2^34 / B),
// which is then below 2^32. r exceeds f 2^34 / B by less than 1, which moves
// x r / 2^34 above x f / B by less than B / 2^34, which is below 1/B since
// B² < 2^34; x f / B is a whole number of B-ths, so the excess never reaches
// the next integer.
constexpr TDigit RatioFactorLimit = WorkingBase / 4;
constexpr int RatioShift = 34;

class TRatioHighParts {
public:
    AVX2_INLINE explicit TRatioHighParts(TDigit f)
        : ratio_(_mm256_set1_epi64x(static_cast<TDigit>(
              ((static_cast<std::uint64_t>(f) << RatioShift) + WorkingBase - 1) / WorkingBase))) {}
    AVX2_INLINE __m256i operator()(__m256i x) const {
        return _mm256_srli_epi64(_mm256_mul_epu32(x, ratio_), RatioShift);
    }

private:
    __m256i ratio_;
};

// The same for any factor below B: the product divided as ProductQuotient
// divides it.
class TQuotientHighParts {
public:
    AVX2_INLINE explicit TQuotientHighParts(TDigit f)
        : factor_(_mm256_set1_epi64x(f)),
          reciprocal_(_mm256_set1_epi64x(static_cast<TDigit>(OddPartReciprocal))) {}
    AVX2_INLINE __m256i operator()(__m256i x) const {
        const __m256i t = _mm256_srli_epi64(_mm256_mul_epu32(x, factor_), WorkingBaseShift);
        return _mm256_srli_epi64(_mm256_mul_epu32(t, reciprocal_), OddPartReciprocalShift);
    }

private:
    __m256i factor_;
    __m256i reciprocal_;
};

// What a chunk of four sums s (each below 2B) adds to make its digits, by
// the carries around it: index bit j + 1 is set when sum j reaches B, which
// gives B back, and bit j when the sum below sum j does, which adds 1; bit 0
// is the top sum of the chunk below.
struct TChunkCorrections {
    alignas(32) TDigit lanes[1 << (ChunkDigits + 1)][ChunkDigits];
};

constexpr TChunkCorrections MakeChunkCorrections() {
    TChunkCorrections c{};
    for (std::size_t index = 0; index < std::size(c.lanes); ++index)
        for (std::size_t j = 0; j < ChunkDigits; ++j)
            c.lanes[index][j] = -WorkingBase * ((index >> (j + 1)) & 1) + ((index >> j) & 1);
    return c;
}

constexpr TChunkCorrections ChunkCorrections = MakeChunkCorrections();

// The digits of x × f at the working base, four at a time (every multiply
// is 32 × 32 → 64 bits). Sum i is the low part of product i and the high
// part of product i - 1, the latter formed again from x[i - 1] rather than
// moved across the lanes. The carries into a chunk are read from the
// compares of its sums as a bit mask and turned into its corrections through
// ChunkCorrections. Each digit takes the carry out of the sum below it as
// that sum stands without its own carry, so a digit can come out at exactly
// B (rarely: the sum below must be B - 1 and take a carry).
template <class High>
class TChunkScaler {
public:
    AVX2_INLINE explicit TChunkScaler(TDigit f)
        : high_(f), factor_(_mm256_set1_epi64x(f)), base_(_mm256_set1_epi64x(WorkingBase)),
          largestDigit_(_mm256_set1_epi64x(WorkingBase - 1)), largest_(_mm256_setzero_si256()) {}

    // The sums of the chunk x with its products from below: those of xBelow.
    AVX2_INLINE __m256i Sums(__m256i x, __m256i xBelow) const {
        const __m256i high = high_(x);
        const __m256i low =
            _mm256_sub_epi64(_mm256_mul_epu32(x, factor_), _mm256_mul_epu32(high, base_));
        return _mm256_add_epi64(low, high_(xBelow));
    }

    // The sums of x[0..4), with x[-1..3) below.
    AVX2_INLINE __m256i SumsAt(const TDigit* x) const {
        return Sums(LoadChunk(x), LoadChunk(x - 1));
    }

    // The sums of x[0..4), the first chunk: digit 0 has no product below,
    // so the chunk moved up a lane (lanes 0, 0, 1, 2) takes 0 into lane 0.
    AVX2_INLINE __m256i FirstSums(const TDigit* x) const {
        const __m256i chunk = LoadChunk(x);
        const __m256i below =
            _mm256_blend_epi32(_mm256_permute4x64_epi64(chunk, 0x90), _mm256_setzero_si256(), 0x03);
        return Sums(chunk, below);
    }

    // The digits of the next chunk up from its sums.
    AVX2_INLINE __m256i Digits(__m256i s) {
        const auto reaches = static_cast<unsigned>(
            _mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpgt_epi64(s, largestDigit_))));
        carries_ = reaches << 1 | carries_ >> ChunkDigits;
        const __m256i digits = _mm256_add_epi64(
            s,
            _mm256_load_si256(reinterpret_cast<const __m256i*>(ChunkCorrections.lanes[carries_])));
        largest_ = _mm256_max_epu32(largest_, digits); // digits stay below 2^32
        return digits;
    }

    // The carry out of the top sum so far.
    TDigit CarryOut() const { return carries_ >> ChunkDigits; }

    // True when a digit so far came out at B.
    AVX2_INLINE bool ReachedBase() const {
        const __m256i atBase = _mm256_cmpgt_epi64(largest_, largestDigit_);
        return !_mm256_testz_si256(atBase, atBase);
    }

private:
    High high_;
    __m256i factor_;
    __m256i base_;
    __m256i largestDigit_;
    __m256i largest_;
    unsigned carries_ = 0;
};

// out[i] := digit i of x × f at the working base for i below a multiple of
// four, two chunks at a time; out is x or does not overlap it. A chunk's
// digits are stored only after the loads of the chunk above, which reads the
// chunk's top digit. reachedBase tells whether a digit came out at B. Gives
// the digits done and the split carry into the next.
template <class High>
__attribute__((target("avx2"))) std::size_t ScaleChunksAvx2(const TDigit* x, std::size_t n,
                                                            TDigit f, TDigit* out,
                                                            TSplitCarry& below, bool& reachedBase) {
    constexpr std::size_t c = ChunkDigits;
    if (n < c) return 0;
    TChunkScaler<High> scaler(f);
    __m256i pending = scaler.Digits(scaler.FirstSums(x));
    std::size_t i = c;
    for (; i + 2 * c <= n; i += 2 * c) {
        const __m256i s1 = scaler.SumsAt(x + i), s2 = scaler.SumsAt(x + i + c);
        StoreChunk(out + i - c, pending);
        const __m256i d1 = scaler.Digits(s1);
        pending = scaler.Digits(s2);
        StoreChunk(out + i, d1);
    }
    if (i + c <= n) {
        const __m256i s1 = scaler.SumsAt(x + i);
        StoreChunk(out + i - c, pending);
        pending = scaler.Digits(s1);
        i += c;
    }
    below = {ProductQuotient(x[i - 1] * f, TWorkingBaseDivider{}), scaler.CarryOut()};
    StoreChunk(out + i - c, pending);
    reachedBase = scaler.ReachedBase();
    return i;
}

std::size_t ScaleDigitsFast(const TDigit* x, std::size_t n, TDigit f, TDigit* out,
                            TSplitCarry& below, bool& reachedBase, const TWorkingBaseDivider&) {
    if (!HasAvx2()) return 0;
    return f < RatioFactorLimit
               ? ScaleChunksAvx2<TRatioHighParts>(x, n, f, out, below, reachedBase)
               : ScaleChunksAvx2<TQuotientHighParts>(x, n, f, out, below, reachedBase);
}
#endif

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
// normalised slots. Combining a level adds and subtracts slots without
// carries; each level returns a bound on the magnitude of its slots, and a
// level whose combination could pass KaratsubaSlotLimit first normalises its
// three products (each fits its n slots exactly), so no size overflows 64
// bits.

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
    w[used - 1] += PropagateCarries(w, used, run.div) * B;
    return std::max(static_cast<std::uint64_t>(B - 1), static_cast<std::uint64_t>(w[used - 1]));
}

// The borrows of a difference run along the digits in words of one bit a
// digit: a digit a - b below 0 makes a borrow, one equal to 0 passes on the
// borrow it takes, as in carry lookahead, so that the digits themselves are
// formed in vector passes.
constexpr std::size_t BorrowWordDigits = 64;

// d[0..m) := a[0..m) - b[0..m) for m <= 64 digits below B, given the borrow
// into digit 0; gives the borrow out of digit m - 1. Adding the mask of the
// digits that borrow to that of the digits that borrow or pass a borrow on
// carries exactly into the digits that take one.
VECTOR_CLONES std::uint64_t SubtractWord(const TDigit* __restrict a, const TDigit* __restrict b,
                                         TDigit* __restrict d, std::size_t m, TDigit B,
                                         std::uint64_t borrow) {
    std::uint64_t negative = 0, zero = 0;
    for (std::size_t j = 0; j < m; ++j) {
        const TDigit t = a[j] - b[j];
        d[j] = t;
        negative |= static_cast<std::uint64_t>(t < 0) << j;
        zero |= static_cast<std::uint64_t>(t == 0) << j;
    }
    const std::uint64_t passing = negative | zero;
    std::uint64_t sum = 0;
    const bool out =
        __builtin_add_overflow(passing, negative, &sum) | __builtin_add_overflow(sum, borrow, &sum);
    const std::uint64_t borrows = sum ^ passing ^ negative;
    for (std::size_t j = 0; j < m; ++j) {
        const TDigit v = d[j] - static_cast<TDigit>((borrows >> j) & 1);
        d[j] = v + (v < 0 ? B : 0);
    }
    return m == BorrowWordDigits ? out : (sum >> m) & 1;
}

// d[0..h) := |a - b| for runs a[0..h) and b[0..h) of digits below B; true
// when a < b.
bool AbsoluteDifference(const TDigit* a, const TDigit* b, std::size_t h, TDigit* d, TDigit B) {
    std::size_t top = h;
    while (top > 0 && a[top - 1] == b[top - 1])
        --top;
    const bool below = top > 0 && a[top - 1] < b[top - 1];
    if (below) std::swap(a, b);
    std::uint64_t borrow = 0;
    for (std::size_t i = 0; i < top; i += BorrowWordDigits)
        borrow = SubtractWord(a + i, b + i, d + i, std::min(BorrowWordDigits, top - i), B, borrow);
    std::fill(d + top, d + h, 0);
    return below;
}

// With x0·y0 in W[0..n), x1·y1 in W[n..2n) and the product of the
// differences in W[2n..3n), n = 2h: the middle product x0·y1 + x1·y0, the
// outer ones less the signed product of the differences, added at slot h.
// One pass: step i forms the middle slots i and h + i, adds them at h + i and
// 2h + i, and no step reads a slot that another writes.
VECTOR_CLONES void CombineKaratsuba(TDigit* W, std::size_t n, bool negativeDifferences) {
    const std::size_t h = n / 2;
    const TDigit* __restrict lo0 = W;
    TDigit* __restrict lo1 = W + h;
    TDigit* __restrict hi0 = W + 2 * h;
    const TDigit* __restrict hi1 = W + 3 * h;
    const TDigit* __restrict mid0 = W + 4 * h;
    const TDigit* __restrict mid1 = W + 5 * h;
    // (m ^ negate) - negate is -m for negate = -1 and m for 0.
    const TDigit negate = negativeDifferences ? 0 : -1;
    for (std::size_t i = 0; i < h; ++i) {
        const TDigit l1 = lo1[i], h0 = hi0[i];
        lo1[i] = l1 + lo0[i] + h0 + ((mid0[i] ^ negate) - negate);
        hi0[i] = h0 + l1 + hi1[i] + ((mid1[i] ^ negate) - negate);
    }
}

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
            PropagateCarries(W + k * n, n, run.div);
        bound = 4 * static_cast<std::uint64_t>(run.div.Base() - 1);
    }
    CombineKaratsuba(W, n, negativeDifferences);
    return bound;
}

// The working size for n digits: n rounded up to c × 2^k with c at most the
// base case, the least k that allows it. The halves stay equal down to the
// base case, and the rounding adds less than one part in 50.
std::size_t KaratsubaSize(std::size_t n) {
    std::size_t scale = 1;
    while ((n + scale - 1) / scale > KaratsubaBaseCase)
        scale *= 2;
    return (n + scale - 1) / scale * scale;
}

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

// a[0..) -= b[0..nb) digit by digit, |a| >= |b| both normalised in base:
// a short digit borrows from the next nonzero digit above it, the digits
// between becoming base - 1. A borrow that finds no nonzero digit shows
// "Subtract error" and leaves that position unreduced.
void SubtractDigits(TDigits& a, const TDigits& b, TDigit base) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] < b[i]) {
            std::size_t j = i + 1;
            while (j < a.size() && a[j] == 0)
                ++j;
            if (j == a.size()) {
                Platform::ShowMessage(SubtractErrorText);
                continue;
            }
            for (std::size_t k = j; k > i; --k) {
                a[k] -= 1;
                a[k - 1] += base;
            }
        }
        a[i] -= b[i];
    }
}

} // namespace

// ============================================================================
// Unit state and the scratch pool
// ============================================================================

std::int32_t CurrentBase = WorkingBase;
std::int32_t CurrentDigitsPerWord = DecimalLength(WorkingBase) - 1;
std::deque<TInteger> ScratchPads;
std::int32_t ScratchPadsInUse = 0;
std::mt19937 RandomGenerator;

// b (clamped to 10..10^6) rounds to 10^(decimal digits of b - 1).
void SetDigitBase(std::int32_t b) {
    std::int32_t base = 10, digitsPerWord = 1;
    b = std::clamp(b, SmallestBase, LargestBase);
    for (; b > 10; b /= 10) {
        ++digitsPerWord;
        base *= 10;
    }
    CurrentBase = base;
    CurrentDigitsPerWord = digitsPerWord;
    if (ScratchPadsInUse > 0) Platform::ShowMessage(BaseChangedText);
    for (TInteger& pad : ScratchPads)
        pad.Free();
    ScratchPads.resize(InitialScratchPads);
    for (TInteger& pad : ScratchPads)
        pad.Create(0);
    ScratchPadsInUse = 0;
}

namespace {

// The pool entry to hand out next, the pool growing by one when all are out.
TInteger& NextScratchPad() {
    if (ScratchPadsInUse == static_cast<std::int32_t>(ScratchPads.size()))
        ScratchPads.emplace_back(0);
    return ScratchPads[ScratchPadsInUse];
}

} // namespace

TInteger& AcquireScratchPad(const TInteger& source) {
    TInteger& pad = NextScratchPad();
    pad.Assign(source);
    ++ScratchPadsInUse;
    return pad;
}

TInteger& AcquireScratchPad(std::int64_t value) {
    TInteger& pad = NextScratchPad();
    pad.Assign(value);
    ++ScratchPadsInUse;
    return pad;
}

TInteger& AcquireScratchPad() {
    return AcquireScratchPad(std::int64_t{0});
}

void ReleaseScratchPad(const TInteger&) {
    if (ScratchPadsInUse == 0) return;
    --ScratchPadsInUse;
    TDigits& digits = ScratchPads[ScratchPadsInUse].fDigits;
    digits.resize(1);
    if (digits.capacity() > IdleScratchPadCapacity) digits.shrink_to_fit();
}

// ============================================================================
// Representation
// ============================================================================

TInteger::TInteger(std::int64_t initialValue) {
    Create(initialValue);
}

void TInteger::Create(std::int64_t initialValue) {
    Base = CurrentBase;
    Assign(initialValue);
}

void TInteger::Free() {
    TDigits().swap(fDigits);
    Sign = 0;
}

void TInteger::AssignZero() {
    fDigits.assign(1, 0);
    Sign = 0;
}

void TInteger::AssignOne() {
    fDigits.assign(1, 1);
    Sign = 1;
}

void TInteger::SetSign(std::int32_t s) {
    Sign = SignOf(s);
}

void TInteger::AbsoluteValue() {
    if (Sign < 0) Sign = 1;
}

std::int32_t TInteger::DigitCount() const {
    if (fDigits.empty()) return 0;
    const auto lower = static_cast<std::int32_t>(fDigits.size() - 1) * DigitsPerWord();
    const TDigit top = fDigits.back();
    return top > 0 ? lower + DecimalLength(top) : lower;
}

void TInteger::SetDigitCount(std::size_t n) {
    fDigits.resize(n, 0);
}

void TInteger::TrimDigits() {
    if (fDigits.empty()) {
        AssignZero();
        return;
    }
    const std::size_t length = TopNonzero(fDigits.data(), fDigits.size()) + 1;
    if (length < fDigits.size()) fDigits.resize(length);
    if (length == 1 && fDigits[0] == 0) Sign = 0;
}

std::int32_t TInteger::DigitsPerWord() const {
    if (Base == CurrentBase) return CurrentDigitsPerWord;
    std::int32_t n = 0;
    for (std::int32_t b = Base; b > 1; b /= 10)
        ++n;
    return n;
}

// ============================================================================
// Signed values
// ============================================================================

void TInteger::Assign(const TInteger& I2) {
    if (&I2 == this) return;
    if (Base == 0) Base = I2.Base;
    if (I2.Base != Base) {
        Assign(I2.ConvertToDecimalString(false));
        return;
    }
    fDigits = I2.fDigits;
    Sign = I2.Sign;
    TrimDigits();
}

void TInteger::TakeCurrentBase() {
    if (Base == CurrentBase) return;
    const std::string text = ConvertToDecimalString(false);
    Base = CurrentBase;
    Assign(std::string_view(text));
}

bool TInteger::AtCurrentBase(const TInteger& I2) const {
    return Base == CurrentBase && I2.Base == CurrentBase;
}

void TInteger::AgainAtCurrentBase(void (TInteger::*method)(const TInteger&), const TInteger& I2) {
    TScratchPad operand(I2);
    TakeCurrentBase();
    (this->*method)(*operand);
}

void TInteger::Assign(std::int64_t I2) {
    Base = CurrentBase;
    std::uint64_t m = Magnitude(I2);
    if (m < static_cast<std::uint64_t>(Base)) {
        AssignSmall(I2);
        return;
    }
    fDigits.clear();
    fDigits.reserve(Int64DigitsReserved);
    for (; m != 0; m /= Base)
        fDigits.push_back(static_cast<TDigit>(m % Base));
    Sign = SignOf(I2);
    TrimDigits();
}

void TInteger::AssignSmall(std::int64_t v) {
    if (Magnitude(v) >= static_cast<std::uint64_t>(Base)) {
        Assign(v);
        return;
    }
    if (v == 0) {
        AssignZero();
        return;
    }
    fDigits.assign(1, static_cast<TDigit>(Magnitude(v)));
    Sign = SignOf(v);
}

void TInteger::AddValue(const TInteger& t) {
    TakeCurrentBase();
    if (Sign == t.Sign)
        AddAbs(t);
    else
        SubtractAbs(t);
}

void TInteger::Add(const TInteger& I2) {
    TScratchPad t(I2);
    AddValue(*t);
}

void TInteger::Add(std::int64_t I2) {
    TScratchPad t(I2);
    AddValue(*t);
}

void TInteger::Subtract(const TInteger& I2) {
    TScratchPad t(I2);
    t->ChangeSign();
    AddValue(*t);
}

void TInteger::Subtract(std::int64_t I2) {
    TScratchPad t(I2);
    t->ChangeSign();
    AddValue(*t);
}

// Column by column in place: column i reads and writes digit i only.
void TInteger::AddAbs(const TInteger& I2) {
    const std::size_t n = std::max(fDigits.size(), I2.fDigits.size());
    const std::size_t n2 = I2.fDigits.size();
    SetDigitCount(n + 1);
    TDigit carry = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const TDigit s = fDigits[i] + (i < n2 ? I2.fDigits[i] : 0) + carry;
        carry = s >= Base; // s < 2 Base
        fDigits[i] = s - carry * Base;
    }
    fDigits[n] = carry;
    TrimDigits();
}

void TInteger::SubtractAbs(const TInteger& I2) {
    const bool selfSmaller = CompareAbs(I2) < 0;
    TScratchPad smaller(selfSmaller ? *this : I2);
    if (selfSmaller) Assign(I2);
    SubtractDigits(fDigits, smaller->fDigits, Base);
    TrimDigits();
}

std::int32_t TInteger::CompareAbs(const TInteger& I2) const {
    if (Sign == 0 && I2.Sign == 0) return 0;
    if (fDigits.size() != I2.fDigits.size()) return fDigits.size() > I2.fDigits.size() ? 1 : -1;
    for (std::size_t i = fDigits.size(); i-- > 0;)
        if (fDigits[i] != I2.fDigits[i]) return fDigits[i] > I2.fDigits[i] ? 1 : -1;
    return 0;
}

std::int32_t TInteger::Compare(const TInteger& I2) const {
    if (Sign != I2.Sign) return Sign < I2.Sign ? -1 : 1;
    if (Sign == 0) return 0;
    if (!AtCurrentBase(I2)) {
        const TScratchPad a(*this), b(I2);
        return a->Compare(*b);
    }
    return Sign * CompareAbs(I2);
}

std::int32_t TInteger::Compare(std::int64_t I2) const {
    TScratchPad t(I2);
    return Compare(*t);
}

void TInteger::Mult(const TInteger& I2) {
    if (!AtCurrentBase(I2)) return AgainAtCurrentBase(&TInteger::Mult, I2);
    const std::size_t L1 = fDigits.size(), L2 = I2.fDigits.size();
    TScratchPad p;
    p->Sign = Sign * I2.Sign;
    p->fDigits.assign(L1 + L2 + 1, 0);
    TDigit* w = p->fDigits.data();
    if (Base == WorkingBase && std::min(L1, L2) <= SmallProductDigits) {
        SmallProduct(fDigits.data(), L1, I2.fDigits.data(), L2, w);
    } else {
        WithBaseDivider(Base, [&](const auto& div) {
            SchoolRows(fDigits.data(), L1, I2.fDigits.data(), L2, w, div);
            w[L1 + L2] = PropagateCarries(w, L1 + L2, div);
        });
    }
    TakeDigitsOf(*p);
}

void TInteger::Mult(std::int64_t I2) {
    TakeCurrentBase();
    const std::uint64_t m = Magnitude(I2);
    if (m > SingleDigitMultiplierLimit) {
        TScratchPad t(I2);
        Mult(*t);
        return;
    }
    if (m < static_cast<std::uint64_t>(Base))
        ScaleByDigit(static_cast<TDigit>(m));
    else
        ScaleBySmallMultiplier(static_cast<TDigit>(m));
    TrimDigits();
    Sign = SignOf(Sign * SignOf(I2));
}

void TInteger::ScaleByDigit(TDigit m) {
    const std::size_t n = fDigits.size();
    SetDigitCount(n + 1);
    WithBaseDivider(
        Base, [&](const auto& div) { ScaleDigits(fDigits.data(), n, m, fDigits.data(), div); });
}

void TInteger::ScaleBySmallMultiplier(TDigit m) {
    const TDigit carry = WithBaseDivider(Base, [&](const auto& div) {
        TDigit c = 0;
        for (TDigit& d : fDigits) {
            const TDigit t = d * m + c;
            c = div.Quotient(t);
            d = t - c * div.Base();
        }
        return c;
    });
    if (carry != 0) {
        std::size_t i = fDigits.size();
        SetDigitCount(i + SingleDigitCarryDecimals / DigitsPerWord() + 1);
        for (TDigit c = carry; c != 0; c /= Base)
            fDigits[i++] = c % Base;
    }
}

void TInteger::Square() {
    TakeCurrentBase();
    const std::size_t L = fDigits.size();
    TScratchPad p(1);
    p->SetDigitCount(2 * L + 1);
    TDigit* w = p->fDigits.data();
    if (Base == WorkingBase && L <= SmallProductDigits) {
        SmallProduct(fDigits.data(), L, fDigits.data(), L, w);
    } else {
        WithBaseDivider(Base, [&](const auto& div) {
            SquareDiagonal(w, fDigits.data(), L, div);
            SchoolCrossRows(fDigits.data(), L, w, div);
            w[2 * L] = PropagateCarries(w, 2 * L, div);
        });
    }
    TakeDigitsOf(*p);
}

// Karatsuba works on copies padded with high zeros to the working size, so
// I2 is never changed and x.FastMult(x) squares.
void TInteger::FastMult(const TInteger& I2) {
    if (!AtCurrentBase(I2)) return AgainAtCurrentBase(&TInteger::FastMult, I2);
    const std::size_t L1 = fDigits.size(), L2 = I2.fDigits.size();
    const std::size_t lo = std::min(L1, L2), hi = std::max(L1, L2);
    if (lo < KaratsubaMinDigits || hi / KaratsubaMaxRatio > lo) {
        Mult(I2);
        return;
    }
    const std::size_t N = KaratsubaSize(hi);
    const std::int32_t productSign = Sign * I2.Sign;
    TDigits y(N, 0);
    std::copy(I2.fDigits.begin(), I2.fDigits.end(), y.begin());
    SetDigitCount(N);
    TDigits W(FastMultWorkPerDigit * N, 0);
    WithBaseDivider(Base, [&](const auto& div) {
        const bool plain = MaxSlot(fDigits.data(), N) < Base && MaxSlot(y.data(), N) < Base;
        KaratsubaMult(fDigits.data(), y.data(), W.data(), N,
                      TKaratsubaRun<std::decay_t<decltype(div)>>{div, plain});
        Platform::ProcessMessages();
        DoCarry(W.data(), 2 * N, div, FastMultCarryErrorText);
    });
    TakeProduct(W, 2 * N, productSign);
}

void TInteger::FastSquare() {
    TakeCurrentBase();
    const std::size_t N = KaratsubaSize(fDigits.size());
    SetDigitCount(N);
    TDigits W(std::max(FastSquareWorkPerTwoDigits * (N / 2), 2 * N + 1), 0);
    WithBaseDivider(Base, [&](const auto& div) {
        const bool plain = MaxSlot(fDigits.data(), N) < Base;
        KaratsubaSquare(fDigits.data(), W.data(), N,
                        TKaratsubaRun<std::decay_t<decltype(div)>>{div, plain});
        DoCarry(W.data(), 2 * N, div, FastSquareCarryErrorText);
    });
    TakeProduct(W, 2 * N, Sign * Sign);
}

void TInteger::TakeDigitsOf(TInteger& product) {
    fDigits.swap(product.fDigits);
    Sign = product.Sign;
    TrimDigits();
}

void TInteger::TakeProduct(const TDigits& W, std::size_t slots, std::int32_t productSign) {
    std::size_t L = slots;
    while (L > 0 && W[L - 1] == 0)
        --L;
    fDigits.assign(W.begin(), W.begin() + static_cast<std::ptrdiff_t>(L));
    Sign = productSign;
    TrimDigits();
}

// ============================================================================
// Decimal text
// ============================================================================

namespace {

constexpr std::array<TDigit, 7> PowersOfTen = {1, 10, 100, 1000, 10000, 100000, 1000000};

bool IsDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

// Whether every character of text is a decimal digit.
bool AllDecimalDigits(std::string_view text) {
    unsigned char outside = 0;
    for (const char c : text)
        outside |= static_cast<unsigned char>(c - '0') > 9 ? 1 : 0;
    return outside == 0;
}

// Reads the decimal digits of text, from its last character to its first,
// into base digits of D decimal places each, lowest first; other characters
// are skipped. digits has room for every group.
template <std::int32_t D>
void ReadDecimalGroups(std::string_view text, TDigit* digits) {
    TDigit a = 0;
    std::int32_t places = 0;
    for (std::size_t i = text.size(); i-- > 0;) {
        if (!IsDecimalDigit(text[i])) continue;
        a += (text[i] - '0') * PowersOfTen[places];
        if (++places == D) {
            *digits++ = a;
            a = 0;
            places = 0;
        }
    }
    *digits = a;
}

// The decimal value of eight digit characters loaded little-endian (the
// first character, the most significant, in the lowest byte): pairs, then
// fours, then the eight are joined in three multiplies.
std::uint64_t EightDigitValue(std::uint64_t chunk) {
    chunk -= 0x3030303030303030u;
    chunk = (chunk * 10 + (chunk >> 8)) & 0x00FF00FF00FF00FFu;
    chunk = (chunk * 100 + (chunk >> 16)) & 0x0000FFFF0000FFFFu;
    return (chunk * 10000 + (chunk >> 32)) & 0xFFFFFFFFu;
}

// The same for a text of decimal digits only, D characters at a time: on a
// little-endian machine each group is read as the last D of eight
// characters, the others counted as '0'.
template <std::int32_t D>
void ReadPlainDecimalGroups(std::string_view text, TDigit* digits) {
    constexpr std::size_t chunk = sizeof(std::uint64_t);
    constexpr std::uint64_t lead = (std::uint64_t{1} << (8 * (chunk - D))) - 1;
    std::size_t i = text.size();
    if constexpr (std::endian::native == std::endian::little) {
        for (; i >= chunk; i -= D) {
            std::uint64_t eight;
            std::memcpy(&eight, text.data() + i - chunk, chunk);
            *digits++ = static_cast<TDigit>(
                EightDigitValue((eight & ~lead) | (0x3030303030303030u & lead)));
        }
    }
    for (; i >= D; i -= D) {
        TDigit v = 0;
        for (std::int32_t j = 0; j < D; ++j)
            v += (text[i - D + j] - '0') * PowersOfTen[D - 1 - j];
        *digits++ = v;
    }
    TDigit a = 0;
    for (std::size_t j = 0; j < i; ++j)
        a = a * 10 + (text[j] - '0');
    *digits = a;
}

using TGroupReader = void (*)(std::string_view, TDigit*);

template <std::size_t... D>
constexpr std::array<TGroupReader, sizeof...(D)> GroupReaders(bool plain,
                                                              std::index_sequence<D...>) {
    return plain ? std::array<TGroupReader, sizeof...(D)>{&ReadPlainDecimalGroups<D + 1>...}
                 : std::array<TGroupReader, sizeof...(D)>{&ReadDecimalGroups<D + 1>...};
}

// The readers for 1 to 6 decimal places per digit.
constexpr auto DecimalGroupReaders = GroupReaders(false, std::make_index_sequence<6>{});
constexpr auto PlainDecimalGroupReaders = GroupReaders(true, std::make_index_sequence<6>{});

} // namespace

// A '-' anywhere makes the value negative; a text without digits gives 0.
void TInteger::Assign(std::string_view I2) {
    if (Base == 0) Base = CurrentBase;
    const std::int32_t d = DigitsPerWord();
    fDigits.assign(I2.size() / d + 1, 0);
    Sign = I2.find('-') == std::string_view::npos ? 1 : -1;
    const std::string_view magnitude = I2.substr(!I2.empty() && I2[0] == '-' ? 1 : 0);
    if (AllDecimalDigits(magnitude))
        PlainDecimalGroupReaders[d - 1](magnitude, fDigits.data());
    else
        DecimalGroupReaders[d - 1](I2, fDigits.data());
    TrimDigits();
}

namespace {

// "00" to "99", two characters each.
constexpr std::array<char, 200> DigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// Writes the width lowest decimal digits of v (leading zeros kept) to the
// characters before end.
void WriteDigitGroup(char* end, TDigit v, std::int32_t width) {
    for (; width >= 2; width -= 2, v /= 100) {
        end -= 2;
        std::copy_n(&DigitPairs[2 * static_cast<std::size_t>(v % 100)], 2, end);
    }
    if (width == 1) end[-1] = static_cast<char>('0' + v % 10);
}

// Writes the decimal digits of the magnitude, most significant first, into
// the D characters at text.
void WriteDecimalDigits(const TDigit* digits, std::size_t L, std::int32_t digitsPerWord, char* text,
                        std::size_t D) {
    char* end = text + D;
    for (std::size_t i = 0; i + 1 < L; ++i, end -= digitsPerWord)
        WriteDigitGroup(end, digits[i], digitsPerWord);
    WriteDigitGroup(end, digits[L - 1], static_cast<std::int32_t>(end - text));
}

// Inserts separator before each group of three digits counted from the right.
std::string GroupThousands(std::string_view digits, const std::string& separator) {
    const std::size_t D = digits.size();
    std::string text;
    text.reserve(D + (D - 1) / 3 * separator.size());
    for (std::size_t i = 0; i < D; ++i) {
        if (i > 0 && (D - i) % 3 == 0) text += separator;
        text += digits[i];
    }
    return text;
}

} // namespace

std::string TInteger::ConvertToDecimalString(bool commas) const {
    const std::size_t L = fDigits.empty() ? 0 : TopNonzero(fDigits.data(), fDigits.size()) + 1;
    if (Sign == 0 || L == 0 || fDigits[L - 1] == 0) return "0";
    const std::int32_t d = DigitsPerWord();
    const std::size_t D = DecimalLength(fDigits[L - 1]) + (L - 1) * d;
    const std::size_t signLength = Sign < 0 ? 1 : 0;
    std::string text(signLength + D, '-');
    WriteDecimalDigits(fDigits.data(), L, d, text.data() + signLength, D);
    if (!commas) return text;
    return text.substr(0, signLength) + GroupThousands(std::string_view(text).substr(signLength),
                                                       Platform::Regional().ThousandSeparator);
}

bool TInteger::ConvertToInt64(std::int64_t& N) const {
    constexpr std::uint64_t largest = std::numeric_limits<std::int64_t>::max();
    std::uint64_t m = 0;
    for (std::size_t i = fDigits.size(); i-- > 0;) {
        const auto d = static_cast<std::uint64_t>(fDigits[i]);
        if (m > (largest - d) / static_cast<std::uint64_t>(Base)) return false;
        m = m * Base + d;
    }
    N = Sign < 0 ? -static_cast<std::int64_t>(m) : static_cast<std::int64_t>(m);
    return true;
}

// ============================================================================
// Start-up and shutdown
// ============================================================================

void Initialize() {
    ScalarKernelsForced();
    SetDigitBase(WorkingBase);
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    RandomGenerator.seed(static_cast<std::uint32_t>(ticks));
}

void Finalize() {
    ScratchPads.clear();
    ScratchPads.shrink_to_fit();
    ScratchPadsInUse = 0;
}

// ============================================================================
// Division, powers, number theory, primality, random values and hexadecimal text follow.
// ============================================================================

// ============================================================================
// Digit vectors of the division
// ============================================================================
// Raw digit runs of one base B, least significant first.

// The reciprocal of a trial denominator 2 <= den < B² <= 10^12. Where the
// compiler has 128-bit products it is the multiplier m = ceil(2^p / den)
// with p = 63 + floor(log2 den), at most 2^63: for every 0 <= num < 2^62
// (num < B³ <= 10^18), num × m / 2^p exceeds num / den by less than 1/den
// (num × den < 2^p), so its floor is floor(num / den) exactly, from one
// multiply. Elsewhere it is the double reciprocal, whose quotient is within
// one where den is large (a trial denominator is at least B² / 4).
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

namespace {

const char* const DivisionOverflowText = "Division Overflow";
const char* const DifferenceOverflowText = "Difference Overflow";

// floor(x / B), for x of either sign.
template <class D>
TDigit FloorQuotient(TDigit x, const D& div) {
    return x < 0 ? div.Quotient(x + 1) - 1 : div.Quotient(x);
}

// floor(x / B) at the working base without a branch, for |x| < 2^62: x is
// shifted by a multiple of B that makes it non-negative, divided unsigned
// and shifted back.
TDigit FloorQuotient(TDigit x, const TWorkingBaseDivider&) {
    constexpr std::uint64_t shiftQuotient = (std::uint64_t{1} << 62) / WorkingBase;
    constexpr std::uint64_t shift = shiftQuotient * WorkingBase;
    return static_cast<TDigit>((static_cast<std::uint64_t>(x) + shift) / WorkingBase) -
           static_cast<TDigit>(shiftQuotient);
}

// w[i] -= v[i] × q for i < n: whole digit products with no carries.
void SubtractProducts(TDigit* w, const TDigit* v, std::size_t n, TDigit q) {
    for (std::size_t i = 0; i < n; ++i)
        w[i] -= v[i] * q;
}

// The carry out of the slots a and b above it when cin comes into a.
template <class D>
TDigit CarryThroughTwo(TDigit a, TDigit b, TDigit cin, const D& div) {
    return FloorQuotient(b + FloorQuotient(a + cin, div), div);
}

// ---- Blocks of quotient digits ---------------------------------------------
// The long division forms BlockRows quotient digits at a time from registers:
// the exact top of the window (the trial numerator) and the few slots below
// it that each trial remainder takes in. Only then do the block's rows of
// digit products reach the rest of the working remainder, in one pass.

// The quotient digits of one block with their rows: q[r] belongs to the row
// that starts r - (BlockRows - 1) slots above the lowest row of the block;
// rows missing from a short block have q 0.
using TBlockQuotients = std::array<TDigit, BlockRows>;

// Divisors of fewer digits divide one settled window at a time: the slots
// of a block and the rows that reach them stay inside V' and the
// BlockRows - 1 zeros below it from this length on.
constexpr std::size_t BlockDivisionMinDigits = 3 * BlockRows;

// w[i] -= Σ q[r] × v[i + r] over r < BlockRows, for i < count: the rows of a
// block, each a whole digit product with no carries.
void SubtractRowBlockScalar(TDigit* w, const TDigit* v, std::size_t count, const TBlockQuotients& q,
                            std::size_t from) {
    for (std::size_t i = from; i < count; ++i)
        w[i] -= q[0] * v[i] + q[1] * v[i + 1] + q[2] * v[i + 2] + q[3] * v[i + 3];
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same four slots at a time in AVX2 registers (digits and q are below
// 2^32, so each product is one 32 × 32 → 64-bit multiply); gives the slots
// done.
__attribute__((target("avx2"))) std::size_t
SubtractRowBlockAvx2(TDigit* w, const TDigit* v, std::size_t count, const TBlockQuotients& q) {
    const __m256i q0 = _mm256_set1_epi64x(q[0]), q1 = _mm256_set1_epi64x(q[1]),
                  q2 = _mm256_set1_epi64x(q[2]), q3 = _mm256_set1_epi64x(q[3]);
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const auto* vi = reinterpret_cast<const __m256i_u*>(v + i);
        const __m256i_u* wi = reinterpret_cast<__m256i_u*>(w + i);
        const __m256i p01 = _mm256_add_epi64(
            _mm256_mul_epu32(_mm256_loadu_si256(vi), q0),
            _mm256_mul_epu32(_mm256_loadu_si256(reinterpret_cast<const __m256i_u*>(v + i + 1)),
                             q1));
        const __m256i p23 = _mm256_add_epi64(
            _mm256_mul_epu32(_mm256_loadu_si256(reinterpret_cast<const __m256i_u*>(v + i + 2)), q2),
            _mm256_mul_epu32(_mm256_loadu_si256(reinterpret_cast<const __m256i_u*>(v + i + 3)),
                             q3));
        _mm256_storeu_si256(reinterpret_cast<__m256i_u*>(w + i),
                            _mm256_sub_epi64(_mm256_loadu_si256(wi), _mm256_add_epi64(p01, p23)));
    }
    return i;
}

void SubtractRowBlock(TDigit* w, const TDigit* v, std::size_t count, const TBlockQuotients& q) {
    SubtractRowBlockScalar(w, v, count, q, HasAvx2() ? SubtractRowBlockAvx2(w, v, count, q) : 0);
}
#else
void SubtractRowBlock(TDigit* w, const TDigit* v, std::size_t count, const TBlockQuotients& q) {
    SubtractRowBlockScalar(w, v, count, q, 0);
}
#endif

// The registers of a block that starts at quotient digit j: num, the exact
// value of the window's top three digits W[j+n .. j+n-2] (no carry comes into
// them from below), and A[d] = W[j+n-3-d] for d <= g + 1, the slots below
// them, with the rows of the block before applied.
struct TBlockTop {
    TDigit num = 0;
    std::array<TDigit, BlockRows + 2> A{};
};

// The fixed values of one long division: the normalised divisor v (n + 1
// digits, BlockRows - 1 zeros readable below v[0]), den = v[n-1] × B +
// v[n-2], and spread, a bound on the carry between
// unsettled slots of the working remainder: a slot is in at most n rows and
// loses less than B² in each.
struct TDivisor {
    const TDigit* v;
    std::size_t n;
    TDigit den;
    TDigit spread;
    // v[n-4] × B + v[n-5], the row's part of the two slots below the window
    // top.
    TDigit den2;
};

// At the working base, up to this many divisor digits the two slots below
// the window top read as one number, (n + 2) B² (B + 1) at most, and the
// spread stay below 2^62: the carry out of them is one floor division by B².
constexpr std::size_t OneLevelCarryMaxDigits = 4000;
static_assert((OneLevelCarryMaxDigits + 3) * 1.0 * WorkingBase * WorkingBase * (WorkingBase + 1.0) <
              4.6e18);

// floor(x / B²) at the working base without a branch, for |x| < 2^62, as
// FloorQuotient does for B.
TDigit FloorQuotientBySquare(TDigit x) {
    constexpr std::uint64_t B2 = std::uint64_t{WorkingBase} * WorkingBase;
    constexpr std::uint64_t shiftQuotient = (std::uint64_t{1} << 62) / B2;
    return static_cast<TDigit>((static_cast<std::uint64_t>(x) + shiftQuotient * B2) / B2) -
           static_cast<TDigit>(shiftQuotient);
}

// Normalises the slots w[0..m) of a division remainder and gives the carry
// out of the top slot. The slots are within ±(m + 2) B², except the top
// three of the last window, which may hold their digits whole in one slot
// (below B³), and the slot under them, which gave up the carry they took in
// (within twice that bound).
template <class D>
TDigit SettleRemainder(TDigit* w, std::size_t m, const D& div) {
    return PropagateCarries(w, m, div);
}

// The slots of the last window's top and the one under them: a carry pass
// settles these.
constexpr std::size_t RemainderTopSlots = 5;

// At the working base, the slots below the window top two at a time: read as
// one number they stay below 2^62 for up to OneLevelCarryMaxDigits slots,
// so the carry takes one floor division by B² per two slots, and the carry
// between them is formed beside it.
TDigit SettleRemainder(TDigit* w, std::size_t m, const TWorkingBaseDivider& div) {
    if (m > OneLevelCarryMaxDigits || m < RemainderTopSlots) return PropagateCarries(w, m, div);
    constexpr TDigit B = WorkingBase;
    TDigit carry = 0;
    std::size_t i = 0;
    for (; i + 2 + RemainderTopSlots <= m; i += 2) {
        const TDigit low = w[i] + carry;
        const TDigit out = FloorQuotientBySquare(w[i + 1] * B + low);
        const TDigit middle = FloorQuotient(low, div);
        w[i] = low - middle * B;
        w[i + 1] += middle - out * B;
        carry = out;
    }
    w[i] += carry;
    return PropagateCarries(w + i, m - i, div);
}

// The carry out of the two slots below the window top, below1 above
// below2, when one between -spread and spread comes into below2, or
// Undecided when the ends of that range disagree; joined = below1 × B +
// below2.
constexpr TDigit UndecidedCarry = std::numeric_limits<TDigit>::min();

template <class D>
TDigit CarryOutOfTwo(TDigit below2, TDigit below1, TDigit, const TDivisor& V, const D& div) {
    const TDigit in = CarryThroughTwo(below2, below1, -V.spread, div);
    return in == CarryThroughTwo(below2, below1, V.spread, div) ? in : UndecidedCarry;
}

TDigit CarryOutOfTwo(TDigit below2, TDigit below1, TDigit joined, const TDivisor& V,
                     const TWorkingBaseDivider&) {
    if (V.n > OneLevelCarryMaxDigits) [[unlikely]]
        return CarryOutOfTwo<TGeneralBaseDivider>(below2, below1, joined, V,
                                                  TGeneralBaseDivider(WorkingBase));
    const TDigit in = FloorQuotientBySquare(joined - V.spread);
    return in == FloorQuotientBySquare(joined + V.spread) ? in : UndecidedCarry;
}

// The carry floor(L / B^k) into slot k of the value L of the slots
// [from, k), where slot(s) gives the value of slot s, no carry comes into
// slot from and every carry between these slots lies within ±spread. Each
// slot passed on the way up divides the uncertainty of a carry by B, so the
// few slots below k decide it; the depth doubles until both ends of the range
// agree.
template <class Slot, class D>
TDigit CarryInto(const Slot& slot, std::size_t from, std::size_t k, TDigit spread, const D& div) {
    for (std::size_t depth = 4; depth < k - from; depth *= 2) {
        TDigit low = -spread, high = spread;
        for (std::size_t s = k - depth; s < k; ++s) {
            low = FloorQuotient(slot(s) + low, div);
            high = FloorQuotient(slot(s) + high, div);
        }
        if (low == high) return low;
    }
    TDigit carry = 0;
    for (std::size_t s = from; s < k; ++s)
        carry = FloorQuotient(slot(s) + carry, div);
    return carry;
}

// The carry into slot k = j + n - 3 - t at step t of a block from digit j
// on, when the two slots below it leave it open. The slots below k are W
// (as the block found it) less the rows of q met so far, and no carry comes
// into slot j - t, where the row of the step starts (the digits below it are
// as U × f left them).
template <class D>
[[gnu::noinline, gnu::cold]] TDigit BlockCarryInto(const TDigit* W, std::size_t j, std::size_t t,
                                                   const TDivisor& V, const TBlockQuotients& q,
                                                   std::size_t g, const D& div) {
    const auto slot = [&](std::size_t s) {
        TDigit a = W[s];
        for (std::size_t r = 0; r <= t; ++r) // the row of digit j - r, from slot j - r on
            a -= q[BlockRows - g + r] *
                 V.v[static_cast<std::ptrdiff_t>(s + r) - static_cast<std::ptrdiff_t>(j)];
        return a;
    };
    return CarryInto(slot, j - t, j + V.n - 3 - t, V.spread, div);
}

// The carry into the slot below the window top at step t of a block from
// digit j on, from the two slots under it when they decide it.
template <class D>
[[gnu::always_inline]] SCALAR_CHAIN inline TDigit
BlockCarry(TDigit below2, TDigit below1, TDigit joined, const TDigit* W, std::size_t j,
           std::size_t t, const TDivisor& V, const TBlockQuotients& q, std::size_t g,
           const D& div) {
    const TDigit in = CarryOutOfTwo(below2, below1, joined, V, div);
    if (in != UndecidedCarry) [[likely]]
        return in;
    return BlockCarryInto(W, j, t, V, q, g, div);
}

// The quotient digits j, j-1, …, j-g+1 of a block into q (q[BlockRows - g + t]
// for digit j - t), and top for the block after, from the registers alone
// (g is a constant, so that the slots of A stay in registers); W is read only
// where the two slots below the window top leave a carry open. False, with
// top unchanged, when a trial quotient one below the estimate still leaves
// the window short: the settled division then shows it.
template <std::size_t g, class D, class Trial>
SCALAR_CHAIN bool BlockQuotients(TBlockTop& top, const TDigit* W, std::size_t j, const TDivisor& V,
                                 TBlockQuotients& q, const Trial& trial, const D& div) {
    const TDigit B = div.Base();
    const TDigit* vTop = V.v + V.n - 3; // vTop[t - d] meets A[d] in row t
    const TDigit den = V.den, den2 = V.den2;
    TDigit num = top.num;
    std::array<TDigit, g + 2> A;
#pragma GCC unroll 8
    for (std::size_t d = 0; d < g + 2; ++d)
        A[d] = top.A[d];
    TBlockQuotients found{};
#pragma GCC unroll 4
    for (std::size_t t = 0; t < g; ++t) {
        TDigit qhat = trial(num);
        TDigit in = 0, next = 0;
        // The window less qhat × V' (A[d] less times × row t, d >= t), over
        // B^k for the slot k below its top three: negative when the window
        // was the smaller.
        const auto subtract = [&](TDigit times) {
            // The two slots below the top as one number, formed beside the
            // slots themselves. It is read only where it fits 64 bits (at
            // the working base, up to OneLevelCarryMaxDigits): elsewhere it
            // may wrap, so it is formed in unsigned arithmetic.
            const auto joined = static_cast<TDigit>(
                static_cast<std::uint64_t>(A[t + 1]) * static_cast<std::uint64_t>(B) +
                static_cast<std::uint64_t>(A[t + 2]) -
                static_cast<std::uint64_t>(times) * static_cast<std::uint64_t>(den2));
#pragma GCC unroll 8
            for (std::size_t d = t; d < g + 2; ++d)
                A[d] -=
                    times * vTop[static_cast<std::ptrdiff_t>(t) - static_cast<std::ptrdiff_t>(d)];
            found[BlockRows - g + t] = qhat;
            in = BlockCarry(A[t + 2], A[t + 1], joined, W, j, t, V, found, g, div);
            next = (num - qhat * den) * B + A[t] + in;
        };
        subtract(qhat);
        if (next < 0) [[unlikely]] {
            // The one correction: qhat - 1 adds V' back.
            --qhat;
            subtract(-1);
            if (next < 0) return false;
        }
        A[t + 1] -= in * B; // the carry it took in leaves the slot below
        num = next;
    }
    q = found;
    top.num = num;
    top.A[0] = A[g];
    top.A[1] = A[g + 1];
    return true;
}

// BlockQuotients for a block of 1 <= g <= BlockRows digits.
template <class D, class Trial>
SCALAR_CHAIN bool BlockQuotients(std::size_t g, TBlockTop& top, const TDigit* W, std::size_t j,
                                 const TDivisor& V, TBlockQuotients& q, const Trial& trial,
                                 const D& div) {
    static_assert(BlockRows == 4);
    switch (g) {
    case 4:
        return BlockQuotients<4>(top, W, j, V, q, trial, div);
    case 3:
        return BlockQuotients<3>(top, W, j, V, q, trial, div);
    case 2:
        return BlockQuotients<2>(top, W, j, V, q, trial, div);
    default:
        return BlockQuotients<1>(top, W, j, V, q, trial, div);
    }
}

// top.A[d] := W[k - d] minus the rows of q for 2 <= d <= g + 1, the slots of
// the next block below the two that the block before kept in registers; the
// lowest row of q starts at slot low.
void LoadBlockSlots(TBlockTop& top, const TDigit* W, const TDivisor& V, std::size_t k,
                    std::size_t g, std::size_t low, const TBlockQuotients& q) {
    const TDigit* v = V.v - (BlockRows - 1); // v[s - low + r] meets row r at slot s
    for (std::size_t d = 2; d <= g + 1; ++d) {
        const std::size_t s = k - d;
        TDigit a = W[s];
        for (std::size_t r = 0; r < BlockRows; ++r)
            a -= q[r] * v[s - low + r];
        top.A[d] = a;
    }
}

// out[0 .. n] := x[0 .. n-1] × f for digits and 1 <= f < B: a copy for f = 1,
// the factor of every divisor whose top digit is at least B/2.
template <class D>
void ScaleOrCopyDigits(const TDigit* x, std::size_t n, TDigit f, TDigit* out, const D& div) {
    if (f != 1) {
        ScaleDigits(x, n, f, out, div);
        return;
    }
    std::copy_n(x, n, out);
    out[n] = 0;
}

// The digits w[t], w[t-1], w[t-2] read as one number (digits below w[0]
// count as 0).
TDigit TopDigits(const TDigit* w, std::size_t t, TDigit B) {
    TDigit num = 0;
    for (std::size_t i = 0; i < 3; ++i)
        num = num * B + (t >= i ? w[t - i] : 0);
    return num;
}

// w[0 .. n-1] := w + v in base B; gives the carry out of the top digit.
TDigit AddDigits(TDigit* w, const TDigit* v, std::size_t n, TDigit B) {
    TDigit carry = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const TDigit s = w[i] + v[i] + carry;
        carry = s >= B;
        w[i] = s - carry * B;
    }
    return carry;
}

// top for a block from quotient digit j on (g digits), read from a settled
// window W[j .. j+n].
TBlockTop SettledBlockTop(const TDigit* W, std::size_t n, std::size_t j, std::size_t g, TDigit B) {
    TBlockTop top;
    top.num = TopDigits(W, j + n, B);
    for (std::size_t d = 0; d <= g + 1; ++d)
        top.A[d] = W[j + n - 3 - d];
    return top;
}

// Quotient digit j of the settled window W[j .. j+n] into Q[j], the window
// left settled. The one correction adds V' back; a borrow that the carry of
// the addition does not cancel is left over after subtracting P.
template <class D, class Trial>
void SettledQuotientDigit(TDigit* W, const TDivisor& V, std::size_t j, TDigit* Q,
                          const Trial& trial, const D& div) {
    TDigit* w = W + j;
    TDigit qhat = trial(TopDigits(w, V.n, div.Base()));
    SubtractProducts(w, V.v, V.n, qhat);
    const TDigit borrow = PropagateCarries(w, V.n + 1, div);
    if (borrow < 0) {
        --qhat;
        if (AddDigits(w, V.v, V.n + 1, div.Base()) + borrow != 0)
            Platform::ShowMessage(DifferenceOverflowText);
    }
    Q[j] = qhat;
}

// The quotient digits Q[0 .. m-n] of the normalised working remainder
// W[0 .. m] by V', leaving the remainder, unsettled, in W[0 .. n] and zeros
// above. The digits come in blocks from registers; a block with a
// correction or an undecided carry is done again one settled window at a
// time (the rows of the block start below the slots of the window only when
// they are applied, so the window of its first digit is as the block found
// it).
template <class D, class Trial>
SCALAR_CHAIN void QuotientDigits(TDigit* W, std::size_t m, const TDivisor& V, TDigit* Q,
                                 const Trial& trial, const D& div) {
    const std::size_t n = V.n;
    const TDigit B = div.Base();
    std::size_t left = m - n + 1; // digits left: left - 1 down to 0
    if (n < BlockDivisionMinDigits) {
        while (left-- > 0)
            SettledQuotientDigit(W, V, left, Q, trial, div);
        return;
    }
    TBlockTop top = SettledBlockTop(W, n, left - 1, std::min(BlockRows, left), B);
    while (left > 0) {
        const std::size_t first = left - 1, g = std::min(BlockRows, left), low = left - g;
        const std::size_t gNext = std::min(BlockRows, low);
        TBlockQuotients q;
        if (BlockQuotients(g, top, W, first, V, q, trial, div)) {
            for (std::size_t t = 0; t < g; ++t)
                Q[first - t] = q[BlockRows - g + t];
            // The top three digits of the next window are held whole in
            // slot k, the two slots below it come from the registers, and
            // the block's rows reach the slots under them.
            const std::size_t k = low + n - 3;
            W[k - 2] = top.A[1];
            W[k - 1] = top.A[0];
            W[k] = top.num;
            for (std::size_t d = k + 1; d <= first + n; ++d)
                W[d] = 0;
            if (low > 0) LoadBlockSlots(top, W, V, k - 1, gNext, low, q);
            SubtractRowBlock(W + low, V.v - (BlockRows - 1), n - 5, q);
        } else {
            PropagateCarries(W + first, n + 1, div);
            for (std::size_t t = 0; t < g; ++t)
                SettledQuotientDigit(W, V, first - t, Q, trial, div);
            if (low > 0) top = SettledBlockTop(W, n, low - 1, gNext, B);
        }
        left = low;
    }
}

#if defined(__SIZEOF_INT128__)
// floor(num / den) for 0 <= num < 2^62 from the reciprocal of den: p is at
// least 64, so it is the high word of num × m shifted by p - 64.
TDigit ReciprocalQuotient(TDigit num, const TTrialReciprocal& reciprocal) {
    const auto high = static_cast<std::uint64_t>(
        (static_cast<TTrialReciprocal::TWide>(static_cast<std::uint64_t>(num)) *
         reciprocal.multiplier) >>
        64);
    return static_cast<TDigit>(high >> reciprocal.highShift);
}
#endif

// The divisor 2 <= v < B of a short division, for quotients t / v of 0 <= t
// < 2^62: through the trial reciprocal where that is exact (128-bit
// products), through libdivide's else.
class TShortDivisor {
public:
    explicit TShortDivisor(TDigit v) : reciprocal_(v) {}
#if defined(__SIZEOF_INT128__)
    TDigit Quotient(TDigit t) const {
        return ReciprocalQuotient(t, reciprocal_);
    }

private:
    TTrialReciprocal reciprocal_;
#else
    TDigit Quotient(TDigit t) const {
        return t / reciprocal_;
    }

private:
    libdivide::divider<TDigit> reciprocal_;
#endif
};

// x[0 .. k-1] := the digits of (running × B^k + x) div v, for the remainder
// running of the digits above; gives the remainder of these k digits. The
// running remainder enters through one product, so that the chain of
// dependent steps has one division per k digits.
template <std::size_t k, class D>
TDigit ShortDivideGroup(TDigit* x, TDigit running, TDigit v, const TShortDivisor& byV,
                        const D& div) {
    const TDigit B = div.Base();
    TDigit shift = 1, group = 0;
    for (std::size_t d = k; d-- > 0;) {
        shift *= B;
        group = group * B + x[d];
    }
    const TDigit t = running * shift + group;
    TDigit q = byV.Quotient(t);
    const TDigit remainder = t - q * v;
    for (std::size_t d = 0; d + 1 < k; ++d) {
        const TDigit above = div.Quotient(q);
        x[d] = q - above * B;
        q = above;
    }
    x[k - 1] = q;
    return remainder;
}

// ShortDivideDigits k digits at a time, where v × B^k stays below 2^62.
template <std::size_t k, class D>
TDigit ShortDivideGroups(TDigit* x, std::size_t n, TDigit v, const TShortDivisor& byV,
                         const D& div) {
    TDigit running = 0;
    std::size_t i = n;
    for (; i >= k; i -= k)
        running = ShortDivideGroup<k>(x + i - k, running, v, byV, div);
    while (i-- > 0)
        running = ShortDivideGroup<1>(x + i, running, v, byV, div);
    return running;
}

// x[0 .. n-1] := x div v from the top digit down, for 1 <= v < B; gives the
// remainder. The divisor's reciprocal is formed once for the whole run, and
// the digits are taken three at a time where the running remainder times B³
// stays below 2^62 (at the working base, for v < 4611), two at a time else
// (v × B² <= 10^18), which divides the chain of dependent divisions. The
// digits of x are settled, so they are their own quotient by 1.
template <class D>
TDigit ShortDivideDigits(TDigit* x, std::size_t n, TDigit v, const TShortDivisor& byV,
                         const D& div) {
    if (v == 1) return 0;
    const TDigit B = div.Base();
    if (v < (TDigit{1} << 62) / (B * B * B)) return ShortDivideGroups<3>(x, n, v, byV, div);
    return ShortDivideGroups<2>(x, n, v, byV, div);
}

// The same with the divisor's reciprocal formed here.
template <class D>
TDigit ShortDivideDigits(TDigit* x, std::size_t n, TDigit v, const D& div) {
    return ShortDivideDigits(x, n, v, TShortDivisor(v), div);
}

// The same for digits of base B.
TDigit ShortDivideDigitsAtBase(TDigit* x, std::size_t n, TDigit v, TDigit B) {
    return WithBaseDivider(B, [&](const auto& div) { return ShortDivideDigits(x, n, v, div); });
}

// The running remainder of ShiftOutBits times the base stays below 2^62.
constexpr int RunningBitsLimit = 62;

// x[0 .. n-1] := x div 2^k from the top digit down, for digits of base B
// with B × 2^k <= 2^RunningBitsLimit; gives x mod 2^k. A shift and a mask
// take the place of the division.
std::uint64_t ShiftOutBits(TDigit* x, std::size_t n, std::uint64_t B, int k) {
    const std::uint64_t mask = (std::uint64_t{1} << k) - 1;
    std::uint64_t r = 0;
    for (std::size_t i = n; i-- > 0;) {
        const std::uint64_t t = r * B + static_cast<std::uint64_t>(x[i]);
        x[i] = static_cast<TDigit>(t >> k);
        r = t & mask;
    }
    return r;
}

} // namespace

// ============================================================================
// Division
// ============================================================================

TDigit TInteger::TrialQuotient(TDigit num, TDigit den, const TTrialReciprocal& reciprocal,
                               TDigit B) {
#if defined(__SIZEOF_INT128__)
    (void)den;
    const TDigit q = ReciprocalQuotient(num, reciprocal);
#else
    // num div den through the floating-point quotient, which is within one
    // of it (num < B³ <= 10^18 loses at most a few units in a double). It
    // is off only where num lies within a few units of a multiple of den, so
    // the next digit goes on from the estimate while the check runs beside.
    TDigit q = static_cast<TDigit>(static_cast<double>(num) * reciprocal.reciprocal);
    const TDigit r = num - q * den;
    if (r < 0 || r >= den) [[unlikely]]
        q += r < 0 ? -1 : 1;
#endif
    // A quotient of B or more is rare (the window's top digit meets the
    // divisor's): a branch keeps the clamp off the chain of digits.
    if (q >= B) [[unlikely]]
        return B - 1;
    return q;
}

// A divisor of n >= 2 digits at CurrentBase made ready for the long division
// once, for a run of divisions by it (ModPow reduces by one modulus after
// every product): V' = V × f, its trial denominator with its reciprocal, and
// the bound on the carries of the working remainder.
class TLongDivisor {
public:
    explicit TLongDivisor(const TInteger& V)
        : V_(V), n_(V.DigitArrayLength()), f_(CurrentBase / (V.fDigits[n_ - 1] + 1)),
          divisor_(Normalise(V)), reciprocal_(divisor_.den), byF_(f_) {}

    // Q := U div V and R := U mod V (at CurrentBase) for a magnitude U of at
    // least n digits.
    void Divide(const TInteger& U, TDigits& Q, TInteger& R) const;
    // x := x mod V with the dividend's sign, as x.Modulo(V) gives it, for x at
    // CurrentBase; quotient and remainder are scratch values for the division.
    void Reduce(TInteger& x, TInteger& quotient, TInteger& remainder) const;

private:
    // V' into Vn_ above BlockRows - 1 zeros, which the rows of a block read
    // where they start above the slot in hand; f = B div (V's top digit + 1)
    // lifts the top digit to at least B / 2.
    TDivisor Normalise(const TInteger& V) {
        const TDigit B = CurrentBase;
        Vn_->SetDigitCount(n_ + BlockRows);
        TDigit* v = Vn_->fDigits.data() + (BlockRows - 1);
        WithBaseDivider(
            B, [&](const auto& div) { ScaleOrCopyDigits(V.fDigits.data(), n_, f_, v, div); });
        return {v, n_, v[n_ - 1] * B + v[n_ - 2], static_cast<TDigit>(n_ + 2) * B * B / (B - 1) + 1,
                n_ >= BlockDivisionMinDigits ? v[n_ - 4] * B + v[n_ - 5] : 0};
    }

    const TInteger& V_;
    TScratchPad Vn_;
    std::size_t n_;
    TDigit f_;
    TDivisor divisor_;
    TTrialReciprocal reciprocal_;
    TShortDivisor byF_; // takes the factor f out of the remainder
};

void TLongDivisor::Divide(const TInteger& U, TDigits& Q, TInteger& R) const {
    const TDigit B = CurrentBase;
    const std::size_t m = U.DigitArrayLength(), n = n_;
    R.Base = CurrentBase;
    R.SetDigitCount(m + 1);
    Q.resize(m - n + 1); // every quotient digit is written below
    TDigit* W = R.fDigits.data();
    WithBaseDivider(B, [&](const auto& div) {
        ScaleOrCopyDigits(U.fDigits.data(), m, f_, W, div);
        const auto trial = [this, B](TDigit num) {
            return TInteger::TrialQuotient(num, divisor_.den, reciprocal_, B);
        };
        QuotientDigits(W, m, divisor_, Q.data(), trial, div);
        SettleRemainder(W, n + 1, div);
        ShortDivideDigits(W, n + 1, f_, byF_, div);
    });
    R.SetDigitCount(n + 1); // the slots above are 0
    R.TrimDigits();
}

void TLongDivisor::Reduce(TInteger& x, TInteger& quotient, TInteger& remainder) const {
    if (x.CompareAbs(V_) < 0) return;
    const std::int32_t sign = x.Sign;
    Divide(x, quotient.fDigits, remainder);
    x.fDigits.swap(remainder.fDigits);
    x.Sign = sign;
    x.TrimDigits();
}

void TInteger::LongDivide(const TInteger& U, const TInteger& V, TInteger& Q, TInteger& R) {
    const TLongDivisor divisor(V);
    divisor.Divide(U, Q.fDigits, R);
}

void TInteger::DivideRem(const TInteger& I2, TInteger& remain) {
    TakeCurrentBase();
    TScratchPad D(I2);
    remain.Assign(std::int64_t{0}); // at CurrentBase, like Self
    const std::int32_t qs = Sign == D->Sign ? 1 : -1;
    const std::int32_t rs = Sign;
    AbsoluteValue();
    D->AbsoluteValue();
    if (D->IsZero()) {
        remain.Assign(std::int64_t{0});
        Sign = rs;
        return;
    }
    if (CompareAbs(*D) < 0) {
        remain.Assign(*this);
        remain.Sign = rs;
        AssignZero();
        return;
    }
    if (D->DigitArrayLength() == 1) {
        const TDigit v = D->fDigits[0];
        if (v < 1) {
            Platform::ShowMessage(DivisionOverflowText);
            remain.Assign(std::int64_t{0});
        } else {
            remain.AssignSmall(
                ShortDivideDigitsAtBase(fDigits.data(), DigitArrayLength(), v, Base));
        }
    } else {
        TScratchPad U(*this);
        LongDivide(*U, *D, *this, remain);
    }
    remain.Sign = rs;
    Sign = qs;
    remain.TrimDigits();
    TrimDigits();
}

void TInteger::DivideRemTrunc(const TInteger& I2, TInteger& remain) {
    DivideRem(I2, remain);
}

void TInteger::DivideRemFloor(const TInteger& I2, TInteger& remain) {
    DivideRem(I2, remain);
    if (!remain.IsZero() && remain.Sign != I2.Sign) {
        Subtract(std::int64_t{1});
        remain.Add(I2);
    }
}

void TInteger::DivideRemEuclidean(const TInteger& I2, TInteger& remain) {
    DivideRem(I2, remain);
    if (!remain.IsNegative()) return;
    if (I2.IsNegative()) {
        Add(std::int64_t{1});
        remain.Subtract(I2);
    } else {
        Subtract(std::int64_t{1});
        remain.Add(I2);
    }
}

void TInteger::DivideRemSmall(std::int64_t d, std::int64_t& r) {
    if (d == 0 || d == 1) {
        r = 0;
        return;
    }
    if (d == 2) {
        r = fDigits[0] % 2;
        if (IsNegative()) r = -r;
        Halve();
        return;
    }
    if (Magnitude(d) >= static_cast<std::uint64_t>(Base)) {
        TScratchPad A(d);
        TScratchPad R;
        DivideRem(*A, *R);
        R->ConvertToInt64(r);
        return;
    }
    r = ShortDivideDigitsAtBase(fDigits.data(), DigitArrayLength(), d < 0 ? -d : d, Base);
    if (IsNegative()) r = -r;
    if (d < 0) ChangeSign();
    TrimDigits();
}

void TInteger::Halve() {
    for (std::size_t i = DigitArrayLength() - 1; i > 0; --i) {
        if (fDigits[i] % 2 != 0) fDigits[i - 1] += Base;
        fDigits[i] /= 2;
    }
    fDigits[0] /= 2;
    TrimDigits();
}

void TInteger::Divide(const TInteger& I2) {
    TakeCurrentBase();
    if (I2.DigitArrayLength() == 1) {
        std::int64_t r = 0;
        DivideRemSmall(I2.Sign * I2.fDigits[0], r);
        return;
    }
    TScratchPad Z;
    DivideRem(I2, *Z);
}

void TInteger::Divide(std::int64_t I2) {
    TakeCurrentBase();
    if (I2 == 0) return;
    if (Magnitude(I2) < static_cast<std::uint64_t>(Base)) {
        std::int64_t r = 0;
        DivideRemSmall(I2, r);
        return;
    }
    TScratchPad A(I2);
    Divide(*A);
}

void TInteger::Modulo(const TInteger& I2) {
    TakeCurrentBase();
    if (I2.DigitArrayLength() == 1) {
        std::int64_t r = 0;
        DivideRemSmall(I2.Sign * I2.fDigits[0], r);
        AssignSmall(r);
        return;
    }
    TScratchPad Z;
    DivideRem(I2, *Z);
    Assign(*Z);
}

void TInteger::Modulo(std::int64_t N) {
    TScratchPad A(N);
    Modulo(*A);
}

// ============================================================================
// Powers, roots and number theory
// ============================================================================

namespace {

// Largest argument of Factorial plus one: Self! is formed for Self below it.
constexpr std::int64_t FactorialLimit = 2147483647;
// Factorial lets pending messages through when (k and this mask) = mask for the
// next factor k: four times in every 128 factors.
constexpr std::int64_t FactorialMessageMask = 79;

// True when b^k > v, for b >= 0, k >= 1 and v >= 0; stops as soon as the
// power passes v, so a large k costs nothing.
bool PowerExceeds(std::int64_t b, std::int64_t k, std::int64_t v) {
    if (b <= 1) return b > v;
    std::int64_t p = 1;
    for (std::int64_t i = 0; i < k; ++i)
        if (__builtin_mul_overflow(p, b, &p) || p > v) return true;
    return false;
}

// The Root-th root of 1 <= v <= 2^63 - 1 rounded down: the extended
// floating-point root, corrected by one either way.
std::int64_t SmallRoot(std::int64_t v, std::int64_t Root) {
    std::int64_t r = static_cast<std::int64_t>(
        std::trunc(std::pow(static_cast<Extended>(v), 1.0L / static_cast<Extended>(Root))));
    if (PowerExceeds(r, Root, v)) r -= 1;
    if (!PowerExceeds(r + 1, Root, v)) r += 1;
    return r;
}

// Roots of up to this many decimal digits (one more at most) come from the
// floating-point estimate: it is within a few units of them even where
// Extended is only a double.
constexpr std::int64_t FloatRootDigits = 12;
// Leading digits of a value that the estimate reads: as many as an Int64 holds.
constexpr std::size_t EstimateDigits = 18;

// The fewest decimal digits of the Root-th root of a value of D digits: the
// root is at least 10^((D - 1) div Root).
std::int64_t ShortestRoot(std::int64_t D, std::int64_t Root) {
    return (D - 1) / Root + 1;
}

// The Root-th root of the value of digits (decimal digits, the first not
// 0), rounded down from its floating-point value, for a root of at most
// FloatRootDigits + 1 digits. With m the value of the leading digits and e
// the number of the others, the root is 10^(e div Root) × 10^((e mod Root +
// log10 m) / Root): the division of e is exact, so the error is that of the
// last power alone.
std::int64_t RootEstimate(std::string_view digits, std::int64_t Root) {
    const std::size_t t = std::min(digits.size(), EstimateDigits);
    std::int64_t m = 1;
    std::from_chars(digits.data(), digits.data() + t, m);
    const auto e = static_cast<std::int64_t>(digits.size() - t);
    const Extended exponent =
        (static_cast<Extended>(e % Root) + std::log10(static_cast<Extended>(m))) /
        static_cast<Extended>(Root);
    const Extended root =
        std::pow(10.0L, exponent) * std::pow(10.0L, static_cast<Extended>(e / Root));
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(std::trunc(root)));
}

// X := the Root-th root of N rounded down, from an estimate X >= 1 within a
// few units of it: one Root-th power for each step and one more either way.
void CorrectRoot(const TInteger& N, TInteger& X, std::int64_t Root) {
    TScratchPad power;
    const auto exceeds = [&](const TInteger& x) {
        power->Assign(x);
        power->Pow(Root);
        return power->Compare(N) > 0;
    };
    while (exceeds(X))
        X.Subtract(std::int64_t{1});
    TScratchPad above(X);
    above->Add(std::int64_t{1});
    while (!exceeds(*above)) {
        X.Assign(*above);
        above->Add(std::int64_t{1});
    }
}

// X := the Root-th root of N rounded down, for an X above it. Newton's
// estimate, the mean of (Root - 1) X and N div X^(Root - 1) rounded down,
// is never below the root and falls strictly while X is above it, so the
// steps stop at the root. Each costs a (Root - 1)-th power of X and a
// division of N by it; from an X within a relative 1 / (Root 10^(L / 2)) of
// a root of L digits, two or three steps settle.
void RootFromAbove(const TInteger& N, TInteger& X, std::int64_t Root) {
    TScratchPad next, quotient;
    for (;;) {
        quotient->Assign(N);
        next->Assign(X);
        next->Pow(Root - 1);
        quotient->Divide(*next);
        next->Assign(X);
        next->Mult(Root - 1);
        next->Add(*quotient);
        next->Divide(Root);
        if (next->Compare(X) >= 0) return;
        X.Assign(*next);
    }
}

} // namespace

void TInteger::Factorial() {
    TakeCurrentBase();
    if (Compare(FactorialLimit) >= 0 || IsNegative()) return;
    if (IsZero()) {
        AssignOne();
        return;
    }
    std::int64_t n = 0;
    ConvertToInt64(n);
    for (std::int64_t k = n - 1; k > 1;) {
        Mult(k);
        --k;
        if ((k & FactorialMessageMask) == FactorialMessageMask) Platform::ProcessMessages();
    }
}

void TInteger::Pow(std::int64_t exponent) {
    TakeCurrentBase();
    if (exponent == 0) {
        AssignOne();
        return;
    }
    if (exponent < 0) {
        AssignZero();
        return;
    }
    const std::int32_t s = Sign < 0 && exponent % 2 == 0 ? 1 : Sign;
    AbsoluteValue();
    TScratchPad acc(1);
    if (exponent == 1) {
        acc->Assign(*this);
    } else {
        do {
            if (exponent % 2 != 0) acc->Mult(*this);
            exponent /= 2;
            Platform::ProcessMessages();
            Square();
        } while (exponent != 1);
        acc->Mult(*this);
    }
    Assign(*acc);
    Sign = s;
}

std::vector<bool> TInteger::BinaryDigits() const {
    TScratchPad q(*this);
    q->AbsoluteValue();
    // Each pass takes off as many bits as keep the running remainder times
    // the base below 2^62: 58 at base 10, 45 at the working base.
    const auto B = static_cast<std::uint64_t>(q->Base);
    const int chunkBits = RunningBitsLimit - std::bit_width(B);
    std::vector<bool> bits;
    while (!q->IsZero()) {
        const std::uint64_t r =
            ShiftOutBits(q->fDigits.data(), q->DigitArrayLength(), B, chunkBits);
        q->TrimDigits();
        for (int i = 0; i < chunkBits; ++i)
            bits.push_back(((r >> i) & 1) != 0);
    }
    while (!bits.empty() && !bits.back())
        bits.pop_back();
    return bits;
}

void TInteger::ModPow(const TInteger& I2, const TInteger& m) {
    TakeCurrentBase();
    if (I2.IsZero()) {
        AssignOne();
        return;
    }
    if (I2.IsNegative() || m.IsZero()) return;
    // The exponent's bits, lowest first, as halving it would give them.
    const std::vector<bool> e = I2.BinaryDigits();
    TScratchPad acc(1);
    TScratchPad modulus(m); // m may be Self, which changes below
    std::optional<TLongDivisor> divisor;
    if (modulus->DigitArrayLength() >= 2) divisor.emplace(*modulus);
    TScratchPad quotient, remainder;
    const auto reduce = [&](TInteger& x) {
        if (divisor)
            divisor->Reduce(x, *quotient, *remainder);
        else
            x.Modulo(*modulus);
    };
    if (e.size() == 1) {
        reduce(*this);
        acc->Assign(*this);
    } else {
        for (std::size_t i = 0; i + 1 < e.size(); ++i) {
            if (e[i]) {
                acc->Mult(*this);
                reduce(*acc);
            }
            Square();
            reduce(*this);
        }
        acc->Mult(*this);
        reduce(*acc);
    }
    Assign(*acc);
}

void TInteger::Sqroot() {
    NRoot(2);
}

void TInteger::NRoot(std::int64_t Root) {
    TakeCurrentBase();
    if (Root < 2 || Sign != 1) {
        AssignZero();
        return;
    }
    std::int64_t v = 0;
    if (ConvertToInt64(v)) {
        Assign(SmallRoot(v, Root));
        return;
    }
    // Self < 10^DigitCount <= 2^(4 DigitCount): the root is 1 without forming
    // a power of two as long as Root.
    const std::int64_t D = DigitCount();
    if (Root >= 4 * D) {
        AssignOne();
        return;
    }
    // The roots of ever shorter leading parts of Self, each dropping Root × s
    // digits: lengths[i + 1] = lengths[i] - Root × shifts[i], down to a part
    // whose root the floating-point estimate gives.
    std::vector<std::int64_t> lengths{D}, shifts;
    for (std::int64_t L; (L = ShortestRoot(lengths.back(), Root)) > FloatRootDigits;) {
        shifts.push_back(std::max<std::int64_t>(1, (L - 1 - DecimalLength(Root)) / 2));
        lengths.push_back(lengths.back() - Root * shifts.back());
    }
    const std::string digits = ConvertToDecimalString(false);
    const auto leading = [&digits](std::int64_t n) {
        return std::string_view(digits).substr(0, static_cast<std::size_t>(n));
    };
    TScratchPad part, X;
    part->Assign(leading(lengths.back()));
    X->Assign(RootEstimate(leading(lengths.back()), Root));
    CorrectRoot(*part, *X, Root);
    // With r the root of a part, that of the next part, s digits longer, lies
    // below (r + 1) × 10^s and within 10^s of it, close enough for Newton's
    // steps to settle at once.
    for (std::size_t i = shifts.size(); i-- > 0;) {
        X->Add(std::int64_t{1});
        X->Assign(std::string_view(X->ConvertToDecimalString(false) +
                                   std::string(static_cast<std::size_t>(shifts[i]), '0')));
        part->Assign(leading(lengths[i]));
        RootFromAbove(*part, *X, Root);
    }
    Assign(*X);
}

void TInteger::Gcd(const TInteger& I2) {
    TakeCurrentBase();
    TScratchPad G0(*this);
    TScratchPad G1(I2);
    TInteger* a = &*G0;
    TInteger* b = &*G1;
    if (G0->CompareAbs(*G1) != 1) std::swap(a, b);
    if (b->IsZero()) {
        AssignZero();
        return;
    }
    do {
        a->Modulo(*b);
        if (!a->IsZero()) std::swap(a, b);
    } while (!a->IsZero());
    Assign(*b);
    AbsoluteValue();
}

void TInteger::Gcd(std::int64_t I2) {
    TScratchPad A(I2);
    Gcd(*A);
}

void TInteger::InvMod(const TInteger& I2) {
    TakeCurrentBase();
    if (IsZero() || I2.IsZero()) {
        AssignZero();
        return;
    }
    TScratchPad r(1), q(0), s1(1), s0(0), t(0), a(*this), m(I2);
    m->AbsoluteValue();
    const std::int32_t sgn = Sign;
    if (sgn < 0) {
        a->ChangeSign();
        a->Add(*m);
    }
    a->Modulo(*m);
    do {
        q->Assign(*m);
        q->DivideRem(*a, *r);
        if (!r->IsZero()) {
            m->Assign(*a);
            a->Assign(*r);
        }
        t->Assign(*s1);
        s1->Mult(*q);
        s0->Subtract(*s1);
        s1->Assign(*s0);
        s0->Assign(*t);
    } while (!r->IsZero());
    if (a->Compare(std::int64_t{1}) != 0) {
        AssignZero();
        return;
    }
    if (sgn < 0) t->ChangeSign();
    const std::int32_t ts = t->Sign;
    m->Assign(I2);
    m->AbsoluteValue();
    if (ts < 0 && sgn > 0) t->Add(*m);
    if (ts > 0 && sgn < 0) t->Subtract(*m);
    Assign(*t);
}

bool TInteger::IsOdd() const {
    return fDigits[0] % 2 != 0;
}

// ============================================================================
// Primality and random values
// ============================================================================

namespace {

// Values from this one up are decided by Miller–Rabin, below it by trial
// division alone.
constexpr std::int64_t MillerRabinFrom = 1000000;
// Every value from 11 to this one that is not divisible by 2, 3, 5 or 7 is
// prime (121 = 11² is the first that is not).
constexpr std::int64_t PrimeByLastDigitsUpTo = 120;
// Trial divisors of values from MillerRabinFrom up stay below the base,
// clamped to this range.
constexpr TDigit TrialDivisionFloor = 32;
constexpr TDigit TrialDivisionCeiling = 200;
constexpr int MillerRabinRounds = 10;
// Witnesses are drawn from 2 to this value.
constexpr int LargestWitness = 999998;
constexpr int RandomPrimeAttempts = 20000;
// AssignRandomPrime reads at most this many characters of its seed, and uses
// this range when they are not a decimal integer.
constexpr std::size_t SeedCharacters = 7;
constexpr int DefaultSeedRange = 7777777;
// BitCount reads the leading digits of a value as one number of up to this
// many decimal places (below 2^63), and takes the bit length they give when
// log2 of the value lies farther than BitLengthMargin from an integer: far
// beyond the error of the floating-point sum, even in doubles.
constexpr std::int32_t LeadingDecimals = 18;
constexpr Extended BitLengthMargin = 1e-6L;

// The trial divisors 11, 13, 17, 19, 23, 25, 29, …: steps alternate 2 and 4.
struct TTrialDivisors {
    std::int64_t k = 11;
    std::int64_t step = 2;
    void Next() {
        k += step;
        step = 6 - step;
    }
};

// The range that seed reads as: the number when the whole text is a decimal
// integer with an optional sign, else DefaultSeedRange.
std::int64_t SeedRange(std::string_view seed) {
    std::int64_t value = 0;
    const char* first = seed.data();
    const char* last = seed.data() + seed.size();
    if (first != last && *first == '+') ++first;
    const auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end == last ? value : DefaultSeedRange;
}

// A digit string: a leading "9", then count digits drawn from 0 to 8.
std::string NinesLedDigits(std::int64_t count) {
    std::uniform_int_distribution<int> digit(0, 8);
    std::string text = "9";
    for (std::int64_t i = 0; i < count; ++i)
        text += static_cast<char>('0' + digit(RandomGenerator));
    return text;
}

} // namespace

bool TInteger::IsProbablyPrime() const {
    if (Base != CurrentBase) {
        const TScratchPad converted(*this);
        return converted->IsProbablyPrime();
    }
    if (IsNegative()) return false;
    const TDigit L = std::clamp<TDigit>(Base, TrialDivisionFloor, TrialDivisionCeiling);
    const TDigit last = fDigits[0] % 10;
    // True when k divides Self.
    const auto divides = [this](std::int64_t k) {
        TScratchPad copy(*this);
        std::int64_t r = 0;
        copy->DivideRemSmall(k, r);
        return r == 0;
    };
    bool ok = true;
    if (Compare(std::int64_t{10}) < 0)
        ok = last == 2 || last == 3 || last == 5 || last == 7;
    else if (last != 1 && last != 3 && last != 7 && last != 9)
        ok = false;
    else
        ok = !divides(3) && !divides(7);
    if (!ok || Compare(PrimeByLastDigitsUpTo) <= 0) return ok;
    if (Compare(MillerRabinFrom) < 0) return SmallPrimeTest();
    for (TTrialDivisors t; ok && t.k < L; t.Next())
        ok = !divides(t.k);
    if (!ok) return false;
    TScratchPad d(*this);
    d->Subtract(std::int64_t{1});
    std::int64_t s = 0;
    while (!d->IsOdd()) {
        ++s;
        d->Halve();
    }
    std::uniform_int_distribution<int> witness(0, LargestWitness);
    for (int round = 0; ok && round < MillerRabinRounds; ++round) {
        int a = 0;
        do
            a = witness(RandomGenerator);
        while (a <= 1);
        ok = PassesWitness(a, *d, s);
    }
    return ok;
}

bool TInteger::SmallPrimeTest() const {
    std::int64_t v = 0;
    ConvertToInt64(v);
    const auto r = static_cast<std::int64_t>(std::trunc(std::sqrt(static_cast<Extended>(v))));
    bool ok = true;
    for (TTrialDivisors t; ok && t.k <= r; t.Next())
        ok = v % t.k != 0;
    return ok;
}

bool TInteger::PassesWitness(std::int64_t a, const TInteger& d, std::int64_t s) const {
    TScratchPad x(a);
    x->ModPow(d, *this);
    TScratchPad selfMinusOne(*this);
    selfMinusOne->Subtract(std::int64_t{1});
    TScratchPad y;
    bool pass = true;
    for (std::int64_t i = 0; i < s; ++i) {
        y->Assign(*x);
        y->Square();
        y->Modulo(*this);
        if (y->Compare(std::int64_t{1}) == 0 && x->Compare(std::int64_t{1}) != 0 &&
            x->Compare(*selfMinusOne) != 0)
            pass = false;
        x->Assign(*y);
    }
    return pass && x->Compare(std::int64_t{1}) == 0;
}

void TInteger::Getnextprime() {
    TakeCurrentBase();
    if (Compare(std::int64_t{3}) < 0) {
        Assign(std::int64_t{3});
        return;
    }
    if (!IsOdd()) Subtract(std::int64_t{1});
    do
        Add(std::int64_t{2});
    while (!IsProbablyPrime());
}

// A value v of L digits lies in [t, t + 1) × B^(L - k), with t its k leading
// digits read as one number of at least 10 decimal places, so log2 v is
// known within 2e-10 from log2 t + (L - k) log2 B. Only where that lies
// near an integer c does the power 2^c decide.
std::int32_t TInteger::BitCount() const {
    if (!IsPositive()) return 0;
    const TScratchPad T(*this); // at CurrentBase
    const std::size_t L = T->DigitArrayLength();
    const std::size_t k = std::min<std::size_t>(L, LeadingDecimals / CurrentDigitsPerWord);
    std::uint64_t t = 0;
    for (std::size_t i = L; i-- > L - k;)
        t = t * static_cast<std::uint64_t>(CurrentBase) + static_cast<std::uint64_t>(T->fDigits[i]);
    if (k == L) return std::bit_width(t);
    const Extended log2v =
        std::log2(static_cast<Extended>(t)) +
        static_cast<Extended>(L - k) * std::log2(static_cast<Extended>(CurrentBase));
    const Extended c = std::round(log2v);
    if (std::abs(log2v - c) > BitLengthMargin)
        return static_cast<std::int32_t>(std::floor(log2v)) + 1;
    TScratchPad power(2);
    power->Pow(static_cast<std::int64_t>(c));
    return static_cast<std::int32_t>(c) + (T->Compare(*power) >= 0 ? 1 : 0);
}

void TInteger::Random(const TInteger& maxint) {
    TakeCurrentBase();
    if (maxint.Compare(std::int64_t{1}) < 0) {
        Assign(std::int64_t{0});
        return;
    }
    TScratchPad bound(maxint);
    bound->TrimDigits();
    const std::size_t n = bound->DigitArrayLength();
    fDigits.assign(n, 0);
    Sign = 1;
    // The top digit is drawn no higher than the bound's: the draws are
    // uniform below (top + 1) × Base^(n - 1), less than twice the bound, so
    // that at least half of them are kept.
    std::uniform_int_distribution<TDigit> digit(0, Base - 1), topDigit(0, bound->fDigits[n - 1]);
    do {
        for (std::size_t i = 0; i + 1 < n; ++i)
            fDigits[i] = digit(RandomGenerator);
        fDigits[n - 1] = topDigit(RandomGenerator);
    } while (Compare(*bound) >= 0);
    TrimDigits();
}

void TInteger::RandomOfSize(std::int32_t size) {
    std::uniform_int_distribution<int> digit(0, 9);
    int first = 0;
    do
        first = digit(RandomGenerator);
    while (first == 0);
    std::string text(1, static_cast<char>('0' + first));
    for (std::int32_t i = 1; i < size; ++i)
        text += static_cast<char>('0' + digit(RandomGenerator));
    Assign(std::string_view(text));
}

bool TInteger::AssignRandomPrime(std::int32_t BitLength, std::string_view seed,
                                 bool mustMatchBitLength) {
    Assign(std::int64_t{0});
    RandomGenerator.seed(static_cast<std::uint32_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count()));
    const std::int64_t range = SeedRange(seed.substr(0, SeedCharacters));
    TScratchPad E;
    E->Assign(std::string_view(NinesLedDigits(BitLength / 8 + 1)));
    std::int32_t extra = 0;
    TScratchPad M;
    TScratchPad P;
    for (int attempt = 0; attempt < RandomPrimeAttempts; ++attempt) {
        M->Assign(std::string_view(NinesLedDigits(BitLength / 4 + extra + 1)));
        // A range below 1 leaves nothing to draw from: P = 0 fails below.
        P->Assign(range < 1
                      ? std::int64_t{0}
                      : std::uniform_int_distribution<std::int64_t>(0, range - 1)(RandomGenerator));
        P->ModPow(*E, *M);
        if (!P->IsOdd()) P->Subtract(std::int64_t{1});
        if (!P->IsProbablyPrime()) continue;
        const std::int32_t len = mustMatchBitLength ? P->BitCount() : BitLength;
        if (BitLength > len) extra = (BitLength - len) / 3;
        if (len == BitLength) {
            Assign(std::string_view(P->ConvertToDecimalString(false)));
            return true;
        }
    }
    return false;
}

// ============================================================================
// Hexadecimal text
// ============================================================================

namespace {

constexpr std::string_view HexDigits = "0123456789ABCDEF";
constexpr std::int64_t HexBase = 16;
constexpr int BitsPerHexDigit = 4;
// AssignHex takes in runs of this many hexadecimal digits, one product by
// 16^7 (a single pass below 2^31) and one sum each.
constexpr int HexRunDigits = 7;

// The value of an upper-case hexadecimal digit, or -1 for any other character.
int HexDigitValue(char c) {
    const std::size_t at = HexDigits.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

} // namespace

bool TInteger::AssignHex(std::string_view HexStr) {
    Assign(std::int64_t{0});
    // Self := Self × 16^count + run, for the run of count digits read since.
    std::int64_t run = 0, scale = 1;
    const auto takeRun = [&] {
        if (scale == 1) return;
        Mult(scale);
        Add(run);
        run = 0;
        scale = 1;
    };
    for (std::size_t i = 0; i < HexStr.size(); ++i) {
        const char c = HexStr[i];
        const int value =
            HexDigitValue(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
        if (value < 0) {
            takeRun();
            Mult(HexBase);
            return false;
        }
        run = run * HexBase + value;
        scale *= HexBase;
        if ((i + 1) % HexRunDigits == 0) takeRun();
    }
    takeRun();
    return true;
}

std::string TInteger::ConvertToHexString() const {
    std::string text; // least significant digit first
    TScratchPad q(*this);
    q->AbsoluteValue();
    // Each pass takes off as many hexadecimal digits as ShiftOutBits allows:
    // 14 at base 10, 11 at the working base.
    const auto B = static_cast<std::uint64_t>(q->Base);
    const int digits = (RunningBitsLimit - std::bit_width(B)) / BitsPerHexDigit;
    do {
        std::uint64_t r =
            ShiftOutBits(q->fDigits.data(), q->DigitArrayLength(), B, digits * BitsPerHexDigit);
        q->TrimDigits();
        for (int i = 0; i < digits; ++i, r >>= BitsPerHexDigit)
            text += HexDigits[r % HexBase];
    } while (!q->IsZero());
    while (text.size() > 1 && text.back() == '0')
        text.pop_back();
    if (IsNegative()) text += '-';
    std::reverse(text.begin(), text.end());
    return text;
}

// ============================================================================
// Operator forms
// ============================================================================

namespace {

// A fresh value holding a, combined with b by the in-place method.
template <void (TInteger::*Method)(const TInteger&)>
TInteger Combine(const TInteger& a, const TInteger& b) {
    TInteger result(0);
    result.Assign(a);
    (result.*Method)(b);
    return result;
}

} // namespace

TInteger::operator std::int64_t() const {
    std::int64_t N = 0;
    if (ConvertToInt64(N)) return N;
    return IsNegative() ? std::numeric_limits<std::int64_t>::min()
                        : std::numeric_limits<std::int64_t>::max();
}

TInteger::operator std::string() const {
    return ConvertToDecimalString(true);
}

TInteger& TInteger::operator++() {
    return *this = *this + TInteger(1);
}

TInteger& TInteger::operator--() {
    return *this = *this - TInteger(1);
}

TInteger TInteger::operator++(int) {
    TInteger before(*this);
    ++*this;
    return before;
}

TInteger TInteger::operator--(int) {
    TInteger before(*this);
    --*this;
    return before;
}

// The friend operators of TInteger. GCC gives a friend the visibility of its
// first declaration outside the class, which is its definition here: these
// are part of the interface that a shared build exports (GeomarkExport.h).
GEOMARK_API_BEGIN

TInteger operator-(const TInteger& a) {
    TInteger result(0);
    result.Assign(a);
    result.ChangeSign();
    return result;
}

TInteger operator+(const TInteger& a, const TInteger& b) {
    return Combine<&TInteger::Add>(a, b);
}

TInteger operator-(const TInteger& a, const TInteger& b) {
    return Combine<&TInteger::Subtract>(a, b);
}

TInteger operator*(const TInteger& a, const TInteger& b) {
    return Combine<&TInteger::Mult>(a, b);
}

TInteger operator/(const TInteger& a, const TInteger& b) {
    return Combine<&TInteger::Divide>(a, b);
}

TInteger operator%(const TInteger& a, const TInteger& b) {
    return Combine<&TInteger::Modulo>(a, b);
}

bool operator==(const TInteger& a, const TInteger& b) {
    return a.Compare(b) == 0;
}
bool operator!=(const TInteger& a, const TInteger& b) {
    return a.Compare(b) != 0;
}
bool operator<(const TInteger& a, const TInteger& b) {
    return a.Compare(b) < 0;
}
bool operator<=(const TInteger& a, const TInteger& b) {
    return a.Compare(b) <= 0;
}
bool operator>(const TInteger& a, const TInteger& b) {
    return a.Compare(b) > 0;
}
bool operator>=(const TInteger& a, const TInteger& b) {
    return a.Compare(b) >= 0;
}

GEOMARK_API_END

} // namespace BigIntegers
