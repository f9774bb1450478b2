// SPDX-License-Identifier: MIT
// BigIntegers, number-theory layer: modular powers by Montgomery's
// reduction with sliding windows, on limbs (BigIntegersNumberTheory.h).
// Above the public layer: it reads and builds TIntegers through their
// public methods and their digits (by the conversion layer), and its limb
// loops touch no unit state.
//
// Notation: n is the odd modulus of k limbs, R = 2^(64 k), nPrime = -n^-1
// mod 2^64; a residue x stands for x R^-1 mod n and every residue is a
// k-limb array below n.
#include "BigIntegersNumberTheory.h"

#include "BigIntegersConvert.h"
#include "BigIntegersMontgomery.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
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
    return Convert::LimbsFromDigits(a.fDigits.data(), a.fDigits.size(), a.Base);
}

// The natural number n as a TInteger at CurrentBase.
TInteger FromLimbs(const TLimbs& n) {
    TInteger value(0);
    value.fDigits = Convert::DigitsFromLimbs(n.data(), n.size(), value.Base);
    value.Sign = n.empty() ? 0 : 1;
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

__extension__ typedef __int128 Int128; // a GCC and Clang extension

// Bits [shift, shift + 64) of a.
Limb WordAt(const TLimbs& a, int shift) {
    const auto q = static_cast<std::size_t>(shift / 64);
    const int r = shift % 64;
    const Limb low = q < a.size() ? a[q] : 0, high = q + 1 < a.size() ? a[q + 1] : 0;
    return r == 0 ? low : low >> r | high << (64 - r);
}

// The Euclidean steps that the leading bits of x >= y decide, as the matrix
// (A B; C D) taking (x, y) to (A x + B y, C x + D y) and their count. From
// the leading LeadingBits bits xHat of x and yHat of y at the same place
// (two limbs: about 62 bits of the remainders per run), a quotient is taken
// only when (xHat + A) / (yHat + C) and (xHat + B) / (yHat + D) agree, since
// the true one lies between them (Lehmer 1938; Knuth, TAOCP 2, 4.5.2,
// Algorithm L), and only while every entry stays below EntryLimit in
// magnitude. The signs alternate (A, D against B, C) and |A D - B C| = 1.
struct TCosequence {
    std::int64_t A = 1, B = 0, C = 0, D = 1;
    std::uint64_t steps = 0;
};

constexpr int LeadingBits = 124;
constexpr Int128 EntryLimit = Int128{1} << 62;

Int128 Abs(Int128 v) {
    return v < 0 ? -v : v;
}

// Whether |u| + q |v| stays below EntryLimit (|u - q v| for u, v of
// opposite signs).
bool EntryFits(Int128 u, Int128 v, Int128 q) {
    return v == 0 || q <= (EntryLimit - 1 - Abs(u)) / Abs(v);
}

Int128 LeadingPart(const TLimbs& a, int shift) {
    return static_cast<Int128>(static_cast<Montgomery::UInt128>(WordAt(a, shift + 64)) << 64 |
                               WordAt(a, shift));
}

TCosequence Cosequence(const TLimbs& x, const TLimbs& y) {
    const int shift = std::max(Montgomery::BitLength(x) - LeadingBits, 0);
    Int128 xHat = LeadingPart(x, shift), yHat = LeadingPart(y, shift);
    Int128 A = 1, B = 0, C = 0, D = 1;
    TCosequence c;
    while (yHat + C > 0 && yHat + D > 0) {
        const Int128 q = (xHat + A) / (yHat + C);
        if (q != (xHat + B) / (yHat + D) || !EntryFits(A, C, q) || !EntryFits(B, D, q)) break;
        A = std::exchange(C, A - q * C);
        B = std::exchange(D, B - q * D);
        xHat = std::exchange(yHat, xHat - q * yHat);
        ++c.steps;
    }
    c.A = static_cast<std::int64_t>(A);
    c.B = static_cast<std::int64_t>(B);
    c.C = static_cast<std::int64_t>(C);
    c.D = static_cast<std::int64_t>(D);
    return c;
}

// One limb of a X - b Y for a X >= b Y, with the running carries of both
// products and the borrow of their difference.
struct TDifferenceOfMultiples {
    Limb a, b, carryA = 0, carryB = 0, borrow = 0;

    Limb Next(Limb X, Limb Y) {
        const Montgomery::UInt128 pa = static_cast<Montgomery::UInt128>(a) * X + carryA;
        const Montgomery::UInt128 pb = static_cast<Montgomery::UInt128>(b) * Y + carryB;
        carryA = static_cast<Limb>(pa >> 64);
        carryB = static_cast<Limb>(pb >> 64);
        return Montgomery::SubtractWithBorrow(static_cast<Limb>(pa), static_cast<Limb>(pb), borrow);
    }
};

Limb Magnitude(std::int64_t v) {
    return v < 0 ? 0 - static_cast<Limb>(v) : static_cast<Limb>(v);
}

// (x, y) := (A x + B y, C x + D y) for a cosequence of x and y: both results
// are remainders of the Euclidean sequence, so they are >= 0 and no longer
// than x. After an even number of steps A, D >= 0 >= B, C, after an odd
// one the other way round, so each result is a difference of two multiples
// of magnitudes.
void ApplyToRemainders(const TCosequence& c, TLimbs& x, TLimbs& y) {
    const std::size_t n = x.size();
    y.resize(n, 0);
    const bool even = c.steps % 2 == 0;
    TDifferenceOfMultiples t{Magnitude(even ? c.A : c.B), Magnitude(even ? c.B : c.A)};
    TDifferenceOfMultiples u{Magnitude(even ? c.D : c.C), Magnitude(even ? c.C : c.D)};
    for (std::size_t i = 0; i < n; ++i) {
        const Limb xi = x[i], yi = y[i];
        x[i] = even ? t.Next(xi, yi) : t.Next(yi, xi);
        y[i] = even ? u.Next(yi, xi) : u.Next(xi, yi);
    }
    Montgomery::Trim(x);
    Montgomery::Trim(y);
}

// a X + b Y for naturals X, Y and words a, b below 2^63.
TLimbs LinearCombination(Limb a, const TLimbs& X, Limb b, const TLimbs& Y) {
    const std::size_t n = std::max(X.size(), Y.size());
    TLimbs out(n + 1, 0);
    Limb carry = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Montgomery::UInt128 t =
            static_cast<Montgomery::UInt128>(a) * (i < X.size() ? X[i] : 0) +
            static_cast<Montgomery::UInt128>(b) * (i < Y.size() ? Y[i] : 0) + carry;
        out[i] = static_cast<Limb>(t);
        carry = static_cast<Limb>(t >> 64);
    }
    out[n] = carry;
    Montgomery::Trim(out);
    return out;
}

