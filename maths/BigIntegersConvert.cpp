// SPDX-License-Identifier: MIT
// BigIntegers, the conversion layer (BigIntegersConvert.h): natural numbers
// between digit runs of base B and 64-bit limbs, by halves on fast products,
// and between limbs and hexadecimal text. It sits on the digits layer (the
// schoolbook rows of base B), the transform layer (long products of digits)
// and the limb layer (products of limbs), and calls nothing above them.
//
// Notation: B the digit base (a power of ten, 10 to 10^6), W = 2^64 the limb
// base; runs are least significant first. Invariants: every run handed
// between the routines here is normalised (digits below B, limbs any value)
// and trimmed of high zeros, zero being the empty run; P_i = P_0^(2^i) is
// B^(leaf × 2^i) as limbs or W^(leaf × 2^i) as digits of B.
#include "BigIntegersConvert.h"

#include "BigIntegersDigits.h"
#include "BigIntegersLimbs.h"
#include "BigIntegersMontgomery.h"
#include "BigIntegersThresholds.h"
#include "BigIntegersTransform.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <deque>
#include <functional>

namespace BigIntegers::Convert {

namespace {

using Montgomery::AddWithCarry;
using Montgomery::Limb;
using Montgomery::MultiplyWide;

// The leaves of limbs to digits take the limbs in halves of 32 bits: a digit
// times 2^32 plus a carry stays below 2^62 for every B up to 10^6.
constexpr int HalfLimbBits = 32;
constexpr Limb HalfLimbMask = 0xFFFFFFFF;
// The leaves of digits to limbs take digits in chunks of value below 10^18
// (and W): the largest k with B^k <= ChunkLimit.
constexpr Limb ChunkLimit = 1000000000000000000;
constexpr std::string_view HexDigits = "0123456789ABCDEF";
constexpr int BitsPerHexDigit = 4;
constexpr std::size_t HexDigitsPerLimb = 16;
// The powers kept per thread: those of at most this many limbs (4 MiB as
// limbs, 10^7 decimal digits); a longer one is formed per call, for values
// of more than some 2·10^7 decimal digits, where its square costs a small
// share of the conversion.
constexpr std::size_t ConvertCachedPowerLimbs = std::size_t{1} << 19;

// ---- Digit runs of base B ------------------------------------------------------

void TrimDigits(TDigits& d) {
    while (!d.empty() && d.back() == 0)
        d.pop_back();
}

// w := w + v at base B, for w at least as long as v.
void AddDigits(TDigits& w, const TDigits& v, TDigit B) {
    TDigit carry = 0;
    std::size_t i = 0;
    for (; i < v.size() || (carry != 0 && i < w.size()); ++i) {
        const TDigit t = w[i] + (i < v.size() ? v[i] : 0) + carry;
        carry = t >= B;
        w[i] = t - carry * B;
    }
    if (carry != 0) w.push_back(carry);
}

// x × y at base B (x × x when y is x): the transform when the shorter has
// ConvertTransformMinDigits digits, below it the digits layer's rows.
TDigits DigitProduct(const TDigits& x, const TDigits& y, TDigit B) {
    if (x.empty() || y.empty()) return {};
    const std::size_t nx = x.size(), ny = y.size();
    TDigits w(nx + ny + 1, 0);
    if (std::min(nx, ny) >= ConvertTransformMinDigits &&
        TransformProduct(x.data(), nx, y.data(), ny, w.data(), B)) {
    } else if (B == WorkingBase && std::min(nx, ny) <= SmallProductDigits) {
        SmallProduct(x.data(), nx, y.data(), ny, w.data());
    } else {
        WithBaseDivider(B, [&](const auto& div) {
            SchoolRows(x.data(), nx, y.data(), ny, w.data(), div);
            w[nx + ny] = PropagateCarries(w.data(), nx + ny, div);
        });
    }
    TrimDigits(w);
    return w;
}

// ---- Leaves -----------------------------------------------------------------------

// a := a × f + v.
void MultiplyAdd(TLimbs& a, Limb f, Limb v) {
    Limb carry = v;
    for (Limb& x : a) {
#if defined(GEOMARK_HAS_UINT128)
        const Montgomery::UInt128 t = static_cast<Montgomery::UInt128>(x) * f + carry;
        x = static_cast<Limb>(t);
        carry = static_cast<Limb>(t >> 64);
#else
        const Montgomery::WideProduct p = MultiplyWide(x, f);
        Limb c = 0;
        x = AddWithCarry(p.low, carry, c);
        carry = p.high + c;
#endif
    }
    if (carry != 0) a.push_back(carry);
}

// The limbs of d[0..n) by Horner's rule on chunks of k digits, B^k <=
// ChunkLimit, from the top: time n^2 k / 19 word products at most.
TLimbs LeafLimbs(const TDigit* d, std::size_t n, TDigit B) {
    std::size_t k = 1;
    for (Limb p = static_cast<Limb>(B); p <= ChunkLimit / static_cast<Limb>(B); p *= B)
        ++k;
    TLimbs a;
    for (std::size_t i = n; i > 0;) {
        const std::size_t c = i % k != 0 ? i % k : k;
        Limb f = 1, v = 0;
        for (std::size_t j = 0; j < c; ++j) {
            v = v * static_cast<Limb>(B) + static_cast<Limb>(d[i - 1 - j]);
            f *= static_cast<Limb>(B);
        }
        i -= c;
        MultiplyAdd(a, f, v);
    }
    Montgomery::Trim(a);
    return a;
}

// The digits of l[0..n) by Horner's rule on halves of 32 bits from the top.
TDigits LeafDigits(const Limb* l, std::size_t n, TDigit B) {
    TDigits d;
    WithBaseDivider(B, [&](const auto& div) {
        const auto take = [&](Limb half) {
            TDigit carry = static_cast<TDigit>(half);
            for (TDigit& x : d) {
                const TDigit t = (x << HalfLimbBits) + carry;
                carry = div.Quotient(t);
                x = t - carry * B;
            }
            for (; carry != 0; carry = div.Quotient(carry))
                d.push_back(carry - div.Quotient(carry) * B);
        };
        for (std::size_t i = n; i-- > 0;) {
            take(l[i] >> HalfLimbBits);
            take(l[i] & HalfLimbMask);
        }
    });
    TrimDigits(d);
    return d;
}

// ---- Powers, cached per thread ---------------------------------------------------

// The leaf lengths: digits of base B, and limbs.
std::size_t LeafDigitCount(TDigit B) {
    std::size_t decimals = 0;
    for (TDigit p = B; p >= 10; p /= 10)
        ++decimals;
    return std::max<std::size_t>(1, ConvertLeafDecimalDigits / decimals);
}

struct TPowers {
    TDigit base = 0;
    std::deque<TLimbs> ofBase;  // B^(leaf 2^i) as limbs
    std::deque<TDigits> ofWord; // W^(leaf 2^i) as digits of B
};
// (Kept to the end of the process under MinGW, as BigIntegers' pool is.)
#if defined(__MINGW32__)
thread_local TPowers& CachedPowers = *new TPowers;
#else
thread_local TPowers CachedPowers;
#endif

// The powers of one call: the thread's cached ones, for B, then those of
// this call alone once one passes ConvertCachedPowerLimbs limbs (limbs tells
// a run's size in limbs). References stay valid for the call (deques).
template <class TRun>
class TLadder {
public:
    TLadder(std::deque<TRun>& cached, const std::function<TRun()>& first,
            std::function<TRun(const TRun&)> square, std::function<double(const TRun&)> limbs)
        : cached_(cached), square_(std::move(square)), limbs_(std::move(limbs)) {
        if (cached_.empty()) cached_.push_back(first());
    }
    const TRun& operator[](std::size_t i) {
        while (cached_.size() + own_.size() <= i) {
            TRun next = square_(own_.empty() ? cached_.back() : own_.back());
            if (own_.empty() && limbs_(next) <= double(ConvertCachedPowerLimbs))
                cached_.push_back(std::move(next));
            else
                own_.push_back(std::move(next));
        }
        return i < cached_.size() ? cached_[i] : own_[i - cached_.size()];
    }

private:
    std::deque<TRun>& cached_;
    std::deque<TRun> own_;
    std::function<TRun(const TRun&)> square_;
    std::function<double(const TRun&)> limbs_;
};

TPowers& PowersFor(TDigit B) {
    if (CachedPowers.base != B) {
        CachedPowers.ofBase.clear();
        CachedPowers.ofWord.clear();
        CachedPowers.base = B;
    }
    return CachedPowers;
}

// The level i of a run of n > leaf: leaf 2^i < n <= leaf 2^(i+1).
std::size_t Level(std::size_t leaf, std::size_t n) {
    std::size_t i = 0;
    while ((leaf << (i + 1)) < n)
        ++i;
    return i;
}

// ---- By halves ----------------------------------------------------------------------

// The value of the run r[0..n) of one radix in the other (TTarget: limbs,
// or digits of B): a run of at most leaf places by leafValue (Horner's
// rule), a longer one as hi × P_i + lo, lo the m = leaf 2^i low places of
// r converted on their own and hi the rest (leaf 2^i < n <= leaf 2^(i+1)),
// by the product and the sum of the target radix.
template <class TPlace, class TTarget>
struct TByHalves {
    std::size_t leaf;
    TLadder<TTarget>& P;
    std::function<TTarget(const TPlace*, std::size_t)> leafValue;
    std::function<TTarget(const TTarget&, const TTarget&)> product;
    std::function<void(TTarget&, const TTarget&)> add;

