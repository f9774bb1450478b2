// SPDX-License-Identifier: MIT
// maths, internal (not installed): arithmetic modulo one odd 64-bit n in
// Montgomery form, shared by MathsLib's primes, BigIntegers' transform
// (products modulo its two primes) and BigIntegers' primes and factors of
// one limb; and on it, primality and Pollard's rho for numbers below 2^64.
//
// Notation: n is the odd modulus, 3 <= n < 2^64, R = 2^64; the Montgomery
// form of x is xR mod n, and Mul(a, b) = a b R^-1 mod n multiplies two forms
// into the form of the product. Every residue handed in or out is below n,
// unless a routine says otherwise. Nothing here keeps state beyond its
// objects: any thread may use it.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <numeric>

namespace Montgomery64 {

using TWord = std::uint64_t;

// ---- 64 x 64 -> 128-bit products ----------------------------------------------

struct TWide {
    TWord high, low;
};

inline TWide MultiplyWide(TWord a, TWord b) {
#if defined(__SIZEOF_INT128__) && !defined(GEOMARK_NO_UINT128)
    __extension__ using TUnsigned128 = unsigned __int128; // a GCC and Clang extension
    const TUnsigned128 product = static_cast<TUnsigned128>(a) * b;
    return {static_cast<TWord>(product >> 64), static_cast<TWord>(product)};
#else
    // From 32-bit halves (32-bit Windows has no 128-bit type; a test build
    // with GEOMARK_NO_UINT128 takes this way too): the middle sum is below
    // 3 * 2^32 and cannot overflow.
    constexpr TWord Half = 0xFFFFFFFF;
    const TWord p00 = (a & Half) * (b & Half), p01 = (a & Half) * (b >> 32);
    const TWord p10 = (a >> 32) * (b & Half), p11 = (a >> 32) * (b >> 32);
    const TWord middle = (p00 >> 32) + (p01 & Half) + (p10 & Half);
    return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), middle << 32 | (p00 & Half)};
#endif
}

// n^-1 mod 2^64 for an odd n by Newton's steps x := x (2 - n x): n is its own
// inverse to 3 bits (n n = 1 mod 8), and each step doubles the correct bits
// (3, 6, 12, 24, 48, 96).
constexpr TWord InverseModWord(TWord n) {
    TWord inverse = n;
    for (int step = 0; step < 5; ++step)
        inverse *= 2 - n * inverse;
    return inverse;
}

// ---- Residues modulo an odd n ------------------------------------------------

class TModulus {
public:
    // For an odd n, 3 <= n < 2^64.
    explicit TModulus(TWord n) : n_(n), inverse_(InverseModWord(n)), one_((0 - n) % n) {
        // The form of 2^64 is R^2 mod n: 2 (form Add(one, one)) to the 64th,
        // six squarings.
        rSquared_ = Power(Add(one_, one_), 64);
    }

    TWord Modulus() const { return n_; }
    // 1 and n - 1 in Montgomery form.
    TWord One() const { return one_; }
    TWord MinusOne() const { return n_ - one_; }

    // a b R^-1 mod n for any a < 2^64 and b < n. With m chosen so that m n has
    // the low word of a b, (a b - m n) / R is the difference of the high
    // words, within (-n, n).
    TWord Mul(TWord a, TWord b) const {
        const TWide t = MultiplyWide(a, b);
        const TWord mn = MultiplyWide(t.low * inverse_, n_).high;
        return t.high - mn + (n_ & (0 - TWord(t.high < mn)));
    }
    // a + b mod n as a - (n - b): no sum above 2^64.
    TWord Add(TWord a, TWord b) const { return Sub(a, n_ - b); }
    TWord Sub(TWord a, TWord b) const { return a - b + (n_ & (0 - TWord(a < b))); }
    // x mod n for x < 2n (n < 2^63).
    TWord Reduce(TWord x) const { return x - (n_ & (0 - TWord(x >= n_))); }

    // The form of x < n, and the plain value of a form.
    TWord ToMontgomery(TWord x) const { return Mul(x, rSquared_); }
    TWord FromMontgomery(TWord x) const { return Mul(x, 1); }

