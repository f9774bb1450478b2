// SPDX-License-Identifier: MIT
// BigIntegers: the core of TInteger, the public layer of the unit, with the
// unit's state.
//
// The unit is layered from the bottom up; each layer calls only the layers
// before it in this list, and only the layers from the public core up read
// the unit's state or show a message (through Platform):
//   digits          - base dividers, schoolbook rows, products in exact
//                     doubles and by one digit, Karatsuba and subtraction on
//                     digit runs (const TDigit*, length, base, scratch)
//                     (BigIntegersDigits.h/.cpp, with the AVX2 and FMA twins
//                     in BigIntegersAvx2.cpp);
//   division        - short division, block quotients, settling and the long
//                     division by a divisor made ready once (TLongDivisor), on
//                     digit runs (BigIntegersDivision.h/.cpp);
//   transform       - exact products of long digit runs by number-theoretic
//                     transforms (BigIntegersTransform.h/.cpp);
//   limbs           - sums and products of 64-bit limbs: schoolbook rows,
//                     Karatsuba and the transform on runs of base 2^16
//                     (BigIntegersLimbs.h/.cpp; with or without 128-bit
//                     integers);
//   conversion      - digit runs of any base to 64-bit limbs and back, by
//                     halves on fast products for long runs, with powers
//                     cached per thread, and limbs to hexadecimal text and
//                     back (BigIntegersConvert.h/.cpp; digit runs and limbs);
//   euclid          - gcds and their cofactors on 64-bit limbs: Lehmer's
//                     runs and the half-gcd, on the limb products
//                     (BigIntegersHalfGcd.h/.cpp);
//   public core     - this file, under the contract BigIntegers.h (the one
//                     installed header): the unit state and the scratch pool
//                     (BigIntegersState.h), the representation, the signed
//                     values (Assign, Add, Subtract, Compare, Mult, Square,
//                     FastMult, FastSquare: the schoolbook, Karatsuba and
//                     transform products chosen by BigIntegersThresholds.h),
//                     decimal text, start-up and shutdown;
//   reciprocal      - the subquadratic layer on values: Newton's reciprocal,
//                     Barrett's quotient, products of unequal lengths in
//                     pieces, the long division through reciprocals at every
//                     quotient length (BigIntegersReciprocal.h/.cpp);
//   division        - TInteger's division methods (BigIntegersDivide.cpp);
//   hexadecimal     - AssignHex and ConvertToHexString through limbs
//                     (BigIntegersHex.cpp);
//   series          - n! by binary splitting and Fibonacci numbers by fast
//                     doubling on the signed values (BigIntegersSeries.h/.cpp);
//   number theory   - powers, roots, gcd, inverse, primality and random
//                     values, over their fast paths on 64-bit limbs
//                     (BigIntegersNumberTheory.h/.cpp with
//                     BigIntegersMontgomery.h) and the roots of long values
//                     (BigIntegersRoots.h/.cpp);
//   factors         - primes and factors of any size on Montgomery residues
//                     (BigIntegersFactor.cpp);
//   operators       - the operator forms (BigIntegersOperators.cpp).
// BigIntegersRepresentation.h gives the code outside TInteger's methods that
// builds values digit by digit or from limbs (the reciprocal, hexadecimal,
// series, number theory and factor layers) write access to the
// representation.
//
// Invariants kept: every public operation leaves its results normalised
// (BigIntegers.h) and at CurrentBase; the scratch pads go back in the
// reverse order of acquisition on every path (TScratchPad).
#include "BigIntegers.h"

#include "BigIntegersDigits.h"
#include "BigIntegersDivision.h"
#include "BigIntegersRepresentation.h"
#include "BigIntegersState.h"
#include "BigIntegersThresholds.h"
#include "BigIntegersTransform.h"

#include "Platform.h"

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

