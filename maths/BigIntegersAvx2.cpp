// SPDX-License-Identifier: MIT
// BigIntegers, internal: the AVX2 and FMA twins of the digit kernels, the
// small products in exact doubles (sixteen columns at a time in registers),
// the products by one digit and the rows of a division block, four digits
// at a time. The file is built with -mavx2 -mfma on x86-64 alone; the digits
// and division layers call it only where HasAvx2Fma or HasAvx2 holds, which
// GEOMARK_SCALAR_KERNELS=1 turns off.
//
// Invariants kept: the column sums are exact integers below 2^42 in
// doubles (SmallProductDigits × B²), each digit of a product is its column
// parts reduced below B plus one carry (B + 1 at most) until a carry pass,
// and every 32 × 32-bit multiply has both factors below 2^32.
//
// Everything here but the entry points is internal and inlined into them,
// and no function of the other files gets a copy built here (ProductQuotient
// is always inlined, PropagateCarries at the working base is built in
// BigIntegersDigits.cpp): an inline function built here with AVX2 could be
// the copy that the linker keeps for every caller.
#include "BigIntegersDigits.h"
#include "BigIntegersDivision.h"
#include "BigIntegersThresholds.h"

#include <immintrin.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#if !defined(__AVX2__) || !defined(__FMA__)
#error "BigIntegersAvx2.cpp is built with -mavx2 -mfma"
#endif

