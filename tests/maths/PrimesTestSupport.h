// SPDX-License-Identifier: MIT
// What the prime table tests share: one table for the whole test program,
// the ends of the Int64 range and the seed of the random cases.
#pragma once

#include "MathsLib.h"

#include <cstdint>
#include <limits>

namespace PrimesTestSupport {

using MathsLib::Int64;

constexpr Int64 Int64Max = std::numeric_limits<Int64>::max();
constexpr Int64 Int64Min = std::numeric_limits<Int64>::min();

constexpr std::uint64_t Seed = 20261222;

// Built once; the factor and divisor methods overwrite its result fields.
inline MathsLib::TPrimes& Primes() {
    static MathsLib::TPrimes primes;
    return primes;
}

} // namespace PrimesTestSupport
