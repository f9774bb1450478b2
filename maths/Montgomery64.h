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

#include "StrongLucas.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <optional>
#include <utility>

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

// Residues modulo n: products, sums, powers, but no way into Montgomery form
// other than One (so no R^2 mod n to build: enough for powers of 2).
class TResidues {
public:
    // For an odd n, 3 <= n < 2^64.
    explicit TResidues(TWord n) : n_(n), inverse_(InverseModWord(n)), one_((0 - n) % n) {}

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
        return t.high >= mn ? t.high - mn : t.high - mn + n_;
    }
    // a + b mod n, compared with n - b: no sum above 2^64.
    TWord Add(TWord a, TWord b) const {
        const TWord complement = n_ - b;
        return a >= complement ? a - complement : a + b;
    }
    TWord Sub(TWord a, TWord b) const { return a - b + (n_ & (0 - TWord(a < b))); }
    // x mod n for x < 2n (n < 2^63).
    TWord Reduce(TWord x) const { return x - (n_ & (0 - TWord(x >= n_))); }

    // The plain value of a form.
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
    TWord n_, inverse_, one_;
};

// Residues modulo n, and the way into Montgomery form for any x < n.
class TModulus : public TResidues {
public:
    // For an odd n, 3 <= n < 2^64.
    explicit TModulus(TWord n) : TResidues(n) {
        // The form of 2^64 is R^2 mod n: the form of 2, Add(one, one),
        // squared six times.
        rSquared_ = Add(One(), One());
        for (int i = 0; i < 6; ++i)
            rSquared_ = Mul(rSquared_, rSquared_);
    }

    // The form of x < n.
    TWord ToMontgomery(TWord x) const { return Mul(x, rSquared_); }

private:
    TWord rSquared_ = 0;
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
// probable-prime tests they spare).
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

// The primes up to 13 at once: n mod 30030 (their product) is prime to it
// exactly when n is, one bit of a 3.7 KB table. It turns away four out of
// five numbers with one product and one load, where the tests one prime at
// a time take some branches the processor cannot foresee.
constexpr TWord Wheel = 2 * 3 * 5 * 7 * 11 * 13;
constexpr std::size_t WheelTestCount = 5; // the tests of 3, 5, 7, 11, 13 it replaces
static_assert(TrialTests[WheelTestCount - 1].limit == ~TWord{0} / 13);
inline constexpr auto PrimeToWheel = [] {
    std::array<std::uint64_t, (Wheel + 63) / 64> bits{};
    for (TWord r = 0; r < Wheel; ++r)
        bits[r / 64] |= std::uint64_t{1} << (r % 64);
    for (const TWord p : {2, 3, 5, 7, 11, 13}) // a sieve: few steps for a compiler's budget
        for (TWord r = 0; r < Wheel; r += p)
            bits[r / 64] &= ~(std::uint64_t{1} << (r % 64));
    return bits;
}();

// Whether n has no prime factor up to 13.
inline bool IsPrimeToWheel(TWord n) {
    const TWord r = n % Wheel;
    return ((PrimeToWheel[r / 64] >> (r % 64)) & 1) != 0;
}

// Whether n is even or has an odd prime factor up to TrialLimit (n itself
// counts: a prime up to TrialLimit has a factor).
inline bool HasFactorUpToTrialLimit(TWord n) {
    return !IsPrimeToWheel(n) || std::any_of(TrialTests.begin() + WheelTestCount, TrialTests.end(),
                                             [n](const TDivisorTest& t) { return t.Divides(n); });
}

// ---- Baillie-PSW -----------------------------------------------------------
//
// With n - 1 = d 2^twos, d odd, n is a strong probable prime to base 2 when
// 2^d = 1 or 2^(d 2^i) = -1 for some i < twos; it turns away nearly every
// composite. Those that pass it, nearly all prime, meet the strong Lucas
// test with Selfridge's parameters (StrongLucas.h): no composite below 2^64
// passes both (Gilchrist 2013, over Feitsma's list of base-2 pseudoprimes).

// n - 1 = d 2^twos with d odd, and the residues modulo n.
struct TStrongTest {
    explicit TStrongTest(TWord n)
        : mod(n), twos(std::countr_zero(n - 1)), d((n - 1) >> std::countr_zero(n - 1)) {}
    TResidues mod;
    int twos;
    TWord d;

