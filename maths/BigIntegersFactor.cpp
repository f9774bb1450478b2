// SPDX-License-Identifier: MIT
// BigIntegers: primes and factors of natural numbers of any size, on the
// limbs and Montgomery residues of BigIntegersMontgomery.h.
//
// Layers, each calling only those above it:
//   limbs         - decimal and hexadecimal text, comparison, small
//                   divisors, products, exact quotients, gcd, integer roots;
//   primality     - the strong probable-prime test to base 2 and the strong
//                   Lucas test (together Baillie-PSW), over any modulus type;
//   factor search - Pollard's rho (Brent) and Lenstra's elliptic curves;
//   driver        - trial division, perfect powers, the choice of modulus
//                   type by length, and the public routines.
//
// Notation: n is the number tested or factored (odd once the factor search
// starts), p a prime, mod the Montgomery modulus of n (its residues are
// x R mod n, see BigIntegersMontgomery.h). Points of an elliptic curve
// By^2 = x^3 + A x^2 + x are kept as (X : Z), x = X / Z, the y coordinate
// never needed; a24 = (A + 2) / 4.
//
// Invariants: no routine here uses the unit-wide state of BigIntegers (the
// scratch pool, CurrentBase) except the TInteger form of PrimeFactors; every
// stage-1 and stage-2 plan is built once per process, under std::call_once,
// and read-only afterwards.
#include "BigIntegers.h"

#include "BigIntegersConvert.h"
#include "BigIntegersHalfGcd.h"
#include "BigIntegersMontgomery.h"
#include "BigIntegersRepresentation.h"
#include "StrongLucas.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <mutex>
#include <numeric>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace BigIntegers {

namespace {

using namespace Montgomery;

// ---- Limbs ------------------------------------------------------------------

// Trial division covers the primes below this; a number below its square
// without a factor below it is prime.
constexpr std::uint32_t TrialLimit = 1024;

constexpr std::size_t SmallPrimeCount = 172; // the primes below 1024
constexpr std::array<std::uint32_t, SmallPrimeCount> SmallPrimes = [] {
    std::array<std::uint32_t, SmallPrimeCount> primes{};
    std::size_t count = 0;
    for (std::uint32_t m = 2; m < TrialLimit; ++m) {
        bool prime = true;
        for (std::uint32_t d = 2; d * d <= m; ++d)
            if (m % d == 0) prime = false;
        if (prime) primes[count++] = m;
    }
    return primes;
}();
static_assert(SmallPrimes.back() == 1021);

// Ten to the 19th, the largest power of ten in a limb, and to the 9th, the
// largest below 2^32.
constexpr Limb TenTo19 = 10000000000000000000u;
constexpr std::uint32_t TenTo9 = 1000000000;

bool IsZero(const TLimbs& a) {
    return a.empty();
}

bool IsOne(const TLimbs& a) {
    return a.size() == 1 && a[0] == 1;
}

// a := a m + add.
void MultiplyAddSmall(TLimbs& a, Limb m, Limb add) {
    Limb carry = add;
    for (Limb& limb : a) {
        const WideProduct p = MultiplyWide(limb, m);
        Limb c = 0;
        limb = AddWithCarry(p.low, carry, c);
        carry = p.high + c;
    }
    if (carry != 0) a.push_back(carry);
}

// a := a / d, the remainder returned; 2 <= d < 2^32, by halves of limbs so
// that every step is a 64-bit division.
std::uint32_t DivideSmall(TLimbs& a, std::uint32_t d) {
    constexpr Limb Half = 0xFFFFFFFF;
    Limb r = 0;
    for (std::size_t i = a.size(); i-- > 0;) {
        const Limb high = r << 32 | a[i] >> 32;
        r = high % d;
        const Limb low = r << 32 | (a[i] & Half);
        r = low % d;
        a[i] = (high / d) << 32 | low / d;
    }
    Trim(a);
    return static_cast<std::uint32_t>(r);
}

// a mod d, 2 <= d < 2^32.
std::uint32_t RemainderSmall(const TLimbs& a, std::uint32_t d) {
    constexpr Limb Half = 0xFFFFFFFF;
    Limb r = 0;
    for (std::size_t i = a.size(); i-- > 0;) {
        r = (r << 32 | a[i] >> 32) % d;
        r = (r << 32 | (a[i] & Half)) % d;
    }
    return static_cast<std::uint32_t>(r);
}

void AddSmall(TLimbs& a, Limb b) {
    for (std::size_t i = 0; b != 0; ++i) {
        if (i == a.size()) a.push_back(0);
        Limb carry = 0;
        a[i] = AddWithCarry(a[i], b, carry);
        b = carry;
    }
}

// a := a - b for a >= b.
void SubtractSmall(TLimbs& a, Limb b) {
    for (std::size_t i = 0; b != 0; ++i) {
        const Limb borrow = a[i] < b;
        a[i] -= b;
        b = borrow;
    }
    Trim(a);
}

// a := a - b for a >= b.
void Subtract(TLimbs& a, const TLimbs& b) {
    Limb borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        a[i] = SubtractWithBorrow(a[i], i < b.size() ? b[i] : 0, borrow);
        if (borrow == 0 && i >= b.size()) break;
    }
    Trim(a);
}

