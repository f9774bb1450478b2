// SPDX-License-Identifier: MIT
// Test support: GMP as the reference for TInteger, shared by the tests and
// the fuzzers. A value's digits read straight into an mpz_class (ValueOf) or
// through the unit's own decimal text (ToMpz); a TInteger built digit by digit
// from an mpz_class at any base (Make); and the normalised form that every
// public operation keeps (Malformed, IsNormalised).
//
// ValueOf and Malformed read each value in its own Base, so they also judge
// values made before a change of the current base.
#pragma once

#include "BigIntegers.h"
#include "BigIntegersRepresentation.h"
#include "BigIntegersState.h"

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace GmpOracle {

using BigIntegers::TInteger;

// The value held by x's sign, digits and own base.
inline mpz_class ValueOf(const TInteger& x) {
    mpz_class value = 0;
    for (std::size_t i = x.Digits().size(); i-- > 0;) {
        mpz_mul_ui(value.get_mpz_t(), value.get_mpz_t(), static_cast<unsigned long>(x.GetBase()));
        mpz_add_ui(value.get_mpz_t(), value.get_mpz_t(), static_cast<unsigned long>(x.Digits()[i]));
    }
    if (x.GetSign() < 0) mpz_neg(value.get_mpz_t(), value.get_mpz_t());
    return value;
}

// Empty when x is in the normalised form of its own base, otherwise what is
// wrong with it.
inline std::string Malformed(const TInteger& x) {
    if (x.GetBase() < BigIntegers::SmallestBase || x.GetBase() > BigIntegers::LargestBase)
        return "base " + std::to_string(x.GetBase());
    if (x.Digits().empty()) return "no digits";
    for (std::size_t i = 0; i < x.Digits().size(); ++i)
        if (x.Digits()[i] < 0 || x.Digits()[i] >= x.GetBase())
            return "digit " + std::to_string(i) + " is " + std::to_string(x.Digits()[i]);
    if (x.Digits().size() > 1 && x.Digits().back() == 0) return "a high zero digit";
    if (x.GetSign() < -1 || x.GetSign() > 1) return "sign " + std::to_string(x.GetSign());
    const bool zero = x.Digits().size() == 1 && x.Digits()[0] == 0;
    if (zero != (x.GetSign() == 0))
        return "sign " + std::to_string(x.GetSign()) + " for its digits";
    return "";
}

// Normalised, and at the unit's current base.
inline bool IsNormalised(const TInteger& x) {
    return x.GetBase() == BigIntegers::CurrentBase && Malformed(x).empty();
}

// A TInteger holding v at base (the current base unless given), built digit
// by digit without the unit's own conversions.
inline TInteger Make(const mpz_class& v, std::int32_t base = BigIntegers::CurrentBase) {
    TInteger x(0);
    BaseOf(x) = base;
    DigitsOf(x).clear();
    mpz_class rest = abs(v);
    do {
        DigitsOf(x).push_back(static_cast<BigIntegers::TDigit>(
            mpz_fdiv_q_ui(rest.get_mpz_t(), rest.get_mpz_t(), static_cast<unsigned long>(base))));
    } while (rest != 0);
    SignOf(x) = sgn(v);
    return x;
}

// Decimal text both ways through the unit's own conversions.
inline TInteger FromText(const std::string& text) {
    TInteger x(0);
    x.Assign(std::string_view(text));
    return x;
}

inline std::string Text(const TInteger& x) {
    return x.ConvertToDecimalString(false);
}

inline std::string Text(const mpz_class& v) {
    return v.get_str();
}

inline mpz_class ToMpz(const TInteger& x) {
    return mpz_class(Text(x));
}

} // namespace GmpOracle
