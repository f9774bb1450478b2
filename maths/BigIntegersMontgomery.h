// SPDX-License-Identifier: MIT
// BigIntegers, internal: natural numbers as 64-bit limbs and residues
// modulo an odd n in Montgomery form, the arithmetic under the primality
// test and the factor search of BigIntegersFactor.cpp. Not installed.
//
// Notation: n is the odd modulus, k its number of limbs, R = 2^(64 k) (2^128
// for U128Modulus); a residue x stands for x R^-1 mod n, so that the
// Montgomery product a b R^-1 of two residues is the residue of the product.
// Every residue handed in or out is below n. Addition, subtraction and
// halving are the same on residues as on plain values.
//
// Two moduli with one interface (Residue, One, FromSmall, ToForm, FromForm,
// Add, Subtract, Multiply, Halve, IsZero, Equal, Plain):
//   U128Modulus  - n < 2^128 in unsigned __int128 (GCC and Clang on 64-bit
//                  targets): a product is 11 word products and no division;
//   LimbModulus  - n of any length, k limbs (CIOS: 2 k^2 + k word products),
//                  with residues of a fixed length on the stack up to 8 limbs.
// LimbModulus<0> holds scratch space: each thread needs its own. Built with
// GEOMARK_NO_UINT128 defined, the limbs serve below 2^128 too, as on
// targets without the 128-bit type (32-bit Windows): a build for tests.
#pragma once

#include "BigIntegers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace BigIntegers::Montgomery {

using Limb = TLimb;

#if defined(__SIZEOF_INT128__) && !defined(GEOMARK_NO_UINT128)
#define GEOMARK_HAS_UINT128 1
__extension__ typedef unsigned __int128 UInt128; // a GCC and Clang extension
#endif

// ---- Word products ----------------------------------------------------------

struct WideProduct {
    Limb high, low;
};

inline WideProduct MultiplyWide(Limb a, Limb b) {
#if defined(GEOMARK_HAS_UINT128)
    const UInt128 product = static_cast<UInt128>(a) * b;
    return {static_cast<Limb>(product >> 64), static_cast<Limb>(product)};
#else
    // From 32-bit halves: the middle sum is below 3 * 2^32 and cannot overflow.
    constexpr Limb Half = 0xFFFFFFFF;
    const Limb lowLow = (a & Half) * (b & Half), lowHigh = (a & Half) * (b >> 32);
    const Limb highLow = (a >> 32) * (b & Half), highHigh = (a >> 32) * (b >> 32);
    const Limb middle = (lowLow >> 32) + (lowHigh & Half) + (highLow & Half);
    return {highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32),
            middle << 32 | (lowLow & Half)};
#endif
}

// sum := a + b + carry; carry := the carry out (0 or 1).
inline Limb AddWithCarry(Limb a, Limb b, Limb& carry) {
    const Limb s = a + carry;
    Limb out = static_cast<Limb>(s < carry);
    const Limb t = s + b;
    out += static_cast<Limb>(t < b);
    carry = out;
    return t;
}

// a - b - borrow; borrow := the borrow out (0 or 1).
inline Limb SubtractWithBorrow(Limb a, Limb b, Limb& borrow) {
    const Limb d = a - b;
    Limb out = static_cast<Limb>(a < b);
    const Limb e = d - borrow;
    out += static_cast<Limb>(d < borrow);
    borrow = out;
    return e;
}

// n^-1 mod 2^64 for odd n by Newton's iteration: n n = 1 mod 8, and each
// step doubles the correct low bits (3, 6, 12, 24, 48, 96).
inline Limb InverseModWord(Limb n) {
    Limb inverse = n;
    for (int i = 0; i < 5; ++i)
        inverse *= 2 - n * inverse;
    return inverse;
}

// ---- Natural numbers as limbs (TLimbs: no high zero limbs, zero empty) ----

inline void Trim(TLimbs& a) {
    while (!a.empty() && a.back() == 0)
        a.pop_back();
}