void ShiftRight(TLimbs& a, int bits) {
    const auto limbs = static_cast<std::size_t>(bits / 64);
    const int rest = bits % 64;
    if (limbs >= a.size()) {
        a.clear();
        return;
    }
    a.erase(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(limbs));
    if (rest != 0)
        for (std::size_t i = 0; i < a.size(); ++i)
            a[i] = a[i] >> rest | (i + 1 < a.size() ? a[i + 1] << (64 - rest) : 0);
    Trim(a);
}

int TrailingZeroBits(const TLimbs& a) {
    int zeros = 0;
    std::size_t i = 0;
    for (; a[i] == 0; ++i)
        zeros += 64;
    return zeros + std::countr_zero(a[i]);
}

TLimbs Multiply(const TLimbs& a, const TLimbs& b) {
    if (a.empty() || b.empty()) return {};
    TLimbs product(a.size() + b.size(), 0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        Limb carry = 0;
        for (std::size_t j = 0; j < b.size(); ++j) {
            const WideProduct p = MultiplyWide(a[i], b[j]);
            Limb c1 = 0, c2 = 0;
            product[i + j] = AddWithCarry(AddWithCarry(product[i + j], p.low, c1), carry, c2);
            carry = p.high + c1 + c2;
        }
        product[i + b.size()] = carry;
    }
    Trim(product);
    return product;
}

// n / d for an odd d that divides n, by Hensel's (right-to-left) division:
// each quotient limb is the low limb of what is left times d^-1 mod 2^64.
TLimbs ExactQuotient(TLimbs n, const TLimbs& d) {
    const Limb inverse = InverseModWord(d[0]);
    TLimbs q(n.size() - d.size() + 1, 0);
    for (std::size_t i = 0; i < q.size(); ++i) {
        const Limb qi = n[i] * inverse;
        q[i] = qi;
        Limb carry = 0, borrow = 0; // n -= qi d 2^(64 i)
        for (std::size_t j = 0; i + j < n.size(); ++j) {
            Limb product = carry;
            carry = 0;
            if (j < d.size()) {
                const WideProduct p = MultiplyWide(qi, d[j]);
                Limb c = 0;
                product = AddWithCarry(p.low, product, c);
                carry = p.high + c;
            }
            n[i + j] = SubtractWithBorrow(n[i + j], product, borrow);
            if (j >= d.size() && carry == 0 && borrow == 0) break;
        }
    }
    Trim(q);
    return q;
}

#if defined(GEOMARK_HAS_UINT128)
using HalfGcd::Gcd; // Lehmer's runs and the half-gcd
#else
// gcd(a, b) by Stein's binary method; gcd(0, b) = b. The Euclid layer needs
// 128-bit integers.
TLimbs Gcd(TLimbs a, TLimbs b) {
    if (IsZero(a)) return b;
    if (IsZero(b)) return a;
    const int shift = std::min(TrailingZeroBits(a), TrailingZeroBits(b));
    ShiftRight(a, TrailingZeroBits(a));
    for (;;) {
        ShiftRight(b, TrailingZeroBits(b));
        if (CompareLimbs(a, b) > 0) std::swap(a, b);
        Subtract(b, a); // both odd: b - a is even or zero
        if (IsZero(b)) break;
    }
    for (int i = 0; i < shift; ++i) // shift is 0 whenever one of them is odd
        MultiplyAddSmall(a, 2, 0);
    return a;
}
#endif

// Whether r^k <= n.
bool PowerAtMost(const TLimbs& r, int k, const TLimbs& n) {
    TLimbs power = r;
    for (int i = 1; i < k; ++i) {
        power = Multiply(power, r);
        if (CompareLimbs(power, n) > 0) return false;
    }
    return CompareLimbs(power, n) <= 0;
}