namespace BigIntegers {

namespace {

// Helpers of the kernels, inlined into them.
#define AVX2_INLINE [[gnu::always_inline]] inline

// ---- Small products in exact doubles ----------------------------------------

// The columns are summed sixteen at a time, in four vectors of four held in
// registers, and turned into digits before the next sixteen.
constexpr std::size_t ColumnLanes = 4;
constexpr std::size_t ColumnVectors = 4;
constexpr std::size_t BlockColumns = ColumnLanes * ColumnVectors;
// Zeros on either side of the factors, so that every row reads whole vectors.
constexpr std::size_t ColumnPad = BlockColumns;

// Digits as doubles with ColumnPad zeros before and after: on the stack up
// to SmallProductDigits (the shorter factor of a small product), on the heap
// beyond. The heap is taken through malloc rather than a std::vector, whose
// members built here could stand in for those of the other files.
class TPaddedFactors {
public:
    AVX2_INLINE TPaddedFactors(const TDigit* x, std::size_t n)
        : heap_(n + 2 * ColumnPad > local_.size()
                    ? static_cast<double*>(std::malloc((n + 2 * ColumnPad) * sizeof(double)))
                    : nullptr) {
        if (n + 2 * ColumnPad > local_.size() && heap_ == nullptr) throw std::bad_alloc();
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
    AVX2_INLINE ~TPaddedFactors() { std::free(heap_); }
    TPaddedFactors(const TPaddedFactors&) = delete;
    TPaddedFactors& operator=(const TPaddedFactors&) = delete;
    const double* Values() const { return (heap_ ? heap_ : local_.data()) + ColumnPad; }

private:
    double* Values() { return (heap_ ? heap_ : local_.data()) + ColumnPad; }
    // Four stores, where a loop would become a call of memset.
    AVX2_INLINE static void ZeroPad(double* pad) {
        static_assert(ColumnPad == 4 * ColumnLanes);
        const __m256d zero = _mm256_setzero_pd();
        _mm256_storeu_pd(pad, zero);
        _mm256_storeu_pd(pad + ColumnLanes, zero);
        _mm256_storeu_pd(pad + 2 * ColumnLanes, zero);
        _mm256_storeu_pd(pad + 3 * ColumnLanes, zero);
    }
    std::array<double, SmallProductDigits + 2 * ColumnPad> local_;
    double* heap_;
};

// The sums of a block of columns.
struct TColumnSums {
    __m256d v[ColumnVectors];
};

AVX2_INLINE TColumnSums ZeroSums() {
    TColumnSums s;
    for (__m256d& v : s.v)
        v = _mm256_setzero_pd();
    return s;
}

// The four vectors y[-i + 4m .. -i + 4m + 4) (m < 4) that row i multiplies.
struct TRowWindow {
    __m256d v[ColumnVectors];
};

AVX2_INLINE TRowWindow LoadWindow(const double* y, std::size_t i) {
    TRowWindow w;
    for (std::size_t m = 0; m < ColumnVectors; ++m)
        w.v[m] = _mm256_loadu_pd(y - i + ColumnLanes * m);
    return w;
}

AVX2_INLINE void AddRow(TColumnSums& s, double a, const TRowWindow& y) {
    const __m256d factor = _mm256_set1_pd(a);
    for (std::size_t m = 0; m < ColumnVectors; ++m)
        s.v[m] = _mm256_fmadd_pd(factor, y.v[m], s.v[m]);
}

// Rows first <= i < last of RowSums, into even and odd by turns.
AVX2_INLINE void AddAdjacentRows(TColumnSums& even, TColumnSums& odd, const double* a,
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
AVX2_INLINE void SlideWindow(TRowWindow& w, const double* y, std::size_t i) {
    for (std::size_t m = ColumnVectors - 1; m > 0; --m)
        w.v[m] = w.v[m - 1];
    w.v[0] = _mm256_loadu_pd(y - i);
}

// Rows i, i + 4, i + 8, ... below last of RowSums, into even and odd by
// turns.
AVX2_INLINE void AddStridedRows(TColumnSums& even, TColumnSums& odd, const double* a,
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

// Column k0 + l (l < 16) takes a[i] × y[-i + l] for first <= i < last, with
// y standing at column k0 of the other factor, in two sums by turns, so that
// two chains of multiply-adds overlap. Many rows are taken four apart, each
// multiplying the vectors of the row four before it moved up one: a load
// per row rather than four.
AVX2_INLINE TColumnSums RowSums(const double* a, const double* y, std::size_t first,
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
AVX2_INLINE void AddBandRow(TColumnSums& s, const double* x, std::size_t k0) {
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
AVX2_INLINE TColumnSums AddBand(TColumnSums s, const double* x, std::size_t k0,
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
AVX2_INLINE TColumnSums HalfSquareSums(const double* x, std::size_t n, std::size_t k0) {
    const std::size_t lowest = k0 + 1 > n ? k0 + 1 - n : 0, band = k0 / 2;
    return AddBand(RowSums(x, x + k0, lowest, std::max(lowest, band)), x, k0,
                   std::make_index_sequence<BlockColumns / 2>());
}

// floor(v / B) for integers 0 <= v < 2^42: v / B + 1/(2B), computed to
// within 2^-27, lies at least 1/(2B) from the integers.
static_assert(SmallProductDigits * (WorkingBase - 1.0) * (WorkingBase - 1.0) < 0x1p42,
              "the column sums stay below 2^42");
AVX2_INLINE __m256d FloorByBase(__m256d v) {
    const __m256d rB = _mm256_set1_pd(1.0 / WorkingBase);
    const __m256d halfRB = _mm256_set1_pd(0.5 / WorkingBase);
    return _mm256_round_pd(_mm256_fmadd_pd(v, rB, halfRB),
                           _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
}

// Lanes (below[3], v[0], v[1], v[2]): v moved up one column.
AVX2_INLINE __m256d UpOne(__m256d v, __m256d below) {
    return _mm256_shuffle_pd(_mm256_permute2f128_pd(below, v, 0x21), v, 0b0101);
}

// Lanes (below[2], below[3], v[0], v[1]): v moved up two columns.
AVX2_INLINE __m256d UpTwo(__m256d v, __m256d below) {
    return _mm256_permute2f128_pd(below, v, 0x21);
}

// The digits of column sums (below 2^42) taken four at a time from the
// bottom, as JoinParts forms them: each sum splits into three base-B parts,
// digit k is the sum s of the low part of column k, the middle part of
// column k - 1 and the high part of column k - 2, reduced below B, plus the
// carry out of the sum below it. A digit can so reach B + 1.
class TColumnDigits {
public:
    AVX2_INLINE TColumnDigits()
        : mid_(_mm256_setzero_pd()), high_(_mm256_setzero_pd()), carry_(_mm256_setzero_pd()),
          largest_(_mm256_setzero_pd()) {}

    AVX2_INLINE __m256i Digits(__m256d c) {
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
    AVX2_INLINE bool ReachedBase() const {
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
AVX2_INLINE void StoreDigitBlock(TColumnDigits& joiner, const TColumnSums& s, std::size_t k0,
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
    std::memcpy(w + k0, block, (digits - k0) * sizeof(TDigit));
}

// w[0..digits) := the normalised digits of the column sums that columns(k0)
// gives for the blocks of sixteen from k0 = 0; the columns at and above
// digits must sum to 0, so that no carry leaves digit digits - 1.
template <class Columns>
AVX2_INLINE void ColumnDigits(const Columns& columns, std::size_t digits, TDigit* w) {
    TColumnDigits joiner;
    for (std::size_t k0 = 0; k0 < digits; k0 += BlockColumns)
        StoreDigitBlock(joiner, columns(k0), k0, digits, w);
    if (joiner.ReachedBase()) PropagateCarries(w, digits, TWorkingBaseDivider{});
}

// The column sums of the square of x[0..n).
class TSquareColumns {
public:
    AVX2_INLINE TSquareColumns(const TDigit* x, std::size_t n) : x_(x, n), n_(n) {}
    AVX2_INLINE TColumnSums operator()(std::size_t k0) const {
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
    AVX2_INLINE TProductColumns(const TDigit* a, std::size_t na, const TDigit* b, std::size_t nb)
        : a_(a, na), b_(b, nb), na_(na), nb_(nb) {}
    AVX2_INLINE TColumnSums operator()(std::size_t k0) const {
        const std::size_t first = k0 + 1 > nb_ ? k0 + 1 - nb_ : 0;
        const std::size_t last = std::max(first, std::min(na_, k0 + BlockColumns));
        return RowSums(a_.Values(), b_.Values() + k0, first, last);
    }

private:
    TPaddedFactors a_, b_;
    std::size_t na_, nb_;
};

// w[0..count) := the column sums that columns(k0) gives for the blocks of
// sixteen from k0 = 0, as whole slots (exact integers below 2^42).
template <class Columns>
AVX2_INLINE void ColumnSlots(const Columns& columns, std::size_t count, TDigit* w) {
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
        if (!whole) std::memcpy(w + k0, block, (count - k0) * sizeof(TDigit));
    }
}

// ---- Products by one digit --------------------------------------------------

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
std::size_t ScaleChunksAvx2(const TDigit* x, std::size_t n, TDigit f, TDigit* out,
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

} // namespace

// ---- Entry points -------------------------------------------------------------

void SmallSquareAvx2(const TDigit* x, std::size_t n, TDigit* w) {
    ColumnDigits(TSquareColumns(x, n), 2 * n + 1, w);
}

// The shorter factor a leads the rows.
void SmallProductAvx2(const TDigit* a, std::size_t na, const TDigit* b, std::size_t nb, TDigit* w) {
    ColumnDigits(TProductColumns(a, na, b, nb), na + nb + 1, w);
}

void SmallProductSumsAvx2(const TDigit* x, std::size_t nx, const TDigit* y, std::size_t ny,
                          TDigit* w) {
    if (y == x)
        ColumnSlots(TSquareColumns(x, nx), 2 * nx - 1, w);
    else if (nx <= ny)
        ColumnSlots(TProductColumns(x, nx, y, ny), nx + ny - 1, w);
    else
        ColumnSlots(TProductColumns(y, ny, x, nx), nx + ny - 1, w);
}

std::size_t ScaleDigitsAvx2(const TDigit* x, std::size_t n, TDigit f, TDigit* out,
                            TSplitCarry& below, bool& reachedBase) {
    return f < RatioFactorLimit
               ? ScaleChunksAvx2<TRatioHighParts>(x, n, f, out, below, reachedBase)
               : ScaleChunksAvx2<TQuotientHighParts>(x, n, f, out, below, reachedBase);
}

// SubtractRowBlock four slots at a time (digits and q are below 2^32, so each
// product is one 32 × 32 → 64-bit multiply); gives the slots done.
std::size_t SubtractRowBlockAvx2(TDigit* w, const TDigit* v, std::size_t count,
                                 const TBlockQuotients& q) {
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

} // namespace BigIntegers