    // x^e for x in Montgomery form, in Montgomery form.
    TWord Power(TWord x, TWord e) const {
        TWord r = one_;
        for (; e != 0; e >>= 1, x = Mul(x, x))
            if (e & 1) r = Mul(r, x);
        return r;
    }

    // floor(w R / n) for w < n held in Montgomery form as wR mod n (Shoup's
    // companion of w): w R is that times n plus wR mod n, so the quotient is
    // the exact one of -(wR mod n) by n modulo R.
    TWord ShoupCompanion(TWord wMontgomery) const { return (0 - wMontgomery) * inverse_; }

private:
    TWord n_, inverse_, one_, rSquared_ = 0;
};

// ---- Divisibility by a small odd prime without a division --------------------
//
// For an odd p, n is a multiple of p exactly when n p^-1 mod 2^64 <= (2^64 -
// 1) / p: multiplying by the inverse maps the multiples of p onto 0, 1, ...,
// (2^64 - 1) / p and every other n above them (Granlund and Montgomery,
// 1994). A product and a comparison take the place of a 64-bit division.

struct TDivisorTest {
    TWord inverse; // p^-1 mod 2^64
    TWord limit;   // (2^64 - 1) / p
    constexpr bool Divides(TWord n) const { return n * inverse <= limit; }
};

// The odd primes up to TrialLimit, by which IsPrime divides first: a larger
// limit makes random 62-bit numbers slower (more divisions than the
// Miller-Rabin tests they spare).
constexpr TWord TrialLimit = 256;
constexpr std::size_t TrialPrimeCount = 53;

constexpr bool IsOddPrimeByTrial(TWord p) {
    for (TWord d = 3; d * d <= p; d += 2)
        if (p % d == 0) return false;
    return p % 2 == 1;
}

// The tests of the odd primes 3, 5, ..., 251, ascending.
inline constexpr auto TrialTests = [] {
    std::array<TDivisorTest, TrialPrimeCount> tests{};
    std::size_t count = 0;
    for (TWord p = 3; p <= TrialLimit; p += 2)
        if (IsOddPrimeByTrial(p)) tests.at(count++) = {InverseModWord(p), ~TWord{0} / p};
    return count == TrialPrimeCount ? tests : throw "not 53 odd primes up to the limit";
}();

// Whether n is even or has an odd prime factor up to TrialLimit (n itself
// counts: a prime up to TrialLimit has a factor).
inline bool HasFactorUpToTrialLimit(TWord n) {
    return n % 2 == 0 || std::any_of(TrialTests.begin(), TrialTests.end(),
                                     [n](const TDivisorTest& t) { return t.Divides(n); });
}

// ---- Strong probable primes --------------------------------------------------
//
// With n - 1 = d 2^twos, d odd, n is a strong probable prime to base b when
// b^d = 1 or b^(d 2^i) = -1 for some i < twos. No composite below 2^64 is
// one to all of Sinclair's seven bases 2, 325, 9375, 28178, 450775, 9780504,
// 1795265022 (checked against the Feitsma-Galway list of base-2
// pseudoprimes), none below 4759123141 to all of Jaeschke's three 2, 7, 61;
// each base is below every n it is used for. Base 2 goes first and alone: it
// turns away nearly every composite.

constexpr std::array<TWord, 6> SinclairBasesAfterTwo = {325,    9375,    28178,
                                                        450775, 9780504, 1795265022};
constexpr std::array<TWord, 2> JaeschkeBasesAfterTwo = {7, 61};
constexpr TWord JaeschkeLimit = 4759123141; // 48781 * 97561, the first composite passing

// The strong test's end for x = b^d (a form): whether x is 1, or -1 after
// fewer than twos squarings.
inline bool EndsStrongly(const TModulus& mod, TWord x, int twos) {
    if (x == mod.One() || x == mod.MinusOne()) return true;
    for (int i = 1; i < twos; ++i) {
        x = mod.Mul(x, x);
        if (x == mod.MinusOne()) return true;
        if (x == mod.One()) return false;
    }
    return false;
}

