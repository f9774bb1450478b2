// SPDX-License-Identifier: MIT
// What the big-integer fuzz targets require of a TInteger result: the
// normalised form of its own base and GMP's value (GmpOracle.h), else the
// run stops with both values.
#pragma once

#include "FuzzCheck.h"
#include "GmpOracle.h"

#include <string>

namespace BigIntCheck {

inline void RequireValue(const BigIntegers::TInteger& x, const mpz_class& expected,
                         const std::string& what, const std::string& context) {
    const std::string malformed = GmpOracle::Malformed(x);
    FuzzCheck::Require(malformed.empty(), what + ": a normalised result",
                       context + ": " + malformed);
    const mpz_class got = GmpOracle::ValueOf(x);
    FuzzCheck::Require(got == expected, what,
                       context + ": got " + got.get_str() + " expected " + expected.get_str());
}

} // namespace BigIntCheck
