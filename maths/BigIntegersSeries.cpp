// SPDX-License-Identifier: MIT
// BigIntegers, the series layer (BigIntegersSeries.h): n! by binary
// splitting over the products of runs, and Fibonacci numbers by fast
// doubling on squares. Calls only the signed values below it.
//
// Notation: [lo, hi] is a run of consecutive factors; n the argument of the
// public routine, whose last factor passes no messages.
#include "BigIntegersSeries.h"

#include "BigIntegersRepresentation.h"
#include "BigIntegersThresholds.h"
#include "Platform.h"

#include <bit>
#include <utility>

namespace BigIntegers {

namespace {

// Mult by an Int64 makes one pass over the digits below this multiplier.
constexpr std::int64_t OnePassMultiplierLimit = 2147483647;
// Factorial lets pending messages through after the factor f when (f - 1
// and this mask) = mask: four times in every 128 factors.
constexpr std::int64_t FactorialMessageMask = 79;

// x := lo × (lo + 1) × ... × hi by sequential products, the factors
// gathered into multipliers below OnePassMultiplierLimit; messages for the
// factors below n.
void RunProduct(TInteger& x, std::int64_t lo, std::int64_t hi, std::int64_t n) {
    x.Assign(std::int64_t{1});
    std::int64_t m = 1;
    for (std::int64_t f = lo; f <= hi; ++f) {
        if (m > OnePassMultiplierLimit / f) {
            x.Mult(m);
            m = 1;
        }
        m *= f;
        if (f < n && ((f - 1) & FactorialMessageMask) == FactorialMessageMask)
            Platform::ProcessMessages();
    }
    x.Mult(m);
}

// a := a^2: FastSquare's paths from KaratsubaMinDigits digits, the
// schoolbook square below (Pow's rule).
void SquareOf(TInteger& a) {
    if (a.DigitArrayLength() >= KaratsubaMinDigits)
        a.FastSquare();
    else
        a.Square();
}

} // namespace

// Runs of FactorialLeafFactors, halved by count: the upper half's factors
// are the larger, but at most twice as long in digits.
void TSeries::Factorial(TInteger& x, std::int64_t n) {
    struct TTree {
        std::int64_t n;
        void operator()(TInteger& x, std::int64_t lo, std::int64_t hi) const {
            if (hi - lo < static_cast<std::int64_t>(FactorialLeafFactors)) {
                RunProduct(x, lo, hi, n);
                return;
            }
            const std::int64_t mid = lo + (hi - lo) / 2;
            TInteger upper;
            (*this)(x, lo, mid);
            (*this)(upper, mid + 1, hi);
            QuietFastMult(x, upper);
        }
    };
    TTree{n}(x, 1, n);
}

void TSeries::Fibonacci(TInteger& x, std::int64_t n) {
    if (n == 0) {
        x.Assign(std::int64_t{0});
        return;
    }
    // a = F(k), b = F(k - 1), from k = 1.
    TInteger a(1), b(0);
    std::int64_t k = 1;
    for (int bit = std::bit_width(static_cast<std::uint64_t>(n)) - 2; bit >= 0; --bit) {
        Platform::ProcessMessages();
        SquareOf(a);
        SquareOf(b);
        TInteger previous(a); // F(2k - 1) = F(k)^2 + F(k - 1)^2
        previous.Add(b);
        a.Mult(std::int64_t{4}); // F(2k + 1) = 4 F(k)^2 - F(k - 1)^2 + 2 (-1)^k
        a.Subtract(b);
        a.Add(std::int64_t{k % 2 != 0 ? -2 : 2});
        b = a; // F(2k) = F(2k + 1) - F(2k - 1)
        b.Subtract(previous);
        if ((n >> bit) & 1) {
            k = 2 * k + 1; // (F(2k + 1), F(2k))
        } else {
            k = 2 * k; // (F(2k), F(2k - 1))
            a = std::move(b);
            b = std::move(previous);
        }
    }
    x = std::move(a);
}

} // namespace BigIntegers
