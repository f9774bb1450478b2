// SPDX-License-Identifier: MIT
// BigIntegers: TInteger arithmetic, the public layer of the unit and its
// state; the digit loops it runs on are the internal layers beside it.
//
// The unit is layered from the bottom up; each layer calls only the layers
// before it:
//   digits          - base dividers, schoolbook rows, products in exact
//                     doubles and by one digit, Karatsuba and subtraction on
//                     raw slot arrays (BigIntegersDigits.h, with the AVX2 and
//                     FMA twins in BigIntegersAvx2.cpp);
//   division        - short division, block quotients, settling, TLongDivisor
//                     (BigIntegersDivision.h);
//   transform       - products of long digit runs by number-theoretic
//                     transforms (BigIntegersTransform.h), beside the others;
//                     the cut-offs between the products are those of
//                     BigIntegersThresholds.h;
//   unit state      - CurrentBase, the scratch pool, SetDigitBase;
//   representation  - Create, TrimDigits, signs, DigitCount;
//   signed values   - Assign, Add, Subtract, Compare, Mult, Square, FastMult,
//                     FastSquare;
//   decimal text    - Assign from text, ConvertToDecimalString, ConvertToInt64;
//   start-up and shutdown;
//   division, powers, number theory, primality, random values, hexadecimal
//   text and the operator forms; ModPow, Gcd and InvMod hand long operands
//   to the number-theory layer on limbs (BigIntegersNumberTheory.h), which
//   reads and builds TIntegers through their public methods alone.
//
// Invariants kept: every public operation leaves its results normalised
// (BigIntegers.h) and at CurrentBase; the scratch pads go back in the
// reverse order of acquisition on every path (TScratchPad).
#include "BigIntegers.h"

#include "BigIntegersConvert.h"
#include "BigIntegersDigits.h"
#include "BigIntegersDivision.h"
#include "BigIntegersNumberTheory.h"
#include "BigIntegersRadix.h"
#include "BigIntegersSeries.h"
#include "BigIntegersThresholds.h"
#include "BigIntegersTransform.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <utility>

namespace BigIntegers {

namespace {

// Mult by an Int64 of magnitude up to 2^31 - 1 makes a single pass over the
// digits: a digit times the multiplier stays below 2^51.
constexpr std::uint64_t SingleDigitMultiplierLimit = 2147483647;
// Room made for the carry out of that pass, in decimal places: the carry
// never exceeds the multiplier, which has at most 10 decimal digits.
constexpr std::int32_t SingleDigitCarryDecimals = 11;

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

const char* const FastMultCarryErrorText = "Error in FastMath DoCarry";
const char* const FastSquareCarryErrorText = "Error in FastSquare DoCarry";
const char* const BaseChangedText =
    "Warning - Base value changed,\rall scratchpad variables have been released";
const char* const DivisionOverflowText = "Division Overflow";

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

} // namespace

// ============================================================================
// Unit state and the scratch pool
// ============================================================================

namespace {

// The clock's low 32 bits mixed with a count of the threads that asked, so
// that threads started in the same tick draw apart.
std::uint32_t ClockSeed() {
    static std::atomic<std::uint32_t> threadsSeeded{0};
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    return static_cast<std::uint32_t>(ticks) ^ (threadsSeeded.fetch_add(1) * 0x9E3779B9u);
}

} // namespace

thread_local std::int32_t CurrentBase = WorkingBase;
thread_local std::int32_t CurrentDigitsPerWord = DecimalLength(WorkingBase) - 1;
#if defined(__MINGW32__)
thread_local std::deque<TInteger>& ScratchPads = *new std::deque<TInteger>;
#else
thread_local std::deque<TInteger> ScratchPads;
#endif
thread_local std::int32_t ScratchPadsInUse = 0;
thread_local std::mt19937 RandomGenerator{ClockSeed()};
namespace {
// The seed of AssignRandomPrime on this thread when fixed, else the clock's.
thread_local std::optional<std::uint32_t> RandomPrimeSeed;
} // namespace

void SetRandomPrimeSeed(std::optional<std::uint32_t> seed) {
    RandomPrimeSeed = seed;
}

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

namespace {

// Whether every digit of d is below base (and not negative): the transform
// takes such digits only.
bool PlainDigits(const TDigits& d, TDigit base) {
    return std::all_of(d.begin(), d.end(), [base](TDigit v) { return v >= 0 && v < base; });
}

// The digits of x × y (x squared when y is x) by the transform layer, for
// plain digits within its longest transform; nothing otherwise.
std::optional<TDigits> TransformedProduct(const TDigits& x, const TDigits& y, TDigit base) {
    if (!PlainDigits(x, base) || (&y != &x && !PlainDigits(y, base))) return std::nullopt;
    TDigits w(x.size() + y.size());
    if (!TransformProduct(x.data(), x.size(), y.data(), y.size(), w.data(), base))
        return std::nullopt;
    return w;
}

} // namespace

void TInteger::TakeTransformedProduct(TDigits& w, std::int32_t productSign) {
    fDigits.swap(w);
    Sign = productSign;
    TrimDigits();
}

// The transform takes long operands of any shape, and a long one against a
// short one of KaratsubaMinDigits or more; Karatsuba works on copies padded
// with high zeros to the working size, so I2 is never changed and
// x.FastMult(x) squares.
void TInteger::FastMult(const TInteger& I2) {
    if (!AtCurrentBase(I2)) return AgainAtCurrentBase(&TInteger::FastMult, I2);
    FastProduct(I2, true);
}

void TInteger::QuietFastMult(const TInteger& I2) {
    if (!AtCurrentBase(I2)) return AgainAtCurrentBase(&TInteger::QuietFastMult, I2);
    FastProduct(I2, false);
}

void TInteger::FastProduct(const TInteger& I2, bool passMessages) {
    const std::size_t L1 = fDigits.size(), L2 = I2.fDigits.size();
    const std::size_t lo = std::min(L1, L2), hi = std::max(L1, L2);
    if (lo >= KaratsubaMinDigits && (hi >= TransformMinDigits || hi / KaratsubaMaxRatio > lo)) {
        const TDigits& y = &I2 == this ? fDigits : I2.fDigits;
        if (auto w = TransformedProduct(fDigits, y, Base)) {
            if (passMessages) Platform::ProcessMessages();
            TakeTransformedProduct(*w, Sign * I2.Sign);
            return;
        }
    }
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
        if (passMessages) Platform::ProcessMessages();
        DoCarry(W.data(), 2 * N, div, FastMultCarryErrorText);
    });
    TakeProduct(W, 2 * N, productSign);
}

