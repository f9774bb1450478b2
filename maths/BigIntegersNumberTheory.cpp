// SPDX-License-Identifier: MIT
// BigIntegers, number theory, the top layer of the unit: TInteger's powers,
// roots, gcd and inverse, primality and random values (the second half of
// this file), over their fast paths on 64-bit limbs (the first half: modular
// powers by Montgomery's reduction with sliding windows, Lehmer's gcd and
// inverse; BigIntegersNumberTheory.h). It calls every layer below (the signed
// values, the division, the series, the conversion that carries digits to
// limbs and back) and nothing calls it but the operator forms' callers. The limb
// loops touch no unit state.
//
// Notation: n is the odd modulus of k limbs, R = 2^(64 k), nPrime = -n^-1
// mod 2^64; a residue x stands for x R^-1 mod n and every residue is a
// k-limb array below n.
#include "BigIntegersNumberTheory.h"

#include "BigIntegersConvert.h"
#include "BigIntegersDivision.h"
#include "BigIntegersHalfGcd.h"
#include "BigIntegersMontgomery.h"
#include "BigIntegersRepresentation.h"
#include "BigIntegersRoots.h"
#include "BigIntegersSeries.h"
#include "BigIntegersState.h"
#include "BigIntegersThresholds.h"

#include "Platform.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace BigIntegers::NumberTheory {

namespace {

using Montgomery::Limb;

// r[0..k) += a[0..k) × b; the carry limb out. (2^64 - 1)^2 + 2 (2^64 - 1)
// = 2^128 - 1: a product, the limb and the carry fit in 128 bits.
Limb AddMultipleRow(Limb* r, const Limb* a, std::size_t k, Limb b) {
    Limb carry = 0;
    for (std::size_t i = 0; i < k; ++i) {
#if defined(GEOMARK_HAS_UINT128)
        const Montgomery::UInt128 t = static_cast<Montgomery::UInt128>(a[i]) * b + r[i] + carry;
        r[i] = static_cast<Limb>(t);
        carry = static_cast<Limb>(t >> 64);
#else
        const Montgomery::WideProduct p = Montgomery::MultiplyWide(a[i], b);
        Limb c1 = 0, c2 = 0;
        r[i] = Montgomery::AddWithCarry(Montgomery::AddWithCarry(r[i], p.low, c1), carry, c2);
        carry = p.high + c1 + c2;
#endif
    }
    return carry;
}

// Montgomery products modulo n with k-limb residues in caller arrays.
class TMontgomeryProducts {
public:
    explicit TMontgomeryProducts(const TLimbs& n)
        : k_(n.size()), n_(n), nPrime_(0 - Montgomery::InverseModWord(n[0])), t_(2 * k_) {}

    std::size_t Limbs() const { return k_; }

    // r := a b R^-1 mod n; r may be a or b.
    void Multiply(const Limb* a, const Limb* b, Limb* r) const {
        std::fill(t_.begin(), t_.end(), Limb{0});
        for (std::size_t i = 0; i < k_; ++i)
            t_[i + k_] = AddMultipleRow(&t_[i], a, k_, b[i]);
        Reduce(r);
    }

    // r := a^2 R^-1 mod n; r may be a. The products a_i a_j (i < j) once,
    // doubled, then the squares a_i^2 on the diagonal.
    void Square(const Limb* a, Limb* r) const {
        std::fill(t_.begin(), t_.end(), Limb{0});
        for (std::size_t i = 0; i + 1 < k_; ++i)
            t_[i + k_] = AddMultipleRow(&t_[2 * i + 1], a + i + 1, k_ - i - 1, a[i]);
        Montgomery::AddRaw(t_.data(), t_.data(), 2 * k_); // a product below R^2: no carry out
        Limb carry = 0;
        for (std::size_t i = 0; i < k_; ++i) {
            const Montgomery::WideProduct p = Montgomery::MultiplyWide(a[i], a[i]);
            t_[2 * i] = Montgomery::AddWithCarry(t_[2 * i], p.low, carry);
            t_[2 * i + 1] = Montgomery::AddWithCarry(t_[2 * i + 1], p.high, carry);
        }
        Reduce(r);
    }

