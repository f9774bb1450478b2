// GMP as the reference for TInteger: reading a value's digits directly into
// an mpz_class (without the unit's own conversions), building a TInteger
// from one, and checking the normalised form every public operation keeps.
#pragma once

#include "BigIntegers.h"
#include "FuzzCheck.h"

#include <gmpxx.h>

#include <cstddef>
#include <string>

namespace BigIntOracle {

using BigIntegers::TInteger;

// The value held by x's sign, digits and base.
inline mpz_class ValueOf(const TInteger& x) {
    mpz_class value = 0;
    for (std::size_t i = x.fDigits.size(); i-- > 0;)
        value = value * x.Base + static_cast<long>(x.fDigits[i]);
    return x.Sign < 0 ? mpz_class(-value) : value;
}

// Empty when x is normalised, otherwise what is wrong with it.
inline std::string Malformed(const TInteger& x) {
    if (x.Base < BigIntegers::SmallestBase || x.Base > BigIntegers::LargestBase)
        return "base " + std::to_string(x.Base);
    if (x.fDigits.empty()) return "no digits";
    for (std::size_t i = 0; i < x.fDigits.size(); ++i)
        if (x.fDigits[i] < 0 || x.fDigits[i] >= x.Base)
            return "digit " + std::to_string(i) + " is " + std::to_string(x.fDigits[i]);
    if (x.fDigits.size() > 1 && x.fDigits.back() == 0) return "a high zero digit";
    const bool zero = x.fDigits.size() == 1 && x.fDigits[0] == 0;
    if (zero != (x.Sign == 0)) return "sign " + std::to_string(x.Sign) + " for its digits";
    if (x.Sign < -1 || x.Sign > 1) return "sign " + std::to_string(x.Sign);
    return "";
}

// A TInteger at the unit's CurrentBase holding v, built digit by digit.
inline TInteger Make(const mpz_class& v) {
    TInteger x(0);
    mpz_class rest = abs(v);
    x.fDigits.clear();
    do {
        const mpz_class digit = rest % x.Base;
        x.fDigits.push_back(digit.get_si());
        rest /= x.Base;
    } while (rest != 0);
    x.Sign = sgn(v);
    return x;
}

inline std::string Text(const mpz_class& v) {
    return v.get_str();
}

// Requires x to be normalised and to hold expected.
inline void RequireValue(const TInteger& x, const mpz_class& expected, const std::string& what,
                         const std::string& context) {
    const std::string malformed = Malformed(x);
    FuzzCheck::Require(malformed.empty(), what + ": a normalised result",
                       context + ": " + malformed);
    const mpz_class got = ValueOf(x);
    FuzzCheck::Require(got == expected, what,
                       context + ": got " + Text(got) + " expected " + Text(expected));
}

} // namespace BigIntOracle