// b^d for Count bases at once (forms in and out), from the top bit of d
// down: the Count chains of products are independent, so the processor
// overlaps them, and together they cost little more than one.
template <std::size_t Count>
std::array<TWord, Count> PowersOf(const TModulus& mod, const std::array<TWord, Count>& bases,
                                  TWord d) {
    std::array<TWord, Count> x = bases;
    for (int bit = std::bit_width(d) - 2; bit >= 0; --bit) {
        for (std::size_t k = 0; k < Count; ++k)
            x[k] = mod.Mul(x[k], x[k]);
        if ((d >> bit) & 1)
            for (std::size_t k = 0; k < Count; ++k)
                x[k] = mod.Mul(x[k], bases[k]);
    }
    return x;
}

// Whether the odd n > 2 is a strong probable prime to base 2 and to each of
// the others (below n).
template <std::size_t Count>
bool IsStrongProbablePrimeToTwoAnd(TWord n, const std::array<TWord, Count>& others) {
    const TModulus mod(n);
    const int twos = std::countr_zero(n - 1);
    const TWord d = (n - 1) >> twos;
    if (!EndsStrongly(mod, mod.Power(mod.Add(mod.One(), mod.One()), d), twos)) return false;
    std::array<TWord, Count> forms{};
    for (std::size_t k = 0; k < Count; ++k)
        forms[k] = mod.ToMontgomery(others[k]);
    const std::array<TWord, Count> x = PowersOf(mod, forms, d);
    return std::all_of(x.begin(), x.end(), [&](TWord xk) { return EndsStrongly(mod, xk, twos); });
}

// Deterministic Miller-Rabin: whether the odd n, 61 < n < 2^64, is prime.
inline bool IsPrimeByMillerRabin(TWord n) {
    return n < JaeschkeLimit ? IsStrongProbablePrimeToTwoAnd(n, JaeschkeBasesAfterTwo)
                             : IsStrongProbablePrimeToTwoAnd(n, SinclairBasesAfterTwo);
}

// Whether n is prime, any n < 2^64: the trial divisions, then Miller-Rabin.
// About 10 ns for most random 62-bit numbers (those with a small factor),
// 0.3 us for the rest of the composites, 0.8 us for a prime.
inline bool IsPrime(TWord n) {
    if (n <= TrialLimit) return n >= 2 && (n == 2 || IsOddPrimeByTrial(n));
    if (HasFactorUpToTrialLimit(n)) return false;
    return n < TrialLimit * TrialLimit || IsPrimeByMillerRabin(n);
}

// ---- Pollard's rho ---------------------------------------------------------------

// Products of this many differences share one gcd in Brent's cycle search.
constexpr TWord RhoBatch = 128;

// A divisor 1 < d < n of a composite odd n < 2^64 that is not a prime power
// (a prime power p^k gives p^j), by Brent's variant of Pollard's rho on
// x -> x^2 + c (in Montgomery form); a c whose cycle closes modulo n itself
// is replaced by the next. The steps grow with the square root of the
// smallest prime factor: some 2^16 at the most.
inline TWord RhoDivisor(TWord n) {
    const TModulus mod(n);
    auto distance = [](TWord a, TWord b) { return a > b ? a - b : b - a; };
    for (TWord c = 1;; ++c) {
        auto step = [&mod, c](TWord x) { return mod.Add(mod.Mul(x, x), c); };
        TWord x = 0, y = mod.One(), saved = y, product = mod.One(), divisor = 1;
        for (TWord length = 1; divisor == 1; length *= 2) {
            x = y;
            for (TWord i = 0; i < length; ++i)
                y = step(y);
            for (TWord done = 0; done < length && divisor == 1; done += RhoBatch) {
                saved = y;
                for (TWord i = 0; i < std::min(RhoBatch, length - done); ++i) {
                    y = step(y);
                    product = mod.Mul(product, distance(x, y));
                }
                divisor = std::gcd(product, n);
            }
        }
        // The batch overshot to a multiple of n: redo it one difference at a time.
        if (divisor == n) {
            do {
                saved = step(saved);
                divisor = std::gcd(distance(x, saved), n);
            } while (divisor == 1);
        }
        if (divisor != n) return divisor;
    }
}

} // namespace Montgomery64
