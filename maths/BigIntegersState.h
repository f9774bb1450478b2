// SPDX-License-Identifier: MIT
// BigIntegers, internal: the unit's state, one per thread, and its pool of
// temporaries. Not installed. The public layer (BigIntegers.cpp and the files
// of TInteger's methods above it) and the unit's tests and fuzzers use it; the
// digit, division and transform layers never do.
//
// It also holds the few helpers that those files share.
//
// Invariants kept: CurrentDigitsPerWord is the decimal digit count of
// CurrentBase - 1; ScratchPads[0 .. ScratchPadsInUse) are handed out and go
// back in the reverse order (TScratchPad); the entries from there on hold 0
// at CurrentBase.
#pragma once

#include "BigIntegers.h"
#include "BigIntegersDivision.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <random>

namespace BigIntegers {

// Number of scratch pads ready after start-up and after SetDigitBase.
constexpr std::int32_t InitialScratchPads = 20;

// Base given to every newly created or Int64-assigned value on this thread.
extern thread_local std::int32_t CurrentBase;
// Decimal digits per digit at CurrentBase.
extern thread_local std::int32_t CurrentDigitsPerWord;
// This thread's pool of temporaries; entries keep their place while the pool
// grows. MinGW's emulated thread-local storage can fault when a thread_local
// object that owns memory is destroyed as its thread ends (seen under wine);
// there each thread's pool is made on first use and kept to the end of the
// process.
#if defined(__MINGW32__)
extern thread_local std::deque<TInteger>& ScratchPads;
#else
extern thread_local std::deque<TInteger> ScratchPads;
#endif
// Number of pool entries handed out, also the index of the next one.
extern thread_local std::int32_t ScratchPadsInUse;
// This thread's pseudo-random generator, seeded from the clock (mixed with
// a count of threads) when the thread first uses it and again at start-up.
extern thread_local std::mt19937 RandomGenerator;
// The seed of AssignRandomPrime on this thread when fixed
// (SetRandomPrimeSeed), else the clock's.
extern thread_local std::optional<std::uint32_t> RandomPrimeSeed;
// The clock's low 32 bits mixed with a count of the threads that asked, so
// that threads started in the same tick draw apart.
std::uint32_t ClockSeed();

// Hands out the next pool temporary holding a copy of source (converted to
// the entry's base), the Int64 value, or 0. The pool grows by one entry when
// all are in use.
TInteger& AcquireScratchPad(const TInteger& source);
TInteger& AcquireScratchPad(std::int64_t value);
TInteger& AcquireScratchPad();
// Gives back the most recently handed-out temporary (identified by position
// only); temporaries go back in the reverse order of acquisition.
void ReleaseScratchPad(const TInteger& temp);

// A pool temporary for the length of a scope: acquired on construction and
// given back on destruction, so nested pads return in reverse order on every
// path.
class TScratchPad {
public:
    TScratchPad() : value_(AcquireScratchPad()) {}
    explicit TScratchPad(const TInteger& source) : value_(AcquireScratchPad(source)) {}
    explicit TScratchPad(std::int64_t value) : value_(AcquireScratchPad(value)) {}
    ~TScratchPad() { ReleaseScratchPad(value_); }
    TScratchPad(const TScratchPad&) = delete;
    TScratchPad& operator=(const TScratchPad&) = delete;

    TInteger& operator*() const { return value_; }
    TInteger* operator->() const { return &value_; }

private:
    TInteger& value_;
};

// ---- Helpers of the public layer ---------------------------------------------

// Q := |U| div V and R := |U| mod V at CurrentBase, for the divisor V made
// ready from digits at CurrentBase and |U| at CurrentBase of at least V's
// length: Q's digits (sign and base untouched, high zeros possible) and R as
// a normalised magnitude. Shows "Difference Overflow" when the long division
// reports a borrow left over (never for normalised operands).
void DivideByLongDivisor(const TLongDivisor& divisor, const TInteger& U, TInteger& Q, TInteger& R);

// Number of decimal digits of t > 0.
constexpr std::int32_t DecimalLength(std::uint64_t t) {
    std::int32_t n = 1;
    for (; t >= 10; t /= 10)
        ++n;
    return n;
}

// The entry of a table of BigIntegersThresholds.h by digits per base digit
// (1 to 6) for CurrentBase.
inline std::size_t ForCurrentBase(const std::array<std::size_t, 6>& table) {
    return table[static_cast<std::size_t>(std::clamp(CurrentDigitsPerWord, 1, 6) - 1)];
}

// Magnitude of an Int64, exact for -2^63.
inline std::uint64_t Magnitude(std::int64_t v) {
    return v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

} // namespace BigIntegers
