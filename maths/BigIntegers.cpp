// BigIntegers: TInteger arithmetic.
//
// The file is layered; each layer calls only the layers above it in the file:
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
#include <chrono>
#include <limits>

namespace BigIntegers {

namespace {

// A slot reaching 2^48 is normalised before it takes more: below that mark a
// slot can take another product of two digits (below 10^12) and a carry
// without leaving 64 bits.
constexpr TDigit SlotLimit = TDigit(1) << 48;

// Mult by an Int64 of magnitude up to 2^31 - 1 makes a single pass over the
// digits: a digit times the multiplier stays below 2^51.
constexpr std::uint64_t SingleDigitMultiplierLimit = 2147483647;

// FastMult takes Karatsuba's path only when both operands have at least 300
// digits and the longer is at most about 16 times the shorter; below that the
// schoolbook product is faster.
constexpr std::size_t KaratsubaMinDigits = 300;
constexpr std::size_t KaratsubaMaxRatio = 16;
// The recursion hands halves of 100 digits or fewer to the schoolbook routine.
constexpr std::size_t KaratsubaBaseCase = 100;
// Work area of FastMult per digit of the working size: three products of the
// current level (3n) and the half sums (n at offset 5n).
constexpr std::size_t FastMultWorkPerDigit = 6;
// Work area of FastSquare per two digits of the working size (5.5 per digit).
constexpr std::size_t FastSquareWorkPerTwoDigits = 11;

// Digits reserved when an Int64 is split: enough for 2^63 in base 10.
constexpr std::size_t Int64DigitsReserved = 20;
// A released scratch pad holding more than this many digits gives its memory
// back.
constexpr std::size_t IdleScratchPadCapacity = 64;

// Products of digits below 2^32 are formed as 32 × 32 → 64-bit multiplies.
constexpr TDigit NarrowFactorLimit = TDigit(1) << 32;

const char* const SubtractErrorText = "Subtract error";
const char* const FastMultCarryErrorText = "Error in FastMath DoCarry";
const char* const FastSquareCarryErrorText = "Error in FastSquare DoCarry";
const char* const BaseChangedText =
    "Warning - Base value changed,\rall scratchpad variables have been released";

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

// Index of the highest nonzero slot of x[0..n), 0 if there is none.
std::size_t TopNonzero(const TDigit* x, std::size_t n) {
    while (n > 1 && x[n - 1] == 0)
        --n;
    return n == 0 ? 0 : n - 1;
}

TDigit MaxSlot(const TDigit* x, std::size_t n) {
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

// w[j] += multiplier × y[j], j < m, for factors below 2^32: the form the
// compiler vectorises as 32 × 32 → 64-bit multiplies.
void AccumulateNarrow(TDigit* __restrict w, const TDigit* __restrict y, std::size_t m,
                      TDigit multiplier) {
    const auto a = static_cast<std::uint32_t>(multiplier);
    for (std::size_t j = 0; j < m; ++j)
        w[j] += static_cast<TDigit>(std::uint64_t{a} * static_cast<std::uint32_t>(y[j]));
}

// w[j] += multiplier × y[j], j < m, for any factors whose products fit.
void AccumulateWide(TDigit* __restrict w, const TDigit* __restrict y, std::size_t m,
                    TDigit multiplier) {
    for (std::size_t j = 0; j < m; ++j)
        w[j] += multiplier * y[j];
}

// Rows of a schoolbook product on the slot array w[0..slots): each row adds
// multiplier × y[0..m) into w[o..o+m) by the deferred-carry rule, then the
// row's last carry into w[o+m]. Rows start at rising offsets and slots below
// a row's start are not touched again.
//
// The class keeps an upper bound of the slots from the current row on. When
// the bound shows that no sum of a row can reach 2^48, the rule keeps every
// sum unreduced and every carry 0, so the row is a plain multiply-add with
// exactly the slots the rule gives; only rows that may reach 2^48 take the
// rule slot by slot.
template <class D>
class TDeferredCarryRows {
public:
    // factorMax bounds every multiplier and multiplicand to come.
    TDeferredCarryRows(TDigit* w, std::size_t slots, TDigit factorMax, const D& div)
        : w_(w), slots_(slots), bound_(MaxSlot(w, slots)), narrow_(factorMax < NarrowFactorLimit),
          div_(div) {}

    // yMax bounds y[0..m).
    void AddRow(std::size_t o, const TDigit* y, std::size_t m, TDigit multiplier, TDigit yMax) {
        if (multiplier == 0 || m == 0) return; // every sum is the slot itself: nothing changes
        const TDigit growth = RowGrowth(multiplier, yMax);
        if (!Fits(growth)) bound_ = MaxSlot(w_ + o, slots_ - o);
        if (Fits(growth)) {
            if (narrow_)
                AccumulateNarrow(w_ + o, y, m, multiplier);
            else
                AccumulateWide(w_ + o, y, m, multiplier);
            bound_ += growth;
            return;
        }
        TDigit carry = 0;
        for (std::size_t j = 0; j < m; ++j) {
            TDigit& slot = w_[o + j];
            carry = DeferCarry(slot, multiplier * y[j] + slot + carry, div_);
            bound_ = std::max(bound_, slot);
        }
        w_[o + m] += carry;
        bound_ = std::max(bound_, w_[o + m]);
    }

private:
    // multiplier × yMax, or the slot limit where that is larger.
    static TDigit RowGrowth(TDigit multiplier, TDigit yMax) {
        return yMax >= SlotLimit / multiplier ? SlotLimit : multiplier * yMax;
    }
    bool Fits(TDigit growth) const { return bound_ < SlotLimit - growth; }

    TDigit* w_;
    std::size_t slots_;
    TDigit bound_;
    bool narrow_;
    const D& div_;
};

// Squares of x[0..n) into the even slots w[2i], the deferred-carry rule
// putting a carry into w[2i+1]. The odd slots must be 0.
template <class D>
void SquareDiagonal(TDigit* w, const TDigit* x, std::size_t n, const D& div) {
    for (std::size_t i = 0; i < n; ++i)
        w[2 * i + 1] = DeferCarry(w[2 * i], x[i] * x[i], div);
}

// Adds the products x[0..nx) × y[0..ny) into the zero slots w[0..nx+ny], row
// i starting at slot i.
template <class D>
void SchoolRows(const TDigit* x, std::size_t nx, const TDigit* y, std::size_t ny, TDigit* w,
                const D& div) {
    const TDigit xMax = MaxSlot(x, nx), yMax = MaxSlot(y, ny);
    TDeferredCarryRows<D> rows(w, nx + ny + 1, std::max(xMax, yMax), div);
    for (std::size_t i = 0; i < nx; ++i)
        rows.AddRow(i, y, ny, x[i], yMax);
}

// Adds the cross products 2 x[i] x[j] (i < j < n) onto the diagonal squares
// in w[0..2n], row i starting at slot 2i + 1.
template <class D>
void SchoolCrossRows(const TDigit* x, std::size_t n, TDigit* w, const D& div) {
    const TDigit xMax = MaxSlot(x, n);
    TDeferredCarryRows<D> rows(w, 2 * n + 1, 2 * xMax, div);
    for (std::size_t i = 0; i < n; ++i)
        rows.AddRow(2 * i + 1, x + i + 1, n - 1 - i, 2 * x[i], xMax);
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

// The unnormalised 2n-slot product x[0..n) × y[0..n) in W[0..2n), skipping
// high zero digits of both inputs.
template <class D>
void SchoolMult(const TDigit* x, const TDigit* y, TDigit* W, std::size_t n, const D& div) {
    std::fill(W, W + 2 * n, 0);
    const std::size_t tx = TopNonzero(x, n), ty = TopNonzero(y, n);
    SchoolRows(x, tx + 1, y, ty + 1, W, div);
}

// The unnormalised 2n-slot square of x[0..n) in W[0..2n).
template <class D>
void SchoolSquare(const TDigit* x, TDigit* W, std::size_t n, const D& div) {
    std::fill(W, W + 2 * n, 0);
    const std::size_t t = TopNonzero(x, n);
    SquareDiagonal(W, x, t + 1, div);
    SchoolCrossRows(x, t + 1, W, div);
}

// s[i] = a[i] + b[i], i < h: a half sum, formed without carries.
void HalfSum(TDigit* __restrict s, const TDigit* a, const TDigit* b, std::size_t h) {
    for (std::size_t i = 0; i < h; ++i)
        s[i] = a[i] + b[i];
}

// With x0·y0 in W[0..n), x1·y1 in W[n..2n) and (x0+x1)(y0+y1) in W[2n..3n):
// the middle product minus the outer ones, added at the half-way slot h.
void CombineKaratsuba(TDigit* W, std::size_t n) {
    const std::size_t h = n / 2;
    for (std::size_t i = 0; i < n; ++i)
        W[2 * n + i] -= W[i] + W[n + i];
    for (std::size_t i = 0; i < n; ++i)
        W[h + i] += W[2 * n + i];
}

// The unnormalised 2n-slot product x[0..n) × y[0..n) in W[0..2n), n a power
// of two. W holds 6n slots: each level uses W[0..3n) for its three products
// and W[5n..6n) for its half sums.
template <class D>
void KaratsubaMult(const TDigit* x, const TDigit* y, TDigit* W, std::size_t n, const D& div) {
    if (n <= KaratsubaBaseCase) {
        SchoolMult(x, y, W, n, div);
        return;
    }
    const std::size_t h = n / 2;
    TDigit* xSum = W + 5 * n;
    TDigit* ySum = xSum + h;
    HalfSum(xSum, x + h, x, h);
    HalfSum(ySum, y + h, y, h);
    KaratsubaMult(x, y, W, h, div);
    KaratsubaMult(x + h, y + h, W + n, h, div);
    KaratsubaMult(xSum, ySum, W + 2 * n, h, div);
    CombineKaratsuba(W, n);
}

// The unnormalised 2n-slot square of x[0..n) in W[0..2n), n a power of two;
// each level uses W[0..3n) and W[5n..5n+n/2), 5.5n slots in all.
template <class D>
void KaratsubaSquare(const TDigit* x, TDigit* W, std::size_t n, const D& div) {
    if (n <= KaratsubaBaseCase) {
        SchoolSquare(x, W, n, div);
        return;
    }
    const std::size_t h = n / 2;
    TDigit* xSum = W + 5 * n;
    HalfSum(xSum, x + h, x, h);
    KaratsubaSquare(x, W, h, div);
    KaratsubaSquare(x + h, W + n, h, div);
    KaratsubaSquare(xSum, W + 2 * n, h, div);
    CombineKaratsuba(W, n);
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

// Smallest power of two >= n.
std::size_t WorkingSize(std::size_t n) {
    std::size_t N = 1;
    while (N < n)
        N *= 2;
    return N;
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
    fDigits.resize(TopNonzero(fDigits.data(), fDigits.size()) + 1);
    if (fDigits.size() == 1 && fDigits[0] == 0) Sign = 0;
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
    return Sign * CompareAbs(I2);
}

std::int32_t TInteger::Compare(std::int64_t I2) const {
    TScratchPad t(I2);
    return Compare(*t);
}

void TInteger::Mult(const TInteger& I2) {
    const std::size_t L1 = fDigits.size(), L2 = I2.fDigits.size();
    TScratchPad p;
    p->Sign = Sign * I2.Sign;
    p->fDigits.assign(L1 + L2 + 1, 0);
    TDigit* w = p->fDigits.data();
    WithBaseDivider(Base, [&](const auto& div) {
        SchoolRows(fDigits.data(), L1, I2.fDigits.data(), L2, w, div);
        w[L1 + L2] = PropagateCarries(w, L1 + L2, div);
    });
    Assign(*p);
}

void TInteger::Mult(std::int64_t I2) {
    const std::uint64_t m = Magnitude(I2);
    if (m > SingleDigitMultiplierLimit) {
        TScratchPad t(I2);
        Mult(*t);
        return;
    }
    const TDigit carry = WithBaseDivider(Base, [&](const auto& div) {
        TDigit c = 0;
        for (TDigit& d : fDigits) {
            const TDigit t = d * static_cast<TDigit>(m) + c;
            c = div.Quotient(t);
            d = t - c * div.Base();
        }
        return c;
    });
    if (carry != 0) {
        std::size_t i = fDigits.size();
        SetDigitCount(i + 11 / DigitsPerWord() + 1);
        for (TDigit c = carry; c != 0; c /= Base)
            fDigits[i++] = c % Base;
    }
    TrimDigits();
    Sign = SignOf(Sign * SignOf(I2));
}

void TInteger::Square() {
    const std::size_t L = fDigits.size();
    TScratchPad p(1);
    p->SetDigitCount(2 * L + 1);
    TDigit* w = p->fDigits.data();
    WithBaseDivider(Base, [&](const auto& div) {
        SquareDiagonal(w, fDigits.data(), L, div);
        SchoolCrossRows(fDigits.data(), L, w, div);
        w[2 * L] = PropagateCarries(w, 2 * L, div);
    });
    Assign(*p);
}

// Karatsuba works on copies padded with high zeros to the working size, so
// I2 is never changed and x.FastMult(x) squares.
void TInteger::FastMult(const TInteger& I2) {
    const std::size_t L1 = fDigits.size(), L2 = I2.fDigits.size();
    const std::size_t lo = std::min(L1, L2), hi = std::max(L1, L2);
    if (lo < KaratsubaMinDigits || hi / KaratsubaMaxRatio > lo) {
        Mult(I2);
        return;
    }
    const std::size_t N = WorkingSize(hi);
    const std::int32_t productSign = Sign * I2.Sign;
    TDigits y(N, 0);
    std::copy(I2.fDigits.begin(), I2.fDigits.end(), y.begin());
    SetDigitCount(N);
    TDigits W(FastMultWorkPerDigit * N, 0);
    WithBaseDivider(Base, [&](const auto& div) {
        KaratsubaMult(fDigits.data(), y.data(), W.data(), N, div);
        Platform::ProcessMessages();
        DoCarry(W.data(), 2 * N, div, FastMultCarryErrorText);
    });
    TakeProduct(W, 2 * N, productSign);
}

void TInteger::FastSquare() {
    const std::size_t N = WorkingSize(fDigits.size());
    SetDigitCount(N);
    TDigits W(std::max(FastSquareWorkPerTwoDigits * (N / 2), 2 * N), 0);
    WithBaseDivider(Base, [&](const auto& div) {
        KaratsubaSquare(fDigits.data(), W.data(), N, div);
        DoCarry(W.data(), 2 * N, div, FastSquareCarryErrorText);
    });
    TakeProduct(W, 2 * N, Sign * Sign);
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

void TInteger::Assign(std::string_view I2) {
    if (Base == 0) Base = CurrentBase;
    fDigits.assign(I2.size() / DigitsPerWord() + 1, 0);
    Sign = 1;
    bool completed = false;
    const TDigit last = WithBaseDivider(Base, [&](const auto& div) {
        TDigit a = 0, p = 1;
        std::size_t k = 0;
        for (std::size_t i = I2.size(); i-- > 0;) {
            const char c = I2[i];
            if (c >= '0' && c <= '9') {
                a += (c - '0') * p;
                p *= 10;
                if (p > div.Base()) {
                    const TDigit q = div.Quotient(a);
                    fDigits[k++] = a - q * div.Base();
                    a = q;
                    p = 10;
                    completed = true;
                }
            } else if (c == '-') {
                Sign = -1;
            }
        }
        fDigits[k] = a;
        return a;
    });
    if (!completed && last == 0) Sign = 0;
    TrimDigits();
}

namespace {

// Writes the decimal digits of the magnitude, most significant first, into
// text, which holds exactly that many characters.
void WriteDecimalDigits(const TDigit* digits, std::size_t L, std::int32_t digitsPerWord, char* text,
                        std::size_t D) {
    char* end = text + D;
    for (std::size_t i = 0; i < L; ++i) {
        TDigit v = digits[i];
        const std::int32_t width =
            i + 1 < L ? digitsPerWord : static_cast<std::int32_t>(end - text);
        for (std::int32_t c = 0; c < width; ++c, v /= 10)
            *--end = static_cast<char>('0' + v % 10);
    }
}

// Inserts separator before each group of three digits counted from the right.
std::string GroupThousands(const std::string& digits, const std::string& separator) {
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
    std::string digits(D, '0');
    WriteDecimalDigits(fDigits.data(), L, d, digits.data(), D);
    if (commas) digits = GroupThousands(digits, Platform::Regional().ThousandSeparator);
    return Sign < 0 ? "-" + digits : digits;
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

} // namespace BigIntegers