    // The test's end for x = 2^d (a form): whether x is 1, or -1 after fewer
    // than twos squarings.
    bool EndsStrongly(TWord x) const {
        if (x == mod.One() || x == mod.MinusOne()) return true;
        for (int i = 1; i < twos; ++i) {
            x = mod.Mul(x, x);
            if (x == mod.MinusOne()) return true;
            if (x == mod.One()) return false;
        }
        return false;
    }
};

// Whether n is a strong probable prime to base 2.
inline bool PassesBaseTwo(const TStrongTest& t) {
    return t.EndsStrongly(t.mod.Power(t.mod.Add(t.mod.One(), t.mod.One()), t.d));
}

// Whether each n of the tests is a strong probable prime to base 2, Lanes
// side by side (the processor overlaps their chains of products): the powers
// from the top bit down, with a doubling for each bit set (adding the square
// or 0, without a branch the processor could not foresee).
template <std::size_t Lanes>
std::array<bool, Lanes> PassBaseTwo(const std::array<TStrongTest, Lanes>& tests) {
    std::array<TWord, Lanes> x{};
    int top = 0;
    for (std::size_t k = 0; k < Lanes; ++k) {
        x[k] = tests[k].mod.One();
        top = std::max(top, static_cast<int>(std::bit_width(tests[k].d)));
    }
    for (int bit = top - 1; bit >= 0; --bit)
#pragma GCC unroll 8
        for (std::size_t k = 0; k < Lanes; ++k) {
            const TWord square = tests[k].mod.Mul(x[k], x[k]);
            x[k] = tests[k].mod.Add(square, square & (0 - ((tests[k].d >> bit) & 1)));
        }
    std::array<bool, Lanes> passes{};
    for (std::size_t k = 0; k < Lanes; ++k)
        passes[k] = tests[k].EndsStrongly(x[k]);
    return passes;
}

// Whether n < 2^64 is a perfect square: the square root of the nearest
// double, truncated (within one of the integer root), corrected in integers.
inline bool IsSquare(TWord n) {
    TWord r = static_cast<TWord>(std::sqrt(static_cast<double>(n)));
    r = std::min<TWord>(r, 0xFFFFFFFF); // the root of 2^64 - 1 rounds up to 2^32
    while (r * r > n)
        --r;
    while (r < 0xFFFFFFFF && (r + 1) * (r + 1) <= n)
        ++r;
    return r * r == n;
}

// TModulus under the names the Lucas test asks of a modulus type.
class TLucasModulus {
public:
    using Residue = TWord;
    explicit TLucasModulus(TWord n) : mod_(n) {}
    Residue Zero() const { return 0; }
    Residue One() const { return mod_.One(); }
    Residue FromSmall(TWord x) const { return mod_.ToMontgomery(x); }
    Residue Add(Residue a, Residue b) const { return mod_.Add(a, b); }
    Residue Subtract(Residue a, Residue b) const { return mod_.Sub(a, b); }
    Residue Multiply(Residue a, Residue b) const { return mod_.Mul(a, b); }
    bool IsZero(Residue x) const { return x == 0; }

private:
    TModulus mod_;
};

// Whether the odd n, 2^16 < n < 2^64, is a strong Lucas probable prime with
// Selfridge's parameters (false for a square, which has no such D).
inline bool IsStrongLucasProbablePrime(TWord n) {
    const std::int64_t D =
        StrongLucas::SelfridgeD([n](TWord m) { return n % m; }, [n] { return IsSquare(n); });
    if (D == 0) return false;
    // n + 1 < 2^64: 2^64 - 1 is a multiple of 5 (D = 5 gives 0 above).
    const TWord d = (n + 1) >> std::countr_zero(n + 1);
    return StrongLucas::IsStrongLucasProbablePrime(
        TLucasModulus(n), D, static_cast<int>(std::bit_width(d)),
        [d](int i) { return ((d >> i) & 1) != 0; }, std::countr_zero(n + 1));
}

// Baillie-PSW: whether the odd n, 2^16 < n < 2^64, is prime.
inline bool IsPrimeByBailliePSW(TWord n) {
    return PassesBaseTwo(TStrongTest(n)) && IsStrongLucasProbablePrime(n);
}

// Whether n is prime, any n < 2^64, without Baillie-PSW: true or false, or
// nothing when it is odd, above TrialLimit^2 and without a factor up to
// TrialLimit.
inline std::optional<bool> IsPrimeByTrial(TWord n) {
    if (n <= TrialLimit) return n >= 2 && (n == 2 || IsOddPrimeByTrial(n));
    if (HasFactorUpToTrialLimit(n)) return false;
    if (n < TrialLimit * TrialLimit) return true;
    return std::nullopt;
}

// Whether n is prime, any n < 2^64: the trial divisions, then Baillie-PSW.
// Most random numbers (those with a small factor) cost a few divisions;
// the others a base-2 power, a chain of bits(n) products, and the primes
// among them the Lucas test as well, some four times that.
inline bool IsPrime(TWord n) {
    const std::optional<bool> known = IsPrimeByTrial(n);
    return known ? *known : IsPrimeByBailliePSW(n);
}

// IsPrime for many numbers, each answer written as soon as it is known or
// by Finish at the latest: the numbers that need Baillie-PSW wait for the
// base-2 test in groups of Lanes, whose chains of products the processor
// overlaps (about half the time of one at a time); those that pass it take
// the Lucas test one by one.
class TPrimalityBatch {
public:
    // *answer := IsPrime(n), now or by Finish; answer lives until then.
    void Decide(TWord n, bool* answer) {
        if (n > Wheel && !IsPrimeToWheel(n)) { // four in five, at once
            *answer = false;
            return;
        }
        if (const std::optional<bool> known = IsPrimeByTrial(n)) {
            *answer = *known;
            return;
        }
        waiting_[count_] = n;
        answers_[count_] = answer;
        if (++count_ == Lanes) Finish();
    }