// Euclid's algorithm on x >= y >= 0 by Lehmer's steps, with the cofactor
// of the remainder x optionally: the remainders r_0 = x, r_1 = y, ... and
// s_0 = 0, s_1 = 1, s_(i+1) = s_(i-1) - q_i s_i, so that r_i = s_i y mod x;
// the s_i alternate in sign, s_i of the sign (-1)^(i+1), and their
// magnitudes follow |s_(i+1)| = |s_(i-1)| + q_i |s_i|, which the
// cosequence's entries give without signs.
class TEuclid {
public:
    TEuclid(TLimbs x, TLimbs y, bool withCofactor)
        : x_(std::move(x)), y_(std::move(y)), withCofactor_(withCofactor) {
        if (withCofactor_) uy_ = {1};
    }

    // Runs to the end: then x holds the gcd.
    void Run() {
        while (!y_.empty() && x_.size() >= 2) {
            const TCosequence c = Cosequence(x_, y_);
            if (c.steps == 0) {
                DivisionStep();
                continue;
            }
            ApplyToRemainders(c, x_, y_);
            if (withCofactor_) {
                TLimbs ux = LinearCombination(Magnitude(c.A), ux_, Magnitude(c.B), uy_);
                uy_ = LinearCombination(Magnitude(c.C), ux_, Magnitude(c.D), uy_);
                ux_ = std::move(ux);
            }
            index_ += c.steps;
        }
        while (!y_.empty()) { // both fit in a word
            const Limb q = x_[0] / y_[0], r = x_[0] % y_[0];
            x_ = std::move(y_);
            y_ = Montgomery::LimbsOf(r);
            Advance(Montgomery::LimbsOf(q));
        }
    }

    const TLimbs& Gcd() const { return x_; }
    // |s_i| for the final remainder and whether s_i < 0.
    const TLimbs& CofactorMagnitude() const { return ux_; }
    bool CofactorNegative() const { return index_ % 2 == 0; }

private:
    // One step whose quotient the leading bits do not decide (a long one, or
    // y far shorter than x): a division at CurrentBase.
    void DivisionStep() {
        TInteger X = FromLimbs(x_), R(0);
        X.DivideRem(FromLimbs(y_), R);
        x_ = std::move(y_);
        y_ = MagnitudeLimbs(R);
        Advance(MagnitudeLimbs(X));
    }

    // The cofactors after a step with quotient q.
    void Advance(const TLimbs& q) {
        ++index_;
        if (!withCofactor_) return;
        // ux + q uy, q of any length.
        TLimbs next = ux_;
        next.resize(std::max(ux_.size(), q.size() + uy_.size()) + 1, 0);
        for (std::size_t i = 0; i < q.size(); ++i) {
            Limb carry = AddMultipleRow(&next[i], uy_.data(), uy_.size(), q[i]);
            for (std::size_t j = i + uy_.size(); carry != 0; ++j)
                next[j] = Montgomery::AddWithCarry(next[j], 0, carry);
        }
        Montgomery::Trim(next);
        ux_ = std::move(uy_);
        uy_ = std::move(next);
    }

    TLimbs x_, y_;
    bool withCofactor_;
    TLimbs ux_, uy_; // |s_i|, |s_(i+1)|
    std::uint64_t index_ = 0;
};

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
    TEuclid euclid(std::move(x), std::move(y), false);
    euclid.Run();
    return FromLimbs(euclid.Gcd());
}

TInteger LehmerInverse(const TInteger& a, const TInteger& m) {
    TInteger y(a);
    y.AbsoluteValue();
    y.Modulo(m);
    if (y.IsZero()) return y;
    const TLimbs modulus = MagnitudeLimbs(m);
    TEuclid euclid(modulus, MagnitudeLimbs(y), true);
    euclid.Run();
    if (euclid.Gcd() != TLimbs{1}) return TInteger(0);
    TInteger inverse = FromLimbs(euclid.CofactorMagnitude());
    if (euclid.CofactorNegative()) {
        inverse.ChangeSign();
        inverse.Add(FromLimbs(modulus));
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