    // r := (a + b) mod n; r may be a or b.
    void Add(const Limb* a, const Limb* b, Limb* r) const {
        std::copy(a, a + k_, t_.data());
        const Limb carry = Montgomery::AddRaw(t_.data(), b, k_);
        if (carry || Montgomery::CompareRaw(t_.data(), n_.data(), k_) >= 0)
            Montgomery::SubtractRaw(t_.data(), n_.data(), k_);
        std::copy(t_.data(), t_.data() + k_, r);
    }

private:
    // r := t R^-1 mod n for t = t_ < n R: k rows t += m n 2^(64 i) with m
    // making limb i vanish; each row's carry goes in at limb i + k and the
    // carry out of that limb at the next row's; t / R < 2 n at the end.
    void Reduce(Limb* r) const {
        Limb extra = 0;
        for (std::size_t i = 0; i < k_; ++i) {
            const Limb m = t_[i] * nPrime_;
            const Limb c = AddMultipleRow(&t_[i], n_.data(), k_, m);
            Limb carry = 0;
            t_[i + k_] = Montgomery::AddWithCarry(t_[i + k_], c, carry);
            Limb carry2 = 0;
            t_[i + k_] = Montgomery::AddWithCarry(t_[i + k_], extra, carry2);
            extra = carry + carry2;
        }
        Limb* high = &t_[k_];
        if (extra != 0 || Montgomery::CompareRaw(high, n_.data(), k_) >= 0)
            Montgomery::SubtractRaw(high, n_.data(), k_);
        std::copy(high, high + k_, r);
    }

    std::size_t k_;
    TLimbs n_;
    Limb nPrime_;
    mutable TLimbs t_; // 2 k limbs: the product before its reduction
};

// The sliding window's width for an exponent of the given bit count: the
// width w that makes the 2^(w-1) odd powers and the bits / (w + 1) window
// products cheapest together.
int WindowBits(int bits) {
    constexpr int Limits[] = {24, 80, 240, 672, 1792, 4608};
    int w = 1;
    for (const int limit : Limits)
        if (bits > limit) ++w;
    return w;
}

} // namespace

TLimbs MontgomeryPower(const TLimbs& x, const TLimbs& e, const TLimbs& n) {
    const TMontgomeryProducts mod(n);
    const std::size_t k = mod.Limbs();
    // one = R mod n: the top power of two of n doubled up to R.
    TLimbs one(k, 0);
    const int nBits = Montgomery::BitLength(n);
    one[static_cast<std::size_t>((nBits - 1) / 64)] = Limb{1} << ((nBits - 1) % 64);
    for (int i = nBits - 1; i < 64 * static_cast<int>(k); ++i)
        mod.Add(one.data(), one.data(), one.data());
    // R^2 mod n, the residue of R = 2^(64 k): the residue of 2 to that power.
    TLimbs two(k), rSquared = one;
    mod.Add(one.data(), one.data(), two.data());
    const std::size_t rBits = 64 * k;
    for (std::size_t bit = std::bit_floor(rBits); bit != 0; bit >>= 1) {
        mod.Square(rSquared.data(), rSquared.data());
        if (rBits & bit) mod.Multiply(rSquared.data(), two.data(), rSquared.data());
    }
    // The odd powers x^1, x^3, ..., x^(2^w - 1) as residues.
    const int eBits = Montgomery::BitLength(e);
    const int w = WindowBits(eBits);
    std::vector<TLimbs> odd(std::size_t{1} << (w - 1), TLimbs(k));
    TLimbs plain(k, 0), xSquared(k);
    std::copy(x.begin(), x.end(), plain.begin());
    mod.Multiply(plain.data(), rSquared.data(), odd[0].data());
    mod.Square(odd[0].data(), xSquared.data());
    for (std::size_t i = 1; i < odd.size(); ++i)
        mod.Multiply(odd[i - 1].data(), xSquared.data(), odd[i].data());
    // Left to right: a zero bit squares; a window from a one bit down to the
    // lowest one bit within w bits squares once per bit and multiplies once.
    TLimbs acc = one;
    bool started = false;
    for (int i = eBits - 1; i >= 0;) {
        if (!Montgomery::Bit(e, i)) {
            mod.Square(acc.data(), acc.data());
            --i;
            continue;
        }
        int j = std::max(i - w + 1, 0);
        while (!Montgomery::Bit(e, j))
            ++j;
        std::size_t value = 0;
        for (int b = i; b >= j; --b)
            value = value << 1 | (Montgomery::Bit(e, b) ? 1 : 0);
        if (started) {
            for (int b = i; b >= j; --b)
                mod.Square(acc.data(), acc.data());
            mod.Multiply(acc.data(), odd[value >> 1].data(), acc.data());
        } else {
            acc = odd[value >> 1];
            started = true;
        }
        i = j - 1;
    }
    TLimbs unit(k, 0);
    unit[0] = 1;
    mod.Multiply(acc.data(), unit.data(), acc.data());
    Montgomery::Trim(acc);
    return acc;
}

