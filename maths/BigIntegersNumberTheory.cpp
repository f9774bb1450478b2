// SPDX-License-Identifier: MIT
// BigIntegers, number-theory layer: modular powers by Montgomery's
// reduction with sliding windows, on limbs (BigIntegersNumberTheory.h).
// Above the public layer: it reads and builds TIntegers only through their
// public methods, and its limb loops touch no unit state.
//
// Notation: n is the odd modulus of k limbs, R = 2^(64 k), nPrime = -n^-1
// mod 2^64; a residue x stands for x R^-1 mod n and every residue is a
// k-limb array below n.
#include "BigIntegersNumberTheory.h"

#include "BigIntegersHalfGcd.h"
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
    TInteger magnitude(a);
    magnitude.AbsoluteValue();
    return Montgomery::LimbsFromHex(magnitude.ConvertToHexString());
}

// The natural number n as a TInteger at CurrentBase.
TInteger FromLimbs(const TLimbs& n) {
    TInteger value(0);
    value.AssignHex(Montgomery::LimbsToHex(n));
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