    // Answers every number that waits.
    void Finish() {
        if (count_ == 0) return;
        for (std::size_t k = count_; k < Lanes; ++k)
            waiting_[k] = waiting_[0]; // lanes to spare repeat the first
        const std::array<TStrongTest, Lanes> tests =
            StrongTests(waiting_, std::make_index_sequence<Lanes>{});
        const std::array<bool, Lanes> passes = PassBaseTwo(tests);
        for (std::size_t k = 0; k < count_; ++k)
            *answers_[k] = passes[k] && IsStrongLucasProbablePrime(waiting_[k]);
        count_ = 0;
    }

private:
    static constexpr std::size_t Lanes = 8;

    template <std::size_t... K>
    static std::array<TStrongTest, Lanes> StrongTests(const std::array<TWord, Lanes>& n,
                                                      std::index_sequence<K...>) {
        return {TStrongTest(n[K])...};
    }

    std::array<TWord, Lanes> waiting_{};
    std::array<bool*, Lanes> answers_{};
    std::size_t count_ = 0;
};

// ---- Pollard's rho ---------------------------------------------------------------

// Products of this many differences share one gcd in Brent's cycle search.
constexpr TWord RhoBatch = 128;

// A divisor 1 < d < n of a composite odd n < 2^64 that is not a prime power
// (a prime power p^k gives p^j), by Brent's variant of Pollard's rho on
// x -> x^2 + c (in Montgomery form); a c whose cycle closes modulo n itself
// is replaced by the next. The steps grow with the square root of the
// smallest prime factor: some 2^16 at the most.
inline TWord RhoDivisor(TWord n) {
    const TResidues mod(n);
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