inline TLimbs LimbsOf(Limb v) {
    return v == 0 ? TLimbs{} : TLimbs{v};
}

inline int BitLength(const TLimbs& a) {
    return a.empty() ? 0 : 64 * static_cast<int>(a.size() - 1) + 64 - std::countl_zero(a.back());
}

inline bool Bit(const TLimbs& a, int i) {
    return (a[static_cast<std::size_t>(i / 64)] >> (i % 64)) & 1;
}

inline bool IsOdd(const TLimbs& a) {
    return !a.empty() && (a[0] & 1) != 0;
}

// Raw comparison of two arrays of k limbs, most significant last.
inline int CompareRaw(const Limb* a, const Limb* b, std::size_t k) {
    for (std::size_t i = k; i-- > 0;)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

// a -= b over k limbs; the borrow out.
inline Limb SubtractRaw(Limb* a, const Limb* b, std::size_t k) {
    Limb borrow = 0;
    for (std::size_t i = 0; i < k; ++i)
        a[i] = SubtractWithBorrow(a[i], b[i], borrow);
    return borrow;
}

// a += b over k limbs; the carry out.
inline Limb AddRaw(Limb* a, const Limb* b, std::size_t k) {
    Limb carry = 0;
    for (std::size_t i = 0; i < k; ++i)
        a[i] = AddWithCarry(a[i], b[i], carry);
    return carry;
}

// ---- Residues modulo n < 2^128 --------------------------------------------

#if defined(GEOMARK_HAS_UINT128)

struct Product256 {
    UInt128 high, low;
};

// a b as 256 bits, from four word products.
inline Product256 Multiply128(UInt128 a, UInt128 b) {
    const Limb a0 = static_cast<Limb>(a), a1 = static_cast<Limb>(a >> 64);
    const Limb b0 = static_cast<Limb>(b), b1 = static_cast<Limb>(b >> 64);
    const UInt128 p00 = static_cast<UInt128>(a0) * b0, p01 = static_cast<UInt128>(a0) * b1;
    const UInt128 p10 = static_cast<UInt128>(a1) * b0, p11 = static_cast<UInt128>(a1) * b1;
    // Below 3 * 2^64: no overflow.
    const UInt128 middle = (p00 >> 64) + static_cast<Limb>(p01) + static_cast<Limb>(p10);
    return {p11 + (p01 >> 64) + (p10 >> 64) + (middle >> 64),
            middle << 64 | static_cast<Limb>(p00)};
}

// The high 128 bits of a b.
inline UInt128 MultiplyHigh128(UInt128 a, UInt128 b) {
    return Multiply128(a, b).high;
}

inline UInt128 ToUInt128(const TLimbs& a) {
    UInt128 v = 0;
    for (std::size_t i = a.size(); i-- > 0;)
        v = v << 64 | a[i];
    return v;
}

// Montgomery arithmetic modulo an odd n, 3 <= n < 2^128, R = 2^128.
class U128Modulus {
public:
    using Residue = UInt128;

    explicit U128Modulus(UInt128 n) : n_(n) {
        inverse_ = InverseModWord(static_cast<Limb>(n));
        inverse_ *= 2 - n * inverse_; // 64 -> 128 correct bits
        one_ = (0 - n) % n;           // R mod n
        rSquared_ = one_;
        for (int i = 0; i < 128; ++i)
            rSquared_ = Add(rSquared_, rSquared_);
    }

    TLimbs Modulus() const { return Plain(n_); }
    Residue Zero() const { return 0; }
    Residue One() const { return one_; }
    // The residue of a plain value below n.
    Residue ToForm(const TLimbs& x) const { return Multiply(ToUInt128(x), rSquared_); }
    Residue FromSmall(Limb x) const { return Multiply(x, rSquared_); }
    // The plain value of a residue.
    TLimbs FromForm(Residue x) const { return Plain(Multiply(x, 1)); }

    Residue Add(Residue a, Residue b) const {
        const UInt128 sum = a + b; // may wrap when n >= 2^127
        return sum < a || sum >= n_ ? sum - n_ : sum;
    }
    Residue Subtract(Residue a, Residue b) const { return a >= b ? a - b : a - b + n_; }
    // a b R^-1 mod n: with m = (a b mod R) n^-1 mod R, a b - m n is a multiple
    // of R and (a b - m n) / R = high(a b) - high(m n) lies in (-n, n).
    Residue Multiply(Residue a, Residue b) const {
        const Product256 p = Multiply128(a, b);
        const UInt128 correction = MultiplyHigh128(p.low * inverse_, n_);
        return p.high >= correction ? p.high - correction : p.high - correction + n_;
    }
    // x / 2 mod n: (x + n) / 2 for odd x, computed without overflow.
    Residue Halve(Residue x) const { return (x & 1) ? (x >> 1) + (n_ >> 1) + 1 : x >> 1; }
    bool IsZero(Residue x) const { return x == 0; }
    bool Equal(Residue a, Residue b) const { return a == b; }

    // The residue's bits as a natural number (gcd(x, n) is that of the plain value).
    static TLimbs Plain(Residue x) {
        TLimbs limbs = {static_cast<Limb>(x), static_cast<Limb>(x >> 64)};
        Trim(limbs);
        return limbs;
    }

private:
    UInt128 n_, inverse_ = 0, one_ = 0, rSquared_ = 0;
};

#endif

// ---- Residues modulo n of any length ----------------------------------------

// Montgomery arithmetic modulo an odd n >= 3 by the coarsely integrated
// operand scanning method (Koc, Acar and Kaliski, 1996). K > 0: residues of
// K limbs on the stack, for n below 2^(64 K) (R = 2^(64 K), loops of a
// fixed length); K = 0: residues of as many limbs as n has, on the heap.
template <std::size_t K>
class LimbModulus {
public:
    using Residue = std::conditional_t<K == 0, std::vector<Limb>, std::array<Limb, K>>;

    explicit LimbModulus(const TLimbs& n)
        : k_(K == 0 ? n.size() : K), n_(Blank()), inverse_(0 - InverseModWord(n[0])) {
        std::copy(n.begin(), n.end(), n_.begin());
        if constexpr (K == 0) scratch_.resize(k_ + 2);
        // R mod n: the top power of two below n doubled up to R.
        Residue x = Blank();
        const int bits = BitLength(n);
        x[static_cast<std::size_t>((bits - 1) / 64)] = Limb{1} << ((bits - 1) % 64);
        for (int i = bits - 1; i < 64 * static_cast<int>(k_); ++i)
            x = Add(x, x);
        one_ = x;
        // R^2 mod n, the residue of R = 2^(64 k): a power of the residue of 2.
        const Residue two = Add(one_, one_);
        rSquared_ = one_;
        const std::size_t e = 64 * k_;
        for (std::size_t bit = std::bit_floor(e); bit != 0; bit >>= 1) {
            rSquared_ = Multiply(rSquared_, rSquared_);
            if (e & bit) rSquared_ = Multiply(rSquared_, two);
        }
    }

    TLimbs Modulus() const { return Plain(n_); }
    Residue Zero() const { return Blank(); }
    Residue One() const { return one_; }
    // The residue of a plain value below n.
    Residue ToForm(const TLimbs& x) const {
        Residue plain = Blank();
        std::copy(x.begin(), x.end(), plain.begin());
        return Multiply(plain, rSquared_);
    }
    Residue FromSmall(Limb x) const { return ToForm(LimbsOf(x)); }
    // The plain value of a residue.
    TLimbs FromForm(const Residue& x) const {
        Residue unit = Blank();
        unit[0] = 1;
        return Plain(Multiply(x, unit));
    }

    Residue Add(const Residue& a, const Residue& b) const {
        Residue sum = a;
        const Limb carry = AddRaw(sum.data(), b.data(), k_);
        if (carry || CompareRaw(sum.data(), n_.data(), k_) >= 0)
            SubtractRaw(sum.data(), n_.data(), k_);
        return sum;
    }
    Residue Subtract(const Residue& a, const Residue& b) const {
        Residue difference = a;
        if (SubtractRaw(difference.data(), b.data(), k_)) AddRaw(difference.data(), n_.data(), k_);
        return difference;
    }
    // a b R^-1 mod n.
    Residue Multiply(const Residue& a, const Residue& b) const {
        if constexpr (K == 0) {
            return Reduce(a, b, scratch_.data());
        } else {
            std::array<Limb, K + 2> t;
            return Reduce(a, b, t.data());
        }
    }
    // x / 2 mod n: (x + n) / 2 for odd x.
    Residue Halve(const Residue& x) const {
        Residue h = x;
        Limb carry = 0;
        if (h[0] & 1) carry = AddRaw(h.data(), n_.data(), k_);
        for (std::size_t i = 0; i < k_; ++i)
            h[i] = h[i] >> 1 | (i + 1 < k_ ? h[i + 1] << 63 : carry << 63);
        return h;
    }
    bool IsZero(const Residue& x) const {
        return std::all_of(x.begin(), x.end(), [](Limb l) { return l == 0; });
    }
    bool Equal(const Residue& a, const Residue& b) const { return a == b; }
    // The residue's bits as a natural number (gcd(x, n) is that of the plain value).
    static TLimbs Plain(const Residue& x) {
        TLimbs limbs(x.begin(), x.end());
        Trim(limbs);
        return limbs;
    }

private:
    Residue Blank() const {
        if constexpr (K == 0)
            return Residue(k_, 0);
        else
            return Residue{};
    }

    // a b R^-1 mod n in the k + 2 limbs t: t += a b[i], then t := (t + m n)
    // / 2^64 with m making the low limb vanish, for each limb b[i]; t < 2 n
    // at the end.
    Residue Reduce(const Residue& a, const Residue& b, Limb* t) const {
        std::fill(t, t + k_ + 2, Limb{0});
        for (std::size_t i = 0; i < k_; ++i) {
            Limb carry = 0;
            for (std::size_t j = 0; j < k_; ++j) {
                const WideProduct p = MultiplyWide(a[j], b[i]);
                Limb c1 = 0, c2 = 0;
                t[j] = AddWithCarry(AddWithCarry(t[j], p.low, c1), carry, c2);
                carry = p.high + c1 + c2;
            }
            Limb c = 0;
            t[k_] = AddWithCarry(t[k_], carry, c);
            t[k_ + 1] = c;
            const Limb m = t[0] * inverse_;
            WideProduct p = MultiplyWide(m, n_[0]);
            c = 0;
            AddWithCarry(t[0], p.low, c);
            carry = p.high + c;
            for (std::size_t j = 1; j < k_; ++j) {
                p = MultiplyWide(m, n_[j]);
                Limb c1 = 0, c2 = 0;
                t[j - 1] = AddWithCarry(AddWithCarry(t[j], p.low, c1), carry, c2);
                carry = p.high + c1 + c2;
            }
            c = 0;
            t[k_ - 1] = AddWithCarry(t[k_], carry, c);
            t[k_] = t[k_ + 1] + c;
        }
        if (t[k_] != 0 || CompareRaw(t, n_.data(), k_) >= 0) SubtractRaw(t, n_.data(), k_);
        Residue r = Blank();
        std::copy(t, t + k_, r.begin());
        return r;
    }

    std::size_t k_;
    Residue n_;
    Limb inverse_; // -n^-1 mod 2^64
    Residue one_{}, rSquared_{};
    mutable std::vector<Limb> scratch_; // K = 0 only
};

// ---- The two halves of Baillie-PSW (BigIntegersFactor.cpp), for the tests ----

// Whether the odd n > 1024 is a strong probable prime to base 2.
bool IsStrongProbablePrimeToBaseTwo(const TLimbs& n);
// Whether the odd n > 1024 is a strong Lucas probable prime with Selfridge's
// parameters (false when it is a square or has a factor |D| < n met first).
bool IsStrongLucasProbablePrime(const TLimbs& n);

} // namespace BigIntegers::Montgomery