// The integer k-th root of n >= 1 (the largest r with r^k <= n), bit by bit
// from the top: about bits(n) / k steps of k products each.
TLimbs IntegerRoot(const TLimbs& n, int k) {
    const int rootBits = (BitLength(n) + k - 1) / k;
    TLimbs r((static_cast<std::size_t>(rootBits) + 63) / 64, 0);
    for (int bit = rootBits - 1; bit >= 0; --bit) {
        r[static_cast<std::size_t>(bit / 64)] |= Limb{1} << (bit % 64);
        TLimbs trimmed = r;
        Trim(trimmed);
        if (!PowerAtMost(trimmed, k, n))
            r[static_cast<std::size_t>(bit / 64)] ^= Limb{1} << (bit % 64);
    }
    Trim(r);
    return r;
}

// b^e mod q for q < 2^32.
std::uint64_t PowerModSmall(std::uint64_t b, std::uint64_t e, std::uint64_t q) {
    std::uint64_t result = 1;
    for (b %= q; e != 0; e >>= 1, b = b * b % q)
        if (e & 1) result = result * b % q;
    return result;
}

bool IsSmallPrime(std::uint64_t q) {
    for (std::uint64_t d = 2; d * d <= q; ++d)
        if (q % d == 0) return false;
    return q >= 2;
}

// Whether n may be a k-th power (k prime): for primes q = 1 mod k, n mod q
// must be 0 or a k-th power residue, r^((q-1)/k) = 1. Each q passes a
// number that is no k-th power with probability about 1 / k; eight of them
// leave 1 in 256 non-squares and fewer non-powers to the root.
bool MayBePower(const TLimbs& n, int k) {
    constexpr int Tests = 8;
    int done = 0;
    for (std::uint64_t q = 2 * static_cast<std::uint64_t>(k) + 1; done < Tests; q += 2 * k) {
        if (!IsSmallPrime(q)) continue;
        ++done;
        const std::uint64_t r = RemainderSmall(n, static_cast<std::uint32_t>(q));
        if (r != 0 && PowerModSmall(r, (q - 1) / static_cast<std::uint64_t>(k), q) != 1)
            return false;
    }
    return true;
}

bool IsSquare(const TLimbs& n) {
    if (!MayBePower(n, 2)) return false;
    const TLimbs r = IntegerRoot(n, 2);
    return CompareLimbs(Multiply(r, r), n) == 0;
}

// n = root^k with k prime, k as small as may be, for an n without prime
// factors below TrialLimit (so k <= log2(n) / 10); k = 1 when n is no power.
// The residue tests of MayBePower rule most k out; the root costs about
// bits(n) / k products of k factors.
std::pair<TLimbs, int> PerfectPower(const TLimbs& n) {
    const int largest = BitLength(n) / 10;
    for (int k = 2; k <= largest; ++k) {
        if (!IsSmallPrime(static_cast<std::uint64_t>(k)) || !MayBePower(n, k)) continue;
        const TLimbs root = IntegerRoot(n, k);
        TLimbs power = root;
        for (int i = 1; i < k; ++i)
            power = Multiply(power, root);
        if (CompareLimbs(power, n) == 0) return {root, k};
    }
    return {n, 1};
}

// ---- Primality (Baillie-PSW) ------------------------------------------------

// Whether n (odd, above TrialLimit^2) is a strong probable prime to base 2:
// with n - 1 = d 2^s, d odd, 2^d = 1 or 2^(d 2^r) = -1 for some r < s. The
// power is left to right, each doubling of the base an addition.
template <typename Modulus>
bool StrongProbablePrimeToBaseTwo(const Modulus& mod, const TLimbs& n) {
    TLimbs d = n;
    SubtractSmall(d, 1);
    const int s = TrailingZeroBits(d);
    ShiftRight(d, s);
    auto x = mod.Add(mod.One(), mod.One());
    for (int bit = BitLength(d) - 2; bit >= 0; --bit) {
        x = mod.Multiply(x, x);
        if (Bit(d, bit)) x = mod.Add(x, x);
    }
    const auto minusOne = mod.Subtract(mod.Zero(), mod.One());
    if (mod.Equal(x, mod.One()) || mod.Equal(x, minusOne)) return true;
    for (int r = 1; r < s; ++r) {
        x = mod.Multiply(x, x);
        if (mod.Equal(x, minusOne)) return true;
        if (mod.Equal(x, mod.One())) return false;
    }
    return false;
}