const char* const FastMultCarryErrorText = "Error in FastMath DoCarry";
const char* const FastSquareCarryErrorText = "Error in FastSquare DoCarry";
const char* const SubtractErrorText = "Subtract error";
const char* const DifferenceOverflowText = "Difference Overflow";
const char* const BaseChangedText =
    "Warning - Base value changed,\rall scratchpad variables have been released";

std::int32_t SignOf(std::int64_t v) {
    return (v > 0) - (v < 0);
}

} // namespace

// ============================================================================
// Unit state and the scratch pool
// ============================================================================

std::uint32_t ClockSeed() {
    static std::atomic<std::uint32_t> threadsSeeded{0};
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    return static_cast<std::uint32_t>(ticks) ^ (threadsSeeded.fetch_add(1) * 0x9E3779B9u);
}

thread_local std::int32_t CurrentBase = WorkingBase;
thread_local std::int32_t CurrentDigitsPerWord = DecimalLength(WorkingBase) - 1;
#if defined(__MINGW32__)
thread_local std::deque<TInteger>& ScratchPads = *new std::deque<TInteger>;
#else
thread_local std::deque<TInteger> ScratchPads;
#endif
thread_local std::int32_t ScratchPadsInUse = 0;
thread_local std::mt19937 RandomGenerator{ClockSeed()};
thread_local std::optional<std::uint32_t> RandomPrimeSeed;

std::int32_t DigitBase() {
    return CurrentBase;
}

void SeedRandomGenerator(std::uint32_t seed) {
    RandomGenerator.seed(seed);
}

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
    TDigits& digits = DigitsOf(ScratchPads[ScratchPadsInUse]);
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
    const TDigits& b = smaller->fDigits;
    for (std::size_t failed =
             SubtractDigits(fDigits.data(), fDigits.size(), b.data(), b.size(), Base);
         failed > 0; --failed)
        Platform::ShowMessage(SubtractErrorText);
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

bool TInteger::MultByTransform(const TInteger& I2) {
    const TDigits& y = &I2 == this ? fDigits : I2.fDigits;
    auto w = TransformedProduct(fDigits, y, Base);
    if (!w) return false;
    fDigits.swap(*w);
    Sign *= I2.Sign;
    TrimDigits();
    return true;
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
        if (MultByTransform(I2)) {
            if (passMessages) Platform::ProcessMessages();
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
        if (DoCarry(W.data(), 2 * N, div)) Platform::ShowMessage(FastMultCarryErrorText);
    });
    TakeProduct(W, 2 * N, productSign);
}

void TInteger::FastSquare() {
    TakeCurrentBase();
    if (fDigits.size() >= TransformSquareMinDigits) {
        if (MultByTransform(*this)) return;
    }
    const std::size_t N = KaratsubaSize(fDigits.size());
    SetDigitCount(N);
    TDigits W(std::max(FastSquareWorkPerTwoDigits * (N / 2), 2 * N + 1), 0);
    WithBaseDivider(Base, [&](const auto& div) {
        const bool plain = MaxSlot(fDigits.data(), N) < Base;
        KaratsubaSquare(fDigits.data(), W.data(), N,
                        TKaratsubaRun<std::decay_t<decltype(div)>>{div, plain});
        if (DoCarry(W.data(), 2 * N, div)) Platform::ShowMessage(FastSquareCarryErrorText);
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
// Long division of values
// ============================================================================

void DivideByLongDivisor(const TLongDivisor& divisor, const TInteger& U, TInteger& Q, TInteger& R) {
    const TDigits& u = U.Digits();
    const std::size_t m = u.size(), n = divisor.Length();
    TDigits& q = DigitsOf(Q);
    TDigits& w = DigitsOf(R);
    BaseOf(R) = CurrentBase;
    w.resize(m + 1);
    q.resize(m - n + 1); // every quotient digit is written
    if (divisor.Divide(u.data(), m, q.data(), w.data()) != 0)
        Platform::ShowMessage(DifferenceOverflowText);
    w.resize(n + 1); // the slots above are 0
    NormaliseMagnitude(R);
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

} // namespace BigIntegers