    TTarget operator()(const TPlace* r, std::size_t n) const {
        while (n > 0 && r[n - 1] == 0)
            --n;
        if (n <= leaf) return leafValue(r, n);
        const std::size_t i = Level(leaf, n), m = leaf << i;
        TTarget w = product((*this)(r + m, n - m), P[i]);
        add(w, (*this)(r, m));
        return w;
    }
};

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

} // namespace

TLimbs LimbsFromDigits(const TDigit* d, std::size_t n, TDigit B) {
    const std::size_t leaf = LeafDigitCount(B);
    if (n <= leaf) return LeafLimbs(d, n, B);
    TLadder<TLimbs> P(
        PowersFor(B).ofBase,
        [&] {
            TDigits one(leaf + 1, 0);
            one[leaf] = 1;
            return LeafLimbs(one.data(), one.size(), B);
        },
        [](const TLimbs& x) { return Limbs::Product(x, x); },
        [](const TLimbs& x) { return double(x.size()); });
    const TByHalves<TDigit, TLimbs> byHalves{
        leaf, P, [B](const TDigit* r, std::size_t m) { return LeafLimbs(r, m, B); }, Limbs::Product,
        Limbs::AddTo};
    return byHalves(d, n);
}

TDigits DigitsFromLimbs(const TLimb* l, std::size_t n, TDigit B) {
    const auto byHalves = [&] {
        const double limbsPerDigit = std::log2(double(B)) / 64;
        TLadder<TDigits> P(
            PowersFor(B).ofWord,
            [&] {
                TLimbs one(ConvertLeafLimbs + 1, 0);
                one[ConvertLeafLimbs] = 1;
                return LeafDigits(one.data(), one.size(), B);
            },
            [B](const TDigits& x) { return DigitProduct(x, x, B); },
            [limbsPerDigit](const TDigits& x) { return double(x.size()) * limbsPerDigit; });
        const TByHalves<Limb, TDigits> byHalves{
            ConvertLeafLimbs, P, [B](const Limb* r, std::size_t m) { return LeafDigits(r, m, B); },
            [B](const TDigits& x, const TDigits& y) { return DigitProduct(x, y, B); },
            [B](TDigits& w, const TDigits& v) { AddDigits(w, v, B); }};
        return byHalves(l, n);
    };
    TDigits d = n <= ConvertLeafLimbs ? LeafDigits(l, n, B) : byHalves();
    if (d.empty()) d.push_back(0);
    return d;
}

TLimbs LimbsFromHex(std::string_view hex) {
    TLimbs limbs((hex.size() + HexDigitsPerLimb - 1) / HexDigitsPerLimb, 0);
    for (std::size_t i = 0; i < hex.size(); ++i) {
        const std::size_t at = hex.size() - 1 - i; // digit i from the bottom
        limbs[i / HexDigitsPerLimb] |= static_cast<Limb>(HexValue(hex[at]))
                                       << (BitsPerHexDigit * (i % HexDigitsPerLimb));
    }
    Montgomery::Trim(limbs);
    return limbs;
}

std::string HexFromLimbs(const TLimbs& n) {
    if (n.empty()) return "0";
    // The top limb's digits without leading zeros, then 16 to every limb.
    const auto top =
        static_cast<std::size_t>(std::bit_width(n.back()) + BitsPerHexDigit - 1) / BitsPerHexDigit;
    std::string text(top + HexDigitsPerLimb * (n.size() - 1), '0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[text.size() - 1 - i] =
            HexDigits[(n[i / HexDigitsPerLimb] >> (BitsPerHexDigit * (i % HexDigitsPerLimb))) & 15];
    return text;
}

} // namespace BigIntegers::Convert