// Whether n (odd, above TrialLimit^2) is a strong Lucas probable prime with
// Selfridge's parameters (StrongLucas.h).
template <typename Modulus>
bool StrongLucasProbablePrime(const Modulus& mod, const TLimbs& n) {
    const std::int64_t D = StrongLucas::SelfridgeD(
        [&n](std::uint64_t m) { return RemainderSmall(n, static_cast<std::uint32_t>(m)); },
        [&n] { return IsSquare(n); });
    if (D == 0) return false;
    TLimbs d = n;
    AddSmall(d, 1);
    const int s = TrailingZeroBits(d);
    ShiftRight(d, s);
    return StrongLucas::IsStrongLucasProbablePrime(
        mod, D, BitLength(d), [&d](int i) { return Bit(d, i); }, s);
}

// ---- Pollard's rho ----------------------------------------------------------

// Products of this many differences share one gcd in Brent's cycle search.
constexpr std::uint64_t RhoBatch = 128;
// Steps of rho before the elliptic curves take over: it finds factors up to
// about 2^30 within them, and the curves the larger ones sooner.
constexpr std::uint64_t RhoBudget = std::uint64_t{1} << 15;

// A divisor 1 < d < n of the odd composite n by Brent's variant of Pollard's
// rho on x -> x^2 + c, within budget steps in all; a c whose cycle closes
// modulo n itself is replaced by the next.
template <typename Modulus>
std::optional<TLimbs> RhoDivisor(const Modulus& mod, const TLimbs& n, std::uint64_t budget) {
    for (Limb c = 1; budget > 0; ++c) {
        const auto cr = mod.FromSmall(c);
        const auto step = [&mod, &cr](const auto& x) { return mod.Add(mod.Multiply(x, x), cr); };
        auto x = mod.Zero(), y = mod.One(), saved = y, product = mod.One();
        TLimbs divisor = {1};
        for (std::uint64_t length = 1; IsOne(divisor) && budget > 0; length *= 2) {
            x = y;
            for (std::uint64_t i = 0; i < length; ++i)
                y = step(y);
            for (std::uint64_t done = 0; done < length && IsOne(divisor); done += RhoBatch) {
                saved = y;
                const std::uint64_t batch = std::min({RhoBatch, length - done, budget});
                for (std::uint64_t i = 0; i < batch; ++i) {
                    y = step(y);
                    product = mod.Multiply(product, mod.Subtract(x, y));
                }
                budget -= batch;
                divisor = Gcd(Modulus::Plain(product), n);
                if (budget == 0) break;
            }
        }
        // The batch overshot to a multiple of n: redo it one difference at a time.
        if (CompareLimbs(divisor, n) == 0) {
            do {
                saved = step(saved);
                divisor = Gcd(Modulus::Plain(mod.Subtract(x, saved)), n);
            } while (IsOne(divisor));
        }
        if (!IsOne(divisor) && CompareLimbs(divisor, n) != 0) return divisor;
    }
    return std::nullopt;
}

// ---- Elliptic curves --------------------------------------------------------

// The levels of the search: factors of about digits decimal digits, the
// stage-1 bound and the number of curves, after the table of GMP-ECM's
// README (Zimmermann) from 15 digits on; the two smaller levels bridge the
// gap from rho. The last level is repeated without end.
struct EcmLevel {
    int digits;
    std::uint32_t B1;
    int curves;
};
constexpr std::array<EcmLevel, 9> EcmLevels = {{{10, 150, 10},
                                                {12, 500, 15},
                                                {15, 2000, 25},
                                                {20, 11000, 90},
                                                {25, 50000, 300},
                                                {30, 250000, 700},
                                                {35, 1000000, 1800},
                                                {40, 3000000, 5100},
                                                {45, 11000000, 10600}}};
// Stage 2 covers the primes from B1 to B2 = Stage2Ratio B1.
constexpr std::uint64_t Stage2Ratio = 100;

// What a level needs of primes, the same for every curve: the stage-1
// multipliers (each prime p <= B1 as often as p^e <= B1) and, for stage 2,
// the baby steps j (odd, prime to D, below D / 2) and for each giant step
// m D from m0 on a mask of the j with m D + j or m D - j a prime in
// (B1, B2].
struct EcmPlan {
    std::vector<std::uint32_t> multipliers;
    std::uint32_t D = 0;
    std::vector<std::uint32_t> babies;
    std::uint64_t m0 = 0;
    std::vector<std::array<std::uint64_t, 4>> masks; // 240 baby steps at most
};

