// SPDX-License-Identifier: MIT
// BigIntegers, internal: the digits layer (BigIntegersDigits.h), its loops
// on raw slot arrays. The slot bounds and the exactness of the double columns
// that it keeps are stated in the header; each routine states its own.
//
// The kernels written by hand for AVX2 and FMA are in BigIntegersAvx2.cpp;
// this file chooses them at run time (HasAvx2Fma, HasAvx2).
#include "BigIntegersDigits.h"

#include <cfloat>
#include <cstdlib>
#include <string_view>

namespace BigIntegers {

namespace {

// The row loops are built twice on x86-64, for AVX2 and for the baseline,
// and the loader picks the one the processor runs. They stay inside this
// file (the layer's functions call them): GCC exports the resolver of such
// a loop whatever its visibility, which would put the helpers of the unit
// into the interface of a shared build.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define VECTOR_CLONES
#endif

} // namespace

bool ScalarKernelsForced() {
    static const bool forced = [] {
        const char* value = std::getenv("GEOMARK_SCALAR_KERNELS");
        return value != nullptr && std::string_view(value) == "1";
    }();
    return forced;
}

#if defined(__x86_64__) && defined(__GNUC__)
bool HasAvx2Fma() {
    static const bool avx2Fma =
        !ScalarKernelsForced() && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return avx2Fma;
}

bool HasAvx2() {
    static const bool avx2 = !ScalarKernelsForced() && __builtin_cpu_supports("avx2");
    return avx2;
}
#endif

template TDigit PropagateCarries(TDigit*, std::size_t, const TWorkingBaseDivider&);

namespace {

VECTOR_CLONES TDigit MaxSlotLoop(const TDigit* x, std::size_t n) {
    TDigit m = 0;
    for (std::size_t i = 0; i < n; ++i)
        m = std::max(m, x[i]);
    return m;
}

} // namespace

TDigit MaxSlot(const TDigit* x, std::size_t n) {
    return MaxSlotLoop(x, n);
}

// ---- Schoolbook rows -------------------------------------------------------

namespace {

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

} // namespace

// f[i] := scale × x[i] as a double, exact for factors below 2^52, and the
// largest factor. A larger factor (read modulo 2^52) never meets a nonzero
// partner in a run, whose products stay below 2^48.
namespace {

VECTOR_CLONES TDigit ToFactorsLoop(const TDigit* __restrict x, std::size_t n, TDigit scale,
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

} // namespace

TDigit ToFactors(const TDigit* __restrict x, std::size_t n, TDigit scale, double* __restrict f) {
    return ToFactorsLoop(x, n, scale, f);
}

namespace {

// The multipliers a[first] to a[first + 3] of the rows below last; 0 for the
// others.
void BlockMultipliers(const TFactors& a, std::size_t first, std::size_t last,
                      double (&block)[BlockRows]) {
    for (std::size_t r = 0; r < BlockRows; ++r)
        block[r] = first + r < last ? a[first + r] : 0.0;
}

// Long rows are added in tiles of TileRows rows by TileColumns columns
// (BigIntegersThresholds.h).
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
// Σ x[0..n).
VECTOR_CLONES TDigit Sum(const TDigit* x, std::size_t n) {
    TDigit s = 0;
    for (std::size_t i = 0; i < n; ++i)
        s += x[i];
    return s;
}

} // namespace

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
namespace {

VECTOR_CLONES bool AddRowIfUnreducedLoop(TDigit* __restrict w, const TDigit* __restrict y,
                                         std::size_t m, TDigit a) {
    TDigit top = 0;
    for (std::size_t j = 0; j < m; ++j)
        top = std::max(top, w[j] + a * y[j]);
    if (top >= SlotLimit) return false;
    for (std::size_t j = 0; j < m; ++j)
        w[j] += a * y[j];
    return true;
}

} // namespace

bool AddRowIfUnreduced(TDigit* __restrict w, const TDigit* __restrict y, std::size_t m, TDigit a) {
    return AddRowIfUnreducedLoop(w, y, m, a);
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

namespace {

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

// The columns 2i .. 2i + 6 of a block of four rows from row i on: those of
// the pairs that meet within the block, which not all four rows reach.
constexpr std::size_t BlockDiagonalColumns = 2 * BlockRows - 1;

// c[2i] += x[i]² and c[i + j] += 2 x[i] x[j] for i < j < n: the column sums
// of a square, each pair of factors once. A block of four rows from row i on
// adds the pairs of its diagonal columns one by one, and the columns from
// 2i + BlockDiagonalColumns on as four whole rows, whose factors all lie
// above the block (x[i + BlockDiagonalColumns] on, n - i - BlockRows columns).
void AddSquareRows(const TFactors& x, double* c) {
    const std::size_t n = x.size();
    for (std::size_t i = 0; i < n; ++i)
        c[2 * i] += x[i] * x[i];
    double block[BlockRows];
    for (std::size_t i = 0; i < n; i += BlockRows) {
        BlockMultipliers(x, i, n, block);
        for (double& twice : block)
            twice *= 2;
        const std::size_t above = 2 * i + BlockDiagonalColumns; // the first whole-row column
        for (std::size_t r = 0; r < BlockRows; ++r)
            for (std::size_t j = i + r + 1; j < std::min(n, above - (i + r)); ++j)
                c[i + r + j] += block[r] * x[j];
        if (n > i + BlockRows)
            AddRowBlock(c + above, x.Values() + i + BlockDiagonalColumns, block, n - i - BlockRows);
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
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
bool SmallProductFast(const TDigit*, std::size_t, const TDigit*, std::size_t, TDigit*) {
    return false;
}
#endif

} // namespace

// w[0..nx+ny-1) := the column sums Σ x[i] y[k-i] of x[0..nx) × y[0..ny) (y =
// x squares), unreduced, for digits at the working base and min(nx, ny) <=
// SmallProductDigits, where the processor has the vector kernels; false
// otherwise.
#if defined(__x86_64__) && defined(__GNUC__)
bool SmallProductSums(const TDigit* x, std::size_t nx, const TDigit* y, std::size_t ny, TDigit* w) {
    if (!HasAvx2Fma()) return false;
    SmallProductSumsAvx2(x, nx, y, ny, w);
    return true;
}
#else
bool SmallProductSums(const TDigit*, std::size_t, const TDigit*, std::size_t, TDigit*) {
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

#if defined(__x86_64__) && defined(__GNUC__)
std::size_t ScaleDigitsFast(const TDigit* x, std::size_t n, TDigit f, TDigit* out,
                            TSplitCarry& below, bool& reachedBase, const TWorkingBaseDivider&) {
    return HasAvx2() ? ScaleDigitsAvx2(x, n, f, out, below, reachedBase) : 0;
}
#else
std::size_t ScaleDigitsFast(const TDigit*, std::size_t, TDigit, TDigit*, TSplitCarry&, bool&,
                            const TWorkingBaseDivider&) {
    return 0;
}
#endif

// ---- Karatsuba -------------------------------------------------------------

namespace {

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
    bool out = __builtin_add_overflow(passing, negative, &sum);
    out |= __builtin_add_overflow(sum, borrow, &sum);
    const std::uint64_t borrows = sum ^ passing ^ negative;
    for (std::size_t j = 0; j < m; ++j) {
        const TDigit v = d[j] - static_cast<TDigit>((borrows >> j) & 1);
        d[j] = v + (v < 0 ? B : 0);
    }
    return m == BorrowWordDigits ? out : (sum >> m) & 1;
}

} // namespace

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
namespace {

VECTOR_CLONES void CombineKaratsubaLoop(TDigit* W, std::size_t n, bool negativeDifferences) {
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

} // namespace

void CombineKaratsuba(TDigit* W, std::size_t n, bool negativeDifferences) {
    CombineKaratsubaLoop(W, n, negativeDifferences);
}

std::size_t KaratsubaSize(std::size_t n) {
    std::size_t scale = 1;
    while ((n + scale - 1) / scale > KaratsubaBaseCase)
        scale *= 2;
    return (n + scale - 1) / scale * scale;
}

// ---- Subtraction -----------------------------------------------------------

std::size_t SubtractDigits(TDigit* a, std::size_t na, const TDigit* b, std::size_t nb,
                           TDigit base) {
    std::size_t failedBorrows = 0;
    const std::size_t n = std::min(na, nb);
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] < b[i]) {
            std::size_t j = i + 1;
            while (j < na && a[j] == 0)
                ++j;
            if (j == na) {
                ++failedBorrows;
                continue;
            }
            for (std::size_t k = j; k > i; --k) {
                a[k] -= 1;
                a[k - 1] += base;
            }
        }
        a[i] -= b[i];
    }
    return failedBorrows;
}

} // namespace BigIntegers
