// SPDX-License-Identifier: MIT
// BigIntegers, internal: the division layer, built on the digits layer.
// Short division by one digit, the bits and hexadecimal digits taken off a
// magnitude, and the long division by a divisor made ready once
// (TLongDivisor). Not installed; the notation and the invariants are stated
// at the top of BigIntegersDivision.cpp. Like the digits layer it sees digit
// runs (const TDigit*, length, base, scratch) alone: it knows nothing of
// TInteger, of the unit's state or of messages, and reports what cannot
// happen for normalised operands by its results.
#pragma once

#include "BigIntegersDigits.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace BigIntegers {

// The quotient digits of one block with their rows: q[r] belongs to the row
// that starts r - (BlockRows - 1) slots above the lowest row of the block;
// rows missing from a short block have q 0.
using TBlockQuotients = std::array<TDigit, BlockRows>;

// The fixed values of one long division: the normalised divisor v (n + 1
// digits, BlockRows - 1 zeros readable below v[0]), den = v[n-1] × B +
// v[n-2], and spread, a bound on the carry between unsettled slots of the
// working remainder: a slot is in at most n rows and loses less than B² in
// each.
struct TDivisor {
    const TDigit* v;
    std::size_t n;
    TDigit den;
    TDigit spread;
    // v[n-4] × B + v[n-5], the row's part of the two slots below the window
    // top.
    TDigit den2;
};

// The divisor 2 <= v < B of a short division, for quotients t / v of 0 <= t
// < 2^62: through the trial reciprocal where that is exact (128-bit
// products), through the / operator else.
class TShortDivisor {
public:
#if defined(__SIZEOF_INT128__)
    explicit TShortDivisor(TDigit v) : reciprocal_(v) {
    }
    TDigit Quotient(TDigit t) const {
        return ReciprocalQuotient(t, reciprocal_);
    }

private:
    TTrialReciprocal reciprocal_;
#else
    explicit TShortDivisor(TDigit v) : v_(v) {
    }
    TDigit Quotient(TDigit t) const {
        return t / v_;
    }

private:
    TDigit v_;
#endif
};

// A divisor V[0..n) of n >= 2 normalised digits of base B (10 to 10^6, top
// digit not 0) made ready for the long division once, for a run of
// divisions by it (ModPow reduces by one modulus after every product):
// V' = V × f, its trial denominator with its reciprocal, and the bound on the
// carries of the working remainder. V' lives in scratch, n + BlockRows slots
// (DivisorScratchSlots) that the caller keeps while the divisor is in use; V
// itself is not read again.
class TLongDivisor {
public:
    TLongDivisor(const TDigit* V, std::size_t n, TDigit base, TDigit* scratch);

    // The scratch slots a divisor of n digits needs.
    static constexpr std::size_t DivisorScratchSlots(std::size_t n) { return n + BlockRows; }
    // The divisor's length n.
    std::size_t Length() const { return n_; }

    // Q[0 .. m-n] := U div V and W[0 .. n] := U mod V (normalised, high zeros
    // possible) for the m >= n normalised digits U; W holds m + 1 slots of
    // working room, the slots above n left 0. Gives the number of borrows
    // left over by a quotient digit's correction, 0 unless an operand was not
    // normalised.
    std::size_t Divide(const TDigit* U, std::size_t m, TDigit* Q, TDigit* W) const;

private:
    // V' into scratch above BlockRows - 1 zeros, which the rows of a block
    // read where they start above the slot in hand; f = B div (V's top digit
    // + 1) lifts the top digit to at least B / 2.
    TDivisor Normalise(const TDigit* V, TDigit* scratch) const;

    TDigit B_;
    std::size_t n_;
    TDigit f_;
    TDivisor divisor_;
    TTrialReciprocal reciprocal_;
    TShortDivisor byF_; // takes the factor f out of the remainder
};

// x[0 .. n-1] := x div v from the top digit down, for digits of base B and
// 1 <= v < B; gives the remainder.
TDigit ShortDivideDigitsAtBase(TDigit* x, std::size_t n, TDigit v, TDigit B);

// The running remainder of ShiftOutBits times the base stays below 2^62.
constexpr int RunningBitsLimit = 62;

// x[0 .. n-1] := x div 2^k from the top digit down, for digits of base B
// with B × 2^k <= 2^RunningBitsLimit; gives x mod 2^k. A shift and a mask
// take the place of the division.
std::uint64_t ShiftOutBits(TDigit* x, std::size_t n, std::uint64_t B, int k);

#if defined(__x86_64__) && defined(__GNUC__)
// The rows of a block, w[i] -= Σ q[r] × v[i + r] over r < BlockRows, four
// slots at a time in AVX2 registers (BigIntegersAvx2.cpp) for i below the
// multiple of four it gives, where HasAvx2 holds.
std::size_t SubtractRowBlockAvx2(TDigit* w, const TDigit* v, std::size_t count,
                                 const TBlockQuotients& q);
#endif

} // namespace BigIntegers