// The primes up to limit by a sieve of the odd numbers (limit >= 2).
std::vector<std::uint32_t> PrimesUpTo(std::uint64_t limit) {
    std::vector<bool> composite(limit / 2 + 1, false); // index i: 2 i + 1
    std::vector<std::uint32_t> primes = {2};
    for (std::uint64_t i = 1; 2 * i + 1 <= limit; ++i) {
        if (composite[i]) continue;
        const std::uint64_t p = 2 * i + 1;
        primes.push_back(static_cast<std::uint32_t>(p));
        for (std::uint64_t j = p * p / 2; j <= limit / 2; j += p)
            composite[j] = true;
    }
    return primes;
}

EcmPlan MakePlan(std::uint32_t B1) {
    EcmPlan plan;
    const std::uint64_t B2 = Stage2Ratio * B1;
    const std::vector<std::uint32_t> primes = PrimesUpTo(B2);
    for (const std::uint32_t p : primes) {
        if (p > B1) break;
        for (std::uint64_t power = p; power <= B1; power *= p)
            plan.multipliers.push_back(p);
    }
    // D = 2310 = 2 3 5 7 11 gives 240 baby steps; small levels take 210 (24).
    plan.D = B1 >= 2310 ? 2310 : 210;
    std::vector<int> babyIndex(plan.D / 2, -1);
    for (std::uint32_t j = 1; j < plan.D / 2; j += 2)
        if (std::gcd(j, plan.D) == 1) {
            babyIndex[j] = static_cast<int>(plan.babies.size());
            plan.babies.push_back(j);
        }
    const auto windowOf = [&plan](std::uint64_t q) { return (q + plan.D / 2) / plan.D; };
    const auto first = std::upper_bound(primes.begin(), primes.end(), B1);
    plan.m0 = windowOf(*first);
    plan.masks.assign(windowOf(primes.back()) - plan.m0 + 1, {0, 0, 0, 0});
    for (auto q = first; q != primes.end(); ++q) {
        const std::uint64_t m = windowOf(*q);
        const std::uint64_t j = *q > m * plan.D ? *q - m * plan.D : m * plan.D - *q;
        const int index = babyIndex[j];
        plan.masks[m - plan.m0][static_cast<std::size_t>(index / 64)] |= std::uint64_t{1}
                                                                         << (index % 64);
    }
    return plan;
}

// The plan of level i, built on first use.
const EcmPlan& PlanOfLevel(std::size_t i) {
    static std::array<std::once_flag, EcmLevels.size()> built;
    static std::array<EcmPlan, EcmLevels.size()> plans;
    std::call_once(built[i], [i] { plans[i] = MakePlan(EcmLevels[i].B1); });
    return plans[i];
}

// 1 / b mod n for the plain value b < n, as a residue, by the binary
// method: u = x1 b and v = x2 b (mod n) throughout, with x1 and x2 residues
// (halving and subtracting act on residues as on plain values). Otherwise,
// when gcd(b, n) = g is not 1, no inverse and g.
template <typename Modulus>
std::pair<std::optional<typename Modulus::Residue>, TLimbs> Inverse(const Modulus& mod,
                                                                    const TLimbs& n, TLimbs u) {
    TLimbs v = n;
    auto x1 = mod.One(), x2 = mod.Zero();
    while (!IsZero(u)) {
        while (!IsOdd(u)) {
            ShiftRight(u, 1);
            x1 = mod.Halve(x1);
        }
        if (CompareLimbs(u, v) < 0) {
            std::swap(u, v);
            std::swap(x1, x2);
        }
        Subtract(u, v); // both odd
        x1 = mod.Subtract(x1, x2);
    }
    if (IsOne(v)) return {x2, v};
    return {std::nullopt, v};
}

template <typename Modulus>
struct Point {
    typename Modulus::Residue X, Z;
};

// Montgomery's x-only arithmetic on one curve modulo n: doubling (2 squares,
// 2 products) and the addition of two points whose difference is known (2
// squares, 4 products).
template <typename Modulus>
class Curve {
public:
    using Residue = typename Modulus::Residue;
    using P = Point<Modulus>;

    Curve(const Modulus& mod, const Residue& a24) : mod_(mod), a24_(a24) {}

    // 2 p: with s = (X + Z)^2, d = (X - Z)^2 and t = s - d = 4 X Z, (s d : t (d + a24 t)).
    P Double(const P& p) const {
        const Residue s = Square(mod_.Add(p.X, p.Z)), d = Square(mod_.Subtract(p.X, p.Z));
        const Residue t = mod_.Subtract(s, d);
        return {mod_.Multiply(s, d), mod_.Multiply(t, mod_.Add(d, mod_.Multiply(a24_, t)))};
    }

