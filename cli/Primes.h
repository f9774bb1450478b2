// SPDX-License-Identifier: MIT
// geomark-cli, prime commands: integers of any length, one answer line per
// number, in coreutils factor's manner. Int64 values are asked of
// MathsLib's prime table, larger ones of BigIntegers' Baillie-PSW test and
// factor search.
//
// Invariants: the prime table is built only when a prime command runs; every
// worker reads the one table through its const methods, which write nothing.
#pragma once

#include "Batch.h"
#include "Output.h"

namespace GeomarkCli {

enum class PrimeQuestion { IsPrime, Next, Prev, Nth, Factors, Divisors };

// The longest number a prime question takes, in decimal digits: its
// Baillie-PSW test takes some 30 s there (the time grows with the cube of
// the length).
inline constexpr int PrimeMaxDigits = 10000;

struct PrimeOptions {
    PrimeQuestion question = PrimeQuestion::Factors;
    OutputFormat format = OutputFormat::Plain;
};

// The worker that answers one line of numbers separated by blanks (or tabs
// and semicolons). MathsLib::Initialize must have built GlobalPrimes.
LineWorker MakePrimeWorker(const PrimeOptions& options);

// The CSV header of the question's answers.
std::string PrimeHeader(const PrimeOptions& options);

} // namespace GeomarkCli