namespace {

// The limbs of |a|.
TLimbs MagnitudeLimbs(const TInteger& a) {
    const TDigits& d = a.Digits();
    return Convert::LimbsFromDigits(d.data(), d.size(), a.GetBase());
}

// The natural number n as a TInteger at CurrentBase.
TInteger FromLimbs(const TLimbs& n) {
    TInteger value(0);
    DigitsOf(value) = Convert::DigitsFromLimbs(n.data(), n.size(), value.GetBase());
    SignOf(value) = n.empty() ? 0 : 1;
    return value;
}

} // namespace

TInteger MontgomeryModPow(const TInteger& a, const TInteger& e, const TInteger& m) {
    const TLimbs exponent = MagnitudeLimbs(e), modulus = MagnitudeLimbs(m);
    TInteger x(a);
    x.AbsoluteValue();
    x.Modulo(m);
    if (x.IsZero()) return x;
    return FromLimbs(MontgomeryPower(MagnitudeLimbs(x), exponent, modulus));
}

#if defined(GEOMARK_HAS_UINT128)

namespace {

// q := x div y, r := x mod y at CurrentBase (the division by reciprocals
// for long operands), for the half-gcd layer's long quotients.
void DivideAtCurrentBase(const TLimbs& x, const TLimbs& y, TLimbs& q, TLimbs& r) {
    TInteger X = FromLimbs(x), R(0);
    X.DivideRem(FromLimbs(y), R);
    q = MagnitudeLimbs(X);
    r = MagnitudeLimbs(R);
}

// x >= y as limbs, from two TIntegers' magnitudes.
std::pair<TLimbs, TLimbs> Ordered(const TInteger& a, const TInteger& b) {
    TLimbs x = MagnitudeLimbs(a), y = MagnitudeLimbs(b);
    if (CompareLimbs(x, y) < 0) std::swap(x, y);
    return {std::move(x), std::move(y)};
}

} // namespace

bool HasLehmer() {
    return true;
}

TInteger LehmerGcd(const TInteger& a, const TInteger& b) {
    auto [x, y] = Ordered(a, b);
    HalfGcd::TEuclid euclid(std::move(x), std::move(y), false, DivideAtCurrentBase);
    euclid.Run();
    return FromLimbs(euclid.Gcd());
}

TInteger LehmerInverse(const TInteger& a, const TInteger& m) {
    TInteger y(a);
    y.AbsoluteValue();
    y.Modulo(m);
    if (y.IsZero()) return y;
    const TLimbs modulus = MagnitudeLimbs(m);
    HalfGcd::TEuclid euclid(modulus, MagnitudeLimbs(y), true, DivideAtCurrentBase);
    euclid.Run();
    if (euclid.Gcd() != TLimbs{1}) return TInteger(0);
    TInteger inverse = FromLimbs(euclid.CofactorMagnitude());
    if (euclid.CofactorNegative()) {
        TInteger magnitude(m);
        magnitude.AbsoluteValue();
        inverse.ChangeSign();
        inverse.Add(magnitude);
    }
    if (a.IsNegative()) inverse.ChangeSign();
    return inverse;
}

#else

bool HasLehmer() {
    return false;
}

TInteger LehmerGcd(const TInteger&, const TInteger&) {
    return TInteger(0);
}

TInteger LehmerInverse(const TInteger&, const TInteger&) {
    return TInteger(0);
}

#endif

} // namespace BigIntegers::NumberTheory

namespace BigIntegers {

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
    TScratchPad divisorSlots;
    std::optional<TLongDivisor> divisor;
    if (const std::size_t n = modulus->DigitArrayLength(); n >= 2) {
        divisorSlots->SetDigitCount(TLongDivisor::DivisorScratchSlots(n));
        divisor.emplace(modulus->fDigits.data(), n, CurrentBase, divisorSlots->fDigits.data());
    }
    TScratchPad quotient, remainder;
    // x := x mod m with the dividend's sign, as x.Modulo(m) gives it.
    const auto reduce = [&](TInteger& x) {
        if (!divisor) return x.Modulo(*modulus);
        if (x.CompareAbs(*modulus) < 0) return;
        const std::int32_t sign = x.Sign;
        DivideByLongDivisor(*divisor, x, *quotient, *remainder);
        x.fDigits.swap(remainder->fDigits);
        x.Sign = sign;
        x.TrimDigits();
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
    if (Root >= 4 * static_cast<std::int64_t>(DigitCount())) {
        AssignOne();
        return;
    }
    Roots::Root(*this, Root);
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

} // namespace BigIntegers