    // p + q from their difference: with u = (Xp - Zp)(Xq + Zq) and
    // v = (Xp + Zp)(Xq - Zq), (Zdiff (u + v)^2 : Xdiff (u - v)^2).
    P Add(const P& p, const P& q, const P& difference) const {
        const Residue u = mod_.Multiply(mod_.Subtract(p.X, p.Z), mod_.Add(q.X, q.Z));
        const Residue v = mod_.Multiply(mod_.Add(p.X, p.Z), mod_.Subtract(q.X, q.Z));
        return {mod_.Multiply(difference.Z, Square(mod_.Add(u, v))),
                mod_.Multiply(difference.X, Square(mod_.Subtract(u, v)))};
    }

    // k p for k >= 1 by Montgomery's ladder (r1 - r0 = p throughout).
    P Multiple(const P& p, std::uint64_t k) const {
        if (k == 1) return p;
        P r0 = p, r1 = Double(p);
        for (int bit = std::bit_width(k) - 2; bit >= 0; --bit) {
            if ((k >> bit) & 1) {
                r0 = Add(r0, r1, p);
                r1 = Double(r1);
            } else {
                r1 = Add(r0, r1, p);
                r0 = Double(r0);
            }
        }
        return r0;
    }

private:
    Residue Square(const Residue& x) const { return mod_.Multiply(x, x); }

    const Modulus& mod_;
    Residue a24_;
};

// A divisor 1 < d < n from the curve of Suyama's parameter sigma (6 or
// more): u = sigma^2 - 5, v = 4 sigma, the point (u^3 : v^3) on the curve
// with a24 = (v - u)^3 (3 u + v) / (16 u^3 v). Stage 1 multiplies the point
// by every prime power up to B1; stage 2 looks for one more prime q in
// (B1, B2] as the product of X(m D Q) Z(j Q) - X(j Q) Z(m D Q) over the
// pairs with q = m D +- j, each term as (Xm - Xj)(Zm + Zj) - Xm Zm + Xj Zj
// (one product with the Xj Zj of the baby steps made once).
template <typename Modulus>
std::optional<TLimbs> CurveDivisor(const Modulus& mod, const TLimbs& n, Limb sigma,
                                   const EcmPlan& plan) {
    using Residue = typename Modulus::Residue;
    using P = Point<Modulus>;
    const auto product = [&mod](const Residue& a, const Residue& b) { return mod.Multiply(a, b); };
    const auto cube = [&](const Residue& x) { return product(product(x, x), x); };
    const auto divisorOf = [&n](TLimbs g) -> std::optional<TLimbs> {
        if (IsOne(g) || CompareLimbs(g, n) == 0) return std::nullopt;
        return g;
    };

    const Residue s = mod.FromSmall(sigma);
    const Residue u = mod.Subtract(product(s, s), mod.FromSmall(5));
    const Residue v = product(mod.FromSmall(4), s);
    const Residue u3 = cube(u);
    const Residue numerator =
        product(cube(mod.Subtract(v, u)), mod.Add(product(mod.FromSmall(3), u), v));
    const Residue denominator = product(product(mod.FromSmall(16), u3), v);
    const auto [inverse, g] = Inverse(mod, n, mod.FromForm(denominator));
    if (!inverse) return divisorOf(g);
    const Curve<Modulus> curve(mod, product(numerator, *inverse));

    P q = {u3, cube(v)};
    for (const std::uint32_t p : plan.multipliers)
        q = curve.Multiple(q, p);
    if (auto d = divisorOf(Gcd(Modulus::Plain(q.Z), n))) return d;
    if (mod.IsZero(q.Z)) return std::nullopt; // the whole group order divided the multiplier

    // Baby steps j Q for odd j < D / 2: j Q = (j - 2) Q + 2 Q, the
    // difference (j - 4) Q (Q itself for j = 3).
    const P q2 = curve.Double(q);
    std::vector<P> babies;
    std::vector<Residue> babyXZ;
    P before = q, last = q; // (j - 4) Q and (j - 2) Q
    for (std::uint32_t j = 1, next = 0; next < plan.babies.size(); j += 2) {
        const P current = j == 1 ? q : j == 3 ? curve.Add(q, q2, q) : curve.Add(last, q2, before);
        if (j >= 3) {
            before = j == 3 ? q : last;
            last = current;
        }
        if (j == plan.babies[next]) {
            babies.push_back(current);
            babyXZ.push_back(product(current.X, current.Z));
            ++next;
        }
    }
    // Giant steps m D Q from m0 on: (m + 1) D Q = m D Q + D Q, the difference (m - 1) D Q.
    const P giant = curve.Multiple(q, plan.D);
    P previous = curve.Multiple(q, plan.m0 * plan.D);
    P current = curve.Multiple(q, (plan.m0 + 1) * plan.D);
    Residue accumulated = mod.One();
    for (std::size_t w = 0; w < plan.masks.size(); ++w) {
        const P& g = w == 0 ? previous : current;
        const Residue gXZ = product(g.X, g.Z);
        for (std::size_t word = 0; word < 4; ++word)
            for (std::uint64_t bits = plan.masks[w][word]; bits != 0; bits &= bits - 1) {
                const auto b = word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
                const Residue term = mod.Add(
                    mod.Subtract(product(mod.Subtract(g.X, babies[b].X), mod.Add(g.Z, babies[b].Z)),
                                 gXZ),
                    babyXZ[b]);
                accumulated = product(accumulated, term);
            }
        if (w > 0) {
            const P following = curve.Add(current, giant, previous);
            previous = current;
            current = following;
        }
    }
    return divisorOf(Gcd(Modulus::Plain(accumulated), n));
}