void TInteger::FastSquare() {
    TakeCurrentBase();
    if (fDigits.size() >= TransformSquareMinDigits) {
        if (auto w = TransformedProduct(fDigits, fDigits, Base)) {
            TakeTransformedProduct(*w, Sign * Sign);
            return;
        }
    }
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
    RandomGenerator.seed(ClockSeed());
}

void Finalize() {
    ScratchPads.clear();
    ScratchPads.shrink_to_fit();
    ScratchPadsInUse = 0;
}

// ============================================================================
// Division
// ============================================================================

void TInteger::LongDivide(const TInteger& U, const TInteger& V, TInteger& Q, TInteger& R) {
    if (Radix::DividesByReciprocal(U, V)) return Radix::DivideByReciprocal(U, V, Q, R);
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
// The same for |Self| in Fibonacci.
constexpr std::int64_t FibonacciLimit = 2147483647;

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
    TSeries::Factorial(*this, n);
}

void TInteger::Fibonacci() {
    TakeCurrentBase();
    if (Compare(FibonacciLimit) >= 0 || Compare(-FibonacciLimit) <= 0) return;
    std::int64_t n = 0;
    ConvertToInt64(n);
    TSeries::Fibonacci(*this, n < 0 ? -n : n);
    if (n < 0 && n % 2 == 0) ChangeSign();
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
    // The products by FastMult's paths and the squares by FastSquare's from
    // KaratsubaMinDigits, neither letting messages through (one pass per
    // halving is the rule); short squares by the schoolbook method.
    const auto multiply = [](TInteger& a, const TInteger& b) { a.QuietFastMult(b); };
    const auto square = [](TInteger& a) {
        if (a.fDigits.size() >= KaratsubaMinDigits)
            a.FastSquare();
        else
            a.Square();
    };
    TScratchPad acc(1);
    if (exponent == 1) {
        acc->Assign(*this);
    } else {
        do {
            if (exponent % 2 != 0) multiply(*acc, *this);
            exponent /= 2;
            Platform::ProcessMessages();
            square(*this);
        } while (exponent != 1);
        multiply(*acc, *this);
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
    if (m.IsOdd() && m.DigitCount() >= MontgomeryPowMinDigits) {
        const bool negative = IsNegative() && I2.IsOdd();
        TInteger power = NumberTheory::MontgomeryModPow(*this, I2, m);
        TakeDigitsOf(power);
        if (negative) ChangeSign();
        return;
    }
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
    if (NumberTheory::HasLehmer() && !IsZero() && !I2.IsZero() &&
        std::max(DigitCount(), I2.DigitCount()) >= LehmerGcdMinDigits) {
        TInteger g = NumberTheory::LehmerGcd(*this, I2);
        TakeDigitsOf(g);
        return;
    }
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
    if (NumberTheory::HasLehmer() && I2.DigitCount() >= LehmerInvModMinDigits) {
        TInteger inverse = NumberTheory::LehmerInverse(*this, I2);
        TakeDigitsOf(inverse);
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

// The count of digits after the leading 9 of the moduli M that give primes of
// exactly bits bits: of the two counts n around bits × log10 2, the one whose
// moduli (from 9 × 10^n to 10^(n + 1)) leave the larger share of [0, M) at
// exactly bits bits for the worst M; from 5 bits up that share is at least
// 1/13. At least one such digit, so that M varies and the smallest lengths
// are reached too (M = 9 alone gives no 4-bit value once P is made odd).
std::int64_t ModulusDigitsFor(std::int32_t bits) {
    const Extended t = static_cast<Extended>(bits) * std::log10(2.0L);
    const Extended log10Nine = std::log10(9.0L);
    // The share of [0, 10^e) with exactly bits bits.
    const auto share = [t](Extended e) -> Extended {
        const Extended q = std::pow(10.0L, e - t); // M / 2^bits
        return q <= 0.5L ? 0 : q <= 1 ? 1 - 0.5L / q : 0.5L / q;
    };
    const auto worst = [&](Extended n) { return std::min(share(n + log10Nine), share(n + 1)); };
    const Extended n = std::max<Extended>(1, std::ceil(t - log10Nine));
    return static_cast<std::int64_t>(n >= 2 && worst(n - 1) > worst(n) ? n - 1 : n);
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
    RandomGenerator.seed(RandomPrimeSeed.value_or(ClockSeed()));
    const std::int64_t range = SeedRange(seed.substr(0, SeedCharacters));
    TScratchPad E;
    E->Assign(std::string_view(NinesLedDigits(BitLength / 8 + 1)));
    // The modulus is sized once for the bit length asked, so that P below it
    // has that many bits often enough; sizing it from the shortfall of each
    // short prime drawn overshot, and no longer prime ever undid that.
    const std::int64_t modulusDigits =
        mustMatchBitLength ? ModulusDigitsFor(BitLength) : BitLength / 4 + 1;
    TScratchPad M;
    TScratchPad P;
    for (int attempt = 0; attempt < RandomPrimeAttempts; ++attempt) {
        M->Assign(std::string_view(NinesLedDigits(modulusDigits)));
        // A range below 1 leaves nothing to draw from: P = 0 fails below.
        P->Assign(range < 1
                      ? std::int64_t{0}
                      : std::uniform_int_distribution<std::int64_t>(0, range - 1)(RandomGenerator));
        P->ModPow(*E, *M);
        if (!P->IsOdd()) P->Subtract(std::int64_t{1});
        // The bit length, cheap, is checked before the primality test.
        if (mustMatchBitLength && P->BitCount() != BitLength) continue;
        if (P->IsProbablyPrime()) {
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

constexpr std::int64_t HexBase = 16;

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

} // namespace

// Both ways through limbs: hexadecimal text and limbs are the same bits, and
// the conversion layer takes limbs to digits and back by halves.
bool TInteger::AssignHex(std::string_view HexStr) {
    const auto valid = static_cast<std::size_t>(
        std::find_if_not(HexStr.begin(), HexStr.end(), IsHexDigit) - HexStr.begin());
    const TLimbs limbs = Convert::LimbsFromHex(HexStr.substr(0, valid));
    Base = CurrentBase;
    fDigits = Convert::DigitsFromLimbs(limbs.data(), limbs.size(), Base);
    Sign = limbs.empty() ? 0 : 1;
    if (valid == HexStr.size()) return true;
    Mult(HexBase);
    return false;
}

std::string TInteger::ConvertToHexString() const {
    std::string text =
        Convert::HexFromLimbs(Convert::LimbsFromDigits(fDigits.data(), fDigits.size(), Base));
    if (IsNegative()) text.insert(text.begin(), '-');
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