// ---- Driver -----------------------------------------------------------------

// f(mod) with the Montgomery modulus that suits the length of the odd n >= 3.
template <typename F>
auto WithModulus(const TLimbs& n, F&& f) {
#if defined(GEOMARK_HAS_UINT128)
    if (n.size() <= 2) return f(U128Modulus(ToUInt128(n)));
#else
    if (n.size() <= 2) return f(LimbModulus<2>(n));
#endif
    if (n.size() <= 3) return f(LimbModulus<3>(n));
    if (n.size() <= 4) return f(LimbModulus<4>(n));
    if (n.size() <= 6) return f(LimbModulus<6>(n));
    if (n.size() <= 8) return f(LimbModulus<8>(n));
    return f(LimbModulus<0>(n));
}

// Baillie-PSW for an odd n above TrialLimit^2 without a factor below TrialLimit.
bool PassesBailliePSW(const TLimbs& n) {
    return WithModulus(n, [&n](const auto& mod) {
        return StrongProbablePrimeToBaseTwo(mod, n) && StrongLucasProbablePrime(mod, n);
    });
}

// Whether n (no factor below TrialLimit) is prime by Baillie-PSW, below
// 2^64 Montgomery64's on one-word residues.
bool IsPrimeAfterTrialDivision(const TLimbs& n) {
    if (n.size() == 1)
        return n[0] < std::uint64_t{TrialLimit} * TrialLimit ||
               Montgomery64::IsPrimeByBailliePSW(n[0]);
    return PassesBailliePSW(n);
}

// A divisor 1 < d < n of an odd composite n that is no perfect power: rho,
// then the curves of each level in turn, the last level without end; below
// 2^64 Montgomery64's rho alone, which ends within some 2^16 steps.
TLimbs FindDivisor(const TLimbs& n, const FactorProgressReport& progress) {
    if (n.size() == 1) return LimbsOf(Montgomery64::RhoDivisor(n[0]));
    return WithModulus(n, [&](const auto& mod) {
        if (auto d = RhoDivisor(mod, n, RhoBudget)) return *d;
        Limb sigma = 6;
        for (std::size_t level = 0;; level = std::min(level + 1, EcmLevels.size() - 1)) {
            const EcmLevel& l = EcmLevels[level];
            const EcmPlan& plan = PlanOfLevel(level);
            for (int curve = 1; curve <= l.curves; ++curve) {
                if (progress) progress({l.digits, l.B1, curve, l.curves});
                if (auto d = CurveDivisor(mod, n, sigma++, plan)) return *d;
            }
        }
    });
}

// Appends the prime factors of n (> 1, no factor below TrialLimit) to primes.
void SplitIntoPrimes(const TLimbs& n, std::vector<TLimbs>& primes,
                     const FactorProgressReport& progress) {
    if (IsPrimeAfterTrialDivision(n)) {
        primes.push_back(n);
        return;
    }
    const auto [root, k] = PerfectPower(n);
    if (k > 1) {
        std::vector<TLimbs> rootPrimes;
        SplitIntoPrimes(root, rootPrimes, progress);
        for (int i = 0; i < k; ++i)
            primes.insert(primes.end(), rootPrimes.begin(), rootPrimes.end());
        return;
    }
    const TLimbs d = FindDivisor(n, progress);
    SplitIntoPrimes(d, primes, progress);
    SplitIntoPrimes(ExactQuotient(n, d), primes, progress);
}

} // namespace

// ---- Public routines ----------------------------------------------------------

bool Montgomery::IsStrongProbablePrimeToBaseTwo(const TLimbs& n) {
    return WithModulus(n, [&n](const auto& mod) { return StrongProbablePrimeToBaseTwo(mod, n); });
}

bool Montgomery::IsStrongLucasProbablePrime(const TLimbs& n) {
    return WithModulus(n, [&n](const auto& mod) { return StrongLucasProbablePrime(mod, n); });
}

TLimbs LimbsFromDecimal(std::string_view digits) {
    TLimbs n;
    constexpr std::size_t Chunk = 19;
    std::size_t first = digits.size() % Chunk;
    if (first == 0) first = Chunk;
    for (std::size_t start = 0, length = first; start < digits.size();
         start += length, length = Chunk) {
        Limb chunk = 0, scale = 1;
        for (const char c : digits.substr(start, length)) {
            chunk = chunk * 10 + static_cast<Limb>(c - '0');
            scale *= 10;
        }
        MultiplyAddSmall(n, length == Chunk ? TenTo19 : scale, chunk);
    }
    Trim(n);
    return n;
}

std::string LimbsToDecimal(const TLimbs& n) {
    if (n.empty()) return "0";
    TLimbs rest = n;
    std::vector<std::uint32_t> groups; // of nine digits, lowest first
    while (!rest.empty())
        groups.push_back(DivideSmall(rest, TenTo9));
    std::string text = std::to_string(groups.back());
    for (std::size_t i = groups.size() - 1; i-- > 0;) {
        const std::string group = std::to_string(groups[i]);
        text.append(9 - group.size(), '0').append(group);
    }
    return text;
}

int CompareLimbs(const TLimbs& a, const TLimbs& b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return CompareRaw(a.data(), b.data(), a.size());
}

bool IsBailliePSWPrime(const TLimbs& n) {
    if (n.size() == 1) return Montgomery64::IsPrime(n[0]);
    if (n.empty()) return false;
    for (const std::uint32_t p : SmallPrimes) {
        if (n.size() == 1 && n[0] == p) return true;
        if (RemainderSmall(n, p) == 0) return false;
    }
    return IsPrimeAfterTrialDivision(n);
}

TLimbs NextPrime(const TLimbs& n) {
    if (CompareLimbs(n, {2}) < 0) return {2};
    TLimbs m = n;
    AddSmall(m, IsOdd(m) ? 2 : 1);
    while (!IsBailliePSWPrime(m))
        AddSmall(m, 2);
    return m;
}

TLimbs PreviousPrime(const TLimbs& n) {
    if (CompareLimbs(n, {2}) <= 0) return {};
    if (CompareLimbs(n, {3}) == 0) return {2};
    TLimbs m = n;
    SubtractSmall(m, IsOdd(m) ? 2 : 1);
    while (!IsBailliePSWPrime(m)) // ends at 3 at the latest
        SubtractSmall(m, 2);
    return m;
}

std::vector<TLimbs> PrimeFactors(const TLimbs& n, const FactorProgressReport& progress) {
    std::vector<TLimbs> primes;
    if (n.empty() || IsOne(n)) return primes;
    TLimbs rest = n;
    const int twos = TrailingZeroBits(rest);
    primes.assign(static_cast<std::size_t>(twos), TLimbs{2});
    ShiftRight(rest, twos);
    for (std::size_t i = 1; i < SmallPrimes.size() && !IsOne(rest); ++i) {
        const std::uint32_t p = SmallPrimes[i];
        if (rest.size() == 1 && rest[0] < std::uint64_t{p} * p) break; // rest is prime
        while (RemainderSmall(rest, p) == 0) {
            DivideSmall(rest, p);
            primes.push_back({p});
        }
    }
    if (!IsOne(rest)) {
        const std::size_t small = primes.size();
        SplitIntoPrimes(rest, primes, progress);
        std::sort(primes.begin() + static_cast<std::ptrdiff_t>(small), primes.end(),
                  [](const TLimbs& a, const TLimbs& b) { return CompareLimbs(a, b) < 0; });
    }
    return primes;
}

std::vector<TInteger> PrimeFactors(const TInteger& n, const FactorProgressReport& progress) {
    std::vector<TInteger> factors;
    for (const TLimbs& p :
         PrimeFactors(Convert::LimbsFromDigits(n.Digits().data(), n.Digits().size(), n.GetBase()),
                      progress)) {
        TInteger f;
        f.Create(0);
        DigitsOf(f) = Convert::DigitsFromLimbs(p.data(), p.size(), f.GetBase());
        SignOf(f) = 1;
        factors.push_back(f);
    }
    return factors;
}

} // namespace BigIntegers
